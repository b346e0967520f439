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

void closeAll(std::initializer_list<int*> fds) {
    for (int* fd : fds) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

void wakeUp(int fd) {
    const char c = 1;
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
    port_ = ntohs(local.sin_port);
    thread_ = std::thread([this] { Run(); });
    return true;
}

void CRelayListenSocket::Close() {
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
        std::vector<pollfd> fds{{wake_[0], POLLIN, 0}, {listen_, POLLIN, 0}};
        {
            std::lock_guard lock(mutex_);
            for (const auto& [fd, c] : connections_)
                fds.push_back({fd, POLLIN, 0});
        }
        if (::poll(fds.data(), fds.size(), -1) < 0)
            continue;
        if (fds[0].revents)
            return;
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
    }
}

void CRelayListenSocket::Accept() {
    sockaddr_in peer{};
    socklen_t size = sizeof peer;
    const int fd =
        ::accept4(listen_, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
        return;
    const uint32_t address = ntohl(peer.sin_addr.s_addr);
    const QString text = relaysockets::addressText(address);
    std::lock_guard lock(mutex_);
    int fromPeer = 0;
    for (const auto& [other, c] : connections_)
        fromPeer += c.peer == address ? 1 : 0;
    const char* refusal = nullptr;
    if (!filter_.Allows(address))
        refusal = "not an allowed client";
    else if (int(connections_.size()) >= limits_.maxConnections)
        refusal = "too many connections";
    else if (fromPeer >= limits_.maxConnectionsPerAddress)
        refusal = "too many connections from this client";
    if (refusal) {
        qCWarning(lcRelaySocket).noquote() << "relay client" << text << "refused:" << refusal;
        ::close(fd);
        return;
    }
    connections_.emplace(fd, Connection{address, text, {}});
}

bool CRelayListenSocket::Receive(int fd, Connection& c) {
    // One request per block; a block larger than a request can be is read to its end and
    // dropped.
    QByteArray block(kMaxRelayBlock + 1, Qt::Uninitialized);
    const ssize_t n = ::recv(fd, block.data(), size_t(block.size()), 0);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
        return false;
    if (n < 0)
        return true;
    block.truncate(n);
    if (n > kMaxRelayBlock) {
        char drain[4096];
        while (::recv(fd, drain, sizeof drain, MSG_DONTWAIT) > 0) {
        }
        qCWarning(lcRelaySocket).noquote() << "relay block of more than" << kMaxRelayBlock
                                           << "bytes from" << c.peerText << "dropped";
        return true;
    }
    const int64_t now = clock_.NowMs();
    std::erase_if(c.recent, [now](int64_t t) { return now - t >= 60000; });
    if (int(c.recent.size()) >= limits_.maxRequestsPerMinute) {
        qCWarning(lcRelaySocket).noquote()
            << "relay request from" << c.peerText << "dropped: more than"
            << limits_.maxRequestsPerMinute << "a minute";
        return true;
    }
    c.recent.push_back(now);
    std::optional<RelayRequest> request = ParseRelayRequest(block);
    if (!request) {
        qCWarning(lcRelaySocket).noquote()
            << "relay block of" << n << "bytes from" << c.peerText << "does not parse, dropped";
        return true;
    }
    onRequest_(std::move(*request), c.peerText);
    return true;
}

CRelayClientSocket::CRelayClientSocket(CloseHandler onClose) : onClose_(std::move(onClose)) {}

CRelayClientSocket::~CRelayClientSocket() {
    Close();
}

bool CRelayClientSocket::Connect(const QString& address, uint16_t port, int timeoutMs) {
    Close();
    const std::optional<uint32_t> a = ParseIpv4(address);
    if (!a || ::pipe2(wake_, O_CLOEXEC) != 0)
        return false;
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    server.sin_addr.s_addr = htonl(*a);
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    bool ok = fd_ >= 0;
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
    connected_ = true;
    watcher_ = std::thread([this] { Watch(); });
    return true;
}

bool CRelayClientSocket::Send(QByteArrayView block) {
    std::lock_guard lock(sendMutex_);
    if (!connected_)
        return false;
    qsizetype done = 0;
    while (done < block.size()) {
        const ssize_t n =
            ::send(fd_, block.data() + done, size_t(block.size() - done), MSG_NOSIGNAL);
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EAGAIN) {
            pollfd p{fd_, POLLOUT, 0};
            if (::poll(&p, 1, 5000) == 1)
                continue;
        }
        return false;
    }
    return true;
}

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
        if (fds[0].revents)
            return;
        char drain[256];
        const ssize_t n = ::recv(fd_, drain, sizeof drain, MSG_DONTWAIT);
        if (n > 0 || (n < 0 && (errno == EAGAIN || errno == EINTR)))
            continue; // the server says nothing; whatever it sends is not read
        connected_ = false;
        onClose_();
        return;
    }
}

} // namespace relkan
