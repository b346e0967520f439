#pragma once
// The busy-lamp thread's two sockets: the datagram socket on port 9002 that takes the lamp
// states, and the stream connection to the busy-lamp server. Both are non-blocking and run on
// the busy-lamp thread's poll loop.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

class CRingBuffer;

class CBLFUdpSocket {
public:
    // Received datagrams travel in the ring (of this size) as a 16-bit length and the bytes, so
    // a datagram is kept to this size less two; one notice of the socket reads at most this much.
    static constexpr size_t kBlockMax = 20480;
    static constexpr size_t kPieceMax = 2048;

    CBLFUdpSocket() = default;
    ~CBLFUdpSocket();
    CBLFUdpSocket(const CBLFUdpSocket&) = delete;
    CBLFUdpSocket& operator=(const CBLFUdpSocket&) = delete;

    // Binds `port` (0: any free port) on `localAddress` (empty: any local address).
    bool Open(const QString& localAddress, uint16_t port);
    bool IsOpen() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    uint16_t LocalPort() const;
    void Close();

    // Read notification: every waiting datagram from one of `peers` (IPv4 addresses, first octet
    // in the high byte) goes into `ring` whole, or is dropped when it does not fit. Datagrams of
    // any other sender are dropped. Returns how many were put.
    int OnReceive(CRingBuffer& ring, const std::vector<uint32_t>& peers);

private:
    int fd_ = -1;
    std::vector<uint8_t> buffer_;
};

class CBLFClientSocket {
public:
    // Bytes that may wait for the connection before further sends are refused.
    static constexpr size_t kSendBufferSize = 5000;
    enum class State { Closed, Connecting, Connected, Failed };

    CBLFClientSocket() = default;
    ~CBLFClientSocket();
    CBLFClientSocket(const CBLFClientSocket&) = delete;
    CBLFClientSocket& operator=(const CBLFClientSocket&) = delete;

    // Starts the connection to the server from `localAddress` (empty: any) and a free port.
    // True when it completed or is under way; false (socket closed) otherwise, and for the
    // address "0.0.0.0".
    bool Connect(const QString& serverAddress, uint16_t serverPort, const QString& localAddress);
    State GetState() const { return state_; }
    bool IsConnected() const { return state_ == State::Connected; }
    int Fd() const { return fd_; }
    // Whether the poll loop should wait for the socket to become writable.
    bool WantsWrite() const { return state_ == State::Connecting || !pending_.empty(); }
    void Close();

    // Queues the bytes and sends what it can; false when not connected or the buffer would pass
    // kSendBufferSize.
    bool Send(const uint8_t* bytes, size_t count);
    // Write notification: finishes the connection or sends what waits.
    void OnSend();
    // Read notification: the server's bytes are read and dropped; the server's close ends the
    // connection.
    void OnReceive();

private:
    void Flush();

    int fd_ = -1;
    State state_ = State::Closed;
    std::vector<uint8_t> pending_;
};
