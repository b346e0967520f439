/*
 * Relays SMS messages in one of two roles. As a server it takes messages from Send and from relay
 * clients, stores them in queue_, and lets a single work thread hand them to the outlet in use: a
 * shared folder, the SMS agent or a GSM modem. As a client it encodes each message into a block
 * and sends it to the server. Other threads steer the work thread by setting an atomic flag and
 * then calling WakeWorker; settings it needs are copied or read under configMutex_. The setters
 * come before Start, which also shuts down the parts of the other role.
 */
#include "relkan/smscslayer.h"

#include "relkan/ansitext.h"
#include "relkan/relayrequest.h"

#include "tovrin/tovrin.h"

#include <QLoggingCategory>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <optional>
#include <vector>

Q_LOGGING_CATEGORY(lcRelay, "tarvo.relkan.relay")

namespace relkan {

namespace smscslayer {

std::atomic<smsclock::CWaitClock*> testClock{nullptr};

// Digits only once blanks and dashes are gone, at most 20 (the agent's fields); empty passes.
std::optional<QByteArray> agentNumber(const QString& number) {
    QString n = number;
    n.remove(' ');
    n.remove('-');
    if (n.size() > 20)
        return std::nullopt;
    for (const QChar c : n)
        if (c < '0' || c > '9')
            return std::nullopt;
    return n.toLatin1();
}

// The length of the text once the agent has escaped it.
qsizetype escapedLength(QByteArrayView text) {
    // Counts encoded bytes. A CR LF pair is one escape, so "a,b" followed by CR LF counts 1 + 2 +
    // 1 + 2 = 6; 40 commas just fit the limit of 80, and 41 do not.
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        n += (c == ',' || c == ';' || c == '"' || c == '\\' || c == '\r' || c == '\n') ? 2 : 1;
    }
    return n;
}

constexpr qsizetype kAgentTextLimit = 80;

} // namespace smscslayer

using smscslayer::testClock;

void CSMSCSLayer::SetClock(smsclock::CWaitClock* clock) {
    testClock = clock;
}

// The clock is chosen once, here: a later SetClock affects only layers built after it. The layer
// keeps a reference, so a test clock has to outlive it.
CSMSCSLayer::CSMSCSLayer() : clock_(testClock ? *testClock.load() : smsclock::SystemClock()) {}

CSMSCSLayer::~CSMSCSLayer() {
    // Stop comes first because the work thread, the folder reader and the client socket report
    // through notifier_, which must still be usable until they are gone.
    Stop();
    notifier_.Shutdown();
}

void CSMSCSLayer::SetParent(QCoreApplication* app, IRelayHost* host) {
    app_ = app;
    notifier_.Set(app, host);
}

// The work thread does not see a new outlet until StartServer copies it into workerOutlet_,
// whereas Send reads isServer_ directly.
void CSMSCSLayer::SetServerOrClient(int isServer, const QString& address, unsigned int port,
                                    unsigned long outlet) {
    isServer_ = isServer;
    serverAddress_ = address;
    port_ = port;
    outlet_ = outlet;
}

void CSMSCSLayer::SetComPort(int port, unsigned long baud) {
    comPort_ = port;
    baud_ = baud;
    gsm_.SetComPort(port, baud);
}

void CSMSCSLayer::SetFolders(const QString& out, const QString& in, const QString& protocol,
                             const QString& givenId) {
    // The work thread reads the out folder and the given ID anew for each batch, so a change
    // reaches a running server. The reader of the in folder keeps the path it got from
    // StartServer.
    std::lock_guard lock(configMutex_);
    outFolder_ = out;
    inFolder_ = in;
    protocolFolder_ = protocol;
    givenId_ = givenId;
}

QString CSMSCSLayer::FindLocalAddress() {
    // This computer's address on the network: the first of its host name that is no loopback
    // address (a Linux host name often resolves to 127.0.x.1), else the first of its interfaces.
    const auto isLoopback = [](const in_addr& a) {
        return (ntohl(a.s_addr) >> 24) == 127;
    };
    const auto text = [](const in_addr& a) {
        char out[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &a, out, sizeof out);
        return QString::fromLatin1(out);
    };
    // Zero-filled and passed one byte short, so the name stays terminated even when gethostname
    // cuts it.
    char name[256] = {};
    addrinfo hints{};
    // Restricts the results to IPv4, which the cast to sockaddr_in below relies on.
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (gethostname(name, sizeof name - 1) == 0 &&
        getaddrinfo(name, nullptr, &hints, &found) == 0) {
        for (addrinfo* i = found; i; i = i->ai_next) {
            const in_addr a = reinterpret_cast<sockaddr_in*>(i->ai_addr)->sin_addr;
            if (!isLoopback(a)) {
                freeaddrinfo(found);
                return text(a);
            }
        }
        freeaddrinfo(found);
    }
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return {};
    QString result;
    // An interface without an address has a null ifa_addr, hence the check before its family is
    // read. The result stays empty when no interface qualifies.
    for (ifaddrs* i = list; i && result.isEmpty(); i = i->ifa_next)
        if (i->ifa_addr && i->ifa_addr->sa_family == AF_INET &&
            !isLoopback(reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr))
            result = text(reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr);
    freeifaddrs(list);
    return result;
}

