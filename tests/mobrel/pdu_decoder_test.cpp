// Decoding received PDUs: known PDUs of every coding and address form, and short or
// inconsistent ones, which are refused without a read past their end.
#include "mobrel/pdudecoder.h"

#include <gtest/gtest.h>

namespace pdudecodertest {

using namespace mobrel;

std::vector<uint8_t> Octets(const char* hex) {
    return HexToOctets(QByteArray(hex));
}

std::optional<DecodedPdu> Decode(const std::vector<uint8_t>& octets) {
    return DecodeSmsPdu(octets.data(), octets.size());
}

struct KnownPdu {
    const char* name;
    const char* hex;
    DecodedPdu::Kind kind;
    const char* serviceCentre;
    QString address;
    uint8_t coding;
    QString text;
};

// Delivered and submitted PDUs: a well-known SMS-DELIVER with a service centre and a subscriber
// number; an alphanumeric sender with UCS2 text and a zone west of UTC; 8-bit data; a segment
// of a concatenated message with the extension table; a submitted segment with an absolute
// validity period and a header element that is not understood.
const KnownPdu kKnown[] = {
    {"deliver-gsm", "07917283010010F5040BC87238880900F10000993092516195800AE8329BFD4697D9EC37",
     DecodedPdu::Kind::Deliver, "+27381000015", "27838890001", 0, "hellohello"},
    {"deliver-ucs2-alnum", "000409D0D4B0DCFE0600085210308054120A0C041F04400438043204350442",
     DecodedPdu::Kind::Deliver, "", "Tarvo", 8,
     QString::fromUtf8("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82")},
    {"deliver-8bit", "000005912143F50004426011325425400401FF6162", DecodedPdu::Kind::Deliver, "",
     "+12345", 4,
     QString::fromLatin1("\x01\xFF"
                         "ab")},
    {"deliver-concat",
     "06915421436587440B916407051078F9000042601132542540130500032A0201906536FB0DDA9437BC8D0F",
     DecodedPdu::Kind::Deliver, "+4512345678", "+46705001879", 0,
     QString::fromUtf8("Hello \xE2\x82\xAC[]")},
    {"submit-absolute-vp", "005905048121430000521030805412000D082401010003070101009906",
     DecodedPdu::Kind::Submit, "", "1234", 0, "Hi"},
};

TEST(PduDecoder, KnownPdus) {
    for (const KnownPdu& k : kKnown) {
        SCOPED_TRACE(k.name);
        const auto pdu = Decode(Octets(k.hex));
        ASSERT_TRUE(pdu);
        EXPECT_EQ(pdu->kind, k.kind);
        EXPECT_EQ(pdu->serviceCentre, k.serviceCentre);
        EXPECT_EQ(pdu->address, k.address);
        EXPECT_EQ(pdu->coding, k.coding);
        EXPECT_EQ(pdu->text, k.text);
    }
}

TEST(PduDecoder, TimeStampsCarryTheirZone) {
    const auto east = Decode(Octets(kKnown[0].hex));
    ASSERT_TRUE(east && east->timestamp.valid);
    EXPECT_EQ(east->timestamp.zoneQuarters, 8);
    EXPECT_EQ(east->timestamp.ToDateTime().toUTC(),
              QDateTime(QDate(2099, 3, 29), QTime(13, 16, 59), Qt::UTC));

    const auto west = Decode(Octets(kKnown[1].hex));
    ASSERT_TRUE(west && west->timestamp.valid);
    EXPECT_EQ(west->timestamp.zoneQuarters, -20);
    EXPECT_EQ(west->timestamp.ToDateTime().toUTC(),
              QDateTime(QDate(2025, 1, 3), QTime(13, 45, 21), Qt::UTC));

    // A month 13 decodes, but the stamp is not a moment.
    std::vector<uint8_t> odd = Octets(kKnown[2].hex);
    odd[10] = 0x31;
    const auto bad = Decode(odd);
    ASSERT_TRUE(bad);
    EXPECT_FALSE(bad->timestamp.valid);
    EXPECT_FALSE(bad->timestamp.ToDateTime().isValid());
}

TEST(PduDecoder, HeaderElements) {
    const auto concat = Decode(Octets(kKnown[3].hex));
    ASSERT_TRUE(concat);
    EXPECT_EQ(concat->concatReference, 0x2A);
    EXPECT_EQ(concat->concatTotal, 2);
    EXPECT_EQ(concat->concatSequence, 1);
    EXPECT_TRUE(concat->unsupportedElements.empty());

    const auto other = Decode(Octets(kKnown[4].hex));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->concatReference, 7);
    EXPECT_EQ(other->unsupportedElements, std::vector<uint8_t>{0x24});

    // A total of 0 is no concatenation; a plain message has none either.
    std::vector<uint8_t> zero = Octets(kKnown[3].hex);
    zero[30] = 0x00;
    const auto none = Decode(zero);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->concatReference, -1);
    EXPECT_EQ(Decode(Octets(kKnown[0].hex))->concatReference, -1);
}

TEST(PduDecoder, CodingOfTheDataCodingScheme) {
    const std::pair<uint8_t, uint8_t> cases[] = {
        {0x00, 0}, {0x04, 4}, {0x08, 8}, {0x0C, 0}, {0x11, 0}, {0x18, 8}, {0x24, 4},
        {0x48, 8}, {0x90, 0}, {0xC8, 0}, {0xD0, 0}, {0xE0, 8}, {0xF0, 0}, {0xF4, 4},
    };
    for (const auto& [dcs, coding] : cases)
        EXPECT_EQ(CodingOfDcs(dcs), coding) << int(dcs);
}

TEST(PduDecoder, EveryShortenedPduIsRefused) {
    for (const KnownPdu& k : kKnown) {
        const std::vector<uint8_t> full = Octets(k.hex);
        for (size_t n = 0; n < full.size(); ++n) {
            // A copy of exactly n octets, so a read past it is a fault the sanitizer sees.
            const std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<long>(n));
            EXPECT_FALSE(Decode(cut)) << k.name << " cut to " << n;
        }
    }
    EXPECT_FALSE(DecodeSmsPdu(nullptr, 0));
}

TEST(PduDecoder, InconsistentPdusAreRefused) {
    struct Case {
        const char* name;
        const char* hex;
    };
    const Case cases[] = {
        {"status report", "0002"},
        {"service centre of 13 octets", "0D91"},
        {"address of 21 digits", "0004159100"},
        {"header longer than the data", "00400591214365000000000000000000020901"},
        {"header element past the header", "0040059121436500040000000000000003020005"},
        {"8-bit data of 141 octets", "000005912143F50004000000000000008D"},
        {"161 septets", "000005912143F5000000000000000000A1"},
        {"user data shorter than its length", "000005912143F500000000000000000005C8329BFD"},
        {"7-bit header leaving no room", "004005912143F50000000000000000000100"},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(Decode(Octets(c.hex))) << c.name;
}

TEST(PduDecoder, HexStopsAtTheFirstPairThatIsNotUpperCaseHex) {
    std::string note;
    EXPECT_EQ(HexToOctets("00A1ff12", &note), (std::vector<uint8_t>{0x00, 0xA1}));
    EXPECT_EQ(note, "Stopped. Invalid input, 6666\n");
    note.clear();
    EXPECT_EQ(HexToOctets("0A1", &note), std::vector<uint8_t>{0x0A});
    EXPECT_EQ(note, "Stopped. Invalid input, 310\n");
    note.clear();
    EXPECT_EQ(HexToOctets("", &note), std::vector<uint8_t>{});
    EXPECT_TRUE(note.empty());
}

} // namespace pdudecodertest
