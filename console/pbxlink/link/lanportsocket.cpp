#include "pbxlink/link/lanportsocket.h"

#include "pbxlink/link/framereceiver.h"
#include "pbxlink/link/sockutil.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lanportsock {
constexpr size_t kDatagramMax = 65536;
constexpr int kDatagramsPerNotice = 64; // then the loop looks at its messages again
} // namespace lanportsock

CLanPortSocket::CLanPortSocket(CFrameReceiver& receiver) : receiver_(receiver) {}

CLanPortSocket::~CLanPortSocket() {
    Close();
}

bool CLanPortSocket::Open(uint32_t pbxAddress, uint16_t pbxPort, const QString& localAddress) {
    Close();
    pbxAddress_ = pbxAddress;
    pbxPort_ = pbxPort;
    const int fd = sockutil::OpenBound(SOCK_DGRAM, localAddress, pbxPort);
    if (fd < 0)
        return false;
    fd_ = fd;
    readBuffer_.resize(lanportsock::kDatagramMax);
    return true;
}

uint16_t CLanPortSocket::LocalPort() const {
    return sockutil::LocalPort(fd_);
}

void CLanPortSocket::Close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    pending_.clear();
    pendingBytes_ = 0;
}

bool CLanPortSocket::SendNow(const std::vector<uint8_t>& datagram, bool& wouldBlock) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(pbxPort_);
    to.sin_addr.s_addr = htonl(pbxAddress_);
    const ssize_t n = sendto(fd_, datagram.data(), datagram.size(), MSG_NOSIGNAL,
                             reinterpret_cast<sockaddr*>(&to), sizeof to);
    wouldBlock = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS);
    return n == static_cast<ssize_t>(datagram.size());
}

bool CLanPortSocket::Send(const uint8_t* bytes, size_t count) {
    if (fd_ < 0 || count == 0 || pendingBytes_ + count > kPendingLimit)
        return false;
    std::vector<uint8_t> datagram(bytes, bytes + count);
    if (!pending_.empty()) {
        // Keep the order: this one goes out after those already waiting.
        pendingBytes_ += count;
        pending_.push_back(std::move(datagram));
        return true;
    }
    bool wouldBlock = false;
    if (SendNow(datagram, wouldBlock))
        return true;
    if (!wouldBlock)
        return false;
    pendingBytes_ += count;
    pending_.push_back(std::move(datagram));
    return true;
}

void CLanPortSocket::OnSend() {
    while (fd_ >= 0 && !pending_.empty()) {
        bool wouldBlock = false;
        if (!SendNow(pending_.front(), wouldBlock) && wouldBlock)
            return; // the next write notification goes on
        // Sent, or refused for good: either way it leaves the queue.
        pendingBytes_ -= pending_.front().size();
        pending_.pop_front();
    }
}

void CLanPortSocket::OnReceive() {
    for (int i = 0; fd_ >= 0 && i < lanportsock::kDatagramsPerNotice; ++i) {
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        const ssize_t n = recvfrom(fd_, readBuffer_.data(), readBuffer_.size(), MSG_DONTWAIT,
                                   reinterpret_cast<sockaddr*>(&from), &fromLen);
        if (n < 0)
            return;
        // Only the PBX's datagrams count; one from elsewhere is dropped alone.
        if (from.sin_family != AF_INET || ntohl(from.sin_addr.s_addr) != pbxAddress_)
            continue;
        // A datagram must begin with a type-17 frame (its one-byte type at the third byte).
        if (n < 3 || readBuffer_[2] != 0x91)
            continue;
        // A frame never continues into another datagram: one cut short is abandoned here.
        if (readBuffer_[0] == kFrameStart1 && readBuffer_[1] == kFrameStart2)
            receiver_.FeedNewFrame(readBuffer_.data(), static_cast<size_t>(n));
        else
            receiver_.FeedBytes(readBuffer_.data(), static_cast<size_t>(n));
    }
}
