#include "common/codepage.h"
#include "pbxlink/receive/bytereader.h"

#include <gtest/gtest.h>

using pbx::ByteReader;

TEST(ByteReader, ReadsBigEndianInsideAndFailsOutside) {
    const uint8_t data[] = {0x12, 0x34, 0x56, 0x78, 0x9A};
    ByteReader r(data, sizeof data);
    EXPECT_EQ(r.u8(4), 0x9A);
    EXPECT_EQ(r.u16(0), 0x1234);
    EXPECT_EQ(r.u24(2), 0x56789Au);
    EXPECT_EQ(r.u32(1), 0x3456789Au);
    EXPECT_TRUE(r.ok());

    EXPECT_EQ(r.u32(2), 0u); // one byte short
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.u8(0), 0x12); // later reads still work, the mark stays
    EXPECT_FALSE(r.ok());

    ByteReader far(data, sizeof data);
    EXPECT_EQ(far.u16(SIZE_MAX), 0); // no overflow in the bounds test
    EXPECT_FALSE(far.ok());
}

TEST(ByteReader, CursorCountedTextsAndTails) {
    const uint8_t data[] = {0x03, 'a', 'b', 'c', 0x00, 0x01, 'x', 0, 'y'};
    ByteReader r(data, sizeof data);
    EXPECT_EQ(r.nextCounted(), QByteArray("abc"));
    EXPECT_EQ(r.next16(), 0x0001);
    EXPECT_EQ(r.pos(), 6u);
    EXPECT_EQ(r.tail(6), QByteArray("x\0y", 3));
    EXPECT_EQ(r.tail(6, true), QByteArray("x"));
    EXPECT_EQ(r.tail(99), QByteArray()); // an absent text is empty, not a fault
    EXPECT_TRUE(r.ok());

    // A count that claims more than is there reads nothing and fails.
    const uint8_t lying[] = {0x09, 'a', 'b'};
    ByteReader l(lying, sizeof lying);
    EXPECT_EQ(l.nextCounted(), QByteArray());
    EXPECT_FALSE(l.ok());
    EXPECT_EQ(l.remaining(), 0u);
}

TEST(ByteReader, SubReadersNeverReachPastTheirParent) {
    const uint8_t data[] = {1, 2, 3, 4, 5, 6};
    ByteReader r(data, sizeof data);
    ByteReader s = r.sub(4, 10);
    EXPECT_EQ(s.size(), 2u);
    EXPECT_EQ(s.u16(0), 0x0506);
    EXPECT_EQ(s.u8(2), 0);
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(r.sub(9, 3).size(), 0u);
}

TEST(ByteReader, FramesMessagesOfBothCodeKinds) {
    // Two-byte code 0x4304 with length 3, then a one-byte code 0x93 whose length runs past the
    // packet.
    const QByteArray packet("\x43\x04\x00\x03"
                            "abc"
                            "\x93\x00\x09"
                            "xy",
                            12);
    pbx::PacketMessage first = pbx::ReadPacketMessage(packet, 0, 2);
    EXPECT_EQ(first.size, 7u);
    EXPECT_TRUE(first.whole);
    EXPECT_EQ(first.bytes.size(), 7u);

    pbx::PacketMessage second = pbx::ReadPacketMessage(packet, 7, 1);
    EXPECT_EQ(second.size, 12u);
    EXPECT_FALSE(second.whole);
    EXPECT_EQ(second.bytes.size(), 5u); // only what the packet holds

    pbx::PacketMessage none = pbx::ReadPacketMessage(packet, 11, 2);
    EXPECT_EQ(none.size, 0u);
    EXPECT_FALSE(none.whole);
}

TEST(CodePage, DecodesAndEncodesWindows1252) {
    EXPECT_EQ(DecodeCodePage(QByteArray("\x80 Caf\xE9", 6)), QString::fromUtf8("\u20AC Café"));
    EXPECT_EQ(EncodeCodePage(QString::fromUtf8("\u20AC Café")), QByteArray("\x80 Caf\xE9", 6));
    EXPECT_EQ(EncodeCodePage(QString::fromUtf8("\u4E2D")), "?");
    EXPECT_EQ(EncodeCodePage(QString::fromUtf8("a\U0001F600b\x1A")), QByteArray("a?b\x1A"));
}
