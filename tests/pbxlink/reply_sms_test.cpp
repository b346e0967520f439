// PSTN SMS and key-set SMS replies.

#include "msg/messages.h"
#include "pbxlink/replies/replyrequests.h"
#include "reply_fixture.h"

#include <gtest/gtest.h>

namespace replytest {
namespace {

// Gives port 0x21 the number 201 and the console the id 0x42. The rows rely on both: the port
// turns into "201" in the SMS calls, and the id shows up as 66 in ReqGetSms.
void KnowStation(ReplyBench& b) {
    b.ctx.stationDoc.numbers[0x21] = QStringLiteral("201");
    b.handler.SetMyId(0x42);
}

// The kind byte picks the receiver: 0 reports to the station list, 1 to the store. The values 77
// and 9 are not part of that report; they come back in the acknowledging ReqPstnSmsMsgEvtRep,
// which must follow it in both cases.
Bytes PstnEvent(uint8_t kind) {
    return Cat({{kind}, DWord(77), {9}, Counted("hi there"), Counted("0311"), Counted("12241430")});
}

// The stored-SMS rows differ by layout. The long one carries the station number itself, with 0x2A1
// read as "201" (nibble A stands for digit 0), trims the text and reports 0 as the last argument.
// The short one carries a port that is looked up in the station document, keeps the spaces and
// passes its byte 4 on.
TEST(ReplySms, Table) {
    // The list is cleared before it is asked for again. A key-set event triggers this with or
    // without payload; a delete reply does so only when its last word is 0, so the 0x12 row
    // expects no call.
    const QString reload[] = {"ClearKeysetSMS()", R"(ReqGetSms("1234", 66))"};
    const ReplyCase cases[] = {
        {"PSTN SMS sent", 0x4917, false, {1, 5}, {"Post(1094, 1, 0)"}},
        {"PSTN SMS failed", 0x4917, true, {0, 5}, {"Post(1094, 0, 5)"}},
        {"PSTN SMS event for the station list",
         0x4919,
         false,
         PstnEvent(0),
         {R"(OnStationSMSEvent("hi there", "0311", "12241430"))",
          R"(ReqPstnSmsMsgEvtRep("1234", 1, 77, 9))"}},
        {"PSTN SMS event for the store, long id",
         0x4919,
         true,
         PstnEvent(1),
         {R"(OnPSTNSMSEvent("hi there", "0311", "12241430"))",
          R"(ReqPstnSmsMsgEvtRep("1234", 1, 77, 9))"}},
        {"key-set SMS",
         0x4B05,
         false,
         Cat({Word(0x21), Word(5), Fixed("hello", 5)}),
         {R"(OnSMSFromKeyset("hello", "201"))"},
         KnowStation},
        {"key-set SMS, long id, unknown port",
         0x4B05,
         true,
         Cat({Word(0x99), Word(2), Fixed("ok", 2)}),
         {R"(OnSMSFromKeyset("ok", ""))"},
         KnowStation},
        {"key-set SMS event", 0x4B06, false, {1, 2}, {reload[0], reload[1]}, KnowStation},
        {"key-set SMS event, no payload", 0x4B06, true, {}, {reload[0], reload[1]}, KnowStation},
        {"key-set SMS deleted",
         0x4B07,
         false,
         Cat({{0, 0, 0}, Word(0)}),
         {reload[0], reload[1]},
         KnowStation},
        {"key-set SMS delete failed", 0x4B07, true, Cat({{0, 0, 0}, Word(0x12)}), {}, KnowStation},
        {"stored SMS, long id",
         0x4B08,
         true,
         Cat({DWord(0), DWord(0x2A1), {0xEE, 12, 24, 14, 30}, Counted(" hi ")}),
         {R"(OnGetSMSReply("hi", "201", 12, 24, 14, 30, 0))"}},
        {"stored SMS, short id",
         0x4B08,
         false,
         Cat({Word(0x21), {4, 12, 24, 14, 30}, Counted(" hi ")}),
         {R"(OnGetSMSReply(" hi ", "201", 12, 24, 14, 30, 4))"},
         KnowStation},
    };
    for (const ReplyCase& c : cases)
        RunReplyCase(c);
    // The expected strings spell the message number as 1094. If the constant changes, the build
    // stops here instead of leaving rows that fail for an unclear reason.
    static_assert(msg::WM_PSTN_SMS_RESULT == 1094);
}

TEST(ReplySms, KeysetSmsIsAskedForEvenWithoutTheSmsDocument) {
    ReplyBench bench;
    bench.ctx.smsDocOpen = false;
    bench.Parse(0x4B06, Reply(0x4B06, false, {}));
    // Only the clearing depends on the open document. The id is 0 because this bench does not run
    // KnowStation.
    EXPECT_EQ(bench.ctx.log.calls, QStringList({R"(ReqGetSms("1234", 0))"}));
}

TEST(ReplySms, KeysetSmsTextStopsAtTheMessageEnd) {
    ReplyBench bench;
    // The text announces 200 characters; the message holds 3.
    const Bytes message = Reply(0x4B05, false, Cat({Word(0x21), Word(200), Fixed("abc", 3)}));
    EXPECT_EQ(bench.Parse(0x4B05, message), message.size());
    // The station text is empty since port 0x21 has no number in this bench.
    EXPECT_EQ(bench.ctx.log.calls, QStringList({R"(OnSMSFromKeyset("abc", ""))"}));
}

// The other tests see follow-up requests only as logged calls; this one sends the same three
// through the real sender and looks at the bytes.
TEST(ReplySms, FollowUpRequestsGoOutOnTheLink) {
    reqtest::FakeContext link;
    CReplyRequestSender sender(link);
    sender.ReqGetSms(kOwnNumber, 0x42);
    sender.ReqPstnSmsMsgEvtRep(kOwnNumber, 1, 77, 9);
    sender.ReqMultiPktuEvent(kOwnNumber, QStringLiteral("T021H"));
    // ASSERT rather than EXPECT, because the checks below index into the list.
    ASSERT_EQ(link.link.sent.size(), 3u);
    // After the id 4B 08 comes the length 4, which counts the own number 12 34 and the id 00 42.
    EXPECT_TRUE(reqtest::MatchesHex(link.link.sent[0], "4B 08 00 04 12 34 00 42"))
        << reqtest::ToHex(link.link.sent[0]);
    EXPECT_EQ(link.link.sent[1][0], 0x49);
    EXPECT_EQ(link.link.sent[1][1], 0x20);
    EXPECT_EQ(link.link.sent[2][0], 0x91);
}

} // namespace
} // namespace replytest
