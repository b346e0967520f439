/*
 * Turns a non-blocking TCP socket into calls that finish within a time limit. Connect, SendAll and
 * ReceiveAll try the socket, and between tries sleep in short pauses on the clock, which also
 * notice the stop flag. A failed send or receive leaves the socket open, so closing it is up to
 * the caller; a failed Connect closes it itself.
 */
#include "tovrin/agentsocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tovrin {

namespace agentsocket {

// A dotted address is taken directly; otherwise the first IPv4 address the resolver returns is
// used.
bool resolve(const QByteArray& host, in_addr& out) {
    if (inet_pton(AF_INET, host.constData(), &out) == 1)
        return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.constData(), nullptr, &hints, &found) != 0 || !found)
        return false;
    out = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return true;
}

// Polls with a zero timeout, so it returns at once. Errors and hang-ups count as ready, which lets
// a refused connection end the wait instead of running into the limit.
bool ready(int fd, short events) {
    pollfd p{fd, events, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (events | POLLERR | POLLHUP));
}

} // namespace agentsocket

CAgentSocket::~CAgentSocket() {
    Close();
}

void CAgentSocket::Close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

// False means a stop was asked for; true means the whole piece of time went by.
bool CAgentSocket::Pause() {
    return !clock_.WaitFor(kPieceWaitMs, [this] { return Stopping(); });
}

bool CAgentSocket::Connect(const QByteArray& host, uint16_t port) {
    Close();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (!agentsocket::resolve(host, address.sin_addr))
        return false;
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0)
        return false;
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        return true;
    // EINPROGRESS is the normal answer of a non-blocking connect; other errors are final.
    if (errno != EINPROGRESS) {
        Close();
        return false;
    }
    const int64_t deadline = clock_.NowMs() + kConnectLimitMs;
    while (!agentsocket::ready(fd_, POLLOUT)) {
        if (clock_.NowMs() >= deadline || !Pause()) {
            Close();
            return false;
        }
    }
    // Being writable only says that the attempt has ended; SO_ERROR tells whether it succeeded.
    int error = 0;
    socklen_t size = sizeof error;
    if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) {
        Close();
        return false;
    }
    return true;
}

bool CAgentSocket::SendAll(QByteArrayView bytes) {
    const int64_t deadline = clock_.NowMs() + kExchangeLimitMs;
    qsizetype done = 0;
    while (done < bytes.size()) {
        // The pause comes before every send, the first included, so a stop already asked for
        // prevents anything from going out.
        if (fd_ < 0 || !Pause() || clock_.NowMs() > deadline)
            return false;
        // MSG_NOSIGNAL makes a connection closed by the peer show up as an error here rather than
        // as a SIGPIPE that could end the process.
        const ssize_t n = ::send(fd_, bytes.data() + done, size_t(bytes.size() - done),
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0)
            done += n;
        else if (n == 0 || (errno != EAGAIN && errno != EINTR))
            return false;
    }
    return true;
}

bool CAgentSocket::ReceiveAll(QByteArray& out, qsizetype n) {
    const int64_t deadline = clock_.NowMs() + kExchangeLimitMs;
    qsizetype got = 0;
    while (got < n) {
        if (fd_ < 0)
            return false;
        char buffer[512];
        // Never asks for more than is still missing, so bytes beyond the n requested stay in the
        // socket for the next call.
        const size_t want = size_t(std::min<qsizetype>(n - got, qsizetype(sizeof buffer)));
        const ssize_t r = ::recv(fd_, buffer, want, MSG_DONTWAIT);
        if (r > 0) {
            out.append(buffer, r);
            got += r;
            continue;
        }
        if (r == 0 || (errno != EAGAIN && errno != EINTR))
            return false; // closed by the server, or broken
        // Pauses only when nothing was there to read. On failure, out keeps the bytes that did
        // arrive.
        if (clock_.NowMs() >= deadline || !Pause())
            return false;
    }
    return true;
}

QByteArray CAgentSocket::PeerAddress() const {
    sockaddr_in peer{};
    socklen_t size = sizeof peer;
    if (fd_ < 0 || getpeername(fd_, reinterpret_cast<sockaddr*>(&peer), &size) != 0)
        return {};
    char text[INET_ADDRSTRLEN] = {};
    if (!inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text))
        return {};
    return QByteArray(text);
}

} // namespace tovrin
