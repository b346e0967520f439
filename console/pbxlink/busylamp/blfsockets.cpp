/*
 * Carries the busy-lamp traffic over two sockets. The datagram socket checks each sender and puts
 * what it accepts into a ring; the client socket queues outgoing bytes and sends them as the
 * connection takes them. Connect only starts the connection if it cannot finish at once, and
 * OnSend later settles the outcome and continues unfinished sends. A failed connection keeps its
 * descriptor until Close, which Connect also calls first.
 */
#include "pbxlink/busylamp/blfsockets.h"

#include "pbxlink/link/ringbuffer.h"
#include "pbxlink/link/sockutil.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

// ---- datagrams ----

CBLFUdpSocket::~CBLFUdpSocket() {
    Close();
}

bool CBLFUdpSocket::Open(const QString& localAddress, uint16_t port) {
    Close();
    const int fd = sockutil::OpenBound(SOCK_DGRAM, localAddress, port);
    if (fd < 0)
        return false;
    fd_ = fd;
    buffer_.resize(65536); // any datagram is read whole, then kept to kBlockMax
    return true;
}

uint16_t CBLFUdpSocket::LocalPort() const {
    return sockutil::LocalPort(fd_);
}

void CBLFUdpSocket::Close() {
    if (fd_ >= 0)
        ::close(fd_);
    // Resetting to -1 lets Close be called again, as Open and the destructor do, without closing a
    // number that may by then belong to another descriptor.
    fd_ = -1;
}

int CBLFUdpSocket::OnReceive(CRingBuffer& ring, const std::vector<uint32_t>& peers) {
    int put = 0;
    // A bounded number per notice, so a flood cannot hold the thread from its messages.
    for (int i = 0; fd_ >= 0 && i < 64; ++i) {
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        const ssize_t n = recvfrom(fd_, buffer_.data(), buffer_.size(), MSG_DONTWAIT,
                                   reinterpret_cast<sockaddr*>(&from), &fromLen);
        // An empty queue ends the loop here too, since MSG_DONTWAIT reports it as an error instead
        // of waiting.
        if (n < 0)
            break;
        // Lamp states count only from the busy-lamp server or the PBX.
        const uint32_t sender = ntohl(from.sin_addr.s_addr);
        // The peers are compared in host byte order, hence the conversion above. A rejected
        // datagram still uses up one of the 64 rounds.
        if (from.sin_family != AF_INET ||
            std::find(peers.begin(), peers.end(), sender) == peers.end())
            continue;
        // With its length in front, a datagram fills the ring at most.
        const size_t size = std::min(size_t(n), kBlockMax - 2);
        std::vector<uint8_t> record(2 + size);
        // The length, high byte first, lets a reader of the ring find where each datagram ends;
        // 300 bytes are announced as 0x01, 0x2C.
        record[0] = uint8_t(size >> 8);
        record[1] = uint8_t(size & 0xFF);
        std::copy(buffer_.begin(), buffer_.begin() + size, record.begin() + 2);
        if (ring.PutAll(record.data(), uint32_t(record.size())))
            ++put;
    }
    return put;
}

// ---- the server connection ----

CBLFClientSocket::~CBLFClientSocket() {
    Close();
}

bool CBLFClientSocket::Connect(const QString& serverAddress, uint16_t serverPort,
                               const QString& localAddress) {
    Close();
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(serverPort);
    if (serverAddress == QLatin1String("0.0.0.0") ||
        inet_pton(AF_INET, serverAddress.toLatin1().constData(), &server.sin_addr) != 1)
        return false;
    const int fd = sockutil::OpenBound(SOCK_STREAM, localAddress, 0);
    if (fd < 0)
        return false;
    // Stored before connecting, so that the Close on the failure path releases it.
    fd_ = fd;
    pending_.clear();
    if (::connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0) {
        state_ = State::Connected;
        return true;
    }
    // The connection is still being made; true here means under way, and Send refuses data until
    // OnSend has found it connected.
    if (errno == EINPROGRESS) {
        state_ = State::Connecting;
        return true;
    }
    Close();
    return false;
}

void CBLFClientSocket::Close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    state_ = State::Closed;
    pending_.clear();
}

bool CBLFClientSocket::Send(const uint8_t* bytes, size_t count) {
    // A packet is taken whole or not at all, so the server never gets the front of one that did
    // not fit.
    if (state_ != State::Connected || pending_.size() + count > kSendBufferSize)
        return false;
    pending_.insert(pending_.end(), bytes, bytes + count);
    // True means the bytes were accepted; an error met while sending them shows only in the state.
    Flush();
    return true;
}

void CBLFClientSocket::Flush() {
    while (fd_ >= 0 && !pending_.empty()) {
        // Without MSG_NOSIGNAL, writing to a connection the server has closed would raise SIGPIPE,
        // which by default ends the process.
        const ssize_t n = ::send(fd_, pending_.data(), pending_.size(), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return; // the next write notification goes on
            state_ = State::Failed;
            pending_.clear();
            return;
        }
        // The socket may take only part of the bytes; the rest stays at the front, in order, for
        // the next round.
        pending_.erase(pending_.begin(), pending_.begin() + n);
    }
}

void CBLFClientSocket::OnSend() {
    if (state_ == State::Connecting) {
        int error = 0;
        socklen_t len = sizeof error;
        // A connect that finishes later leaves its result in SO_ERROR; being writable alone does
        // not mean it succeeded.
        if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &len) != 0)
            error = errno;
        if (error == EINPROGRESS || error == EALREADY)
            return;
        state_ = error == 0 ? State::Connected : State::Failed;
        pending_.clear();
        return;
    }
    if (state_ == State::Connected)
        Flush();
}

void CBLFClientSocket::OnReceive() {
    if (fd_ < 0 || state_ != State::Connected)
        return;
    // The bytes read are dropped; reading drains the socket and reveals that the server closed or
    // the connection broke.
    uint8_t piece[CBLFUdpSocket::kPieceMax];
    for (size_t total = 0; total < CBLFUdpSocket::kBlockMax; total += sizeof piece) {
        const ssize_t n = recv(fd_, piece, sizeof piece, MSG_DONTWAIT);
        if (n == 0) { // the server closed the connection
            state_ = State::Failed;
            return;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            state_ = State::Failed;
            return;
        }
        // A short read means nothing more is waiting. The signed cast matters: compared as
        // unsigned, the -1 of an empty socket would look huge and the loop would go on.
        if (n < ssize_t(sizeof piece))
            return;
    }
}
