#include "pbxlink/link/framereceiver.h"

#include <gtest/gtest.h>

#include <vector>

// A namespace of its own: the suite is compiled as one unity file.
namespace frametest {

using Bytes = std::vector<uint8_t>;

struct Received {
    uint16_t type;
    Bytes payload;
    bool operator==(const Received&) const = default;
};

class RecordingSink : public IFrameSink {
public:
    void OnFrame(uint16_t type, const uint8_t* payload, uint16_t length) override {
        frames.push_back({type, Bytes(payload, payload + length)});
    }
    std::vector<Received> frames;
};

Bytes Frame(uint16_t type, const Bytes& payload) {
    Bytes out;
    EXPECT_TRUE(BuildFrameBytes(type, payload.data(), payload.size(), out));
    return out;
}

std::vector<Received> Receive(const Bytes& stream) {
    RecordingSink sink;
    CFrameReceiver rx(&sink);
    rx.FeedBytes(stream.data(), stream.size());
    // Byte by byte must give the same result as the block.
    RecordingSink sink2;
    CFrameReceiver rx2(&sink2);
    for (uint8_t b : stream)
        rx2.OnRxByte(b);
    EXPECT_EQ(sink.frames, sink2.frames);
    return sink.frames;
}

TEST(FrameBuild, ByteExactVectors) {
    EXPECT_EQ(Frame(17, {1, 2, 3}), (Bytes{0xBA, 0xEC, 0x91, 0xC0, 0x03, 1, 2, 3, 0xFF, 0xBC}));
    EXPECT_EQ(Frame(0x0123, {}), (Bytes{0xBA, 0xEC, 0x01, 0x23, 0xC0, 0x00, 0xFF, 0xBC}));
    // 0x7E is the last one-byte type, 0x7F the first two-byte one.
    EXPECT_EQ(Frame(0x7E, {}), (Bytes{0xBA, 0xEC, 0xFE, 0xC0, 0x00, 0xFF, 0xBC}));
    EXPECT_EQ(Frame(0x7F, {}), (Bytes{0xBA, 0xEC, 0x00, 0x7F, 0xC0, 0x00, 0xFF, 0xBC}));
    const Bytes big = Frame(17, Bytes(300, 0x11));
    ASSERT_EQ(big.size(), 307u);
    EXPECT_EQ(big[3], 0x81);
    EXPECT_EQ(big[4], 0x2C);
}

TEST(FrameBuild, LengthCheckBitsFollowTheHighPart) {
    // h = length >> 8: bit 7 set when bit 5 of h is clear, bit 6 set when bit 0 of h is clear.
    struct Case {
        size_t length;
        uint8_t first;
    } cases[] = {{0, 0xC0}, {0xFF, 0xC0}, {0x100, 0x81}, {0x200, 0xC2}, {4102, 0xD0}};
    for (const Case& c : cases) {
        const Bytes f = Frame(17, Bytes(c.length, 0));
        EXPECT_EQ(f[3], c.first) << c.length;
        EXPECT_EQ(f[4], c.length & 0xFF) << c.length;
    }
}

TEST(FrameBuild, RefusesTooLongPayloadAndTooLargeType) {
    Bytes out{1};
    const Bytes payload(4103, 0);
    EXPECT_FALSE(BuildFrameBytes(17, payload.data(), payload.size(), out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(BuildFrameBytes(0x8000, nullptr, 0, out));
    EXPECT_TRUE(BuildFrameBytes(0x7FFF, payload.data(), 4102, out));
    EXPECT_EQ(out.size(), kFrameMaxSize);
}

TEST(FrameReceive, DeliversPayloadsOfEverySize) {
    Bytes payload300(300);
    for (size_t i = 0; i < payload300.size(); ++i)
        payload300[i] = static_cast<uint8_t>(i * 7); // includes 0xBA, 0xEC and 0xBC bytes
    EXPECT_EQ(Receive(Frame(17, payload300)), (std::vector<Received>{{17, payload300}}));
    EXPECT_EQ(Receive(Frame(17, {})), (std::vector<Received>{{17, {}}}));
    const Bytes largest(4102, 0x5A);
    EXPECT_EQ(Receive(Frame(0x7FFF, largest)), (std::vector<Received>{{0x7FFF, largest}}));
    EXPECT_EQ(Receive(Frame(14, {1, 2})), (std::vector<Received>{{14, {1, 2}}}));
}

TEST(FrameReceive, SkipsGarbageAndKeepsStartBytes) {
    const std::vector<Received> one55{{17, {0x55}}};
    // Leading garbage.
    EXPECT_EQ(Receive({0x12, 0x34, 0xBA, 0xEC, 0x91, 0xC0, 0x01, 0x55, 0xFF, 0xBC}), one55);
    // A second 0xBA starts the frame; the checksum byte is not checked.
    EXPECT_EQ(Receive({0xBA, 0xBA, 0xEC, 0x91, 0xC0, 0x01, 0x55, 0x00, 0xBC}), one55);
    // A start byte in place of the end byte begins the next frame.
    EXPECT_EQ(Receive({0xBA, 0xEC, 0x91, 0xC0, 0x01, 0x66, 0xFF, 0xBA, 0xEC, 0x91, 0xC0, 0x01, 0x55,
                       0xFF, 0xBC}),
              one55);
}

TEST(FrameReceive, DiscardsBrokenHeaders) {
    const Bytes good{0xBA, 0xEC, 0x91, 0xC0, 0x01, 0x55, 0xFF, 0xBC};
    const Bytes broken[] = {
        {0xBA, 0xEC, 0x91, 0x80, 0x01, 0x55, 0xFF, 0xBC}, // bits 6 and 0 both clear
        {0xBA, 0xEC, 0x91, 0x41, 0x01, 0x55, 0xFF, 0xBC}, // bits 7 and 5 both clear
        {0xBA, 0xEC, 0xFF, 0xC0, 0x01, 0x55, 0xFF, 0xBC}, // one-byte type 0x7F
        {0xBA, 0xED, 0x91, 0xC0, 0x01, 0x55, 0xFF, 0xBC}, // second start byte
        {0xBA, 0xEC, 0x91, 0xC0, 0x01, 0x55, 0xFF, 0xBD}, // end byte
        {0xBA, 0xEC, 0x91, 0x3F, 0xFF},                   // announces 16383 bytes
        {0xBA, 0xEC, 0x91, 0xD0, 0x07},                   // announces 4103 bytes
    };
    for (const Bytes& b : broken) {
        EXPECT_TRUE(Receive(b).empty());
        Bytes stream = b;
        stream.insert(stream.end(), good.begin(), good.end());
        EXPECT_EQ(Receive(stream), (std::vector<Received>{{17, {0x55}}})) << "recovers";
    }
}

TEST(FrameReceive, OverlongAnnouncementWritesNothingPastTheBuffer) {
    // A frame header announcing 16383 bytes followed by that many bytes: the receiver restarts
    // at the length, and the following bytes are hunted through for a start byte.
    Bytes stream{0xBA, 0xEC, 0x91, 0x3F, 0xFF};
    stream.resize(stream.size() + 16383, 0x00);
    const Bytes good = Frame(17, {9});
    stream.insert(stream.end(), good.begin(), good.end());
    EXPECT_EQ(Receive(stream), (std::vector<Received>{{17, {9}}}));
}

TEST(FrameReceive, SeveralFramesInOneBlock) {
    Bytes stream = Frame(17, {1});
    for (const Bytes& f : {Frame(31, {2, 3}), Frame(17, {4, 5, 6}), Frame(0x123, {7})})
        stream.insert(stream.end(), f.begin(), f.end());
    EXPECT_EQ(Receive(stream),
              (std::vector<Received>{{17, {1}}, {31, {2, 3}}, {17, {4, 5, 6}}, {0x123, {7}}}));
}

} // namespace frametest