// For a server with the agent outlet, 1 means only that opening the agent was asked for; if that
// fails later, the work thread clears running_.
int CSMSCSLayer::Start() {
    gsm_.SetParentApplication(app_);
    if (isServer_ == 1) {
        StopClientParts();
        return StartServer() ? 1 : 0;
    }
    StopServerParts();
    return StartClient();
}

bool CSMSCSLayer::StartServer() {
    // The cast to uint16_t further down would wrap a larger port, turning 65536 into 0.
    if (port_ > 65535) {
        running_ = false;
        return false;
    }
    // While no work thread runs nothing drains the queue: it is read again from its folder, with
    // what an earlier run left there.
    if (!worker_.joinable())
        queue_.Open(queueFolder_.isEmpty() ? CRequestQueue::DefaultFolder() : queueFolder_,
                    tuning_.maxQueuedNumbers);
    // A server that runs keeps its socket; one asked for another address, port or client list
    // listens anew.
    if (listen_ && (listen_->Address() != serverAddress_.trimmed() ||
                    (port_ != 0 && listen_->Port() != port_) || listenClients_ != allowedClients_))
        listen_.reset();
    if (!listen_) {
        // A list that does not parse falls back to a filter that admits nobody, so a typing error
        // cannot open the relay to everyone.
        std::optional<CClientFilter> filter = CClientFilter::Parse(allowedClients_);
        if (!filter)
            qCWarning(lcRelay) << "allowed relay clients" << allowedClients_
                               << "do not parse: no client is accepted";
        // The callback returns what QueueRequests returns: null when the message was taken, else
        // the reason for the refusal. Numbers, text and callback arrive as ANSI bytes and are
        // decoded before they are queued.
        auto socket = std::make_unique<CRelayListenSocket>(
            clock_, filter ? *filter : CClientFilter::Nobody(), tuning_.limits,
            [this](RelayRequest request, const QString&) {
                QStringList numbers;
                for (const QByteArray& n : request.numbers)
                    numbers << DecodeAnsi(n);
                return QueueRequests(numbers, DecodeAnsi(request.text),
                                     DecodeAnsi(request.callback));
            });
        if (!socket->Listen(serverAddress_, uint16_t(port_))) {
            running_ = false;
            return false;
        }
        // The socket becomes listen_ only once it listens; after a failure listen_ stays null, and
        // the next Start tries again.
        listen_ = std::move(socket);
        listenClients_ = allowedClients_;
    }
    {
        // These copies are what the work thread uses, so they are made before it is started or
        // asked to open the agent. A comPort_ of 3 becomes "COM3".
        std::lock_guard lock(configMutex_);
        workerOutlet_ = outlet_;
        agentTarget_ = QString("COM%1").arg(comPort_);
        agentBaud_ = unsigned(baud_);
    }
    if (!worker_.joinable()) {
        // StopServerParts leaves this flag set, and a new thread would end at once if it were not
        // cleared.
        workerStop_ = false;
        // Messages left by an earlier run did not pass through QueueRequests, so nothing else
        // would ask for their drain.
        if (queue_.Size() > 0)
            drainAsked_ = true;
        worker_ = smsclock::StartThread(clock_, [this] { WorkLoop(); });
    }
    // Set before the agent is asked for: StartAgent clears it on failure, and setting it
    // afterwards could hide that failure.
    running_ = true;
    // The reader is rebuilt at each start, so it picks up the current in folder, and it disappears
    // when the outlet is no longer the folder.
    folderThread_.reset();
    if (outlet_ == kOutletFolder) {
        QString in;
        {
            std::lock_guard lock(configMutex_);
            in = inFolder_;
        }
        folderThread_ =
            std::make_unique<CReadMsgThread>(clock_, in, [this](const ReceivedSms& sms) {
                notifier_.Received(sms.sender, sms.text);
            });
        folderThread_->Start();
    }
    // The agent opens on the work thread: its start takes seconds, and it reports through
    // IsRunning. One that failed before is opened again.
    if (outlet_ == kOutletAgent)
        openAgentAsked_ = true;
    else
        closeAgentAsked_ = true;
    WakeWorker();
    return true;
}

