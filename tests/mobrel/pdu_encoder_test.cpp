// The SMS-SUBMIT encoder: coding, segmentation, concatenation headers and the PDU layout.
#include "mobrel/emsmessage.h"
#include "mobrel/gsmalphabet.h"
#include "mobrel/pdudecoder.h"
#include "mobrel/smspdu.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pduencodertest {

using namespace mobrel;

// Gives two upper-case characters for each octet, so octet n of a PDU starts at character 2 * n of
// the result.
QString Hex(const std::vector<uint8_t>& bytes) {
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                          static_cast<qsizetype>(bytes.size()))
                                   .toHex()
                                   .toUpper());
}

// The number of segments the text needs can exceed the number of PDUs held here, because the
// encoder stores at most kMaxEncoderSegments.
struct Encoded {
    int needed = 0;
    std::vector<std::vector<uint8_t>> pdus;
};

// The sender's settings: first octet 0x11, validity 0x0B.
Encoded Encode(const QString& number, const QString& text, int reference = 0) {
    // The settings and the text go in before Segment(), which splits what has been collected and
    // returns the need; only then can SegmentPdu() be asked for single PDUs.
    CSmsPdu pdu;
    pdu.SetFirstOctet(0x11);
    pdu.SetValidityPeriod(0x0B);
    pdu.SetConcatReference(reference);
    pdu.SetDestination(number);
    pdu.SetServiceCentre(QString());
    CEmsElement element;
    element.text = text;
    element.Encode(pdu);
    Encoded e;
    e.needed = pdu.Segment();
    // Stops at the encoder's room: a need of 25 gives 16 PDUs.
    for (int i = 0; i < std::min(e.needed, kMaxEncoderSegments); ++i)
        e.pdus.push_back(pdu.SegmentPdu(i));
    return e;
}

// Offsets in a PDU to 0123456789: service centre, first octet, reference, the address in 7
// octets, protocol, coding, validity, user-data length, user data.
constexpr size_t kFirstOctet = 1;
// The empty service centre is the single octet 00, so the address fills octets 3 to 9 and the
// protocol octet 10. A number of another length or a real service centre would shift this and the
// later offsets.
constexpr size_t kCoding = 11;
constexpr size_t kUdl = 13;
constexpr size_t kUd = 14;
const QString kNumber = "0123456789";

TEST(PduEncoder, WorkedExampleIsByteExact) {
    const Encoded e = Encode(kNumber, "abc");
    ASSERT_EQ(e.needed, 1);
    // After length 03 the septets 61, 62 and 63 are packed from the low bit up: 61 stays, F1 is 62
    // shifted right by one plus the two low bits of 63, and 18 is the rest of 63.
    EXPECT_EQ(Hex(e.pdus[0]), "0011000A81103254769800000B0361F118");
}

TEST(PduEncoder, DestinationForms) {
    const std::pair<QString, QString> cases[] = {
        {"+12345", "05912143F5"}, // international, odd count with filler
        {"12345", "05812143F5"},
        {"", "0081"},
        {"+", "0091"},
    };
    for (const auto& [number, address] : cases) {
        const Encoded e = Encode(number, "a");
        ASSERT_EQ(e.pdus.size(), 1u);
        // Skips six characters, which are the octets for service centre, first octet and
        // reference. The address then begins with its digit count, 05 for 12345, and the type
        // octet, 91 with a plus sign and 81 without.
        EXPECT_EQ(Hex(e.pdus[0]).mid(6, address.size()), address) << number.toStdString();
    }
}

TEST(PduEncoder, ServiceCentreAndValidityForms) {
    // A service centre's length counts octets, the type and five pairs of digits, where a
    // destination's length counts digits.
    EXPECT_EQ(EncodeSemiOctetAddress("+4512345678", true).length, 6);
    EXPECT_EQ(EncodeSemiOctetAddress("", true).length, 0);
    // More than 20 digits do not fit the address field.
    EXPECT_EQ(EncodeSemiOctetAddress("1234567890123456789012").length, 20);

    CSmsPdu pdu;
    pdu.SetFirstOctet(0x11);
    pdu.SetServiceCentre("+4512345678");
    pdu.SetDestination("1");
    pdu.SetValidityPeriod(0); // no validity period: format bits 00, no octet
    pdu.SetCoding(kCodingGsm7);
    pdu.AddText(u"a", 3, 0);
    ASSERT_EQ(pdu.Segment(), 1);
    // The seven octets of the service centre come first. The first octet has gone from 11 to 01,
    // and the text length 01 follows the coding directly, with no validity octet between them.
    EXPECT_EQ(Hex(pdu.SegmentPdu(0)), "0691542143658701000181F100000161");
    // Only an SMS-SUBMIT takes a validity period.
    CSmsPdu deliver;
    deliver.SetFirstOctet(0x00);
    deliver.SetValidityPeriod(0x0B);
    EXPECT_EQ(deliver.FirstOctet(), 0x00);
}

