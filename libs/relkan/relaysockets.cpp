/*
 * Carries relay requests over TCP: a server that reads them from many clients and a client that
 * sends them over one connection. The server's thread polls a wake pipe, the listening socket and
 * the connections; bytes received pass through a connection's reader to the request handler, and
 * each round ends with a check of the time limits. The client connects on the caller's thread and
 * leaves a watcher thread to notice the connection's end. In both classes Close wakes and joins
 * the thread before it closes the descriptors, so the thread never polls a number that was given
 * out anew.
 */
#include "relkan/relaysockets.h"

#include <QLoggingCategory>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

Q_LOGGING_CATEGORY(lcRelaySocket, "tarvo.relkan.socket")

namespace relkan {

namespace relaysockets {

QString addressText(uint32_t address) {
    return QString("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

// The client an address counts as for the limits.
uint32_t clientOf(uint32_t address) {
    constexpr uint32_t kLoopback = 0x7F000001; // 127.0.0.1
    return (address >> 24) == 127 ? kLoopback : address;
}

// Takes pointers so that each field is set to -1, which makes a second call on the same fields do
// nothing.
void closeAll(std::initializer_list<int*> fds) {
    for (int* fd : fds) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

void wakeUp(int fd) {
    const char c = 1;
    // The byte is never read back: the pipe stays readable, and the polling thread ends at the
    // first sight of it.
    [[maybe_unused]] const ssize_t n = ::write(fd, &c, 1);
}

} // namespace relaysockets

CRelayListenSocket::CRelayListenSocket(smsclock::CWaitClock& clock, CClientFilter filter,
                                       RelayLimits limits, RequestHandler onRequest)
    : clock_(clock), filter_(std::move(filter)), limits_(limits), onRequest_(std::move(onRequest)) {
}

CRelayListenSocket::~CRelayListenSocket() {
    Close();
}

bool CRelayListenSocket::Listen(const QString& address, uint16_t port) {
    // A socket that already listens is given up first, even if the new address then proves
    // unusable.
    Close();
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (!address.trimmed().isEmpty()) {
        const std::optional<uint32_t> a = ParseIpv4(address);
        if (!a) {
            qCWarning(lcRelaySocket) << "relay server address" << address << "is no address";
            return false;
        }
        local.sin_addr.s_addr = htonl(*a);
    }
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int yes = 1;
    socklen_t size = sizeof local;
    // The first failing step ends the chain. SO_REUSEADDR has to be set before bind to count
    // there; it lets a restarted server bind while old connections are still in TIME_WAIT.
    if (listen_ < 0 || setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) != 0 ||
        ::bind(listen_, reinterpret_cast<sockaddr*>(&local), size) != 0 ||
        ::listen(listen_, 5) != 0 ||
        getsockname(listen_, reinterpret_cast<sockaddr*>(&local), &size) != 0 ||
        ::pipe2(wake_, O_CLOEXEC) != 0) {
        qCWarning(lcRelaySocket) << "relay server cannot listen on" << address << port
                                 << strerror(errno);
        relaysockets::closeAll({&listen_, &wake_[0], &wake_[1]});
        return false;
    }
    address_ = address.trimmed();
    // Taken from getsockname, so that Port() tells the real port when port 0 let the system choose
    // one.
    port_ = ntohs(local.sin_port);
    // Started last, since Run uses listen_ and wake_ from its first round on.
    thread_ = std::thread([this] { Run(); });
    return true;
}

void CRelayListenSocket::Close() {
    // Joined before mutex_ is taken: Run needs the mutex to finish its round, so holding it here
    // would block both threads.
    if (thread_.joinable()) {
        relaysockets::wakeUp(wake_[1]);
        thread_.join();
    }
    std::lock_guard lock(mutex_);
    for (auto& [fd, c] : connections_)
        ::close(fd);
    connections_.clear();
    relaysockets::closeAll({&listen_, &wake_[0], &wake_[1]});
    port_ = 0;
}

int CRelayListenSocket::Connections() const {
    std::lock_guard lock(mutex_);
    return int(connections_.size());
}

void CRelayListenSocket::Run() {
    for (;;) {
        // Slots 0 and 1 are fixed, and the connections follow from index 2. The list is built anew
        // each round because connections come and go.
        std::vector<pollfd> fds{{wake_[0], POLLIN, 0}, {listen_, POLLIN, 0}};
        int timeout = -1;
        {
            // Held only while the list is built, not during poll, so Connections() does not have
            // to wait for traffic.
            std::lock_guard lock(mutex_);
            for (const auto& [fd, c] : connections_)
                fds.push_back({fd, POLLIN, 0});
            timeout = PollTimeout();
        }
        // An interrupted wait is no failure: the round goes on and still reaches CheckTimes.
        if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR)
            continue;
        if (fds[0].revents)
            return;
        // Comes before the lock below because Accept takes mutex_ itself, and the mutex is not
        // recursive. The new connection is polled from the next round on.
        if (fds[1].revents & POLLIN)
            Accept();
        std::lock_guard lock(mutex_);
        for (size_t i = 2; i < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            auto it = connections_.find(fds[i].fd);
            if (it != connections_.end() && !Receive(it->first, it->second)) {
                ::close(it->first);
                connections_.erase(it);
            }
        }
        // Runs after the reads, so bytes that have just come count before a limit is applied. Like
        // Receive, it needs mutex_ held.
        CheckTimes();
    }
}

int CRelayListenSocket::PollTimeout() const {
    // The clock may jump (a test's clock moved by hand): it is read again at least every second.
    constexpr int64_t kLongestWaitMs = 1000;
    // With no connection there is no time limit to meet; a new client or the wake pipe ends the
    // wait.
    if (connections_.empty())
        return -1;
    const int64_t now = clock_.NowMs();
    int64_t wait = kLongestWaitMs;
    for (const auto& [fd, c] : connections_) {
        // With the default limits and now at 10000, a last request at 5000 leaves 55000 ms; if the
        // reader also holds bytes that came at 9400, 400 ms remain and that is the wait.
        wait = std::min(wait, c.lastRequestMs + limits_.idleMs - now);
        if (!c.reader.IsEmpty())
            wait = std::min(wait, c.lastByteMs + limits_.quietMs - now);
    }
    // An overdue limit gives a negative wait, which poll would take as no time limit at all; 0
    // makes it return at once.
    return int(std::max<int64_t>(wait, 0));
}

void CRelayListenSocket::Accept() {
    sockaddr_in peer{};
    socklen_t size = sizeof peer;
    // One client is taken per round; others still waiting keep the listening socket readable. The
    // new socket does not block, so a read without data cannot hold up the thread.
    const int fd =
        ::accept4(listen_, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
        return;
    const uint32_t address = ntohl(peer.sin_addr.s_addr);
    const uint32_t client = relaysockets::clientOf(address);
    const QString text = relaysockets::addressText(address);
    std::lock_guard lock(mutex_);
    int fromClient = 0;
    for (const auto& [other, c] : connections_)
        fromClient += c.client == client ? 1 : 0;
    const char* refusal = nullptr;
    // The filter sees the real address, while the count per client uses the one shared by all
    // loopback addresses.
    if (!filter_.Allows(address))
        refusal = "not an allowed client";
    else if (int(connections_.size()) >= limits_.maxConnections)
        refusal = "too many connections";
    else if (fromClient >= limits_.maxConnectionsPerAddress)
        refusal = "too many connections from this client";
    if (refusal) {
        qCWarning(lcRelaySocket).noquote() << "relay client" << text << "refused:" << refusal;
        ::close(fd);
        return;
    }
    // The accept counts as the last request, so a new client has the full idleMs for its first
    // one.
    const int64_t now = clock_.NowMs();
    connections_.emplace(fd, Connection{client, text, {}, now, now});
}

bool CRelayListenSocket::Receive(int fd, Connection& c) {
    // One read per turn, so that one busy client cannot keep the others waiting.
    char chunk[4096];
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n > 0) {
        c.reader.Append(QByteArrayView(chunk, n));
        c.lastByteMs = clock_.NowMs();
        return TakeRequests(c, false);
    }
    // With nothing to read just now, or after an interruption, the connection stays; any other
    // error closes it.
    if (n < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    // The result does not matter, since the connection is closed either way.
    TakeRequests(c, true); // closed: what it sent last ends there
    return false;
}

bool CRelayListenSocket::TakeRequests(Connection& c, bool ended) {
    // A chunk may hold several requests; they are taken in order until none is whole or one is
    // refused.
    for (;;) {
        CRelayStreamReader::Next next = c.reader.Take(ended);
        if (next.kind == CRelayStreamReader::Next::kNone)
            return true;
        if (next.kind == CRelayStreamReader::Next::kRefused) {
            qCWarning(lcRelaySocket).noquote()
                << "relay request from" << c.peerText << "refused:" << next.reason
                << "- connection closed";
            return false;
        }
        // Not even the emptiest request may keep a connection alive without a number.
        const auto hasNumber = [](const QByteArray& n) {
            return !n.isEmpty();
        };
        // Also true for an empty list, so a request with a count of 0 is refused here as well.
        if (std::none_of(next.request.numbers.begin(), next.request.numbers.end(), hasNumber)) {
            qCWarning(lcRelaySocket).noquote() << "relay request from" << c.peerText
                                               << "refused: it holds no number - connection closed";
            return false;
        }
        const int64_t now = clock_.NowMs();
        // Asked before the handler, so a request the handler refuses has also used up one of the
        // client's places in the minute.
        if (!UnderRateLimit(c.client, now)) {
            qCWarning(lcRelaySocket).noquote()
                << "relay request from" << c.peerText << "refused: more than"
                << limits_.maxRequestsPerMinute << "a minute from this address - connection closed";
            return false;
        }
        // Called with mutex_ held: a handler that called Connections() or Close() on this socket
        // would block for good. It also holds up every other connection while it runs.
        if (const char* refusal = onRequest_(std::move(next.request), c.peerText)) {
            qCWarning(lcRelaySocket).noquote() << "relay request from" << c.peerText
                                               << "refused:" << refusal << "- connection closed";
            return false;
        }
        // Only a request that was taken renews the idle time; bytes alone do not.
        c.lastRequestMs = now;
    }
}

// Keeps a sliding minute of request times per client, oldest first. With a limit of 30 and 30
// requests since time 0, one at 59999 is refused, and one at 60000 passes because the time 0 has
// dropped out. Refused requests are not recorded. The table is separate from the connections, so
// connecting again does not reset the count.
bool CRelayListenSocket::UnderRateLimit(uint32_t client, int64_t now) {
    const auto stale = [now](int64_t t) {
        return now - t >= 60000;
    };
    auto found = recent_.find(client);
    if (found == recent_.end()) {
        // Clients gone quiet are forgotten, so the table holds only the last minute's.
        std::erase_if(recent_, [&](const auto& entry) {
            // The newest time is last, so when that one is stale all of the client's times are.
            return entry.second.empty() || stale(entry.second.back());
        });
        found = recent_.emplace(client, std::deque<int64_t>{}).first;
    }
    std::deque<int64_t>& times = found->second;
    while (!times.empty() && stale(times.front()))
        times.pop_front();
    if (int(times.size()) >= limits_.maxRequestsPerMinute)
        return false;
    times.push_back(now);
    return true;
}

void CRelayListenSocket::CheckTimes() {
    const int64_t now = clock_.NowMs();
    for (auto it = connections_.begin(); it != connections_.end();) {
        Connection& c = it->second;
        bool keep = true;
        // Ends a request whose sender writes no closing zero byte: with the default limit, 1000 ms
        // without a byte make the bytes held count as all of it.
        if (!c.reader.IsEmpty() && now - c.lastByteMs >= limits_.quietMs)
            keep = TakeRequests(c, true);
        // Checked after the quiet limit, because a request taken just above has renewed
        // lastRequestMs.
        if (keep && now - c.lastRequestMs >= limits_.idleMs) {
            qCInfo(lcRelaySocket).noquote()
                << "relay client" << c.peerText << "closed: no whole request for"
                << limits_.idleMs / 1000 << "s";
            keep = false;
        }
        if (keep) {
            ++it;
        } else {
            ::close(it->first);
            // erase gives the next entry, so the loop steps forward itself only for connections it
            // keeps.
            it = connections_.erase(it);
        }
    }
}

CRelayClientSocket::CRelayClientSocket(CloseHandler onClose) : onClose_(std::move(onClose)) {}

CRelayClientSocket::~CRelayClientSocket() {
    Close();
}

bool CRelayClientSocket::Connect(const QString& address, uint16_t port, int timeoutMs) {
    Close();
    const std::optional<uint32_t> a = ParseIpv4(address);
    // The address is checked first, so a wrong one leaves no pipe to close.
    if (!a || ::pipe2(wake_, O_CLOEXEC) != 0)
        return false;
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    server.sin_addr.s_addr = htonl(*a);
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    bool ok = fd_ >= 0;
    // A non-blocking connect usually reports EINPROGRESS and is waited for here. A writable socket
    // only means that the attempt is over; SO_ERROR tells whether it succeeded.
    if (ok && ::connect(fd_, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
        pollfd p{fd_, POLLOUT, 0};
        int error = 0;
        socklen_t size = sizeof error;
        ok = errno == EINPROGRESS && ::poll(&p, 1, timeoutMs) == 1 &&
             getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }
    if (!ok) {
        relaysockets::closeAll({&fd_, &wake_[0], &wake_[1]});
        return false;
    }
    // Set before the watcher starts: the watcher may clear it at once, and setting it afterwards
    // would mark a lost connection as open.
    connected_ = true;
    watcher_ = std::thread([this] { Watch(); });
    return true;
}

bool CRelayClientSocket::Send(QByteArrayView block) {
    // Keeps the blocks of two callers from mixing in the stream, and keeps Close from closing fd_
    // during a send.
    std::lock_guard lock(sendMutex_);
    if (!connected_)
        return false;
    qsizetype done = 0;
    while (done < block.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it
        // SIGPIPE could end the process.
        const ssize_t n =
            ::send(fd_, block.data() + done, size_t(block.size() - done), MSG_NOSIGNAL);
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EAGAIN) {
            pollfd p{fd_, POLLOUT, 0};
            // The send buffer is full: waits up to 5 s for room, anew each time it fills, so a
            // long block may take longer than that in all.
            if (::poll(&p, 1, 5000) == 1)
                continue;
        }
        return false;
    }
    return true;
}

// Must not be called from onClose_, which runs on the very thread that is joined here. A watcher
// that has already returned is still joinable and is joined the same way.
void CRelayClientSocket::Close() {
    if (watcher_.joinable()) {
        relaysockets::wakeUp(wake_[1]);
        watcher_.join();
    }
    std::lock_guard lock(sendMutex_);
    connected_ = false;
    relaysockets::closeAll({&fd_, &wake_[0], &wake_[1]});
}

void CRelayClientSocket::Watch() {
    for (;;) {
        pollfd fds[2] = {{wake_[0], POLLIN, 0}, {fd_, POLLIN | POLLRDHUP, 0}};
        if (::poll(fds, 2, -1) < 0)
            continue;
        // Looked at before the socket, so a Close from this side ends the thread without calling
        // onClose_.
        if (fds[0].revents)
            return;
        char drain[256];
        const ssize_t n = ::recv(fd_, drain, sizeof drain, MSG_DONTWAIT);
        if (n > 0 || (n < 0 && (errno == EAGAIN || errno == EINTR)))
            continue; // the server says nothing; whatever it sends is not read
        // Cleared before the handler runs, so that IsConnected() is already false there. fd_ stays
        // open until Close, since a Send may still be using it.
        connected_ = false;
        onClose_();
        return;
    }
}

} // namespace relkan
