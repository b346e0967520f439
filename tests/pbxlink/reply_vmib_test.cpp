// Voice-mailbox greetings, authorization codes and the call-control replies.

#include "reply_fixture.h"

#include <gtest/gtest.h>

namespace replytest {
namespace {

// Builds a two-byte head and then three bytes per greeting. The second head byte, 2, becomes the
// first argument of the calls.
Bytes Greetings(int entries) {
    Bytes payload{0xEE, 2};
    // The running value starts at 0, while the position in the call starts at 1. The third entry
    // therefore gives OnVmibGreetingReply(2, 3, 2, 1, 0), and a mix-up of the two would show.
    for (int k = 0; k < entries; ++k)
        payload = Cat({payload, {uint8_t(k), 1, 0}});
    return payload;
}

// Announced counts are not taken at face value. Five slots announced with two bytes present give 2
// and 0405, a count of 0 gives no call even if a byte follows, and a greeting of two bytes instead
// of three is dropped. In the written and refused rows a 1 means success with reason 0; a refusal
// passes its reason on, or 0 if the message ends before it.
TEST(ReplyVmib, Table) {
    const ReplyCase cases[] = {
        {"slots", 0x4922, true, {0xEE, 3, 1, 2, 3}, {"OnVmibSlotReply(3, 010203)"}},
        {"no slots", 0x4922, true, {0xEE, 0, 1}, {}},
        {"fewer slots than announced", 0x4922, true, {0xEE, 5, 4, 5}, {"OnVmibSlotReply(2, 0405)"}},
        {"greetings",
         0x4923,
         true,
         Greetings(3),
         {"OnVmibGreetingReply(2, 1, 0, 1, 0)", "OnVmibGreetingReply(2, 2, 1, 1, 0)",
          "OnVmibGreetingReply(2, 3, 2, 1, 0)"}},
        {"greeting entry cut short",
         0x4923,
         true,
         Cat({Greetings(1), {1, 1}}),
         {"OnVmibGreetingReply(2, 1, 0, 1, 0)"}},
        {"greeting start", 0x4924, true, {1}, {}},
        {"authorization code information",
         0x4925,
         false,
         Cat({{0, 1, 2, 3, 4}, Word(500)}),
         {"OnAuthCodeInfo(1, 2, 3, 4, 500)"}},
        {"authorization code information, long id",
         0x4925,
         true,
         Cat({{0, 9, 8, 7, 6}, Word(1)}),
         {"OnAuthCodeInfo(9, 8, 7, 6, 1)"}},
        {"authorization code information, other kind",
         0x4925,
         false,
         Cat({{1, 1, 2, 3, 4}, Word(500)}),
         {}},
        {"authorization code, generation 2",
         0x4926,
         false,
         Cat({{0, 2}, Word(7), Counted(" 4321 "), {1, 2, 3}}),
         {R"(OnAuthCodeSetting(2, 7, "4321", 0, 0, 0))"}},
        {"authorization code, generation 1",
         0x4926,
         false,
         Cat({{0, 2}, Word(7), Counted("4321"), {1, 2, 3}}),
         {R"(OnAuthCodeSetting(2, 7, "4321", 1, 2, 3))"},
         [](ReplyBench& b) {
             // Type 64 makes the parser read the three bytes behind the code as 1, 2, 3. In the
             // generation 2 row the same bytes are present but reported as 0, 0, 0.
             b.ctx.systemType = 64;
         }},
        {"authorization code written",
         0x4926,
         false,
         Cat({{1, 2}, Word(7), {1}}),
         {"OnAuthCodeSetResult(2, 7, 1, 0)"}},
        {"authorization code refused",
         0x4926,
         false,
         Cat({{1, 2}, Word(7), {0, 7}}),
         {"OnAuthCodeSetResult(2, 7, 0, 7)"}},
        // The long layout names neither type nor code: system code 0 stands for the last one.
        {"authorization code, long id",
         0x4926,
         true,
         Cat({{0}, Counted(" 12")}),
         {R"(OnAuthCodeSetting(1, 0, "12", 0, 0, 0))"}},
        {"authorization code written, long id",
         0x4926,
         true,
         {0x10, 1},
         {"OnAuthCodeSetResult(1, 0, 1, 0)"}},
        {"authorization code refused, long id",
         0x4926,
         true,
         {0x10, 0, 2},
         {"OnAuthCodeSetResult(1, 0, 0, 2)"}},
        {"authorization code refused without reason, long id",
         0x4926,
         true,
         {0x10, 0},
         {"OnAuthCodeSetResult(1, 0, 0, 0)"}},
        {"cancel", 0x4927, false, {0}, {}},
        {"cancel, long id", 0x4927, true, {0}, {}},
        {"make call", 0x4928, true, {0}, {}},
        {"answer call", 0x4929, true, {0}, {}},
    };
    for (const ReplyCase& c : cases)
        RunReplyCase(c);
}

// Entries beyond the limit are skipped without spoiling the parse: all 80 are consumed and 70 are
// reported.
TEST(ReplyVmib, AtMostSeventyGreetings) {
    ReplyBench bench;
    // Matches the long layout that Reply is asked for in the next line.
    bench.ctx.systemType = kLongType;
    const Bytes message = Reply(0x4923, true, Greetings(80));
    EXPECT_EQ(bench.Parse(0x4923, message), message.size());
    ASSERT_EQ(bench.ctx.log.calls.size(), 70);
    // Checking the last call shows that the first 70 entries were kept in order: position 70 holds
    // value 69.
    EXPECT_EQ(bench.ctx.log.calls.back(), QStringLiteral("OnVmibGreetingReply(2, 70, 69, 1, 0)"));
}

} // namespace
} // namespace replytest
