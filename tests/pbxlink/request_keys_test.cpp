// The requests with algorithms of their own: the multi-key text, the station and CO name
// batches, speed-bin digit packing and the field widths that refuse longer texts.

#include "request_fixture.h"

#include <gtest/gtest.h>

using namespace reqtest;

// Brackets with nothing between them are valid and expand to no keys. The request then returns
// true without a packet or a trace line, so true does not prove that something was sent.
TEST(MultiKey, EmptyExpansionsSendNothingAndSucceed) {
    for (const char* text : {"", "<>", "{}", "{}<>"}) {
        SCOPED_TRACE(text);
        FakeContext ctx;
        CMsgPacket packet(ctx);
        EXPECT_TRUE(packet.ReqMultiPktuEvent(kConsole, text));
        EXPECT_TRUE(ctx.link.sent.empty());
        EXPECT_TRUE(ctx.trace.lines.empty());
    }
}

TEST(MultiKey, MalformedTextsAreRejected) {
    // The texts cover unclosed, unopened, nested and wrongly ordered brackets as well as
    // characters that are not keys, such as letters and the space.
    for (const char* text :
         {"<", "{1", "><", "{<1>}", "{a}", "12}", "12x", "<A>", "{!}", "1 2", "}{", "<1<", "a"}) {
        SCOPED_TRACE(text);
        FakeContext ctx;
        CMsgPacket packet(ctx);
        EXPECT_FALSE(packet.ReqMultiPktuEvent(kConsole, text));
        EXPECT_TRUE(ctx.link.sent.empty());
        // A rejected text must not leave a half-built packet behind, since the next request on the
        // same object would start with those bytes.
        EXPECT_TRUE(packet.IsEmpty());
    }
}

TEST(MultiKey, LongTextsGoInChunksOf4095Keys) {
    for (const bool longId : {false, true}) {
        SCOPED_TRACE(longId ? "long id" : "short id");
        FakeContext ctx;
        ctx.systemType = longId ? kLongIdType : kShortIdType;
        // The console id takes four bytes in the long form and two in the short one. The offsets
        // and lengths below shift by this amount.
        const size_t idWidth = longId ? 4 : 2;
        CMsgPacket packet(ctx);
        // One key more than a chunk holds, so exactly two packets are expected. The differing last
        // key shows which packet it landed in: '5' is sent as 0x94 and '6' as 0x95.
        EXPECT_TRUE(packet.ReqMultiPktuEvent(kConsole, QString(4095, '5') + "6"));
        ASSERT_EQ(ctx.link.sent.size(), 2u);
        EXPECT_EQ(ctx.trace.lines.size(), 2u);

        const Bytes& first = ctx.link.sent[0];
        ASSERT_EQ(first.size(), 3 + idWidth + 4095); // 4102 with the long id: the frame limit
        EXPECT_EQ(first[0], 0x91);
        // The length leaves out the code byte and itself, and counts the id and the keys: 4 + 4095
        // = 4099, or 2 + 4095 = 4097.
        EXPECT_EQ(first[1] << 8 | first[2], longId ? 4099 : 4097);
        EXPECT_EQ(first[3 + idWidth], 0x94);
        EXPECT_EQ(first.back(), 0x94);

        const Bytes& second = ctx.link.sent[1];
        ASSERT_EQ(second.size(), 3 + idWidth + 1);
        EXPECT_EQ(second[1] << 8 | second[2], longId ? 5 : 3);
        EXPECT_EQ(second.back(), 0x95);
    }
}

// Chunks are sent as they fill, before the rest of the text is checked. The 4095 good keys are
// already out when "x" is found, so a false result does not mean that nothing reached the PBX.
TEST(MultiKey, RejectionInALaterChunkKeepsEarlierChunksSent) {
    FakeContext ctx;
    CMsgPacket packet(ctx);
    EXPECT_FALSE(packet.ReqMultiPktuEvent(kConsole, QString(4095, '1') + "x"));
    EXPECT_EQ(ctx.link.sent.size(), 1u);
    EXPECT_TRUE(packet.IsEmpty());
}

TEST(MultiKey, FailedSendStopsTheChunks) {
    FakeContext ctx;
    ctx.link.result = false;
    CMsgPacket packet(ctx);
    // 9000 keys would need three chunks. The fake link records the failed attempt, so one entry
    // shows that the loop stopped right there.
    EXPECT_FALSE(packet.ReqMultiPktuEvent(kConsole, QString(9000, '1')));
    EXPECT_EQ(ctx.link.sent.size(), 1u);
    EXPECT_TRUE(packet.IsEmpty());
}

