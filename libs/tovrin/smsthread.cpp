/*
 * Runs request and reply exchanges with an SMS server and restores the connection in the
 * background. A public call builds a frame, sends it and waits for the reply on the caller's
 * thread, holding exchangeMutex_ throughout. A failed exchange only clears connected_; the session
 * thread notices that on its next pass, connects again and repeats the last successful login.
 * Calls made before then fail without touching the socket.
 */
#include "tovrin/smsthread.h"

#include "tovrin/agentframe.h"
#include "tovrin/smstext.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcTovrinServer, "tarvo.tovrin.server")

namespace tovrin {

namespace smsthread {

// Pads short values only: "abc" gets 17 blanks, while a value longer than 20 bytes passes uncut
// and would shift the fields behind it. Callers must keep to the limit.
QByteArray field20(QByteArrayView value) {
    return value.toByteArray().leftJustified(20, ' ');
}

} // namespace smsthread

CSmsThread::CSmsThread(smsclock::CWaitClock& clock, QByteArray target, uint16_t port)
    : clock_(clock), target_(std::move(target)), port_(port), socket_(clock, &stopping_) {}

CSmsThread::~CSmsThread() {
    Stop();
}

bool CSmsThread::ConnectAndVerify() {
    std::lock_guard lock(exchangeMutex_);
    connected_ = ConnectAndVerifyLocked();
    return connected_;
}

bool CSmsThread::ConnectAndVerifyLocked() {
    if (!socket_.Connect(target_, port_))
        return false;
    // The wait ends early when the session is being stopped. It runs with the exchange lock held,
    // so other exchanges wait as well.
    clock_.WaitFor(kReconnectMs, [this] { return stopping_.load(); });
    // Only the address asked for counts (a name resolves, but never matches).
    return socket_.PeerAddress() == target_.trimmed();
}

bool CSmsThread::Start() {
    // Set before the thread exists, since Run leaves at once when it finds run_ false.
    run_ = true;
    try {
        thread_ = smsclock::StartThread(clock_, [this] { Run(); });
    } catch (const std::system_error&) {
        run_ = false;
        return false;
    }
    return true;
}

void CSmsThread::Stop() {
    run_ = false;
    // run_ ends the loop, while stopping_ cuts short the socket's work and the wait after
    // connecting. Nothing here resets stopping_, so a stopped session is not meant to be started
    // again.
    stopping_ = true;
    clock_.Notify();
    if (thread_.joinable())
        thread_.join();
    // The lock is taken only after the join: Run holds it while reconnecting, and joining with it
    // held could block both threads.
    std::lock_guard lock(exchangeMutex_);
    socket_.Close();
    connected_ = false;
}

void CSmsThread::Run() {
    const auto stop = [this] {
        return !run_.load();
    };
    while (run_) {
        if (clock_.WaitFor(kLoopMs, stop))
            break;
        if (connected_)
            continue;
        {
            // Held from closing the old socket until the new login is over, so no caller can slip
            // a frame in between. A call made meanwhile waits for at least the reconnect pause,
            // unless the session stops.
            std::lock_guard lock(exchangeMutex_);
            socket_.Close();
            if (clock_.WaitFor(kReconnectMs, stop))
                break;
            const bool ok = ConnectAndVerifyLocked();
            connected_ = ok;
            if (ok && !agentName_.isEmpty())
                LoginLocked(agentName_); // its answer is not used
            if (ok)
                qCInfo(lcTovrinServer) << "reconnected to" << target_;
        }
        clock_.WaitFor(kReconnectMs, stop);
    }
}

bool CSmsThread::Exchange(QByteArrayView request, QByteArray& reply) {
    reply.clear();
    bool ok = connected_ && socket_.SendAll(request) && socket_.ReceiveAll(reply, kFrameHead);
    if (ok) {
        const std::optional<int> l = ReplyLength(reply);
        // The head was read first because it carries the length; the second read asks only for the
        // rest of the frame. Without a valid length the end of the reply is unknown, so the
        // connection is given up.
        ok = l && socket_.ReceiveAll(reply, *l + kFrameOverhead - kFrameHead);
        if (!l)
            qCWarning(lcTovrinServer) << "reply without a valid length dropped";
    }
    if (!ok) {
        connected_ = false;
        clock_.Notify();
    }
    return ok;
}

int CSmsThread::Login(const QByteArray& agentName) {
    std::lock_guard lock(exchangeMutex_);
    return LoginLocked(agentName);
}

int CSmsThread::LoginLocked(const QByteArray& agentName) {
    // The name goes into later frames even if this login fails, but agentName_ changes only on
    // result 0, so a reconnect repeats just a login that once worked.
    frameName_ = agentName;
    const auto request = BuildFrame("01", agentName, {}, '\x03');
    QByteArray reply;
    if (!request || !Exchange(*request, reply))
        return kFailed;
    const int result = ReplyResult(reply);
    if (result == 0)
        agentName_ = agentName;
    return result;
}

int CSmsThread::SendMessage(QByteArrayView tag, QByteArrayView destination, QByteArrayView callback,
                            QByteArrayView text) {
    using smsthread::field20;
    // One byte and three fields of 20 put the text at offset 61. It is cut to 80 bytes before
    // escaping, so the escaped form can take up to 160.
    const QByteArray data = '1' + field20(tag) + field20(destination) + field20(callback) +
                            EscapeSmsText(text.first(std::min<qsizetype>(text.size(), 80)));
    std::lock_guard lock(exchangeMutex_);
    const auto request = BuildFrame("02", frameName_, data, '\x04');
    QByteArray reply;
    if (!request || !Exchange(*request, reply))
        return kFailed;
    return ReplyResult(reply);
}

int CSmsThread::QuerySendResult(SmsRecord& out) {
    std::lock_guard lock(exchangeMutex_);
    // Both queries send the same frame type "03"; the data byte selects the kind of record, "4"
    // for a send result and "3" for a received message.
    const auto request = BuildFrame("03", frameName_, "4", '\x04');
    QByteArray reply;
    if (!request || !Exchange(*request, reply))
        return kFailed;
    const int result = ReplyResult(reply);
    if (result != 0)
        return result;
    const auto parsed = ParseSendResultReply(reply);
    if (!parsed) {
        qCWarning(lcTovrinServer) << "send-result reply too short, dropped";
        return kFailed;
    }
    // Written only after the reply has parsed, so on any other return the caller's record is
    // unchanged.
    out = *parsed;
    return 0;
}

int CSmsThread::QueryReceived(ReceivedRecord& out) {
    std::lock_guard lock(exchangeMutex_);
    const auto request = BuildFrame("03", frameName_, "3", '\x04');
    QByteArray reply;
    if (!request || !Exchange(*request, reply))
        return kFailed;
    const int result = ReplyResult(reply);
    if (result != 0)
        return result;
    const auto parsed = ParseReceivedReply(reply);
    if (!parsed) {
        qCWarning(lcTovrinServer) << "received-message reply too short, dropped";
        return kFailed;
    }
    out = *parsed;
    return 0;
}

} // namespace tovrin
