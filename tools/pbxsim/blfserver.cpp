/*
 * Plays the server's side of a TCP connection and sends UDP datagrams, both from one IPv4 address.
 * The constructor opens the two sockets, and a failed one stays at -1, which Ok() reports. Poll
 * has to be called repeatedly: it accepts a client and adds its bytes to one growing buffer, which
 * Packets cuts up afresh on each call without consuming it. LampStates builds the bytes that
 * SendDatagram sends.
 */
#include "blfserver.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pbxsim {

namespace blfserver {
sockaddr_in Address(const std::string& text, uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    inet_pton(AF_INET, text.c_str(), &a.sin_addr);
    return a;
}
} // namespace blfserver

BlfServer::BlfServer(const std::string& address) : address_(address) {
    // Port 0 asks the system for a free port.
    sockaddr_in local = blfserver::Address(address, 0);
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // The tests short-circuit: bind needs an open socket, and listen runs only after bind has
    // succeeded.
    if (listenFd_ >= 0 &&
        (bind(listenFd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
         listen(listenFd_, 4) != 0)) {
        ::close(listenFd_);
        listenFd_ = -1;
    }
    if (listenFd_ >= 0) {
        // Reads back the port the system chose, which Port() hands out.
        socklen_t len = sizeof local;
        getsockname(listenFd_, reinterpret_cast<sockaddr*>(&local), &len);
        port_ = ntohs(local.sin_port);
    }
    // The lamp states leave from the server's own address.
    sockaddr_in from = blfserver::Address(address, 0);
    udpFd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (udpFd_ >= 0 && bind(udpFd_, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
        ::close(udpFd_);
        udpFd_ = -1;
    }
}

BlfServer::~BlfServer() {
    for (int fd : {listenFd_, connFd_, udpFd_})
        if (fd >= 0)
            ::close(fd);
}

size_t BlfServer::Poll() {
    // One connection at a time: another client waits in the listen queue until this one closes.
    // Its bytes are then added after the earlier ones.
    if (connFd_ < 0 && listenFd_ >= 0) {
        connFd_ = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        peerClosed_ = false;
    }
    while (connFd_ >= 0) {
        uint8_t buffer[4096];
        const ssize_t n = recv(connFd_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            received_.insert(received_.end(), buffer, buffer + n);
            continue;
        }
        // Zero means an orderly close, and a real error is treated alike. EAGAIN or EWOULDBLOCK
        // means nothing more has arrived, and the connection stays open.
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            ::close(connFd_);
            connFd_ = -1;
            peerClosed_ = true;
        }
        break;
    }
    return received_.size();
}

std::vector<BlfServer::Bytes> BlfServer::Packets() const {
    std::vector<Bytes> packets;
    for (size_t at = 0; at + 6 <= received_.size();) {
        // Big-endian and counting the header: 0x00 0x0A is 10 bytes, so the next packet starts 10
        // further on. A length under 6 stops the loop, which at 0 would never advance. A wrong
        // first byte or a packet not fully received also ends the cutting.
        const size_t length = size_t(received_[at + 2]) << 8 | received_[at + 3];
        if (received_[at] != 0x0B || length < 6 || at + length > received_.size())
            break;
        packets.emplace_back(received_.begin() + long(at), received_.begin() + long(at + length));
        at += length;
    }
    return packets;
}

BlfServer::Bytes
BlfServer::LampStates(const std::vector<std::pair<std::string, uint8_t>>& entries) {
    // The size is 36 + 2 + 17 per entry, so two entries make 72 bytes.
    Bytes d(36, 0);
    d.push_back(uint8_t(entries.size() >> 8));
    d.push_back(uint8_t(entries.size() & 0xFF));
    for (const auto& [number, state] : entries) {
        // A longer number is cut to 16 characters, and one of exactly 16 has no closing zero.
        // "305" is followed by 13 zeros.
        std::string text = number.substr(0, 16);
        text.resize(16, '\0');
        d.insert(d.end(), text.begin(), text.end());
        d.push_back(state);
    }
    return d;
}

bool BlfServer::SendDatagram(const std::string& toAddress, uint16_t toPort, const Bytes& datagram) {
    if (udpFd_ < 0)
        return false;
    const sockaddr_in to = blfserver::Address(toAddress, toPort);
    // True means the system took the whole datagram, not that it arrived.
    return sendto(udpFd_, datagram.data(), datagram.size(), 0,
                  reinterpret_cast<const sockaddr*>(&to), sizeof to) == ssize_t(datagram.size());
}

} // namespace pbxsim