TEST(StationBatch, CodeAndTraceNameFollowThePbxVersion) {
    struct Case {
        uint32_t version;
        const char* entry;
        const char* name;
    };
    // Up to version 258 the entry uses 43 05; 259 uses 43 09. Behind the length 5 come the id 12
    // 34, a zero byte and the station, sent one higher than given: 7 becomes 00 08.
    const Case cases[] = {{258, "43 05 00 05 12 34 00 00 08", "EXTI_Multi1:"},
                          {259, "43 09 00 05 12 34 00 00 08", "EXTI_Multi3:"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeContext ctx;
        ctx.pbxVersion = c.version;
        CMsgPacket packet(ctx);
        // With false the entry is only collected; the true in the next call adds its entry and
        // then sends the batch.
        EXPECT_TRUE(packet.AddStnMultiReq(kConsole, 0, 7, false));
        EXPECT_TRUE(packet.AddStnMultiReq(kConsole, 0, 7, true));
        ASSERT_EQ(ctx.link.sent.size(), 1u);
        Bytes both = Hex(c.entry);
        // The copy is needed because insert must not be given iterators into the container it is
        // growing. The result is the entry twice, each with its own code and length.
        const Bytes one = both;
        both.insert(both.end(), one.begin(), one.end());
        EXPECT_EQ(ctx.link.sent[0], both);
        ASSERT_EQ(ctx.trace.lines.size(), 1u); // one line for the whole batch
        EXPECT_EQ(ctx.trace.lines[0].first, 4);
        EXPECT_TRUE(WithoutTimeStamp(ctx.trace.lines[0].second)
                        .startsWith(QStringLiteral("[S:RXQVN3]->%1>>  ").arg(c.name)));
        EXPECT_TRUE(packet.IsEmpty());
    }
}

// Entries collect until the packet holds 4092 bytes; the next entry sends them first.
TEST(StationBatch, FlushesBeforeTheEntryThatWouldPassTheFrameLimit) {
    struct Case {
        uint16_t type;
        size_t entrySize;
        size_t entriesBeforeFlush;
    };
    // These are the first counts that reach 4092 bytes: 455 * 9 = 4095 and 372 * 11 = 4092. One
    // more entry would give 4104 or 4103, past the frame limit of 4102.
    const Case cases[] = {{kShortIdType, 9, 455}, {kLongIdType, 11, 372}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        FakeContext ctx;
        ctx.systemType = c.type;
        CMsgPacket packet(ctx);
        for (size_t i = 0; i < c.entriesBeforeFlush; ++i)
            EXPECT_TRUE(packet.AddStnMultiReq(kConsole, 0, static_cast<uint16_t>(i), false));
        // Reaching the threshold does not send by itself; the check runs when the next entry
        // arrives.
        EXPECT_TRUE(ctx.link.sent.empty());
        EXPECT_EQ(packet.Size(), c.entriesBeforeFlush * c.entrySize);
        EXPECT_GE(packet.Size(), CMsgPacket::kBatchFlushSize);

        ctx.link.result = false; // a failed flush is reported; the entry is still added
        EXPECT_FALSE(packet.AddStnMultiReq(kConsole, 0, 999, false));
        ASSERT_EQ(ctx.link.sent.size(), 1u);
        EXPECT_EQ(ctx.link.sent[0].size(), c.entriesBeforeFlush * c.entrySize);
        // Only the new entry remains. The entries of the failed flush are gone from the packet, so
        // a caller who sees false has to request those stations again.
        EXPECT_EQ(packet.Size(), c.entrySize);

        ctx.link.result = true;
        EXPECT_TRUE(packet.FlushStnMulti());
        EXPECT_EQ(ctx.link.sent.size(), 2u);
        EXPECT_EQ(ctx.trace.lines.size(), 2u);
    }
}

TEST(StationBatch, FlushOfAnEmptyBatchDoesNothing) {
    FakeContext ctx;
    CMsgPacket packet(ctx);
    EXPECT_TRUE(packet.FlushStnMulti());
    EXPECT_TRUE(ctx.link.sent.empty());
    EXPECT_TRUE(ctx.trace.lines.empty());
}

TEST(CoNameBatch, CollectsEntriesAndSendsEarlyWithoutATraceLine) {
    FakeContext ctx;
    CMsgPacket packet(ctx);
    // CO numbers are sent as given, without the shift by one seen in the station batch. The 455
    // entries of nine bytes make 4095, which is still held back.
    for (uint16_t co = 1; co <= 455; ++co)
        EXPECT_TRUE(packet.ReqCoNameBinLongParam(kConsole, 0, co, false));
    EXPECT_TRUE(ctx.link.sent.empty());
    EXPECT_EQ(packet.Size(), 4095u);

    // Leads to two sends: first the full batch, to make room, then entry 456 (0x01C8) on its own
    // because of the true.
    EXPECT_TRUE(packet.ReqCoNameBinLongParam(kConsole, 0, 456, true));
    ASSERT_EQ(ctx.link.sent.size(), 2u);
    EXPECT_EQ(ctx.link.sent[0].size(), 4095u);
    EXPECT_EQ(ctx.link.sent[1], Hex("44 05 00 07 12 34 00 01 C8"));
    ASSERT_EQ(ctx.trace.lines.size(), 1u); // only the send-now request is traced
    EXPECT_EQ(ctx.trace.lines[0].first, 8);

    // A caller that collected entries sends them itself; that send writes no line.
    packet.ReqCoNameBinLongParam(kConsole, 0, 1, false);
    packet.ReqCoNameBinLongParam(kConsole, 0, 2, false);
    EXPECT_TRUE(packet.Send());
    // Two entries of nine bytes, which also shows that nothing was left over from the earlier
    // sends.
    EXPECT_EQ(ctx.link.sent.back().size(), 18u);
    EXPECT_EQ(ctx.trace.lines.size(), 1u);
}

// The first key goes into the high half of the byte. Digit 0 is packed as A, which leaves nibble 0
// free as filler: "123" gives 12 30, and "12*0" gives 12 BA. A character that is no key also
// becomes 0, so "x1" gives 01.
TEST(SpeedBin, DialDigitsPackTwoKeysPerByte) {
    struct Case {
        const char* dial;
        QByteArray packed;
    };
    const Case cases[] = {
        {"12*0", QByteArray("\x12\xBA", 2)}, {"123", QByteArray("\x12\x30", 2)},
        {"1#", QByteArray("\x1C", 1)},       {"", QByteArray()},
        {"PSF", QByteArray("\xDE\xF0", 2)},  {"x1", QByteArray("\x01", 1)},
        {"9", QByteArray("\x90", 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dial);
        EXPECT_EQ(PackSpeedDigits(c.dial), c.packed);
    }
}

// Short-id room numbers fill 4 characters and amounts 6: a longer text would move the fields
// behind it, so the request is refused rather than cut to another room or amount.
TEST(FieldWidths, LongerRoomsAndAmountsAreRefused) {
    FakeContext ctx;
    CMsgPacket packet(ctx);
    // Each refused call has just one text that is too long by one character; in the second it is
    // the room, as the password fits its five bytes.
    EXPECT_FALSE(packet.ReqDeactivateConfRoom(kConsole, "12345"));
    EXPECT_FALSE(packet.ReqActivateConfRoom(kConsole, "12345", "abcde"));
    EXPECT_FALSE(packet.ReqPrepaidCallInfo(kConsole, 0x10, "100", "105", "1234567"));
    EXPECT_TRUE(ctx.link.sent.empty());
    EXPECT_TRUE(packet.IsEmpty());

    // Full widths, the read form's ignored amount and long-id rooms are fine.
    EXPECT_TRUE(packet.ReqDeactivateConfRoom(kConsole, "1234"));
    EXPECT_TRUE(packet.ReqPrepaidCallInfo(kConsole, 0x10, "1", "2", "123456"));
    // The same seven-character amount that is refused with 0x10 passes with 0, because the amount
    // is then not sent.
    EXPECT_TRUE(packet.ReqPrepaidCallInfo(kConsole, 0, "1", "2", "1234567"));
    // The packet object stays the same, so the type has to be looked up for each request and not
    // kept from construction.
    ctx.systemType = kLongIdType;
    EXPECT_TRUE(packet.ReqDeactivateConfRoom(kConsole, "12345"));
    ASSERT_EQ(ctx.link.sent.size(), 4u);
    // Length 0D covers 13 bytes: id, 10, the two stations as 00 01 and 00 02, and the six amount
    // characters.
    EXPECT_EQ(ctx.link.sent[1], Hex("49 0F 00 0D 12 34 10 00 01 00 02 31 32 33 34 35 36"));
    // In the long form the room is packed as digits into four bytes, right-aligned, so five digits
    // fit.
    EXPECT_EQ(ctx.link.sent[3], Hex("49 16 00 08 00 00 12 34 00 01 23 45"));
}

// A short password is padded to the five bytes the PBX reads.
TEST(FieldWidths, ShortConferencePasswordIsPadded) {
    FakeContext ctx;
    CMsgPacket packet(ctx);
    EXPECT_TRUE(packet.ReqActivateConfRoom(kConsole, "7", "ab"));
    ASSERT_EQ(ctx.link.sent.size(), 1u);
    // The two texts are padded on opposite sides: the room gets its spaces in front (20 20 20 37),
    // the password behind (61 62 20 20 20). Length 0B is 2 + 4 + 5.
    EXPECT_EQ(ctx.link.sent[0], Hex("49 15 00 0B 12 34 20 20 20 37 61 62 20 20 20"));
}