int CSMSCSLayer::StartClient() {
    // A client does not relay to itself; its state stays as it was.
    if (FindLocalAddress() == serverAddress_.trimmed())
        return 0;
    if (client_ && client_->IsConnected() && running_)
        return 1;
    client_.reset();
    // On a disconnect the callback only clears running_ and notifies. It leaves client_ in place,
    // so the socket is not destroyed from inside its own callback; the next StartClient replaces
    // it.
    auto client = std::make_unique<CRelayClientSocket>([this] {
        running_ = false;
        qCInfo(lcRelay) << "the relay server closed the connection";
        notifier_.Disconnected();
    });
    // A client needs a real port, so 0 is refused here although the server accepts it.
    if (port_ == 0 || port_ > 65535 ||
        !client->Connect(serverAddress_, uint16_t(port_), kConnectTimeoutMs)) {
        qCInfo(lcRelay) << "relay server" << serverAddress_ << port_ << "cannot be reached";
        running_ = false;
        return 0;
    }
    client_ = std::move(client);
    running_ = true;
    return 1;
}

// The flag is set before Notify, so the woken thread finds it. The queue is closed last because
// both the work thread and the listening socket's callback use it; a request that arrives after
// the join is still stored and waits for the next start.
void CSMSCSLayer::StopServerParts() {
    workerStop_ = true;
    clock_.Notify();
    if (worker_.joinable())
        worker_.join();
    listen_.reset();
    folderThread_.reset();
    // What is still queued stays in its folder for the next start.
    queue_.Close();
}

void CSMSCSLayer::StopClientParts() {
    client_.reset();
}

void CSMSCSLayer::Stop() {
    StopServerParts();
    StopClientParts();
    running_ = false;
}

int CSMSCSLayer::Send(const QStringList& numbers, const QString& text, const QString& callback) {
    if (isServer_ == 1) {
        // On a server, success means that the message is stored and queued, not that an outlet has
        // accepted it.
        if (const char* refusal = QueueRequests(numbers, text, callback)) {
            qCWarning(lcRelay) << "message to" << numbers.size()
                               << "numbers not relayed:" << refusal;
            return 0;
        }
        return 1;
    }
    RelayRequest request;
    for (const QString& n : numbers)
        request.numbers << EncodeAnsi(n);
    request.callback = EncodeAnsi(callback);
    request.text = EncodeAnsi(text);
    // Yields nothing when the message does not fit the request format; it is then refused as a
    // whole rather than shortened.
    const std::optional<QByteArray> block = BuildRelayRequest(request);
    if (!block) {
        qCWarning(lcRelay) << "message to" << numbers.size()
                           << "numbers does not fit a relay request: not sent";
        return 0;
    }
    if (client_ && client_->IsConnected() && !client_->Send(*block))
        qCWarning(lcRelay) << "relay request could not be sent to the server";
    return 1;
}

// Both Send and the listening socket's callback come through here. The message is already stored
// when the worker is woken, and drainAsked_ is set before WakeWorker so that the worker finds it;
// a refusal wakes nobody.
const char* CSMSCSLayer::QueueRequests(const QStringList& numbers, const QString& text,
                                       const QString& callback) {
    const char* refusal = queue_.Add(numbers, text, callback);
    if (!refusal) {
        drainAsked_ = true;
        WakeWorker();
    }
    return refusal;
}

void CSMSCSLayer::WakeWorker() {
    {
        // Marking the worker busy on the caller's side keeps a WaitUntilIdle right after Send from
        // seeing the idle state of an earlier pass. Callers set their flag first, because the
        // worker recomputes workerBusy_ from the flags and could otherwise clear it again.
        std::lock_guard lock(idleMutex_);
        workerBusy_ = true; // until the worker has looked
    }
    clock_.Notify();
}

uint16_t CSMSCSLayer::ListenPort() const {
    return listen_ ? listen_->Port() : 0;
}

int CSMSCSLayer::Connections() const {
    return listen_ ? listen_->Connections() : 0;
}

