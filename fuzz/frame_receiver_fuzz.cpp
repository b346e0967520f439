// Fuzz target: received bytes through the envelope check and the frame receiver.
//
// Checks: block and byte-wise feeding agree; no payload exceeds the largest frame; every
// delivered frame, built again, is received again unchanged. The receivers run on a clock that
// stands still: an unfinished frame is abandoned after a silence of the wire, and a busy machine
// that paused one run for that long would otherwise read as a disagreement.

#include "msg/msg.h"
#include "pbxlink/link/envelope.h"
#include "pbxlink/link/framereceiver.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

struct ReceivedFrame {
    uint16_t type;
    std::vector<uint8_t> payload;
    bool operator==(const ReceivedFrame&) const = default;
};

class FrameLog : public IFrameSink {
public:
    void OnFrame(uint16_t type, const uint8_t* payload, uint16_t length) override {
        if (length > kFrameMaxPayload)
            std::abort();
        frames.push_back({type, std::vector<uint8_t>(payload, payload + length)});
    }
    std::vector<ReceivedFrame> frames;
};

class EnvelopeFeed : public IEnvelopeReceiver {
public:
    explicit EnvelopeFeed(CFrameReceiver& rx) : rx_(rx) {}
    void FeedBytes(const uint8_t* bytes, size_t count) override { rx_.FeedBytes(bytes, count); }
    void OnIdMode(uint32_t eightDigit, uint16_t) override {
        if (eightDigit > 1)
            std::abort();
    }

private:
    CFrameReceiver& rx_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static msg::ManualClock stopped;
    FrameLog block, bytewise;
    CFrameReceiver rxBlock(&block, &stopped), rxBytes(&bytewise, &stopped);
    rxBlock.FeedBytes(data, size);
    for (size_t i = 0; i < size; ++i)
        rxBytes.OnRxByte(data[i]);
    if (block.frames != bytewise.frames)
        std::abort();

    std::vector<uint8_t> rebuilt;
    for (const ReceivedFrame& f : block.frames) {
        if (!BuildFrameBytes(f.type, f.payload.data(), f.payload.size(), rebuilt))
            std::abort();
        FrameLog again;
        CFrameReceiver rx(&again, &stopped);
        rx.FeedBytes(rebuilt.data(), rebuilt.size());
        if (again.frames.size() != 1 || !(again.frames[0] == f))
            std::abort();
    }

    // The same bytes as a received envelope (options or frame bytes).
    FrameLog viaEnvelope;
    CFrameReceiver rxEnvelope(&viaEnvelope, &stopped);
    EnvelopeFeed feed(rxEnvelope);
    HandleReceivedEnvelope(data, size, feed);
    ParseOptionList(data, size);
    return 0;
}