TEST(PduEncoder, AlphabetChoice) {
    struct Case {
        QString text;
        uint8_t coding;
        QString userData; // length and data
    };
    // The length counts septets in the default alphabet, so the euro takes 02, but octets in UCS2,
    // so two characters take 04. One character outside the alphabet moves the whole text to UCS2,
    // including the plain letter before it.
    const Case cases[] = {
        {"a`b", kCodingGsm7, "03619018"},                       // a grave accent goes as a space
        {QString::fromUtf16(u"\u20AC"), kCodingGsm7, "029B32"}, // the euro as escape and code
        {QString::fromUtf16(u"\u0394"), kCodingGsm7,
         "0110"}, // a Greek capital of the default table
        {QString::fromUtf16(u"a\u0416"), kCodingUcs2, "0400610416"},
    };
    for (const Case& c : cases) {
        const Encoded e = Encode(kNumber, c.text);
        ASSERT_EQ(e.pdus.size(), 1u);
        EXPECT_EQ(e.pdus[0][kCoding], c.coding) << c.text.toStdString();
        EXPECT_EQ(Hex(e.pdus[0]).mid(2 * kUdl), c.userData) << c.text.toStdString();
    }
}

TEST(PduEncoder, GsmSegmentsOf153SeptetsAfterTheFirst160) {
    const Encoded single = Encode(kNumber, QString(160, u'a'));
    ASSERT_EQ(single.needed, 1);
    EXPECT_EQ(single.pdus[0][kFirstOctet], 0x11);
    EXPECT_EQ(single.pdus[0][kUdl], 160);
    // 160 septets of 7 bits fill exactly 140 octets.
    EXPECT_EQ(single.pdus[0].size(), kUd + 140);

    // One septet too many brings in the header, which adds 0x40 to the first octet. Its 6 octets
    // are 48 bits and take the room of 7 septets, leaving 160 - 7 = 153 for text; the second
    // segment gets 161 - 153 = 8.
    const Encoded two = Encode(kNumber, QString(161, u'a'), 1);
    ASSERT_EQ(two.needed, 2);
    EXPECT_EQ(two.pdus[0][kFirstOctet], 0x51);
    EXPECT_EQ(two.pdus[0][kUdl], 7 + 153);
    EXPECT_EQ(Hex(two.pdus[0]).mid(2 * kUd, 12), "050003010201");
    EXPECT_EQ(two.pdus[1][kUdl], 7 + 8);
    // The eight septets start after one fill bit.
    EXPECT_EQ(Hex(two.pdus[1]).mid(2 * kUd), "050003010202C2E170381C0E8701");
}

TEST(PduEncoder, EscapePairIsNotSplitAcrossSegments) {
    // The euro needs two septets, and after 152 letters only one is free. The first segment
    // therefore ends one short, and the second holds the pair and ten letters, 12 septets.
    const QString text = QString(152, u'a') + QChar(0x20AC) + "bcdefghijk";
    const Encoded e = Encode(kNumber, text);
    ASSERT_EQ(e.needed, 2);
    EXPECT_EQ(e.pdus[0][kUdl], 7 + 152);
    EXPECT_EQ(e.pdus[1][kUdl], 7 + 12);
    const auto decoded = DecodeSmsPdu(e.pdus[1].data(), e.pdus[1].size());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->text, QString(QChar(0x20AC)) + "bcdefghijk");
}

TEST(PduEncoder, Ucs2SegmentsOf67CharactersAfterTheFirst70) {
    const QString one = QString(69, u'a') + QChar(0x0416);
    const Encoded single = Encode(kNumber, one);
    ASSERT_EQ(single.needed, 1);
    EXPECT_EQ(single.pdus[0][kCoding], kCodingUcs2);
    EXPECT_EQ(single.pdus[0][kUdl], 140);

    // 71 characters are 142 octets, over the 140 of a single message. The 6-octet header leaves
    // 134 octets, or 67 characters, so 4 characters, or 8 octets, remain for the second segment.
    const Encoded two = Encode(kNumber, QString(71, QChar(0x0416)));
    ASSERT_EQ(two.needed, 2);
    EXPECT_EQ(two.pdus[0][kUdl], 6 + 134);
    EXPECT_EQ(two.pdus[1][kUdl], 6 + 8);
    // A character outside the basic plane keeps its two halves in one segment.
    const QString pairs =
        QString(66, QChar(0x0416)) + QString::fromUtf8("\xF0\x9F\x98\x80") + "xxxxx";
    // The 67th unit would be the first half of the pair, so the first segment stops at 66 units,
    // 132 octets. The second takes the pair and five letters, 7 units or 14 octets.
    const Encoded split = Encode(kNumber, pairs);
    ASSERT_EQ(split.needed, 2);
    EXPECT_EQ(split.pdus[0][kUdl], 6 + 132);
    EXPECT_EQ(split.pdus[1][kUdl], 6 + 14);
}

