// Ring information and park numbers: the argument order of every call into the call queue.

#include "reply_fixture.h"

#include <gtest/gtest.h>

namespace replytest {
namespace {

// Intercom ring of the short layouts: state 1, direction, numbers A, B and C.
Bytes IcmOld(uint8_t direction, const char* a, const char* b, size_t width = 4) {
    // One width serves all three number fields, so the eight-digit rows must pass 8 and also run
    // with the EightDigit setup; otherwise payload and parser would disagree on where B and C
    // start. Number C is fixed at "300" and turns up as the eighth argument of OnRingInfoOld.
    return Cat({{1, direction}, Fixed(a, width), Fixed(b, width), Fixed("300", width)});
}

// Outside-line ring of the long layout: state 2, direction, sub-type 3, CO line, station port
// 0x21 and number 200, port C 0x22, texts T1 to T5.
Bytes CoLong(uint8_t direction, uint16_t coLine) {
    // The call does not keep the payload order. T1 follows port C, then T5 moves ahead of T2, T3
    // and T4, and the CO line goes last: CoLong(0, 5) ends in 34, "0311", "t5", "Name", "t3",
    // "t4", 5. The spaces around T2 check that it is trimmed.
    return Cat({{2, direction, 3},
                Word(coLine),
                Word(0x21),
                Counted("200"),
                Word(0x22),
                Counted("0311"),
                Counted(" Name "),
                Counted("t3"),
                Counted("t4"),
                Counted("t5")});
}

// Outside-line ring of the short layout. Here the CO line sits behind the two numbers, and there
// are no ports. The width applies to the station, the caller and the text "ab", while "t3" and
// "t4" carry their own length and the last text stays three wide even when the width is 8.
Bytes CoOld(uint8_t direction, uint16_t coLine, size_t width = 4) {
    return Cat({{2, direction, 3},
                Fixed("200", width),
                Fixed("0311", width),
                Word(coLine),
                Fixed("ab", width),
                Counted("t3"),
                Counted("t4"),
                Fixed("t5", 3)});
}

TEST(ReplyRing, Table) {
    // The hunt rows pin a default: a short message that ends after H4 reports flag 1, the same as
    // an explicit 1, while an explicit 0 stays 0. The word 0x0102 appears as 258, which also fixes
    // the byte order. In the park rows the leading byte becomes the last argument and the rest is
    // the number in hex, so {1, 1, 2, 3} gives 010203 and 1.
    const ReplyCase cases[] = {
        {"intercom, long id",
         0x4909,
         true,
         Cat({{1, 1},
              Word(0x10),
              Counted("201"),
              Word(0x11),
              Counted("1234 "),
              Word(0xFFFF),
              Counted("")}),
         {R"(OnRingInfo(0, 1, 1, 6, 16, "201", 17, "1234", 65535, "", "", "", "", "", 65535))"}},
        {"intercom, long id, direction 2 counts as 0",
         0x4909,
         true,
         Cat({{1, 2},
              Word(0x10),
              Counted("201"),
              Word(0x11),
              Counted("1"),
              Word(0x12),
              Counted("3")}),
         {R"(OnRingInfo(0, 1, 0, 6, 16, "201", 17, "1", 18, "3", "", "", "", "", 65535))"}},
        {"intercom, short id, console calls",
         0x4909,
         false,
         IcmOld(0, "1234", "202"),
         {R"(OnRingInfoOld(0, 1, 0, 6, "1234", "202", "", "300", "", "", "", 65535))"}},
        {"intercom, short id, direction 2",
         0x4909,
         false,
         IcmOld(2, "1234", "202"),
         {R"(OnRingInfoOld(0, 1, 0, 6, "1234", "202", "", "300", "", "", "", 65535))"}},
        {"intercom, short id, console called",
         0x4909,
         false,
         IcmOld(1, "202", "1234"),
         {R"(OnRingInfoOld(0, 1, 1, 6, "202", "1234", "", "300", "", "", "", 65535))"}},
        {"intercom, short id, calling number is not the called party",
         0x4909,
         false,
         IcmOld(1, "1234", "202"),
         {}},
        {"intercom, short id, another console's call", 0x4909, false, IcmOld(0, "205", "1234"), {}},
        {"intercom, eight-digit numbers",
         0x4909,
         false,
         IcmOld(0, "1234", "20000202", 8),
         {R"(OnRingInfoOld(0, 1, 0, 6, "1234", "20000202", "", "300", "", "", "", 65535))"},
         EightDigit},
        {"CO ring from outside, long id",
         0x490A,
         true,
         CoLong(0, 5),
         {R"(OnRingInfo(1, 2, 0, 3, 33, "200", 65535, "", 34, "0311", "t5", "Name", "t3", "t4", 5))"}},
        {"CO ring to the console, long id",
         0x490A,
         true,
         CoLong(1, 5),
         {R"(OnRingInfo(1, 2, 1, 3, 65535, "", 33, "200", 34, "0311", "t5", "Name", "t3", "t4", 5))"}},
        {"CO ring without a CO line", 0x490A, true, CoLong(0, 0xFFFF), {}},
        {"CO ring on CO line 0", 0x490A, false, CoOld(0, 0), {}},
        {"CO ring, short id",
         0x490A,
         false,
         CoOld(0, 7),
         {R"(OnRingInfoOld(1, 2, 0, 3, "200", "", "t5", "0311", "ab", "t3", "t4", 7))"}},
        {"CO ring to the console, eight-digit numbers",
         0x490A,
         false,
         CoOld(1, 7, 8),
         {R"(OnRingInfoOld(1, 2, 1, 3, "", "200", "t5", "0311", "ab", "t3", "t4", 7))"},
         EightDigit},
        {"hunt ring, long id",
         0x4905,
         true,
         Cat({Word(0x0102), {1, 1}, Counted("H1"), Counted("H2"), Counted("H3"), Counted("H4")}),
         {R"(OnHuntRingInfo("H1", 258, 1, "", 1, "H2", "H3", "H4"))"}},
        {"hunt ring, short id, flag 0",
         0x4905,
         false,
         Cat({Fixed("501", 4),
              Word(0x0102),
              {2},
              Fixed("H2", 4),
              Counted("H3"),
              Counted("H4"),
              {0}}),
         {R"(OnHuntRingInfo("501", 258, 2, "", 0, "H2", "H3", "H4"))"}},
        {"hunt ring, short id, ends after H4",
         0x4905,
         false,
         Cat({Fixed("501", 4), Word(0x0102), {2}, Fixed("H2", 4), Counted("H3"), Counted("H4")}),
         {R"(OnHuntRingInfo("501", 258, 2, "", 1, "H2", "H3", "H4"))"}},
        {"hunt ring, eight-digit: first text stays four wide",
         0x4905,
         false,
         Cat({Fixed("501", 4),
              Word(0x0102),
              {2},
              Fixed("20000002", 8),
              Counted(""),
              Counted(""),
              {1}}),
         {R"(OnHuntRingInfo("501", 258, 2, "", 1, "20000002", "", ""))"},
         EightDigit},
        {"hunt intercom ring, long id",
         0x490E,
         true,
         Cat({{1, 0}, Counted("J1"), Counted("J2")}),
         {R"(OnHuntRingIcmInfo("J1", 1, 0, "J2"))"}},
        {"hunt intercom ring, short id",
         0x490E,
         false,
         Cat({Fixed("501", 4), Fixed("202", 4), {0, 1}}),
         {R"(OnHuntRingIcmInfo("501", 0, 1, "202"))"}},
        {"hunt intercom ring, eight-digit",
         0x490E,
         false,
         Cat({Fixed("501", 4), Fixed("20000202", 8), {1, 1}}),
         {R"(OnHuntRingIcmInfo("501", 1, 1, "20000202"))"},
         EightDigit},
        {"park number", 0x4908, true, {1, 1, 2, 3}, {"OnParkNumberReply(010203, 1)"}},
        {"park number, short id", 0x4908, false, {0, 9}, {"OnParkNumberReply(09, 0)"}},
        {"no park number", 0x4908, true, {1}, {"OnParkNumberReply(, 1)"}},
    };
    for (const ReplyCase& c : cases)
        RunReplyCase(c);
}

TEST(ReplyRing, TextsCutByTheMessageEndStillRing) {
    // The number B announces 9 characters but the message ends after 2: the ring goes to the
    // queue with what arrived, and the fields after it read as absent.
    ReplyBench bench;
    // The type set here has to agree with the true given to Reply below, because the two layouts
    // put their fields at different offsets.
    bench.ctx.systemType = kLongType;
    // Port B is 0x11, hence 17 in the call. Its text has a count byte of 9 followed by just two
    // characters, so "12" is reported. Nothing is left for port C, which reads as 65535 with an
    // empty text.
    const Bytes message =
        Reply(0x4909, true, Cat({{1, 1}, Word(0x10), Counted("201"), Word(0x11), {9, '1', '2'}}));
    // The parser has to report the whole message as consumed even though the announced length
    // reaches past its end.
    EXPECT_EQ(bench.Parse(0x4909, message), message.size());
    EXPECT_EQ(bench.ctx.log.calls,
              QStringList({R"(OnRingInfo(0, 1, 1, 6, 16, "201", 17, "12", 65535, "", "", "", )"
                           R"("", "", 65535))"}));
}

TEST(ReplyRing, ParkNumberClearsTheParkKind) {
    ReplyBench bench;
    // The kind is set first and checked, since the final expectation would otherwise hold even if
    // the reply changed nothing.
    bench.handler.SetParkCallIsCo(1);
    EXPECT_TRUE(bench.handler.GetParkCallIsCo());
    bench.Parse(0x4908, Reply(0x4908, false, {1, 4}));
    EXPECT_FALSE(bench.handler.GetParkCallIsCo());
}

// The payload is the one that rings in the table row "console calls", so an empty log here can
// only come from the closed queue view. The message must still be consumed in full.
TEST(ReplyRing, NoQueueViewDropsTheRing) {
    ReplyBench bench;
    bench.ctx.queueOpen = false;
    const Bytes message = Reply(0x4909, false, IcmOld(0, "1234", "202"));
    EXPECT_EQ(bench.Parse(0x4909, message), message.size());
    EXPECT_TRUE(bench.ctx.log.calls.isEmpty());
}

} // namespace
} // namespace replytest
