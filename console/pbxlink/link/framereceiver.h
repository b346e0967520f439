#pragma once
// The frame layer's byte format: building a frame around a payload and reassembling received
// frames byte by byte, whichever transport carried the bytes.
//
//   0xBA 0xEC | type (1 byte: type + 0x80, or 2 bytes high first) | length (2 bytes, the first
//   with two check bits) | payload | 0xFF | 0xBC

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace msg {
class Clock;
}

constexpr uint8_t kFrameStart1 = 0xBA;
constexpr uint8_t kFrameStart2 = 0xEC;
constexpr uint8_t kFrameChecksum = 0xFF;
constexpr uint8_t kFrameEnd = 0xBC;
constexpr uint16_t kFrameTypePacket = 17; // a PBX packet
constexpr uint16_t kFrameMaxType = 0x7FFF;
constexpr size_t kFrameMaxPayload = 4102;
constexpr size_t kFrameMaxSize = kFrameMaxPayload + 8; // two-byte type

// Builds the frame of `type` around the payload into `out` (replacing its contents). False, with
// `out` empty, for a type above 0x7FFF or a payload above 4102 bytes.
bool BuildFrameBytes(uint16_t type, const uint8_t* payload, size_t length,
                     std::vector<uint8_t>& out);

// Receives every complete frame; called on the feeding thread with the receiver's lock held.
class IFrameSink {
public:
    virtual ~IFrameSink() = default;
    virtual void OnFrame(uint16_t type, const uint8_t* payload, uint16_t length) = 0;
    // A feed ended inside a frame that nobody watches yet: the owner is to call
    // CFrameReceiver::OnIdleTimer every kIdleLimitMs from now on, until it gives false.
    virtual void OnFrameUnfinished() {}
};

// Reassembles frames from a byte stream. A broken frame is dropped and a start byte inside it
// begins the next one; the checksum byte is not checked. Thread-safe: each call is atomic.
//
// The bytes are scanned, not stepped one at a time: the start byte is searched for, a frame
// that lies whole in the fed block is handed on from the block itself, and the payload of a
// frame cut across blocks is copied in pieces. The results are those of a byte-by-byte receiver.
//
// An unfinished frame that gets no byte for kIdleLimitMs is abandoned, so a datagram cut short
// (or a hostile header announcing 4 KB) costs at most that long of what follows it.
class CFrameReceiver {
public:
    // Far above the gaps between the pieces of one frame on a LAN, far below the PBX's time-outs.
    static constexpr int kIdleLimitMs = 200;

    // `clock` (the process clock when null) times the gaps between bytes.
    explicit CFrameReceiver(IFrameSink* sink, msg::Clock* clock = nullptr)
        : sink_(sink), clock_(clock) {}

    void OnRxByte(uint8_t byte) { FeedBytes(&byte, 1); }
    void FeedBytes(const uint8_t* bytes, size_t count);
    // The bytes begin a frame (a datagram of the UDP link): a frame still unfinished is
    // abandoned before they are fed.
    void FeedNewFrame(const uint8_t* bytes, size_t count);
    void Reset();

    // The watch of an unfinished frame (timer 1 of the link): abandons it once it has had no byte
    // for kIdleLimitMs. False when nothing is left to watch; the watch then ends.
    bool OnIdleTimer();
    bool InFrame() const;

private:
    enum class State { Start1, Start2, Type, Type2, Length1, Length2, Payload, Checksum, End };

    void FeedLocked(const uint8_t* bytes, size_t count);
    size_t TryWholeFrameLocked(const uint8_t* bytes, size_t count);
    void StepLocked(uint8_t byte);
    void RestartLocked();
    void ResetLocked();
    void DeliverLocked();
    int64_t NowMs() const;

    IFrameSink* sink_;
    msg::Clock* clock_;
    mutable std::mutex lock_;
    State state_ = State::Start1;
    uint16_t type_ = 0;
    uint8_t lengthHigh_ = 0;
    uint16_t length_ = 0;
    uint16_t payloadCount_ = 0;
    size_t stored_ = 0;
    int64_t lastByteMs_ = 0;
    bool watched_ = false; // the owner runs the idle watch
    uint8_t buffer_[kFrameMaxSize] = {};
};
