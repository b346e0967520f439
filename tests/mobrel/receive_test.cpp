// The receive side: message-list lines, grouping of segments and decoding of whole messages.
#include "mobrel/emsreceive.h"
#include "mobrel/gsmcontext.h"
#include "mobrel/gsmmodem.h"

#include <gtest/gtest.h>

namespace receivetest {

using namespace mobrel;

// Two segments of one message (reference 0x2A), a segment of another (0x2B) and a plain one.
const QByteArray kPart1 =
    "06915421436587440B916407051078F9000042601132542540130500032A0201906536FB0DDA9437BC8D0F";
const QByteArray kPart2 =
    "06915421436587440B916407051078F90000426011325425400B0500032A0202E8E1341B";
const QByteArray kOther = "06915421436587440B916407051078F9000042601132542540080500032B0201F0";
const QByteArray kPlain =
    "07917283010010F5040BC87238880900F10000993092516195800AE8329BFD4697D9EC37";

// Parses a list line at index 1 with no "+CMGL: " prefix, a form the parser must accept too.
// EXPECT is used because ASSERT can't stand in a function that returns a value, so after a failed
// parse the segment comes back as far as it was filled.
CPduSegment Listed(const QByteArray& pdu, int status = 0) {
    CPduSegment segment;
    EXPECT_TRUE(ParseMessageListLine(QByteArray::number(1) + "," + QByteArray::number(status) +
                                         ",,40\r\n" + pdu + "\r\n",
                                     segment));
    return segment;
}

TEST(ReceiveSide, ListLineGivesIndexStatusTextAndTheDecodedPdu) {
    CPduSegment s;
    ASSERT_TRUE(ParseMessageListLine("+CMGL: 3,1,\"QQBuAG4A\",40\r\n" + kPart1 + "\r\n", s));
    EXPECT_EQ(s.index, 3);
    EXPECT_EQ(s.status, 1);
    EXPECT_EQ(s.text, "Ann");
    EXPECT_EQ(s.pduHex, QString::fromLatin1(kPart1));
    // The length is counted from the hex text, not taken from the line: kPart1 has 86 hex digits,
    // so 43, although the line says 40.
    EXPECT_EQ(s.length, kPart1.size() / 2);
    EXPECT_EQ(s.address, "+46705001879");
    EXPECT_EQ(s.reference, 0x2A);
    EXPECT_EQ(s.total, 2);
    EXPECT_EQ(s.sequence, 1);
    EXPECT_TRUE(s.timestamp.valid);

    CPduSegment plain = Listed(kPlain);
    // -1 marks a message that is not part of a group.
    EXPECT_EQ(plain.reference, -1);
    EXPECT_EQ(plain.address, "27838890001");

    CPduSegment none;
    EXPECT_FALSE(ParseMessageListLine("garbage", none));
    EXPECT_FALSE(ParseMessageListLine("", none));
    // A PDU that breaks off is kept as listed, with nothing decoded from it.
    std::vector<std::string> notes;
    ASSERT_TRUE(ParseMessageListLine("4,0,,40\r\n0791xx", none, &notes));
    // Only the bytes before the bad pair count: 07 and 91 give 2, where half the text length would
    // be 3. The 7878 in the note is the character code of each x.
    EXPECT_EQ(none.length, 2);
    EXPECT_TRUE(none.address.isEmpty());
    EXPECT_EQ(notes, std::vector<std::string>{"Stopped. Invalid input, 7878\n"});
}

TEST(ReceiveSide, SegmentsAreGroupedByReferenceAndSequence) {
    // Part 2 comes first on purpose: messages keep the order in which their reference first
    // appears, while the text inside one follows the sequence numbers.
    const std::vector<CPduSegment> listed = {
        Listed(kPart2), Listed(kOther), Listed(kPlain), Listed(kPart1),
        Listed(kPart2), // its slot is taken: dropped
    };
    std::vector<CEmsMessage> messages = GroupReceivedSegments(listed);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(DecodeEmsMessage(messages[0]), QString::fromUtf8("Hello \xE2\x82\xAC[]tail"));
    EXPECT_EQ(DecodeEmsMessage(messages[1]), "x");
    EXPECT_EQ(DecodeEmsMessage(messages[2]), "hellohello");
    // Both segments are joined into a single text element, so nothing marks the seam between them.
    ASSERT_EQ(messages[0].elements.size(), 1u);
    EXPECT_EQ(messages[0].elements[0].kind, CEmsElement::Text);

    // A sequence number without a slot (0, or above 10) is dropped.
    CPduSegment stray = Listed(kPart1);
    stray.sequence = 11;
    CPduSegment zero = Listed(kPart1);
    zero.sequence = 0;
    // Dropping the segments must not leave an empty message behind either.
    EXPECT_TRUE(GroupReceivedSegments({stray, zero}).empty());
}

TEST(ReceiveSide, UnknownHeaderElementsAreNoted) {
    CEmsMessage message;
    message.segmentSlots[0] = std::make_unique<CPduSegment>();
    // Only the hex text is set, so decoding must work from it and not from the fields the list
    // parser fills. The unknown element is stepped over and the text after it survives.
    message.segmentSlots[0]->pduHex = "005905048121430000521030805412000D082401010003070101009906";
    std::vector<std::string> notes;
    EXPECT_EQ(DecodeEmsMessage(message, &notes), "Hi");
    EXPECT_EQ(notes, std::vector<std::string>{"Not supported IE (type 0x24) Ignored\n"});
}

TEST(ReceiveSide, ModemKeepsUnreadAndReadApartFromStored) {
    mobrel::GsmContext context;
    int concatReference = 0;
    CGsmModem modem(context, 1, 19200, QString(), concatReference);
    EXPECT_TRUE(modem.AddMessageListLine("1,0,,40\r\n" + kPlain));
    EXPECT_TRUE(modem.AddMessageListLine("2,1,,40\r\n" + kPart1));
    // Status 2 goes to the stored list, 0 and 1 to the received one. This segment shares its
    // reference with the one above but is kept apart from it by status.
    EXPECT_TRUE(modem.AddMessageListLine("3,2,,40\r\n" + kPart2));
    EXPECT_FALSE(modem.AddMessageListLine("no fields"));
    ASSERT_EQ(modem.Received().size(), 2u);
    ASSERT_EQ(modem.Stored().size(), 1u);
    EXPECT_EQ(modem.Stored()[0].index, 3);
}

} // namespace receivetest
