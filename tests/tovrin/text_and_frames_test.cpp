// The agent's pure parts: text escaping, the SMS server's frames and the modem's replies.
#include "tovrin/agentframe.h"
#include "tovrin/modemreplies.h"
#include "tovrin/smstext.h"

#include <gtest/gtest.h>

namespace textframestest {

using namespace tovrin;

// Covers each character that gets a backslash, plus a line end: "\r\n" shrinks to one "\n" escape
// and comes back as both characters. A lone "\r" or "\n" therefore returns as "\r\n", not as it
// was.
TEST(SmsText, EscapingRoundTrips) {
    const QByteArray text = "a,b;c\"d\"e\\f\r\ng";
    const QByteArray escaped = EscapeSmsText(text);
    EXPECT_EQ(escaped, "a\\,b\\;c\\\"d\\\"e\\\\f\\ng");
    EXPECT_EQ(UnescapeSmsText(escaped), text);
    // A lone carriage return or line feed is a line end too.
    EXPECT_EQ(EscapeSmsText("x\ry\nz"), "x\\ny\\nz");
    // An unknown escape loses its backslash; only the first 160 characters are read.
    EXPECT_EQ(UnescapeSmsText("a\\qb"), "aqb");
    // Eighty characters that all need a backslash make exactly 160, so a text cut to 80 before
    // escaping still fits this limit.
    EXPECT_EQ(UnescapeSmsText(QByteArray(200, 'x')).size(), 160);
    EXPECT_EQ(NormaliseNumber("+82 10-1234"), "+82101234");
}

TEST(AgentFrame, RequestsAreByteExact) {
    // With no data the length counts just the eight-character name, "0008", and the frame has 8 +
    // 13 = 21 bytes. The query's single data byte raises it to "0009".
    const auto login = BuildFrame("01", "AGENT_03", {}, '\x03');
    ASSERT_TRUE(login);
    EXPECT_EQ(*login, QByteArray("\x02"
                                 "0008S0100AGENT_0300\x03"));
    EXPECT_EQ(login->size(), 21);
    const auto query = BuildFrame("03", "AGENT_00", "4", '\x04');
    EXPECT_EQ(*query, QByteArray("\x02"
                                 "0009S0300AGENT_00400\x04"));
    // A short name is right-aligned.
    EXPECT_EQ(BuildFrame("01", "AB", {}, '\x03')->mid(10, 8), "      AB");
    // 9992 bytes of data and the name's 8 make 10000, which four digits cannot hold, so no frame
    // is built.
    EXPECT_FALSE(BuildFrame("02", "AGENT_00", QByteArray(9992, 'x'), '\x04'));
}

TEST(AgentFrame, RepliesAreReadWithinTheirLength) {
    // Ten bytes are enough to learn the length. The refused cases are a wrong first byte, a letter
    // among the digits, a length below the name's 8, the value 9999 and a header that stops after
    // its first byte.
    EXPECT_EQ(ReplyLength("\x02"
                          "0008S0100"),
              8);
    for (const char* bad : {"\x03"
                            "0008S0100",
                            "\x02"
                            "00x8S0100",
                            "\x02"
                            "0007S0100",
                            "\x02"
                            "9999S0100",
                            "\x02"})
        EXPECT_FALSE(ReplyLength(bad)) << bad;
    // The result code is at bytes 8 and 9, after the command; the code in the next case cannot be
    // read as a number and gives 0.
    EXPECT_EQ(ReplyResult("\x02"
                          "0008S0142AGENT_0000\x04"),
              42);
    EXPECT_EQ(ReplyResult("\x02"
                          "0008S01x2AGENT_0000\x04"),
              0);

    const QByteArray fields = QByteArray("tag").leftJustified(20, ' ') +
                              QByteArray("0101").leftJustified(20, ' ') +
                              QByteArray("777").leftJustified(20, ' ');
    // One byte, 60 of fields, four of escaped text and the flag make 66, so the length reads
    // "0074". The parser must take the flag off the end before it unescapes the text.
    const QByteArray data = "R" + fields + "a\\,b" + "0";
    const QByteArray frame = "\x02" + QByteArray::number(8 + data.size()).rightJustified(4, '0') +
                             "S0300AGENT_00" + data + "00\x04";
    const auto result = ParseSendResultReply(frame);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->tag, QByteArray("tag").leftJustified(20, ' '));
    EXPECT_EQ(result->destination.trimmed(), "0101");
    EXPECT_EQ(result->text, "a,b");
    EXPECT_EQ(result->flag, '0');
    // A frame cut short, or one too short for its fields, is no reply.
    EXPECT_FALSE(ParseSendResultReply(frame.chopped(1)));
    EXPECT_FALSE(ParseSendResultReply(QByteArray("\x02"
                                                 "0008S0300AGENT_0000\x04")));

