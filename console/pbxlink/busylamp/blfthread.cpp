/*
 * Runs one poll loop that collects lamp datagrams in a ring and carries the greeting to the server
 * over a stream connection. Other threads hand it work through a locked queue and an eventfd that
 * wakes the poll; it answers with posted messages and atomics. The sockets and the waiting
 * greeting are touched only by the loop and so need no lock. A connect job starts the connection,
 * and the greeting job that follows sends over it or is held until the connection settles or a
 * deadline passes.
 */
#include "pbxlink/busylamp/blfthread.h"

#include "msg/messages.h"
#include "msg/msg.h"
#include "pbxlink/busylamp/blfprotocol.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <system_error>

CBLFThread::CBLFThread(msg::MessageTarget* mainWindow, BLFConfig config, uint32_t id)
    : mainWindow_(mainWindow), config_(std::move(config)), id_(id) {
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    udpIn_.SetCapacity(CBLFUdpSocket::kBlockMax);
}

CBLFThread::~CBLFThread() {
    PostQuit();
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
    // Closed after the join, because the thread polls this descriptor until it ends.
    if (wakeFd_ >= 0)
        ::close(wakeFd_);
}

bool CBLFThread::Start(std::vector<std::unique_ptr<CBLFThread>> predecessors) {
    // An object runs once: thread_ stays joinable after Run has returned, so a second call is
    // refused.
    if (wakeFd_ < 0 || thread_.joinable())
        return false;
    try {
        thread_ = std::thread(&CBLFThread::Run, this, std::move(predecessors));
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void CBLFThread::Post(Job job) {
    {
        std::lock_guard guard(jobsLock_);
        jobs_.push_back(std::move(job));
    }
    // The job is queued before the wake-up is written, so the woken thread finds it. Jobs posted
    // before Start leave the counter above zero and are run after the first poll.
    const uint64_t one = 1;
    if (wakeFd_ >= 0)
        (void)!write(wakeFd_, &one, sizeof one);
}

void CBLFThread::PostConnect() {
    Post({Job::Kind::Connect, {}});
}
void CBLFThread::PostGreeting(BLFGreeting greeting) {
    Post({Job::Kind::Greeting, std::move(greeting)});
}
void CBLFThread::PostStop() {
    Post({Job::Kind::Stop, {}});
}
void CBLFThread::PostQuit() {
    Post({Job::Kind::Quit, {}});
}

void CBLFThread::Notify(uint32_t message) {
    if (mainWindow_)
        msg::postMessage(mainWindow_, message, id_);
}

// May return nothing: a datagram put between clearing the flag and reading the ring is returned
// now, and its notice then finds the ring empty.
std::vector<QByteArray> CBLFThread::ReadUdp() {
    // Cleared first: a datagram put after this point brings a new notice.
    udpNoticePending_ = false;
    std::vector<uint8_t> block(CBLFUdpSocket::kBlockMax);
    const uint32_t n = udpIn_.GetBlock(block.data(), uint32_t(block.size()));
    std::vector<QByteArray> datagrams;
    for (uint32_t at = 0; at + 2 <= n;) {
        // High byte first: 0x01 0x2C gives 300, and the next record starts 302 bytes further on.
        const uint32_t size = uint32_t(block[at]) << 8 | block[at + 1];
        if (at + 2 + size > n)
            break; // records go in whole; this cannot be, but nothing is read past the block
        datagrams.emplace_back(reinterpret_cast<const char*>(block.data() + at + 2),
                               qsizetype(size));
        at += 2 + size;
    }
    return datagrams;
}

// ---- on the thread ----

bool CBLFThread::ConnectServer() {
    tcp_ = std::make_unique<CBLFClientSocket>();
    if (!tcp_->Connect(config_.serverAddress, config_.serverPort, config_.localAddress)) {
        DisconnectServer();
        return false;
    }
    // Posted even while the connection is only under way, which is why OnConnected may have to
    // hold the greeting.
    Notify(msg::WM_BLF_CONNECTED);
    return true;
}

void CBLFThread::DisconnectServer() {
    tcp_.reset();
    waitingGreeting_.reset();
}

void CBLFThread::OnConnectRequest() {
    if (!ConnectServer())
        Notify(msg::WM_BLF_CONNECT_FAILED);
}

void CBLFThread::OnConnected(const BLFGreeting& greeting) {
    // Taken as good until SendToServer finds no connection and sets it to 0. Testing it after both
    // packets gives one failure message instead of two.
    sendOk_ = 1;
    if (tcp_) {
        // A connection still under way is waited for, so a server farther away than the round
        // trip of this message through the session is not refused.
        if (tcp_->GetState() == CBLFClientSocket::State::Connecting) {
            waitingGreeting_ = greeting;
            greetingDeadline_ = std::chrono::steady_clock::now() + kConnectWait;
            return;
        }
        SendGreeting(greeting);
    }
    if (sendOk_ != 1)
        Notify(msg::WM_BLF_CONNECT_FAILED);
}

void CBLFThread::OnConnectionSettled() {
    // Every state but Connecting counts as settled. After a failed attempt SendGreeting still
    // runs, and SendToServer then clears sendOk_, which leads to the failure message.
    if (!waitingGreeting_ || !tcp_ || tcp_->GetState() == CBLFClientSocket::State::Connecting)
        return;
    const BLFGreeting greeting = *waitingGreeting_;
    waitingGreeting_.reset();
    SendGreeting(greeting);
    if (sendOk_ != 1)
        Notify(msg::WM_BLF_CONNECT_FAILED);
}

void CBLFThread::SendGreeting(const BLFGreeting& greeting) {
    SendToServer(BuildBLFAnnounce(greeting.localAddress, NextBLFPacketId()));
    if (!greeting.stationNumber.isEmpty())
        SendToServer(
            BuildBLFLogon(greeting.consoleNumber, greeting.stationNumber, NextBLFPacketId()));
}

void CBLFThread::SendToServer(const std::vector<uint8_t>& bytes) {
    if (!tcp_ || !tcp_->IsConnected()) {
        sendOk_ = 0;
        return;
    }
    tcp_->Send(bytes.data(), bytes.size());
}

bool CBLFThread::RunJobs() {
    // One read resets the counter however many jobs were posted. It comes before the swap: a job
    // queued after the swap raises the counter again and wakes the next poll, whereas the reverse
    // order could swallow that wake-up.
    uint64_t count = 0;
    (void)!read(wakeFd_, &count, sizeof count);
    std::deque<Job> jobs;
    {
        std::lock_guard guard(jobsLock_);
        jobs.swap(jobs_);
    }
    for (const Job& job : jobs) {
        switch (job.kind) {
        case Job::Kind::Quit:
            // Jobs queued behind the quit in this batch are discarded.
            return false;
        case Job::Kind::Connect:
            OnConnectRequest();
            break;
        case Job::Kind::Greeting:
            OnConnected(job.greeting);
            break;
        case Job::Kind::Stop: // announces the quit; nothing to do
            break;
        }
    }
    return true;
}

int CBLFThread::PollTimeout() const {
    if (!waitingGreeting_)
        return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        greetingDeadline_ - std::chrono::steady_clock::now());
    // A deadline already passed gives 0; a negative number would make poll wait without limit.
    return int(std::max<int64_t>(0, left.count()));
}

// Clearing the predecessors runs their destructors, which join them, so that wait falls on this
// thread.
void CBLFThread::Run(std::vector<std::unique_ptr<CBLFThread>> predecessors) {
    // Threads told to quit end here, so their datagram socket has let go of the port.
    predecessors.clear();
    if (!udp_.Open(config_.localAddress, config_.udpPort)) {
        Notify(msg::WM_BLF_CONNECT_FAILED);
        ended_ = true;
        Notify(msg::WM_BLF_ENDED);
        return;
    }
    // Stored before udpOpen_, so whoever sees the socket open also reads its real port.
    udpPort_ = udp_.LocalPort();
    udpOpen_ = true;
    for (;;) {
        pollfd fds[3] = {{wakeFd_, POLLIN, 0}, {udp_.Fd(), POLLIN, 0}, {-1, 0, 0}};
        const bool tcpLive = tcp_ && (tcp_->GetState() == CBLFClientSocket::State::Connecting ||
                                      tcp_->IsConnected());
        if (tcpLive) {
            fds[2].fd = tcp_->Fd();
            fds[2].events = short(POLLIN | (tcp_->WantsWrite() ? POLLOUT : 0));
        }
        if (poll(fds, tcpLive ? 3 : 2, PollTimeout()) < 0)
            continue;
        if (fds[1].revents & POLLIN) {
            if (udp_.OnReceive(udpIn_, config_.peers) > 0 && !udpNoticePending_.exchange(true))
                Notify(msg::WM_BLF_UDP_DATA);
        }
        // poll reports POLLERR and POLLHUP unasked, so a refused connection comes through here
        // too.
        if (tcpLive && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP)))
            tcp_->OnSend();
        if (tcpLive && (fds[2].revents & POLLIN))
            tcp_->OnReceive();
        // Settling is tried before the deadline is tested, so a connection that completes right at
        // the limit still gets its greeting.
        if (waitingGreeting_) {
            OnConnectionSettled();
            if (waitingGreeting_ && std::chrono::steady_clock::now() >= greetingDeadline_) {
                waitingGreeting_.reset();
                sendOk_ = 0;
                Notify(msg::WM_BLF_CONNECT_FAILED);
            }
        }
        // Jobs run last because a connect job replaces tcp_, while the results above belong to the
        // socket that was polled.
        if ((fds[0].revents & POLLIN) && !RunJobs())
            break;
    }
    udpOpen_ = false;
    udp_.Close();
    DisconnectServer();
    // Set before the message is posted, so its receiver finds HasEnded true.
    ended_ = true;
    Notify(msg::WM_BLF_ENDED);
}
