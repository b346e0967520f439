/*
 * Routes the agent's calls by mode: 0 is the single serial modem, 1 is one of several numbered
 * server connections. Serial messages pass through queues_, where Send adds to one queue and the
 * fetch calls take from two others, while server calls go straight to the session in the slot.
 * slotsMutex_ guards the slots; calls copy or move the shared pointer out under it and do the
 * longer work after releasing it, so a session stays alive while a call uses it even if another
 * thread closes the slot.
 */
#include "tovrin/agentstate.h"

#include "tovrin/smstext.h"
#include "tovrin/smsthread.h"

#include <QLoggingCategory>

#include <cctype>
#include <cstring>

Q_LOGGING_CATEGORY(lcTovrinAgent, "tarvo.tovrin.agent")

namespace tovrin {

namespace agentstate {

// Results of the calls below: zero is success, 99 means no record is waiting, and negative values
// are refusals or failures. Some calls also return a bare 1, 2 or 3 with a meaning of their own.
constexpr int kDone = 0;
constexpr int kNothing = 99;
// Shares its value with kNoThread, but the two come from different calls: this one from sending,
// the other from opening the serial port.
constexpr int kTooLong = -1;
constexpr int kNoThread = -1;
constexpr int kFailed = -2;
constexpr int kBadSlot = -3;
constexpr int kNotOpen = -4;
constexpr int kBadPort = -5;
constexpr int kAlreadyOpen = -6;
constexpr int kBadMode = -98;

// A null pointer becomes an empty view. The view borrows the caller's characters, so whatever must
// outlast the call is copied with toByteArray.
QByteArrayView text(const char* s) {
    return s ? QByteArrayView(s, qsizetype(strlen(s))) : QByteArrayView();
}

// "COM" in any case and a digit 1 to 8, blanks around it allowed: the port number, else 0.
int serialPortOf(QByteArrayView target) {
    // " com3 " gives 3, while "COM9" and "COM10" give 0.
    const QByteArray t = target.toByteArray().trimmed();
    if (t.size() != 4 || t.left(3).toUpper() != "COM" || t[3] < '1' || t[3] > '8')
        return 0;
    return t[3] - '0';
}

// Slot 3 becomes "AGENT_03", exactly the 8 characters of a frame's name field.
QByteArray agentName(int slot) {
    return "AGENT_" + QByteArray::number(slot).rightJustified(2, '0');
}

} // namespace agentstate

using namespace agentstate;

CAgentState& CAgentState::Instance() {
    static CAgentState state;
    return state;
}

CAgentState::CAgentState() : clock_(&smsclock::SystemClock()) {}

CAgentState::~CAgentState() {
    // Unloading: the threads end before the state they use goes.
    Close(0, 0);
    for (int slot = 0; slot < kTcpSlots; ++slot)
        Close(1, slot);
}

// Open passes the clock to each thread object as it creates it, so a test sets the clock before
// opening anything.
void CAgentState::SetClock(smsclock::CWaitClock* clock) {
    clock_ = clock ? clock : &smsclock::SystemClock();
}

std::shared_ptr<CVeskThread> CAgentState::SerialAgent() {
    std::lock_guard lock(slotsMutex_);
    return serial_.thread;
}

bool CAgentState::SerialOpen() {
    std::lock_guard lock(slotsMutex_);
    return serial_.open;
}

int CAgentState::Open(int mode, int slot, const char* target, unsigned int port,
                      unsigned int reserved) {
    if (mode == 0)
        return slot != 0 ? kBadSlot : OpenSerial(target, port, reserved);
    if (mode == 1)
        return slot < 0 || slot >= kTcpSlots ? kBadSlot : OpenServer(slot, target, port, reserved);
    return kBadMode;
}

int CAgentState::OpenSerial(const char* target, unsigned int baud, unsigned int reserved) {
    std::shared_ptr<CVeskThread> agent;
    {
        std::lock_guard lock(slotsMutex_);
        // Tested before the target, so a second open reports kAlreadyOpen even when its port name
        // is bad.
        if (serial_.open)
            return kAlreadyOpen;
        const int port = serialPortOf(text(target));
        if (port == 0)
            return kBadPort;
        serial_.reserved = reserved;
        serial_.target = text(target).toByteArray();
        serial_.port = port;
        // Set before the thread starts but still under the lock, so other calls see the slot open
        // only if the start succeeds; a failure resets it below.
        serial_.open = true;
        agent = std::make_shared<CVeskThread>(Clock(), queues_, port, baud ? baud : kDefaultBaud);
        if (!agent->Start()) {
            qCWarning(lcTovrinAgent) << "the modem thread could not be started";
            serial_.open = false;
            return kNoThread;
        }
        serial_.thread = agent;
    }
    // The start runs on the modem thread; this waits for its end, within its bound.
    return agent->WaitUntilStarted() ? kDone : 1;
}

int CAgentState::OpenServer(int slot, const char* target, unsigned int port,
                            unsigned int reserved) {
    std::shared_ptr<CSmsThread> old;
    {
        std::lock_guard lock(slotsMutex_);
        TcpSlot& s = tcp_[size_t(slot)];
        s.target = text(target).toByteArray();
        s.port = port;
        s.reserved = reserved;
        // An occupied slot is not refused, unlike the serial one: its session is taken out here
        // and stopped below, even if the new port then proves invalid.
        old = std::move(s.thread);
    }
    if (old)
        old->Stop();
    // Checked before the cast to 16 bits, which would turn 65537 into port 1.
    if (port == 0 || port > 65535)
        return kFailed;
    auto session =
        std::make_shared<CSmsThread>(Clock(), text(target).toByteArray(), uint16_t(port));
    {
        std::lock_guard lock(slotsMutex_);
        // Stored before connecting, so that a Close from another thread can find the session and
        // stop it while the connect is under way.
        tcp_[size_t(slot)].thread = session;
    }
    if (!session->ConnectAndVerify())
        return kFailed;
    if (!session->Start()) {
        std::lock_guard lock(slotsMutex_);
        tcp_[size_t(slot)].thread.reset();
        return kFailed;
    }
    return session->Login(agentName(slot));
}

// For the serial port, 0 means it was closed and 1 that it was not open. A valid server slot
// returns 1 whether or not it held a session.
int CAgentState::Close(int mode, int slot) {
    if (mode == 0) {
        if (slot != 0)
            return kBadSlot;
        std::shared_ptr<CVeskThread> agent;
        {
            std::lock_guard lock(slotsMutex_);
            if (!serial_.open)
                return 1;
            // Emptying the slot under the lock means only one of two simultaneous closes gets the
            // thread to stop.
            agent = std::move(serial_.thread);
            serial_.open = false;
        }
        if (agent)
            agent->Stop();
        return kDone;
    }
    if (mode == 1) {
        if (slot < 0 || slot >= kTcpSlots)
            return kBadSlot;
        std::shared_ptr<CSmsThread> session;
        {
            std::lock_guard lock(slotsMutex_);
            session = std::move(tcp_[size_t(slot)].thread);
        }
        if (session)
            session->Stop();
        return 1;
    }
    return kBadMode;
}

// The caller must have checked the slot's range. The result is null when the slot has no session.
std::shared_ptr<CSmsThread> CAgentState::ServerSession(int slot) {
    std::lock_guard lock(slotsMutex_);
    return tcp_[size_t(slot)].thread;
}

int CAgentState::Send(int mode, int slot, const char* tag, const char* destination,
                      const char* callback, const char* sms) {
    if (mode != 0 && mode != 1)
        return kBadMode;
    if ((mode == 0 && slot != 0) || (mode == 1 && (slot < 0 || slot >= kTcpSlots)))
        return kBadSlot;
    if (text(tag).size() > 20)
        return kTooLong;
    // The serial path branches off before the number check because it measures the numbers after
    // normalising them, whereas the server path measures them as given.
    if (mode == 0)
        return QueueSerial(tag, destination, callback, sms);
    // The server's fields hold 20 characters: a longer number is refused, never cut.
    if (text(destination).size() > 20 || text(callback).size() > 20)
        return kTooLong;
    const auto session = ServerSession(slot);
    if (!session)
        return kFailed;
    return session->SendMessage(text(tag), text(destination), text(callback), text(sms));
}

int CAgentState::QueueSerial(const char* tag, const char* destination, const char* callback,
                             const char* sms) {
    if (!SerialOpen())
        return kNotOpen;
    // The three codes tell the caller which queue is too full. Unfetched results or received
    // messages therefore block sending too, until the caller collects them.
    if (queues_.send.Size() > kQueueLimit)
        return 1;
    if (queues_.result.Size() > kQueueLimit)
        return 2;
    if (queues_.received.Size() > kQueueLimit)
        return 3;
    SmsRecord record;
    record.tag = text(tag).toByteArray().trimmed();
    record.destination = NormaliseNumber(text(destination));
    record.callback = NormaliseNumber(text(callback));
    if (record.destination.size() > 20 || record.callback.size() > 20)
        return kTooLong;
    record.text = EscapeSmsText(text(sms)).trimmed();
    queues_.send.Push(std::move(record));
    return kDone;
}

int CAgentState::FetchResult(int mode, int slot, SmsRecord& out) {
    if (mode == 0) {
        if (slot != 0)
            return kBadSlot;
        if (!SerialOpen())
            return kNotOpen;
        // Pop takes the record off the queue, so each one is handed out once. When nothing is
        // waiting, out is left untouched.
        auto record = queues_.result.Pop();
        if (!record)
            return kNothing;
        out = std::move(*record);
        out.text = out.text.trimmed();
        return kDone;
    }
    if (mode == 1) {
        if (slot < 0 || slot >= kTcpSlots)
            return kBadSlot;
        // The local shared pointer keeps the session alive during the query, even if the slot is
        // closed or reopened meanwhile.
        const auto session = ServerSession(slot);
        return session ? session->QuerySendResult(out) : kFailed;
    }
    return kBadMode;
}

int CAgentState::FetchReceived(int mode, int slot, ReceivedRecord& out) {
    if (mode == 0) {
        if (slot != 0)
            return kBadSlot;
        if (!SerialOpen())
            return kNotOpen;
        auto record = queues_.received.Pop();
        if (!record)
            return kNothing;
        out.sender = record->sender.trimmed();
        // Received text is queued in escaped form and is turned back only here, on its way to the
        // caller.
        out.text = UnescapeSmsText(record->text);
        return kDone;
    }
    if (mode == 1) {
        if (slot < 0 || slot >= kTcpSlots)
            return kBadSlot;
        const auto session = ServerSession(slot);
        return session ? session->QueryReceived(out) : kFailed;
    }
    return kBadMode;
}

} // namespace tovrin
