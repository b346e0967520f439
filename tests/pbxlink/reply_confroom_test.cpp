// Conference room replies and events.

#include "reply_fixture.h"

#include <gtest/gtest.h>

namespace replytest {
namespace {

// Room "10" in each layout: packed digits 1, 0 or four characters.
Bytes Room(bool longId, const char* digits = "10") {
    // In the long layout "10" becomes the number 0x1A, sent as 00 00 00 1A, because a dialled 0 is
    // packed as A. In the short layout it is the text "10" with two blanks behind it.
    return longId ? DWord(PackDialDigits(QString::fromLatin1(digits))) : Fixed(digits, 4);
}

// Builds a room list whose announced count need not match the rooms that follow, so that both
// kinds of mismatch can be tested. Room i has the number 10 + i and then the bytes i and i % 3, so
// room 14 reads "14/4/1" in the expected call.
Bytes Rooms(bool longId, uint8_t announced, int carried) {
    Bytes payload{announced};
    for (int i = 0; i < carried; ++i) {
        const QByteArray number = QByteArray::number(10 + i);
        payload = Cat({payload, Room(longId, number.constData()), {uint8_t(i), uint8_t(i % 3)}});
    }
    return payload;
}

TEST(ReplyConfRoom, Table) {
    // The list handed on is bounded twice: twelve rooms are cut to the first nine, and five
    // announced with one carried give one. Results are normalised: for 0x4915 a 1 means success
    // with reason 0, while 2 followed by 7 becomes result 0 with reason 7. After a successful
    // 0x4916 the trailing 9 is likewise reported as reason 0. Rows with no expected call must
    // still be consumed whole and traced. The 0xEE in the activation event is filler that must not
    // show up in the call.
    const ReplyCase cases[] = {
        {"all rooms", 0x4911, false, Rooms(false, 2, 2), {R"(SetRoomList(2, "10/0/0 11/1/1"))"}},
        {"all rooms, long id",
         0x4911,
         true,
         Rooms(true, 2, 2),
         {R"(SetRoomList(2, "10/0/0 11/1/1"))"}},
        {"no rooms", 0x4911, false, Rooms(false, 0, 0), {R"(SetRoomList(0, ""))"}},
        {"more rooms than the table holds",
         0x4911,
         true,
         Rooms(true, 12, 12),
         {R"(SetRoomList(9, "10/0/0 11/1/1 12/2/0 13/3/0 14/4/1 15/5/0 16/6/0 17/7/1 18/8/0"))"}},
        {"fewer rooms than announced",
         0x4911,
         false,
         Rooms(false, 5, 1),
         {R"(SetRoomList(1, "10/0/0"))"}},
        {"room information", 0x4912, true, {1, 2, 3}, {}},
        {"room activated",
         0x4913,
         true,
         Cat({Room(true), {1, 0xEE}, Counted("pw12")}),
         {R"(OnRoomActivationEvent("10", 1, "pw12"))"}},
        {"room deactivated",
         0x4913,
         true,
         Cat({Room(true), {0}}),
         {R"(OnRoomActivationEvent("10", 0, ""))"}},
        {"room event, short id", 0x4913, false, Cat({Room(false), {1, 0}, Counted("pw")}), {}},
        {"member joined",
         0x4914,
         false,
         Cat({Room(false), {4}}),
         {R"(OnMemberJoinLeave("10", 4))"}},
        {"member left, long id",
         0x4914,
         true,
         Cat({Room(true), {3}}),
         {R"(OnMemberJoinLeave("10", 3))"}},
        {"activated", 0x4915, false, Cat({Room(false), {1}}), {R"(OnActivateResult("10", 1, 0))"}},
        {"activation failed",
         0x4915,
         true,
         Cat({Room(true), {2, 7}}),
         {R"(OnActivateResult("10", 0, 7))"}},
        {"deactivated",
         0x4916,
         true,
         Cat({Room(true), {1, 9}}),
         {R"(OnDeactivateResult("10", 1, 0))"}},
        {"deactivation failed",
         0x4916,
         false,
         Cat({Room(false), {0, 3}}),
         {R"(OnDeactivateResult("10", 0, 3))"}},
    };
    for (const ReplyCase& c : cases)
        RunReplyCase(c);
}

// With the dialog closed the replies are still valid messages. They are consumed and traced as
// usual, and only the calls to the dialog fall away.
TEST(ReplyConfRoom, ClosedDialogGetsNothing) {
    const std::pair<uint16_t, Bytes> replies[] = {
        {0x4911, Rooms(false, 1, 1)},
        {0x4914, Cat({Room(false), {4}})},
        {0x4915, Cat({Room(false), {1}})},
        {0x4916, Cat({Room(false), {0, 1}})},
    };
    for (const auto& [code, payload] : replies) {
        // A new bench for each reply, so the single trace line expected below belongs to this
        // reply alone.
        ReplyBench bench;
        bench.ctx.confRoomOpen = false;
        const Bytes message = Reply(code, false, payload);
        // Returning the full size matters here: ending the walk because no dialog is open would
        // lose the rest of the packet.
        EXPECT_EQ(bench.Parse(code, message), message.size());
        EXPECT_TRUE(bench.ctx.log.calls.isEmpty());
        EXPECT_EQ(bench.TraceLines().size(), 1);
    }
}

} // namespace
} // namespace replytest
