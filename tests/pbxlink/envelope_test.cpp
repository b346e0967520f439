/*
 * Checks the envelope layer in both directions: received envelopes are handed to a recording
 * receiver, built ones are compared byte for byte. The header is nine bytes: four 0xFA marks, a
 * flag, 1, the type, and a data length with its high byte first. Type 0xA0 data comes out through
 * FeedBytes, while a type 7 option list comes out as one OnIdMode call. Each received envelope
 * gets a new receiver, so its counts start at zero.
 */
#include "pbxlink/link/envelope.h"

#include <gtest/gtest.h>

#include <vector>

// A namespace of its own: the suite is compiled as one unity file.
namespace envelopetest {

using Bytes = std::vector<uint8_t>;

class RecordingReceiver : public IEnvelopeReceiver {
public:
    void FeedBytes(const uint8_t* bytes, size_t count) override {
        fed.insert(fed.end(), bytes, bytes + count);
        ++feeds;
    }
    void OnIdMode(uint32_t eightDigit, uint16_t id) override { modes.push_back({eightDigit, id}); }
    Bytes fed;
    // Counts calls, not bytes: a call with zero bytes would leave `fed` empty and go unnoticed
    // without it.
    int feeds = 0;
    std::vector<IdMode> modes;
};

// The announced length is separate from the list's real size, so a test can make the two disagree.
Bytes Options(const Bytes& list, size_t announced) {
    Bytes e{0xFA, 0xFA, 0xFA, 0xFA, 0, 1, 7, uint8_t(announced >> 8), uint8_t(announced)};
    e.insert(e.end(), list.begin(), list.end());
    return e;
}

// Expects exactly one report, even for an empty list or a flag of 0. EXPECT_EQ does not stop the
// function, so the empty check keeps front() off an empty vector.
IdMode Received(const Bytes& envelope) {
    RecordingReceiver r;
    HandleReceivedEnvelope(envelope.data(), envelope.size(), r);
    EXPECT_EQ(r.modes.size(), 1u);
    return r.modes.empty() ? IdMode{} : r.modes.front();
}

// An item is a tag, a length and that many bytes; inside tag 127 sits a second tag, length and
// value. So 127, 3, 82, 1, 1 is flag 1, and 127, 4, 83, 2, 0x12, 0x34 is identifier 0x1234. A byte
// such as 0x85 stands alone, with no length after it.
TEST(OptionList, ReadsFlagAndIdentifier) {
    struct Case {
        Bytes list;
        IdMode expected;
    } cases[] = {
        {{127, 3, 82, 1, 1, 127, 4, 83, 2, 0x12, 0x34}, {1, 0x1234}},
        {{127, 4, 83, 2, 0x12, 0x34, 127, 3, 82, 1, 1}, {1, 0x1234}},  // any order
        {{127, 3, 82, 1, 0, 127, 4, 83, 2, 0x12, 0x34}, {0, 0}},       // flag 0: nothing
        {{127, 4, 83, 2, 0x12, 0x34}, {0, 0}},                         // no flag
        {{127, 3, 82, 1, 1}, {1, 0}},                                  // flag, no identifier
        {{0x85, 127, 3, 82, 1, 1, 0x90, 127, 4, 83, 2, 0, 7}, {1, 7}}, // one-byte items skipped
        {{5, 2, 82, 1, 127, 3, 82, 1, 1}, {1, 0}},                     // other tags skipped whole
        {{127, 3, 82, 1}, {0, 0}},                                     // flag cut off by the end
        {{127, 3, 82, 1, 1, 127, 4, 83, 2, 0x12}, {1, 0}},             // identifier cut off
        {{127, 1, 82, 1, 1}, {0, 0}}, // the item's own length does not cover the flag
        {{}, {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseOptionList(c.list.data(), c.list.size()), c.expected);
        // The same list inside an envelope must give the same result as the direct parse.
        EXPECT_EQ(Received(Options(c.list, c.list.size())), c.expected);
    }
}

TEST(OptionList, AnnouncedLengthBeyondTheMessageIsCut) {
    // The list claims 0x0100 bytes; only those present are read.
    EXPECT_EQ(Received(Options({127, 3, 82, 1, 1, 127, 4, 83, 2, 0xAB, 0xCD}, 0x100)),
              (IdMode{1, 0xABCD}));
    // A shorter announced length hides the identifier item.
    EXPECT_EQ(Received(Options({127, 3, 82, 1, 1, 127, 4, 83, 2, 0xAB, 0xCD}, 5)), (IdMode{1, 0}));
}

TEST(ReceivedEnvelope, FeedsFrameBytesOfEveryFrameEnvelope) {
    const Bytes frame{0xBA, 0xEC, 0x91, 0xC0, 0x01, 0x55, 0xFF, 0xBC};
    Bytes e{0xFA, 0xFA, 0xFA, 0xFA, 0, 1, 0xA0, 0, 8};
    e.insert(e.end(), frame.begin(), frame.end());
    RecordingReceiver r;
    HandleReceivedEnvelope(e.data(), e.size(), r);
    EXPECT_EQ(r.fed, frame); // length - 9 bytes
    EXPECT_TRUE(r.modes.empty());

    // A frame's tail in an envelope of its own (no 0x91 at byte 11) is fed as well.
    RecordingReceiver tail;
    // Eleven bytes in all, so index 11 does not even exist; the two data bytes must still arrive.
    const Bytes tailEnvelope{0xFA, 0xFA, 0xFA, 0xFA, 0, 1, 0xA0, 0, 2, 0xFF, 0xBC};
    HandleReceivedEnvelope(tailEnvelope.data(), tailEnvelope.size(), tail);
    EXPECT_EQ(tail.fed, (Bytes{0xFF, 0xBC}));
}

TEST(ReceivedEnvelope, DropsWhatIsNoEnvelope) {
    const Bytes dropped[] = {
        {0xFA, 0xFA, 0xFA, 0xFB, 0, 1, 0xA0, 0, 1, 0x55},    // mark
        {0xFA, 0xFA, 0xFA, 0xFA, 0, 1, 0xA0, 0},             // shorter than the header
        {0xFA, 0xFA, 0xFA, 0xFA, 0, 1, 0xA0, 0, 0},          // no data
        {0xFA, 0xFA, 0xFA, 0xFA, 0, 1, 0x00, 0, 2, 0x91, 1}, // registration type
        {0xFA, 0xFA, 0xFA, 0xFA, 0, 1, 0x33, 0, 1, 0x55},    // unknown type
    };
    for (const Bytes& e : dropped) {
        RecordingReceiver r;
        HandleReceivedEnvelope(e.data(), e.size(), r);
        EXPECT_EQ(r.feeds, 0);
        EXPECT_TRUE(r.modes.empty());
    }
}

// `out` is reused for the second build, so BuildEnvelope has to replace its contents: 9 header
// bytes plus 256 data bytes give 265, with nothing left of the first envelope.
TEST(Envelope, BuildsHeaderAndChunk) {
    Bytes out;
    const Bytes data{1, 2, 3};
    BuildEnvelope(kEnvelopeFrame, true, data.data(), data.size(), out);
    EXPECT_EQ(out, (Bytes{0xFA, 0xFA, 0xFA, 0xFA, 1, 1, 0xA0, 0, 3, 1, 2, 3}));
    const Bytes full(256, 0x11);
    BuildEnvelope(kEnvelopeRegistration, false, full.data(), full.size(), out);
    ASSERT_EQ(out.size(), 265u);
    EXPECT_EQ(out[4], 0);
    EXPECT_EQ(out[6], 0x00);
    EXPECT_EQ(out[8], 0); // a full chunk of 256 carries 0
}

TEST(RegistrationRecord, SizesAndLayoutByFamily) {
    RegistrationInputs in;
    in.mac = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    in.localAddress = {192, 168, 1, 20};
    in.signallingPort = 0x1234;
    in.mappedAddress = 0x0A000001; // 10.0.0.1
    in.mappedPort = 0xABCD;
    in.natFlag = 1;
    in.consoleNumber = 0x00001234;

    in.family = 1;
    in.eightDigitUse = 1;
    // Ports and the mapped address go out low byte first (0x1234 as 0x34, 0x12), the console
    // number high byte first. Items up to the 0x09 one fill 31 bytes; the number takes 6, the flag
    // item 5 and the closing 0 one, which makes 43.
    const Bytes eight = BuildRegistrationRecord(in);
    EXPECT_EQ(eight, (Bytes{1,    6,    0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 2, 4,    192,
                            168,  1,    20,   0x17, 2,    0x34, 0x12, 0x4C, 4, 0x01, 0x00,
                            0x00, 0x0A, 0x4D, 2,    0xCD, 0xAB, 9,    1,    1, 0x48, 4,
                            0x00, 0x00, 0x12, 0x34, 127,  3,    82,   1,    1, 0}));
    EXPECT_EQ(eight.size(), 43u);

    // Without eight-digit use the number shrinks to two bytes, hence 41. The flag item stays, with
    // value 0.
    in.eightDigitUse = 0;
    const Bytes shortId = BuildRegistrationRecord(in);
    ASSERT_EQ(shortId.size(), 41u);
    EXPECT_EQ(Bytes(shortId.begin() + 31, shortId.end()),
              (Bytes{0x48, 2, 0x12, 0x34, 127, 3, 82, 1, 0, 0}));

    // Family 2 writes four number bytes although eightDigitUse is still 0, and has no flag item:
    // 31 + 6 + 1 = 38.
    in.family = 2;
    in.natFlag = 0;
    const Bytes zq = BuildRegistrationRecord(in);
    ASSERT_EQ(zq.size(), 38u);
    // Index 30 is the last of the 31 leading bytes, the value of natFlag.
    EXPECT_EQ(zq[30], 0);
    EXPECT_EQ(Bytes(zq.begin() + 31, zq.end()), (Bytes{0x48, 4, 0, 0, 0x12, 0x34, 0}));
}

} // namespace envelopetest
