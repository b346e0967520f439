// What every request shares: the console identifier, the send and its failure, the trace line
// with its masked secrets, the sequence counter, the session timers and counted texts.

#include "request_fixture.h"

#include "common/sessiontimers.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <set>

using namespace reqtest;

// The order of choice is: a long-id system type first, then the assigned identifier if eight-digit
// mode is on and the value is not zero, and otherwise the last four digits of the console number.
// SYS_MYID_REQ suits this because its frame holds nothing but code, length and identifier.
TEST(RequestIdentifier, ChosenBySystemTypeAndEightDigitMode) {
    struct Case {
        const char* what;
        uint16_t type;
        bool eightDigit;
        // Zero means that no identifier has been assigned, so the console number is used even in
        // eight-digit mode.
        uint16_t assigned;
        const char* console;
        const char* expected;
    };
    // Short numbers are filled up with a real 0 in front, while a dialled 0 becomes A. That is how
    // 100 turns into 01 AA and not into 01 00.
    const Case cases[] = {
        {"long id", kLongIdType, false, 0, "1234", "41 05 00 04 00 00 12 34"},
        {"long id ignores the assigned id", 104, true, 0x0150, "1234", "41 05 00 04 00 00 12 34"},
        {"assigned id", kShortIdType, true, 0x0150, "1234", "41 05 00 02 01 50"},
        {"eight-digit mode without an assigned id", kShortIdType, true, 0, "1234",
         "41 05 00 02 12 34"},
        {"assigned id outside eight-digit mode", kShortIdType, false, 0x0150, "1234",
         "41 05 00 02 12 34"},
        {"more than four digits: the last four", kShortIdType, false, 0, "123456",
         "41 05 00 02 34 56"},
        {"zero packs as A", kFamily1Type, false, 0, "100", "41 05 00 02 01 AA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeContext ctx;
        ctx.systemType = c.type;
        ctx.eightDigit = c.eightDigit;
        ctx.assignedId = c.assigned;
        CMsgPacket packet(ctx);
        packet.ReqSysMyId(c.console);
        ASSERT_EQ(ctx.link.sent.size(), 1u);
        EXPECT_EQ(ctx.link.sent[0], Hex(c.expected)) << ToHex(ctx.link.sent[0]);
    }
}

// With the PBX-assigned identifier in use, station numbers travel in four bytes too.
TEST(RequestIdentifier, AssignedIdWidensStationNumbers) {
    FakeContext ctx;
    ctx.eightDigit = true;
    ctx.assignedId = 0x0150;
    CMsgPacket packet(ctx);
    // A read sends the two stations but not the amount. Four bytes for each station give the
    // length 2 + 1 + 8 = 11, or 0B.
    packet.ReqPrepaidCallInfo(kConsole, 0, "100", "105", "");
    packet.ReqPreselectMsg(kConsole, 1, 2, std::vector<uint16_t>{0, 7}, "100", "105");
    // The amount is set to the right in six characters, so "5" becomes five spaces and 35.
    packet.ReqPrepaidCallInfo(kConsole, 0x10, "100", "105", "5"); // the write keeps 2 bytes
    ASSERT_EQ(ctx.link.sent.size(), 3u);
    EXPECT_EQ(ctx.link.sent[0], Hex("49 0F 00 0B 01 50 00 00 00 01 AA 00 00 01 A5"));
    EXPECT_EQ(ctx.link.sent[1], Hex("41 10 00 10 01 50 01 02 00 07 00 02 00 00 01 AA 00 00 01 A5"));
    EXPECT_EQ(ctx.link.sent[2], Hex("49 0F 00 0D 01 50 10 01 AA 01 A5 20 20 20 20 20 35"));
}

// Covers two ways to fail. With the link not open, the frame never reaches it. With a link that
// refuses, the fake link still records the frame, which is why one sent frame is expected after
// two failed requests.
TEST(RequestSend, ClosedLinkFailsAndLeavesThePacketEmpty) {
    FakeContext ctx;
    ctx.linkOpen = false;
    CMsgPacket packet(ctx);
    EXPECT_FALSE(packet.ReqSysMyId(kConsole));
    EXPECT_TRUE(packet.IsEmpty());
    EXPECT_EQ(ctx.trace.lines.size(), 1u); // traced all the same

    ctx.linkOpen = true;
    ctx.link.result = false; // the link refuses (closed, or a frame too long)
    EXPECT_FALSE(packet.ReqLogState(kConsole));
    EXPECT_TRUE(packet.IsEmpty());
    ASSERT_EQ(ctx.link.sent.size(), 1u);

    // The same object serves the next request from an empty start.
    ctx.link.result = true;
    // Exactly 40 06 must arrive here. Bytes left over from either failed request would stand in
    // front of it.
    EXPECT_TRUE(packet.SendLogOnState(kConsole));
    EXPECT_EQ(ctx.link.sent.back(), Hex("40 06"));
}

TEST(RequestSend, WithoutATraceSinkTheRequestIsStillSent) {
    FakeContext ctx;
    ctx.traceOn = false;
    CMsgPacket packet(ctx);
    EXPECT_TRUE(packet.ReqLogOnEx(LogOnKind::Password, kConsole, "secret"));
    EXPECT_EQ(ctx.link.sent.size(), 1u);
    EXPECT_TRUE(ctx.trace.lines.empty());
}

TEST(RequestTrace, LineFormat) {
    FakeContext ctx;
    CMsgPacket packet(ctx);
    packet.ReqSysMyId(kConsole);
    ASSERT_EQ(ctx.trace.lines.size(), 1u);
    const QString line = ctx.trace.lines[0].second;
    // The brackets and the two spaces after them are part of the format, as the check of
    // TimeStamp() below confirms. The digits are matched by shape because their values depend on
    // the clock.
    EXPECT_TRUE(QRegularExpression(R"(^\(\d\d/\d\d \d\d:\d\d:\d\d\)  \[S)").match(line).hasMatch())
        << line.toStdString();
    EXPECT_EQ(WithoutTimeStamp(line), "[S:RXQVN3]->SYS_MYID_REQ>>  41  05  00  02  12  34");
    EXPECT_EQ(ctx.trace.lines[0].first, 16);
    EXPECT_TRUE(QRegularExpression(R"(^\(\d\d/\d\d \d\d:\d\d:\d\d\)  $)")
                    .match(CMsgPacket::TimeStamp())
                    .hasMatch());
}

// The plain extended log-on names its layout, with a line feed kept inside the line.
TEST(RequestTrace, LogOnNamesByLayout) {
    struct Case {
        uint16_t type;
        LogOnKind kind;
        const char* prefix;
    };
    // The plain kind is given a password too, yet its length stays 10 in the short layout, the
    // same as with an empty one, so the password is not sent. The password kind has the same name
    // in the trace but without the space and line feed.
    const Case cases[] = {
        {kShortIdType, LogOnKind::Plain, "[S:RXQVN3]->LOG_ON_REQ_Ex \n>>  40  15  00  10  "},
        {kLongIdType, LogOnKind::Plain,
         "[S:RXQVN3]->LOG_ON_REQ_Ex (ZQ 300 || ZQ 100) \n>>  40  15  00  12  "},
        {kShortIdType, LogOnKind::Password, "[S:RXQVN3]->LOG_ON_REQ_Ex>>  40  15  00  14  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        FakeContext ctx;
        ctx.systemType = c.type;
        CMsgPacket packet(ctx);
        packet.ReqLogOnEx(c.kind, kConsole, "pw");
        ASSERT_EQ(ctx.trace.lines.size(), 1u);
        EXPECT_EQ(ctx.trace.lines[0].first, 1);
        EXPECT_TRUE(WithoutTimeStamp(ctx.trace.lines[0].second).startsWith(c.prefix))
            << ctx.trace.lines[0].second.toStdString();
    }
}

// Password and authorization-code bytes show as "**"; the bytes around them do not change.
TEST(RequestTrace, SecretsAreMasked) {
    struct Case {
        const char* what;
        uint16_t type;
        std::function<void(CMsgPacket&)> build;
        const char* dump;
    };
    // Just the secret is hidden: its count byte, and the 01 02 after the authorization code, stay
    // readable. The masks also show the two conference layouts. The short one has a fixed field of
    // five, so "abcdefg" is cut to five bytes, while the long one counts all seven and sends 07
    // first.
    const Case cases[] = {
        {"log-on password", kShortIdType,
         [](CMsgPacket& p) { p.ReqLogOnEx(LogOnKind::Password, kConsole, "pw"); },
         "40  15  00  14  10  01  02  11  01  02  12  02  12  34  13  04  c0  a8  00  05  14  02  "
         "**  **"},
        {"station password", kShortIdType,
         [](CMsgPacket& p) { p.ReqActivateStation(kConsole, "pw1"); },
         "40  14  00  06  12  34  03  **  **  **"},
        {"authorization code", kShortIdType,
         [](CMsgPacket& p) {
             p.ReqAuthCodeSetting(kConsole, 0x10, 1, 5, "987", QByteArray("\x01\x02", 2));
         },
         "49  26  00  0c  12  34  10  01  00  05  03  **  **  **  01  02"},
        {"conference room, short id", kShortIdType,
         [](CMsgPacket& p) { p.ReqActivateConfRoom(kConsole, "12", "abcdefg"); },
         "49  15  00  0b  12  34  20  20  31  32  **  **  **  **  **"},
        {"conference room, long id", kLongIdType,
         [](CMsgPacket& p) { p.ReqActivateConfRoom(kConsole, "12", "abcdefg"); },
         "49  15  00  10  00  00  12  34  00  00  00  12  07  **  **  **  **  **  **  **"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeContext ctx;
        ctx.systemType = c.type;
        CMsgPacket packet(ctx);
        c.build(packet);
        ASSERT_EQ(ctx.trace.lines.size(), 1u);
        const QString line = ctx.trace.lines[0].second;
        // Starting the expected end with ">>" ties it to the beginning of the dump, so the whole
        // dump is compared and not just its tail.
        EXPECT_TRUE(line.endsWith(QStringLiteral(">>  ") + c.dump)) << line.toStdString();
    }
    // The hot-desk password request writes no line at all.
    FakeContext ctx;
    CMsgPacket packet(ctx);
    packet.ReqHotDeskPassword(kConsole, "secret");
    EXPECT_TRUE(ctx.trace.lines.empty());
    EXPECT_EQ(ctx.link.sent.size(), 1u);
}

// Counted texts keep at most 255 bytes and length words count what is sent.
TEST(RequestText, CountedTextsAreCutAt255Bytes) {
    // 300 characters, all of one byte in the frame, so the cut at 255 must show in the count byte,
    // in the frame size and in the length word.
    const QString longText(300, QChar('x'));
    FakeContext ctx;
    CMsgPacket packet(ctx);
    packet.ReqSysCustMsgRegister(kConsole, 0x10, 12, longText);
    packet.ReqSendPstnMsg(kConsole, 1, longText, "ab", longText);
    packet.ReqActivateStation(kConsole, longText);
    // With an empty list, mode 3 sends no station word, so the text comes right after the mode
    // byte.
    packet.ReqSmsToKeyset(kConsole, 3, 0, {}, longText);
    ASSERT_EQ(ctx.link.sent.size(), 4u);

    const Bytes& reg = ctx.link.sent[0];
    ASSERT_EQ(reg.size(), 4u + 2 + 2 + 1 + 255);
    EXPECT_EQ(Bytes(reg.begin(), reg.begin() + 9), Hex("41 0F 01 03 12 34 10 0C FF"));

    const Bytes& pstn = ctx.link.sent[1];
    ASSERT_EQ(pstn.size(), 4u + 2 + 1 + 256 + 3 + 256);
    EXPECT_EQ(Bytes(pstn.begin(), pstn.begin() + 8), Hex("49 17 02 06 12 34 01 FF")); // 255+2+255+6
    // The first count byte is at index 7 and its 255 text bytes fill 8 to 262, so the count of the
    // second text is at 263.
    EXPECT_EQ(pstn[7 + 256], 2);

    EXPECT_EQ(Bytes(ctx.link.sent[2].begin(), ctx.link.sent[2].begin() + 7),
              Hex("40 14 01 02 12 34 FF"));
    EXPECT_EQ(ctx.link.sent[3].size(), 4u + 2 + 1 + 256);
}

TEST(RequestText, CodePageBytes) {
    FakeContext ctx;
    CMsgPacket packet(ctx);
    // The three characters become one byte each, as in Windows-1252, and the count is 3. In UTF-8
    // they would take seven bytes.
    packet.ReqAccountCode(kConsole, QString::fromUtf8("é€Š"));
    ASSERT_EQ(ctx.link.sent.size(), 1u);
    EXPECT_EQ(ctx.link.sent[0], Hex("49 10 00 05 12 34 03 E9 80 8A"));
}

// A text message to many stations needs the full 16-bit length word.
TEST(RequestText, KeysetSmsLengthAbove255) {
    FakeContext ctx;
    CMsgPacket packet(ctx);
    const std::vector<uint16_t> stations(200, 0x0101);
    // The length is 2 + 1 + 2 + 400 + 6, where the last 6 is the count byte and the five letters
    // of the text.
    packet.ReqSmsToKeyset(kConsole, 2, 200, stations, "hello");
    ASSERT_EQ(ctx.link.sent.size(), 1u);
    const Bytes& sent = ctx.link.sent[0];
    EXPECT_EQ(sent.size(), 4u + 2 + 1 + 2 + 400 + 6);
    EXPECT_EQ(sent[2], 0x01); // 411 = 0x019B
    EXPECT_EQ(sent[3], 0x9B);
}

TEST(RequestSequence, SharedCounterCyclesFrom44To47) {
    FakeContext ctx;
    CMsgPacket packet(ctx);
    std::vector<uint16_t> seen;
    // The value follows two bytes each of code, length and short identifier, hence offsets 6 and
    // 7. With a long identifier it would start at 8.
    const auto sequenceOfLast = [&ctx] {
        const Bytes& b = ctx.link.sent.back();
        return static_cast<uint16_t>(b[6] << 8 | b[7]);
    };
    // Two kinds of request take turns, so a separate counter for each kind would show up as
    // repeated values. Six values from a cycle of four also force at least one wrap.
    for (int i = 0; i < 3; ++i) {
        packet.ReqDssBtnEvent(kConsole, 1);
        seen.push_back(sequenceOfLast());
        packet.ReqAccessDlsEvent(kConsole, 1, 0);
        seen.push_back(sequenceOfLast());
    }
    // Kind 3 is refused but still takes its value.
    const size_t before = ctx.link.sent.size();
    EXPECT_FALSE(packet.ReqCoDynBtnGeneralEvent(kConsole, CoDynButton(3)));
    EXPECT_EQ(ctx.link.sent.size(), before);
    EXPECT_TRUE(packet.IsEmpty());
    EXPECT_TRUE(packet.ReqCoDynBtnGeneralEvent(kConsole, CoDynButton::Loop));
    const uint16_t afterRefused = sequenceOfLast();

    // No starting value is assumed, because earlier requests may have moved the counter. Each
    // value is checked against the one before it.
    const auto next = [](uint16_t v) {
        return static_cast<uint16_t>(v >= 47 ? 44 : v + 1);
    };
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_GE(seen[i], 44);
        EXPECT_LE(seen[i], 47);
        if (i > 0) {
            EXPECT_EQ(seen[i], next(seen[i - 1]));
        }
    }
    // Two steps, because the refused request used up one value. If the last value seen was 45, the
    // refused request took 46 and the next one carries 47.
    EXPECT_EQ(afterRefused, next(next(seen.back())));
    EXPECT_EQ(std::set<uint16_t>(seen.begin(), seen.end()).size(), 4u);
}

// The log-on and log-off requests arm their answer timers even when the send fails.
TEST(RequestTimers, LogOnAndLogOffArmTheirTimers) {
    // Put in place before the first request, so that the timers run on a clock that moves only
    // when advance() is called and the remaining times can be compared exactly.
    msg::ManualClockScope scope;
    FakeContext ctx;
    ctx.link.result = false;
    CMsgPacket packet(ctx);
    EXPECT_FALSE(packet.ReqLogOnEx(LogOnKind::Plain, kConsole, ""));
    EXPECT_EQ(scope.clock.remaining(&ctx.window, sessiontimer::kLogOnAnswer), 4000);
    EXPECT_FALSE(packet.ReqLogOff(kConsole));
    EXPECT_EQ(scope.clock.remaining(&ctx.window, sessiontimer::kLogOffAnswer), 3000);
    EXPECT_FALSE(ctx.window.isTimerSet(5));
    packet.ReqAliveState(kConsole); // other requests arm nothing
    // After 1000 the timers must stand at 4000 - 1000 and 3000 - 1000. Had the alive request armed
    // either of them again, its remaining time would be higher.
    scope.clock.advance(1000);
    EXPECT_EQ(scope.clock.remaining(&ctx.window, sessiontimer::kLogOnAnswer), 3000);
    EXPECT_EQ(scope.clock.remaining(&ctx.window, sessiontimer::kLogOffAnswer), 2000);
}

// The catalogue is indexed by the message id, so a row in the wrong place would give a request
// another message's code and name. A missing name and category 0 must go together.
TEST(RequestCatalogue, OneRowPerMessageFoundByCode) {
    for (size_t i = 0; i < static_cast<size_t>(PbxMsg::Count); ++i) {
        const PbxMessageInfo& row = PbxMessage(static_cast<PbxMsg>(i));
        EXPECT_EQ(static_cast<size_t>(row.id), i);
        EXPECT_EQ(row.name == nullptr, row.category == 0) << row.code;
    }
    const PbxMessageInfo* myId = FindPbxMessage(PbxDirection::Sent, 0x4105);
    ASSERT_NE(myId, nullptr);
    EXPECT_STREQ(myId->name, "SYS_MYID_REQ");
    // Both directions share the code 0x4105, so the direction has to be part of the lookup to tell
    // the request from its reply.
    const PbxMessageInfo* myIdReply = FindPbxMessage(PbxDirection::Received, 0x4105);
    ASSERT_NE(myIdReply, nullptr);
    EXPECT_STREQ(myIdReply->name, "SYS_MYID");
    // 40 12 is the hot-desk password request. Its row exists but has no name, in line with the
    // request leaving no trace line.
    EXPECT_EQ(FindPbxMessage(PbxDirection::Sent, 0x4012)->name, nullptr);
}