TEST(PduEncoder, TextsComeBackThroughTheDecoder) {
    const QString texts[] = {
        "Hello, world!",
        QString::fromUtf8("\xE2\x82\xAC[]{}~^|\\ \xC3\x84\xC3\xB6\xC3\x9F @$_"),
        QString::fromUtf8("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"),
        QString(400, u'x') + "end",
        QString(150, QChar(0x0416)),
        QString(),
    };
    for (const QString& text : texts) {
        const Encoded e = Encode("+4512345678", text, 9);
        QString back;
        for (size_t i = 0; i < e.pdus.size(); ++i) {
            const auto d = DecodeSmsPdu(e.pdus[i].data(), e.pdus[i].size());
            ASSERT_TRUE(d) << text.toStdString();
            EXPECT_EQ(d->kind, DecodedPdu::Kind::Submit);
            EXPECT_EQ(d->address, "+4512345678");
            // A text that fits one PDU carries no concatenation header, so there is nothing to
            // compare for it.
            if (e.pdus.size() > 1) {
                EXPECT_EQ(d->concatReference, 9);
                EXPECT_EQ(d->concatTotal, static_cast<int>(e.pdus.size()));
                EXPECT_EQ(d->concatSequence, static_cast<int>(i + 1));
            }
            back += d->text;
        }
        EXPECT_EQ(back, text);
    }
}

TEST(PduEncoder, CapacityIsSixteenSegmentsButTheNeedIsCounted) {
    const Encoded e = Encode(kNumber, QString(153 * 25, u'a'));
    EXPECT_EQ(e.needed, 25);
    EXPECT_EQ(e.pdus.size(), 16u);
    // The last stored segment is a full one, since the text goes on beyond it.
    EXPECT_EQ(e.pdus[15][kUdl], 7 + 153);
}

class PduFiles : public ::testing::Test {
protected:
    QString Newbox() const { return dir.path() + "/Newbox/"; }
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(Newbox())); }
    // Lists files only; an empty list means that the temporary files of a count or a build have
    // been removed.
    QStringList Left() const { return QDir(Newbox()).entryList(QDir::Files); }
    QTemporaryDir dir;
};

TEST_F(PduFiles, BuildKeepsHexAndLengthAndLeavesNoFiles) {
    CEmsMessage message;
    message.AddText(QString(161, u'a'));
    message.SetDestination(kNumber);
    EXPECT_EQ(message.CountSegments(Newbox()), 2);
    EXPECT_TRUE(Left().isEmpty());
    ASSERT_TRUE(message.BuildPdus(0x11, 0x0B, 1, Newbox()));
    EXPECT_TRUE(Left().isEmpty());
    ASSERT_EQ(message.segmentCount, 2);
    ASSERT_TRUE(message.segmentSlots[0] && message.segmentSlots[1]);
    EXPECT_FALSE(message.segmentSlots[2]);
    // The length covers the whole PDU, including the service centre octet: 14 octets before the
    // user data and 140 of it, 154 in all, or 308 hex characters.
    EXPECT_EQ(message.segmentSlots[0]->length, static_cast<int>(kUd + 140));
    EXPECT_EQ(message.segmentSlots[0]->pduHex.size(), 2 * message.segmentSlots[0]->length);
    EXPECT_TRUE(message.segmentSlots[1]->pduHex.startsWith("0051000A8110325476980000"));
    EXPECT_EQ(message.segmentSlots[1]->destination, kNumber);
}

TEST_F(PduFiles, MoreThanTenSegmentsFailTheBuild) {
    CEmsMessage message;
    // Eleven segments fit the encoder's 16 but not the ten a message may have, so the count
    // succeeds where the build fails.
    message.AddText(QString(153 * 11, u'a'));
    message.SetDestination(kNumber);
    EXPECT_EQ(message.CountSegments(Newbox()), 11);
    EXPECT_FALSE(message.BuildPdus(0x11, 0x0B, 1, Newbox()));
    EXPECT_TRUE(Left().isEmpty());
    // Beyond the encoder's room the need is still counted, without files.
    CEmsMessage longer;
    longer.AddText(QString(153 * 21, u'a'));
    EXPECT_EQ(longer.CountSegments(Newbox()), 21);
    EXPECT_TRUE(Left().isEmpty());
}

TEST_F(PduFiles, UnwritableFolderCountsNothingAndFailsTheBuild) {
    CEmsMessage message;
    message.AddText("abc");
    const QString missing = dir.path() + "/missing/";
    // The text needs one segment, so a count of 0 stands for the failure to use the folder.
    EXPECT_EQ(message.CountSegments(missing), 0);
    EXPECT_FALSE(message.BuildPdus(0x11, 0x0B, 0, missing));
}

} // namespace pduencodertest
