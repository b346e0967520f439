// Own status, date and time, background music, temporary COS, ring mode and station name.

#include "reply_fixture.h"

#include <gtest/gtest.h>

namespace replytest {
namespace {

// Date and music reports open a dialog only while this flag is set. The rows titled "not
// requested" leave this setup out and expect no call.
void RequestDialog(ReplyBench& b) {
    b.handler.SetDialogRequested(true);
}

// Port 0x21 is 33 in decimal. The temporary COS rows need its number, 133, which goes twice into
// the key text: "T021133133H" when set and "T022133133H" when cleared. Port 0x22 has no entry, so
// no keys are sent for it.
void StationOnPort33(ReplyBench& b) {
    b.ctx.stationDoc.numbers[0x21] = "133";
}

TEST(ReplyStatus, Table) {
    // The leading 0 marks a report. With a leading 1 the reply is the result of a write instead,
    // and its third byte decides between the success message (0) and the error message. The
    // two-digit year counts from 2000, so 26 gives 2026 and the 3 in the next date row gives 2003.
    const Bytes date = {0, 1, 5, 14, 30, 12, 24, 26}; // 12-hour, mode 5, 14:30 24 Dec 2026
    const ReplyCase cases[] = {
        {"own status, short id",
         0x95,
         false,
         {'C', 7, 0},
         {"SetNetStationStatus(85, 67)"},
         [](ReplyBench& b) {
             // The port in the expected call comes from this id, not from the payload. The status
             // byte is passed on as a number: 'C' is 67.
             b.handler.SetMyId(85);
         }},
        {"own status, long id",
         0x95,
         true,
         {'A', 7, 0},
         {"SetNetStationStatus(85, 65)"},
         [](ReplyBench& b) {
             b.handler.SetMyId(85);
         }},
        {"date report, requested",
         0x4901,
         false,
         date,
         {"RunDateTimeDialog(\"2026-12-24 14:30\", 12, 5)"},
         RequestDialog},
        {"date report, long id, 24-hour",
         0x4901,
         true,
         {0, 2, 0, 9, 5, 1, 2, 3},
         {"RunDateTimeDialog(\"2003-01-02 09:05\", 24, 0)"},
         RequestDialog},
        {"date report, not requested", 0x4901, false, date, {}},
        {"date written",
         0x4901,
         false,
         {1, 0, 0},
         {"ShowMessage(\"#:inform_datetime_success\", \"#:title_inform\")"}},
        {"date write refused",
         0x4901,
         true,
         {1, 0, 1},
         {"ShowMessage(\"#:error_msg_datetime_fail\", \"#:title_error\")"}},
        {"music channel, requested", 0x4902, false, {3}, {"RunMusicDialog(3)"}, RequestDialog},
        {"music channel, long id", 0x4902, true, {4}, {"RunMusicDialog(4)"}, RequestDialog},
        {"music channel, not requested", 0x4902, false, {3}, {}},
        {"wake-up", 0x4903, false, {1, 2, 3, 4, 5}, {}},
        {"wake-up, long id", 0x4903, true, {1, 2, 3, 4, 5}, {}},
        {"temporary COS set",
         0x4904,
         false,
         {0, 0x21, 1},
         {"ReqMultiPktuEvent(\"1234\", \"T021133133H\")"},
         StationOnPort33},
        {"temporary COS cleared",
         0x4904,
         true,
         {0, 0x21, 0},
         {"ReqMultiPktuEvent(\"1234\", \"T022133133H\")"},
         StationOnPort33},
        {"temporary COS of a port without a station",
         0x4904,
         false,
         {0, 0x22, 1},
         {},
         StationOnPort33},
        {"event information", 0x4906, false, {1, 2, 3}, {}},
        {"ring mode report", 0x4907, false, {0, 2, 0x81}, {"RunMyStatusDialog()"}},
        {"ring mode report, long id", 0x4907, true, {0, 1, 0}, {"RunMyStatusDialog()"}},
        {"ring mode accepted", 0x4907, false, {1, 0, 0}, {}},
        {"ring mode refused",
         0x4907,
         true,
         {1, 0, 3},
         {"ShowMessage(\"#:warning_not_fwd_to_forwarded_tome\", \"#:title_warning\")"}},
        {"station name, short id",
         0x490C,
         false,
         Cat({{0, 0}, Word(0x21), Fixed(" Joe Bloggs", 14)}),
         {"SetStationName(33, \"Joe Bloggs\")"}},
        {"station name, long id",
         0x490C,
         true,
         Cat({{0, 0}, Word(0x21), Counted(" Ann "), {0x55}}),
         {"SetStationName(33, \"Ann\")"}},
        {"no station name", 0x490C, false, Cat({{0, 1}, Word(0x21), Fixed("x", 4)}), {}},
    };
    for (const ReplyCase& c : cases)
        RunReplyCase(c);
}

// The reply with kOtherId carries a different status, so a parser that ignored the id would
// overwrite 'D' and be caught.
TEST(ReplyStatus, OwnStatusIsStoredForThisConsoleOnly) {
    ReplyBench bench;
    bench.Parse(0x95, Reply(0x95, false, {'D', 9, 0}));
    EXPECT_EQ(bench.handler.GetMyStatus(), 'D');
    EXPECT_EQ(bench.handler.GetStatusValue(), 9);
    bench.Parse(0x95, Reply(0x95, false, {0x40, 1, 0}, kOtherId));
    EXPECT_EQ(bench.handler.GetMyStatus(), 'D');

    // Without a station document the status is still kept.
    bench.ctx.stationDocOpen = false;
    // A new value, 'C', is needed here: with 'D' again, the check could not tell a stored status
    // from an old one.
    bench.Parse(0x95, Reply(0x95, false, {'C', 2, 0}));
    EXPECT_EQ(bench.handler.GetMyStatus(), 'C');
}

// The first report uses up the request. The identical second report therefore opens nothing, which
// keeps an unasked report from putting up a dialog again.
TEST(ReplyStatus, ADialogRequestOpensOneDialog) {
    ReplyBench bench;
    bench.handler.SetDialogRequested(true);
    // Built once and parsed twice, so the request flag is the only thing that differs between the
    // two calls.
    const Bytes report = Reply(0x4901, false, {0, 1, 5, 14, 30, 12, 24, 26});
    bench.Parse(0x4901, report);
    bench.Parse(0x4901, report);
    EXPECT_EQ(bench.ctx.log.calls.size(), 1);
    EXPECT_FALSE(bench.handler.IsDialogRequested());
}

TEST(ReplyStatus, RingModeAndTemporaryCosAreKept) {
    ReplyBench bench;
    // The second byte is the mode and the third its flag, kept unmasked: 0xF1 comes back as 0xF1.
    bench.Parse(0x4907, Reply(0x4907, false, {0, 3, 0xF1}));
    EXPECT_EQ(bench.handler.GetRingMode(), 3);
    EXPECT_EQ(bench.handler.GetRingModeFlag(), 0xF1);
    // The leading 1 makes this the result of a change. Its mode byte is 0, which would replace the
    // 3 if it were read as a report.
    bench.Parse(0x4907, Reply(0x4907, false, {1, 0, 1}));
    EXPECT_EQ(bench.handler.GetRingMode(), 3) << "a change result leaves the mode";

    // No station is set up for port 0x21 here, so the flag has to be kept even when no number is
    // found. It is stored as sent, 7, and not reduced to 0 or 1.
    bench.Parse(0x4904, Reply(0x4904, false, {0, 0x21, 7}));
    EXPECT_EQ(bench.handler.GetTempCosFlag(), 7);
}

} // namespace
} // namespace replytest