// Returns false on timeout and true at once when no work thread exists. The timeout is measured by
// the standard library rather than by clock_, so a test clock does not change it.
bool CSMSCSLayer::WaitUntilIdle(int timeoutMs) {
    if (!worker_.joinable())
        return true;
    std::unique_lock lock(idleMutex_);
    return idle_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                          [this] { return !workerBusy_; });
}

void CSMSCSLayer::WorkLoop() {
    // clock_ evaluates this with its own lock held, so it reads atomics only and takes no mutex.
    const auto asked = [this] {
        return workerStop_ || drainAsked_ || openAgentAsked_ || closeAgentAsked_;
    };
    for (;;) {
        {
            std::lock_guard lock(idleMutex_);
            // A flag raised during the last pass keeps the worker busy here, so waiters are not
            // released between two passes.
            workerBusy_ = asked();
        }
        idle_.notify_all();
        // While the agent is open the wait is bounded, because its results and received messages
        // have to be polled; otherwise the thread sleeps until a flag is set.
        clock_.WaitFor(agentOpen_ ? kAgentPollMs : smsclock::CWaitClock::kForever, asked);
        if (workerStop_)
            break;
        {
            std::lock_guard lock(idleMutex_);
            workerBusy_ = true;
        }
        // Each exchange clears its flag before the work is done, so a request made meanwhile sets
        // it again and gets another pass. Closing precedes opening, and opening precedes draining,
        // so within one pass a drain finds the agent already open.
        if (closeAgentAsked_.exchange(false))
            StopAgent();
        if (openAgentAsked_.exchange(false))
            StartAgent();
        if (drainAsked_.exchange(false))
            DrainQueue();
        if (agentOpen_)
            CollectFromAgent();
    }
    // The agent is closed on the same thread that opens and polls it.
    StopAgent();
    {
        std::lock_guard lock(idleMutex_);
        workerBusy_ = false;
    }
    idle_.notify_all();
}

void CSMSCSLayer::StartAgent() {
    QString target;
    unsigned int baud = 0;
    {
        // Copied out so that the lock is not held while the agent opens, which would block
        // SetFolders and StartServer for that time.
        std::lock_guard lock(configMutex_);
        target = agentTarget_;
        baud = agentBaud_;
    }
    // A slot left open by a failed start is closed first, so that this start can succeed.
    ::CloseAgent(0, 0);
    agentOpen_ = false;
    const int result = ::OpenAgent(0, 0, target.toLatin1().constData(), baud, 0);
    if (result == 0) {
        agentOpen_ = true;
        return;
    }
    qCWarning(lcRelay) << "SMS agent on" << target << "did not start (" << result
                       << "): the relay does not run";
    ::CloseAgent(0, 0);
    running_ = false;
}

void CSMSCSLayer::StopAgent() {
    // The exchange makes this a no-op when no agent is open. Results still waiting are fetched
    // before the slot is closed.
    if (agentOpen_.exchange(false)) {
        CollectFromAgent();
        ::CloseAgent(0, 0);
    }
}

void CSMSCSLayer::CollectFromAgent() {
    // Results and received messages are fetched as they come, so the agent's queues drain.
    char tag[32], destination[32], callback[32], text[512], sender[32];
    int failed = 0;
    // Each call fetches one result and returns 0 for it; any other value ends the loop. The
    // buffers are reused, so their contents hold only until the next call.
    while (GetResultSendSmsEx(0, 0, tag, sizeof tag, destination, sizeof destination, callback,
                              sizeof callback, text, sizeof text, &failed) == 0)
        if (failed)
            qCWarning(lcRelay) << "SMS agent could not deliver the message to" << destination;
    while (GetReceiveSmsEx(0, 0, sender, sizeof sender, text, sizeof text) == 0)
        notifier_.Received(DecodeAnsi(sender), DecodeAnsi(text));
}

