// The reply handler's frame: the codes it takes in each layout, the walk of a packet through
// it, the identifier filter, hostile lengths, the trace line and the predicates.

#include "pbxlink/receive/packetdispatch.h"
#include "reply_fixture.h"

#include <gtest/gtest.h>

namespace replytest {
namespace {

// The dispatcher's side of the main frame: reply groups go to the handler.
class ReplyOnlyHandlers : public IPacketHandlers {
public:
    // Only a reference is kept, so the bench must outlive this object and be declared before it.
    explicit ReplyOnlyHandlers(ReplyBench& bench) : bench_(bench) {}
    // Always true, like the log-on state below, so neither can be the reason a message goes
    // missing in these tests.
    bool IsAcknowledged() const override { return true; }
    bool IsLoggedOn() const override { return true; }
    RxContext ReceiveContext() override {
        // Built from the bench at each call, so settings a test changes after creating the
        // handlers still count.
        FakeReplyContext& c = bench_.ctx;
        return RxContext::For(IsLongIdSystem(c.systemType), c.ownNumber, c.eightDigit, c.assignedId,
                              &c.trace);
    }
    IRxOwner* Owner(RxOwner owner) override {
        // No other owner exists here. The packets in these tests hold only messages for the reply
        // handler.
        return owner == RxOwner::Reply ? &bench_.handler : nullptr;
    }

private:
    ReplyBench& bench_;
};

TEST(ReplyFrame, OwnStatusAndAReplyInOnePacketAreTwoMessages) {
    for (bool longId : {false, true}) {
        SCOPED_TRACE(longId ? "long id" : "short id");
        ReplyBench bench;
        bench.ctx.systemType = longId ? kLongType : kShortType;
        bench.handler.SetMyId(0x21);
        bench.handler.SetDialogRequested(true);
        // One code byte, the identifier and three payload bytes: 1 + 2 + 3 = 6 in the short layout
        // and 1 + 4 + 3 = 8 in the long one. There is no length word, so a wrong identifier width
        // would move the start of the next message.
        const Bytes status = Reply(0x95, longId, {'D', 0x05, 0x00});
        EXPECT_EQ(status.size(), longId ? 8u : 6u);
        const Bytes packet = Cat({status, Reply(0x4902, longId, {4})});
        ReplyOnlyHandlers handlers(bench);
        DispatchReceivedPacket(PacketView(packet), handlers);
        // The identifier 0x21 is 33 and 'D' is 68. The second call can only appear if the walk
        // went on exactly where the status message ended.
        EXPECT_EQ(bench.ctx.log.calls,
                  QStringList({"SetNetStationStatus(33, 68)", "RunMusicDialog(4)"}));
        EXPECT_EQ(bench.TraceLines().size(), 2);
        // The status 'D' from the packet has become the handler's own, which the predicates read.
        EXPECT_TRUE(bench.handler.IsOnCoCall());
    }
}

TEST(ReplyFrame, AnotherConsolesReplyIsTracedAndTheNextMessageStillParsed) {
    ReplyBench bench;
    bench.handler.SetDialogRequested(true);
    const Bytes packet =
        Cat({Reply(0x4908, false, {1, 2, 3}, kOtherId), Reply(0x4902, false, {7})});
    ReplyOnlyHandlers handlers(bench);
    DispatchReceivedPacket(PacketView(packet), handlers);
    // The first message takes 4 + 2 + 3 = 9 bytes. It leaves no call, but its size must still be
    // returned for the 7 to be found.
    EXPECT_EQ(bench.ctx.log.calls, QStringList({"RunMusicDialog(7)"}));
    EXPECT_EQ(bench.TraceLines().size(), 2);
}

TEST(ReplyFrame, UnknownCodesEndThePacketWithoutATraceLine) {
    // Group 'H', the gaps of group 'I', an unknown 'K' code, and the codes only the long-id
    // parser takes, offered to the short-id one.
    const uint16_t unknown[] = {0x4801, 0x4900, 0x4918, 0x491A, 0x4920, 0x492A, 0x4B01,
                                0x4B09, 0x4921, 0x4922, 0x4923, 0x4924, 0x4928, 0x4929};
    for (uint16_t code : unknown) {
        SCOPED_TRACE(code);
        ReplyBench bench;
        // The frame itself is complete and addressed to this console, so only the code can be the
        // reason for ending the walk.
        const Bytes packet = Reply(code, false, {0, 0, 0, 0});
        EXPECT_EQ(bench.Parse(code, packet), CQVNReplyHandler::kEndWalk);
        EXPECT_TRUE(bench.ctx.trace.lines.empty());
    }
}

TEST(ReplyFrame, EightDigitModeComparesWithTheAssignedIdentifier) {
    ReplyBench bench;
    bench.ctx.eightDigit = true;
    bench.ctx.assignedId = 0x0012;
    bench.handler.SetDialogRequested(true);
    // Two bytes of code, two of identifier and one of payload make 5, as this code has no length
    // word.
    EXPECT_EQ(bench.Parse(0x4902, Reply(0x4902, false, {9}, 0x0012)), 5);
    EXPECT_EQ(bench.ctx.log.calls, QStringList({"RunMusicDialog(9)"}));

    // The packed console number is no longer this console's identifier.
    bench.handler.SetDialogRequested(true);
    // The request flag is raised again and the log emptied, so an empty log afterwards is due to
    // the identifier and not to a request already used up or a leftover call.
    bench.ctx.log.calls.clear();
    // Still consumed whole: a message for another identifier is skipped, not treated as damaged.
    EXPECT_EQ(bench.Parse(0x4902, Reply(0x4902, false, {9}, kOwnId)), 5);
    EXPECT_TRUE(bench.ctx.log.calls.isEmpty());
}

TEST(ReplyFrame, LongIdentifierIsThePackedConsoleNumber) {
    ReplyBench bench;
    bench.ctx.systemType = kLongType;
    bench.ctx.ownNumber = QStringLiteral("20001234");
    bench.handler.SetDialogRequested(true);
    // Each 0 in "20001234" is packed as A, which gives 0x2AAA1234. The size is 2 + 4 + 1 = 7.
    EXPECT_EQ(bench.Parse(0x4902, Reply(0x4902, true, {2}, 0x2AAA1234)), 7);
    EXPECT_EQ(bench.ctx.log.calls, QStringList({"RunMusicDialog(2)"}));
}

TEST(ReplyFrame, HostileLengthsEndTheWalk) {
    struct Case {
        const char* name;
        Bytes packet;
    };
    // The second row's length of 1 cannot hold a two-byte identifier. In the last row the delta
    // brings 5 up to exactly 0xFFFF. Adding the four header bytes in 16 bits would wrap to 3 and
    // look like a short message that fits, so the sum needs a wider type.
    const Case cases[] = {
        {"length word missing", {0x49, 0x0B, 0x00}},
        {"length shorter than the identifier", {0x49, 0x0B, 0x00, 0x01, 0x12, 0x34}},
        {"length past the packet end", Reply(0x490B, false, {1, 2, 3}, kOwnId, 40)},
        {"largest length word", Reply(0x490B, false, {1, 2, 3}, kOwnId, 0xFFFF - 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReplyBench bench;
        EXPECT_EQ(bench.Parse(0x490B, c.packet), CQVNReplyHandler::kEndWalk);
        EXPECT_TRUE(bench.ctx.log.calls.isEmpty());
        ASSERT_EQ(bench.TraceLines().size(), 1);
        EXPECT_TRUE(bench.TraceLines()[0].contains(QLatin1String("cut short")));
    }
}

TEST(ReplyFrame, AMessageTooShortForItsFieldsIsTracedAndEndsTheWalk) {
    ReplyBench bench;
    bench.handler.SetDialogRequested(true);
    // A date report that stops after the hour.
    const Bytes packet = Reply(0x4901, false, {0, 1, 0, 9});
    // The length word is right and the frame is complete. Only the reading of the fields finds the
    // end too early, so this is a different path from a message that is cut short.
    EXPECT_EQ(bench.Parse(0x4901, packet), CQVNReplyHandler::kEndWalk);
    EXPECT_TRUE(bench.ctx.log.calls.isEmpty());
    const QStringList lines = bench.TraceLines();
    // The first line is the normal dump, written before the fields are read. The second is the
    // note, which ends at the marker and repeats no bytes.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1], QStringLiteral("[R:RXQVN3]->QVN_DAYNIGHT_REP (fields past its end, "
                                       "dropped)<<"));
    EXPECT_TRUE(bench.handler.IsDialogRequested()) << "the request still waits for its report";
}

TEST(ReplyFrame, TraceLineShowsTheMessageBytes) {
    ReplyBench bench;
    // The two leading bytes belong to something else. The dump must begin at the offset, and the
    // returned 7 counts from there too.
    const Bytes packet = Cat({{0x93, 0x00}, Reply(0x4906, false, {0xAB})});
    EXPECT_EQ(bench.Parse(0x4906, packet, 2), 7);
    EXPECT_EQ(bench.TraceLines(),
              QStringList({"[R:RXQVN3]->QVN_EVENT_INFO_REP<<  49  06  00  03  12  34  ab"}));
}

TEST(ReplyFrame, SecretsAreMaskedInTheTrace) {
    struct Case {
        const char* name;
        uint16_t type;
        uint16_t code;
        Bytes message;
        const char* line;
    };
    // In the short layout, code 0x4926 hides the digits when its first payload byte is 0, but a
    // write result, with 1 there, carries no secret and stays readable. The room event shows
    // everything up to the password's count in the long layout. In the short layout, where the
    // handler makes no use of it, its whole payload is hidden.
    const Case cases[] = {
        {"authorization code, short id", kShortType, 0x4926,
         Reply(0x4926, false, Cat({{0, 1}, Word(3), Counted("987")})),
         "49  26  00  0a  12  34  00  01  00  03  03  **  **  **"},
        // All of the long layout's payload is hidden, wherever the code stands (two bytes after
        // the short layout's offset, or right after the kind byte).
        {"authorization code, long id", kLongType, 0x4926,
         Reply(0x4926, true, Cat({{0, 1}, Word(3), Counted("98")})),
         "49  26  00  0b  00  00  12  34  **  **  **  **  **  **  **"},
        {"authorization code, long id, code after the kind", kLongType, 0x4926,
         Reply(0x4926, true, Cat({{0}, Counted("55")})),
         "49  26  00  08  00  00  12  34  **  **  **  **"},
        {"room password", kLongType, 0x4913,
         Reply(0x4913, true, Cat({DWord(0x1A), {1, 0}, Counted("77")})),
         "49  13  00  0d  00  00  12  34  00  00  00  1a  01  00  02  **  **"},
        {"room event of the short layout", kShortType, 0x4913,
         Reply(0x4913, false, Cat({Fixed("10", 4), {1, 0}, Counted("7")})),
         "49  13  00  0a  12  34  **  **  **  **  **  **  **  **"},
        {"room information", kShortType, 0x4912, Reply(0x4912, false, {1, 2}),
         "49  12  00  04  12  34  **  **"},
        {"write result keeps its bytes", kShortType, 0x4926,
         Reply(0x4926, false, Cat({{1, 1}, Word(3), {1}})),
         "49  26  00  07  12  34  01  01  00  03  01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReplyBench bench;
        bench.ctx.systemType = c.type;
        // The masking must not depend on an open dialog, so the room messages are traced here with
        // nobody to receive them.
        bench.ctx.confRoomOpen = false;
        bench.Parse(c.code, c.message);
        // Exactly one line also shows that none of these messages was dropped for its fields,
        // since that would add a second.
        ASSERT_EQ(bench.TraceLines().size(), 1);
        const QString line = bench.TraceLines()[0];
        // Matching from the marker to the end of the line rules out extra bytes on either side of
        // the expected dump.
        EXPECT_TRUE(line.endsWith(QLatin1String("<<  ") + QLatin1String(c.line)))
            << line.toStdString();
    }
}

TEST(ReplyFrame, NoTraceViewWritesNothing) {
    class NoTrace : public FakeReplyContext {
    public:
        // A null sink means that nothing is traced. The handler must still parse the message and
        // make its calls.
        ITraceSink* TraceSink() override { return nullptr; }
    } ctx;
    CQVNReplyHandler handler(ctx);
    const Bytes packet = Reply(0x4908, false, {1, 2});
    EXPECT_EQ(handler.ParseReply(0x4908, std::span<const uint8_t>(packet), 0), packet.size());
    // The payload 1, 2 arrives with the second byte first, as the text 02, followed by the 1.
    EXPECT_EQ(ctx.log.calls, QStringList({"OnParkNumberReply(02, 1)"}));
}

TEST(ReplyFrame, PredicatesNeedTheLogOn) {
    struct Case {
        uint8_t status;
        bool onCall, onCo, idleOrDnd;
    };
    // 'C' and 'D' both count as being on a call, but only 'D' as a CO call. 'X' belongs to none of
    // the groups, so an unlisted status must not be taken for idle.
    const Case cases[] = {
        {0x40, false, false, true}, {'A', false, false, true},  {'C', true, false, false},
        {'D', true, true, false},   {'X', false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        ReplyBench bench;
        bench.handler.SetMyStatus(c.status, 0);
        EXPECT_EQ(bench.handler.IsOnCall(), c.onCall);
        EXPECT_EQ(bench.handler.IsOnCoCall(), c.onCo);
        EXPECT_EQ(bench.handler.IsIdleOrDnd(), c.idleOrDnd);
        // The status itself is left as it was, so the three false answers come from the log-on
        // state alone. Sending a request stays possible.
        bench.ctx.loggedOn = false;
        EXPECT_FALSE(bench.handler.IsOnCall());
        EXPECT_FALSE(bench.handler.IsOnCoCall());
        EXPECT_FALSE(bench.handler.IsIdleOrDnd());
        EXPECT_TRUE(bench.handler.CanSendRequest());
    }
}

TEST(ReplyFrame, StartingState) {
    ReplyBench bench;
    // 0xFFFF is the port before any station has been set, so it cannot be confused with port 0.
    EXPECT_EQ(bench.handler.GetPendingPort(), 0xFFFF);
    EXPECT_EQ(bench.handler.GetPendingFlag(), 0);
    EXPECT_FALSE(bench.handler.IsDialogRequested());
    EXPECT_EQ(bench.handler.GetMyStatus(), 0x40);
    // The flag comes first and the port second, the reverse of the order in which they are read
    // back here.
    bench.handler.SetPendingStation(2, 0x30);
    EXPECT_EQ(bench.handler.GetPendingPort(), 0x30);
    EXPECT_EQ(bench.handler.GetPendingFlag(), 2);
    // Only the low byte is kept: 0x1FF is stored as 0xFF.
    bench.handler.SetRingModeFlag(0x1FF);
    EXPECT_EQ(bench.handler.GetRingModeFlag(), 0xFF);
}

} // namespace
} // namespace replytest
