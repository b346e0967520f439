#pragma once
// The link thread's own UDP socket (every family but the IP ones): bound to the PBX's port
// number, sends datagrams to the PBX and feeds the PBX's datagrams to the frame receiver.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

class CFrameReceiver;

class CLanPortSocket {
public:
    explicit CLanPortSocket(CFrameReceiver& receiver);
    ~CLanPortSocket();
    CLanPortSocket(const CLanPortSocket&) = delete;
    CLanPortSocket& operator=(const CLanPortSocket&) = delete;

    // Binds local port `pbxPort` on `localAddress` (any address when empty). False when the
    // socket cannot be created or bound.
    bool Open(uint32_t pbxAddress, uint16_t pbxPort, const QString& localAddress);
    bool IsOpen() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    uint16_t LocalPort() const;
    void Close();

    // Sends the bytes to the PBX as one datagram, now or, when the socket would block, at the
    // next write notification. False when the socket is closed, the count is 0, or too much is
    // already waiting.
    bool Send(const uint8_t* bytes, size_t count);
    bool HasPending() const { return !pending_.empty(); }
    // Read notification: takes every waiting datagram.
    void OnReceive();
    // Write notification: sends what is waiting.
    void OnSend();

    // Bytes that may wait for the socket before further sends are refused.
    static constexpr size_t kPendingLimit = 1 << 20;

private:
    bool SendNow(const std::vector<uint8_t>& datagram, bool& wouldBlock);

    CFrameReceiver& receiver_;
    int fd_ = -1;
    uint32_t pbxAddress_ = 0; // first octet in the high byte
    uint16_t pbxPort_ = 0;
    std::deque<std::vector<uint8_t>> pending_;
    size_t pendingBytes_ = 0;
    std::vector<uint8_t> readBuffer_; // holds any datagram
};