void CSMSCSLayer::DrainQueue() {
    unsigned long outlet = kOutletAgent;
    {
        // Read once per drain: an outlet changed meanwhile applies from the next drain on.
        std::lock_guard lock(configMutex_);
        outlet = workerOutlet_;
    }
    // A few at a time, so that what went is soon off the queue and a stop is soon heard.
    while (!workerStop_) {
        // Front only looks, and the requests leave the queue after they were handed over, so a
        // crash in between repeats some rather than losing them. Other threads only add at the
        // back while this runs, so the first requests are still the same ones when Remove is
        // called.
        const std::vector<CSmsRequest> batch = queue_.Front(kDrainBatch);
        if (batch.empty())
            return;
        qsizetype handed = 0;
        if (outlet == kOutletFolder) {
            handed = DeliverToFolder(batch);
        } else {
            for (const CSmsRequest& request : batch) {
                if (workerStop_)
                    break;
                if (outlet == kOutletAgent)
                    DeliverToAgent(request);
                else if (outlet == kOutletGsm)
                    DeliverToGsm(request);
                // Counted whatever the outlet answered: a refused request leaves the queue too, so
                // it cannot hold up those behind it.
                ++handed;
            }
        }
        // If a stop cuts a batch of 5 after 2, only those 2 are removed and 3 stay for the next
        // start. Without a stop the whole batch is removed, so the loop always moves on.
        queue_.Remove(handed);
    }
}

// Writes one request file per batch and returns how many requests from its front are dealt with,
// refused ones included.
qsizetype CSMSCSLayer::DeliverToFolder(const std::vector<CSmsRequest>& batch) {
    CShareRequestFile file(clock_);
    {
        std::lock_guard lock(configMutex_);
        file.SetGivenId(givenId_);
        file.SetFolders(protocolFolder_, outFolder_, inFolder_);
    }
    file.SetFlag(0);
    file.SetPauseDivisor(tuning_.idPauseDivisor);
    file.SetStop([this] { return workerStop_.load(); });
    const bool fileReady = file.Begin();
    qsizetype handed = 0;
    for (const CSmsRequest& request : batch) {
        if (workerStop_)
            break;
        const std::optional<QByteArray> number = CShareRequestFile::GatewayNumber(request.number);
        if (!number || !CShareRequestFile::IsGatewayText(request.text))
            qCWarning(lcRelay) << "message to" << request.number
                               << "refused: the gateway takes \"+\" and 1 to 20 digits and a "
                                  "text without control characters";
        else if (fileReady && !file.Append(*number, EncodeAnsi(request.text)))
            break; // stopped: this one stays queued
        ++handed;
    }
    // Also done after a stop, so that the file matches the count: if the third pause is cut short,
    // two lines are written, 2 is returned and the third request stays queued.
    if (fileReady)
        file.Commit();
    return handed;
}

bool CSMSCSLayer::DeliverToAgent(const CSmsRequest& request) {
    QString number = request.number;
    // agentNumber accepts digits only, so the plus sign goes first: "+49 555-0100" becomes
    // "495550100".
    number.remove('+');
    const std::optional<QByteArray> destination = smscslayer::agentNumber(number);
    const std::optional<QByteArray> callback = smscslayer::agentNumber(request.callback);
    QString plain = request.text;
    // The agent gets the text as a C string, which would end at the first NUL.
    plain.remove(QChar(0));
    const QByteArray text = EncodeAnsi(plain);
    // An empty callback passes, an empty destination does not. The length is checked on the
    // encoded text, as that is what the agent escapes.
    if (!destination || destination->isEmpty() || !callback ||
        smscslayer::escapedLength(text) > smscslayer::kAgentTextLimit) {
        qCWarning(lcRelay) << "message to" << request.number
                           << "refused: the agent takes numbers of at most 20 digits and texts "
                              "of at most 80 characters once escaped";
        return false;
    }
    if (!agentOpen_) {
        qCWarning(lcRelay) << "message to" << request.number << "lost: the SMS agent is not open";
        return false;
    }
    // Fetching before each send keeps results from piling up in the agent during a long drain.
    CollectFromAgent();
    const int result =
        ::SendSms(0, 0, "NULL", destination->constData(), callback->constData(), text.constData());
    if (result == 0)
        return true;
    qCWarning(lcRelay) << "SMS agent refused the message to" << request.number << "(" << result
                       << (result >= 1 && result <= 3 ? "queue full)" : ")");
    return false;
}

bool CSMSCSLayer::DeliverToGsm(const CSmsRequest& request) {
    const QString& n = request.number;
    // The plus sign does not count as a digit, hence 21 characters with it and 20 without. Only
    // the length is checked here, not that the rest are digits.
    const bool fits = !n.isEmpty() && n.size() <= (n.startsWith('+') ? 21 : 20);
    if (!fits) {
        qCWarning(lcRelay) << "message to" << n
                           << "refused: the GSM modem takes numbers of at most 20 digits";
        return false;
    }
    // The true that follows says only that the message was passed to gsm_, not that the modem sent
    // it.
    gsm_.SendSMSMessage(n, request.text);
    return true;
}

} // namespace relkan
