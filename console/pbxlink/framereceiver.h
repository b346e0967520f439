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
};

// Reassembles frames from a byte stream. A broken frame is dropped and a start byte inside it
// begins the next one; the checksum byte is not checked. Thread-safe: each call is atomic.
class CFrameReceiver {
public:
    explicit CFrameReceiver(IFrameSink* sink) : sink_(sink) {}

    void OnRxByte(uint8_t byte);
    void FeedBytes(const uint8_t* bytes, size_t count);
    void Reset();

private:
    enum class State { Start1, Start2, Type, Type2, Length1, Length2, Payload, Checksum, End };

    void StepLocked(uint8_t byte);
    void RestartLocked();
    void ResetLocked();
    void DeliverLocked();

    IFrameSink* sink_;
    std::mutex lock_;
    State state_ = State::Start1;
    uint16_t type_ = 0;
    uint8_t lengthHigh_ = 0;
    uint16_t length_ = 0;
    uint16_t payloadCount_ = 0;
    size_t stored_ = 0;
    uint8_t buffer_[kFrameMaxSize] = {};
};
