#pragma once
// The test PBX's busy-lamp server: it takes the console's connection and keeps what the console
// sends (announce and log-on packets), and sends lamp-state datagrams from its own address to
// the console's busy-lamp port. Nothing here waits: Poll() takes what has arrived.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pbxsim {

class BlfServer {
public:
    using Bytes = std::vector<uint8_t>;

    // Listens on `address` (an IPv4 loopback address) and a free port.
    explicit BlfServer(const std::string& address);
    ~BlfServer();
    BlfServer(const BlfServer&) = delete;
    BlfServer& operator=(const BlfServer&) = delete;

    bool Ok() const { return listenFd_ >= 0 && udpFd_ >= 0; }
    const std::string& Address() const { return address_; }
    uint16_t Port() const { return port_; }

    // Accepts a waiting connection and reads what waits on it; returns the bytes received so far.
    size_t Poll();
    const Bytes& Received() const { return received_; }
    bool Connected() const { return connFd_ >= 0; }
    // The console closed the connection.
    bool PeerClosed() const { return peerClosed_; }
    // The received bytes cut into packets by their headers (0x0B, type, 16-bit length).
    std::vector<Bytes> Packets() const;

    // A lamp-state datagram: 36 unused bytes, the entry count, then each entry's 16-byte number
    // text (zero-padded) and state byte.
    static Bytes LampStates(const std::vector<std::pair<std::string, uint8_t>>& entries);
    // Sends bytes from the server's address to the console's datagram port.
    bool SendDatagram(const std::string& toAddress, uint16_t toPort, const Bytes& datagram);

private:
    std::string address_;
    uint16_t port_ = 0;
    int listenFd_ = -1;
    int connFd_ = -1;
    int udpFd_ = -1;
    bool peerClosed_ = false;
    Bytes received_;
};

} // namespace pbxsim