    // Here the sender is the third field, after 40 blanks, and no flag follows the text. The text
    // comes out still escaped, unlike that of ParseSendResultReply, so callers cannot treat the
    // two alike.
    const QByteArray rdata =
        "R" + QByteArray(40, ' ') + QByteArray("0105").leftJustified(20) + "hi\\, x";
    const QByteArray rframe = "\x02" + QByteArray::number(8 + rdata.size()).rightJustified(4, '0') +
                              "S0300AGENT_00" + rdata + "00\x04";
    const auto received = ParseReceivedReply(rframe);
    ASSERT_TRUE(received);
    EXPECT_EQ(received->sender.trimmed(), "0105");
    EXPECT_EQ(received->text, "hi\\, x");
}

TEST(ModemReplies, BurstsAreRecognised) {
    // These are the answers to "ATZ" and "ATE0" run together with the line ends taken out, the
    // second one still carrying its echo.
    EXPECT_TRUE(IsResetAnswer("OKATE0OK"));
    // The digits are joined into one number, so 1.4.7 becomes 147 and versions compare as
    // integers.
    EXPECT_EQ(ParseFirmwareVersion("+GMR: 1.4.7"), 147);
    EXPECT_EQ(ParseFirmwareVersion("+GMR: 1.4.6"), 146);
    EXPECT_FALSE(ParseFirmwareVersion("+GMR: abc"));
    EXPECT_FALSE(ParseFirmwareVersion("+GMR"));
    EXPECT_FALSE(ParseFirmwareVersion("OK 1.4.7"));

    // The text runs from the first quote to the last, so commas and quotes inside it stay. The two
    // refused lines have too few fields before the text and no closing quote.
    const auto m = ParseNewMt("$NEWMT:  1,2,0105550123,x,\"a, \"b\" c\"");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->sender, "0105550123");
    EXPECT_EQ(m->text, "a, \"b\" c");
    EXPECT_FALSE(ParseNewMt("$NEWMT: 1,2,\"x\""));
    EXPECT_FALSE(ParseNewMt("$NEWMT: 1,2,3,4,\"x"));

    EXPECT_EQ(ParseChannelNotice("CONNECT"), ChannelNotice::kOpened);
    EXPECT_EQ(ParseChannelNotice("1,3"), ChannelNotice::kOpened);
    EXPECT_EQ(ParseChannelNotice("1,0"), ChannelNotice::kClosed);
    // The notice must match as a whole: "1,30" starts like the "1,3" that opens the channel but
    // means nothing here.
    EXPECT_EQ(ParseChannelNotice("1,30"), ChannelNotice::kNone);
    // The modem's "$SMSMO: 0" answer alone is not enough; the acknowledgement may come in a later
    // burst, so the sender has to go on waiting for it.
    EXPECT_TRUE(IsSendAcknowledged("$SMSMO: 0$SMSMOACK"));
    EXPECT_FALSE(IsSendAcknowledged("$SMSMO: 0"));
}

} // namespace textframestest
