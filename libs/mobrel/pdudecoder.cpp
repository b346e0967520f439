/*
 * Decodes a binary SMS PDU into its address, time, text and concatenation data. DecodeSmsPdu reads
 * the fields in the order they are sent, and one Reader carries the position from helper to
 * helper, so a skipped or reordered read would shift everything after it. A field that is too
 * short or out of range ends the decoding with no result. The coding has to be known before the
 * user data is read, because it sets the unit of the length. HexToOctets prepares the octets from
 * hex text, and ToDateTime turns the raw time into a usable one afterwards.
 */
#include "mobrel/pdudecoder.h"

#include "mobrel/gsmalphabet.h"

#include <cstdio>

namespace mobrel {

namespace pdudec {

constexpr uint8_t kMaxAddressDigits = 20;
constexpr uint8_t kMaxServiceCentreOctets = 12;
// The two limits describe the same space: 160 septets are 1120 bits, which is 140 octets.
constexpr uint8_t kMaxSeptets = 160;
constexpr uint8_t kMaxUserDataOctets = 140;
constexpr uint8_t kIeConcat = 0x00;
constexpr uint8_t kIeTextFormat = 0x0A;

// Reads forward through a PDU; every read says whether the octets were there.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Byte(uint8_t& out) {
        if (pos_ >= size_)
            return false;
        out = data_[pos_++];
        return true;
    }
    // Hands out a pointer into the caller's buffer, not a copy. pos_ does not pass size_, so the
    // subtraction cannot wrap, whereas pos_ + n could for a huge n.
    bool Take(size_t n, const uint8_t*& out) {
        if (n > size_ - pos_)
            return false;
        out = data_ + pos_;
        pos_ += n;
        return true;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// The low nibble comes first: 0x21 0x43 reads as "1234". The nibble 0xF is filler and ends the
// number early.
QString semiOctetDigits(const uint8_t* octets, size_t digits) {
    static constexpr char kDigit[16] = {'0', '1', '2', '3', '4', '5', '6', '7',
                                        '8', '9', '*', '#', 'a', 'b', 'c', 0};
    QString text;
    for (size_t i = 0; i < digits; ++i) {
        const uint8_t o = octets[i / 2];
        const uint8_t nibble = i % 2 ? o >> 4 : o & 0x0F;
        if (nibble == 0x0F)
            break;
        text += QLatin1Char(kDigit[nibble]);
    }
    return text;
}

// An originating or destination address: digit count, type, semi-octets (or packed
// alphanumeric text).
bool readAddress(Reader& r, QString& out) {
    uint8_t length = 0;
    uint8_t type = 0;
    const uint8_t* octets = nullptr;
    // The length counts digits, not octets, and leaves out the type octet: 11 digits take 6
    // octets, the last half filled.
    if (!r.Byte(length) || length > kMaxAddressDigits || !r.Byte(type) ||
        !r.Take((length + 1u) / 2, octets))
        return false;
    const int typeOfNumber = (type >> 4) & 0x07;
    if (typeOfNumber == 5) {
        // For text the length still counts half octets of 4 bits, while a character has 7. Five
        // characters need 35 bits and come with a length of 9, and 36 / 7 gives 5 again.
        const size_t septetCount = length * 4u / 7;
        const std::vector<uint8_t> septets = UnpackSeptets(octets, (length + 1u) / 2, septetCount);
        const std::u16string text = GsmSeptetsToUcs(septets.data(), septets.size());
        out = QString::fromStdU16String(text);
        return true;
    }
    out = semiOctetDigits(octets, length);
    if (typeOfNumber == 1)
        out.prepend(u'+');
    return true;
}

// Unlike the other addresses, this length counts octets and includes the type: 7 means one type
// octet and 12 digits. Zero is valid and leaves the result empty.
bool readServiceCentre(Reader& r, QString& out) {
    uint8_t length = 0;
    if (!r.Byte(length) || length > kMaxServiceCentreOctets)
        return false;
    if (length == 0)
        return true;
    const uint8_t* octets = nullptr;
    if (!r.Take(length, octets))
        return false;
    out = semiOctetDigits(octets + 1, (length - 1u) * 2);
    if (((octets[0] >> 4) & 0x07) == 1)
        out.prepend(u'+');
    return true;
}

// The digits are swapped, so 0x42 is 24. valid is only ever cleared, which lets one flag collect
// the outcome of several calls.
int swappedDigits(uint8_t o, bool& valid) {
    const int tens = o & 0x0F;
    const int units = o >> 4;
    if (tens > 9 || units > 9)
        valid = false;
    return tens * 10 + units;
}

// A bad time does not fail the PDU: it only leaves valid false, and the message text is still
// decoded.
SmsTimestamp readTimestamp(const uint8_t* o) {
    SmsTimestamp t;
    bool valid = true;
    t.year = swappedDigits(o[0], valid);
    t.month = swappedDigits(o[1], valid);
    t.day = swappedDigits(o[2], valid);
    t.hour = swappedDigits(o[3], valid);
    t.minute = swappedDigits(o[4], valid);
    t.second = swappedDigits(o[5], valid);
    // The zone's first digit carries the sign in its high bit.
    const int tens = o[6] & 0x07;
    const int units = o[6] >> 4;
    if (units > 9)
        valid = false;
    // Counted in quarters of an hour: 0x80 gives 8, two hours ahead of UTC, and 0x0A gives -20,
    // five hours behind.
    t.zoneQuarters = (o[6] & 0x08 ? -1 : 1) * (tens * 10 + units);
    t.valid = valid && t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31 && t.hour < 24 &&
              t.minute < 60 && t.second < 60;
    return t;
}

// The user-data header: concatenation and text format are understood, the rest passed over.
bool readHeader(const uint8_t* h, size_t size, DecodedPdu& pdu) {
    size_t pos = 0;
    while (pos < size) {
        // Each element needs an id and a length octet, and its data must fit in what is left;
        // otherwise the whole PDU is refused.
        if (size - pos < 2)
            return false;
        const uint8_t id = h[pos];
        const uint8_t length = h[pos + 1];
        pos += 2;
        if (length > size - pos)
            return false;
        // The elements 00 03 2A 02 01 mean reference 42, two parts, part one. A concatenation
        // element of another length is passed over without being listed as unsupported.
        if (id == kIeConcat && length == 3) {
            pdu.concatReference = h[pos];
            pdu.concatTotal = h[pos + 1];
            pdu.concatSequence = h[pos + 2];
            // A message of zero parts makes no sense, so the reference goes to -1 while the rest
            // of the PDU is still decoded.
            if (pdu.concatTotal == 0)
                pdu.concatReference = -1;
        } else if (id != kIeConcat && id != kIeTextFormat) {
            pdu.unsupportedElements.push_back(id);
        }
        pos += length;
    }
    return true;
}

bool readUserData(Reader& r, DecodedPdu& pdu) {
    uint8_t length = 0;
    if (!r.Byte(length))
        return false;
    const bool gsm = pdu.coding == 0;
    if (length > (gsm ? kMaxSeptets : kMaxUserDataOctets))
        return false;
    // Rounds up to whole octets: 160 septets take 140, and 5 septets take 5.
    const size_t octetCount = gsm ? (length * 7u + 7) / 8 : length;
    const uint8_t* ud = nullptr;
    if (!r.Take(octetCount, ud))
        return false;

    size_t headerOctets = 0;
    if (pdu.firstOctet & 0x40) {
        if (octetCount == 0)
            return false;
        // The header's length octet does not count itself, hence the one added.
        headerOctets = ud[0] + 1u;
        if (headerOctets > octetCount || !readHeader(ud + 1, headerOctets - 1, pdu))
            return false;
    }
    const uint8_t* text = ud + headerOctets;
    const size_t textOctets = octetCount - headerOctets;
    if (gsm) {
        // The text starts on a septet boundary, so the header is rounded up to whole septets. A
        // header of 6 octets is 48 bits and takes 7 septets, or 49 bits, which leaves 1 fill bit
        // to skip. The declared length includes those 7, so 160 leaves 153 characters.
        const size_t headerSeptets = (headerOctets * 8 + 6) / 7;
        if (length < headerSeptets)
            return false;
        const int fillBits = static_cast<int>(headerSeptets * 7 - headerOctets * 8);
        const size_t septetCount = length - headerSeptets;
        const std::vector<uint8_t> septets = UnpackSeptets(text, textOctets, septetCount, fillBits);
        if (septets.size() != septetCount)
            return false;
        pdu.text = QString::fromStdU16String(GsmSeptetsToUcs(septets.data(), septets.size()));
    } else if (pdu.coding == kCoding8Bit) {
        pdu.text = QString::fromLatin1(reinterpret_cast<const char*>(text),
                                       static_cast<qsizetype>(textOctets));
    } else {
        pdu.text.reserve(static_cast<qsizetype>(textOctets / 2));
        // High octet first: 0x04 0x1F is U+041F. An odd last octet is left out.
        for (size_t i = 0; i + 1 < textOctets; i += 2)
            pdu.text += QChar(static_cast<char16_t>(text[i] << 8 | text[i + 1]));
    }
    return true;
}

} // namespace pdudec

QDateTime SmsTimestamp::ToDateTime() const {
    if (!valid)
        return {};
    // The two-digit year counts from 2000. The earlier range test lets 31 February through, and
    // the date check here catches it.
    const QDate date(2000 + year, month, day);
    if (!date.isValid())
        return {};
    return QDateTime(date, QTime(hour, minute, second), Qt::OffsetFromUTC, zoneQuarters * 15 * 60);
}

// Reduces the data coding scheme to 0 for the GSM alphabet, 8 for 16-bit text, or kCoding8Bit.
// With the top bit clear, bits 2 and 3 choose: 0x08 gives 8 and 0x04 gives 8-bit data. Groups that
// are not handled fall back to 0.
uint8_t CodingOfDcs(uint8_t dcs) {
    if ((dcs & 0x80) == 0) {
        // Compressed text is not unpacked; taken as 8-bit data, its octets are kept as they are.
        if (dcs & 0x20)
            return kCoding8Bit;
        switch ((dcs >> 2) & 0x03) {
        case 1:
            return kCoding8Bit;
        case 2:
            return 8;
        default:
            return 0;
        }
    }
    if ((dcs & 0xF0) == 0xE0)
        return 8;
    if ((dcs & 0xF0) == 0xF0)
        return dcs & 0x04 ? kCoding8Bit : 0;
    return 0;
}

std::optional<DecodedPdu> DecodeSmsPdu(const uint8_t* data, size_t size) {
    using namespace pdudec;
    if (!data)
        return std::nullopt;
    Reader r(data, size);
    DecodedPdu pdu;
    if (!readServiceCentre(r, pdu.serviceCentre) || !r.Byte(pdu.firstOctet))
        return std::nullopt;
    const int type = pdu.firstOctet & 0x03;
    if (type == 0) {
        pdu.kind = DecodedPdu::Kind::Deliver;
        const uint8_t* stamp = nullptr;
        if (!readAddress(r, pdu.address) || !r.Byte(pdu.protocolId) || !r.Byte(pdu.dataCoding) ||
            !r.Take(7, stamp))
            return std::nullopt;
        pdu.timestamp = readTimestamp(stamp);
    } else if (type == 1) {
        pdu.kind = DecodedPdu::Kind::Submit;
        if (!r.Byte(pdu.messageReference) || !readAddress(r, pdu.address) ||
            !r.Byte(pdu.protocolId) || !r.Byte(pdu.dataCoding))
            return std::nullopt;
        // The validity period is stepped over, not kept, so that the user data starts at the right
        // octet. A first octet of 0x11 gives format 2, one octet; formats 1 and 3 take seven, and
        // 0 has none.
        const int vpFormat = (pdu.firstOctet >> 3) & 0x03;
        const uint8_t* vp = nullptr;
        if (vpFormat != 0 && !r.Take(vpFormat == 2 ? 1 : 7, vp))
            return std::nullopt;
    } else {
        return std::nullopt; // status reports and reserved types are not messages
    }
    pdu.coding = CodingOfDcs(pdu.dataCoding);
    if (!readUserData(r, pdu))
        return std::nullopt;
    return pdu;
}

// Accepts upper-case digits only and stops at the first bad pair, returning the octets before it,
// so a caller needs the note to tell a cut result from a full one. The note is left untouched when
// all goes well.
std::vector<uint8_t> HexToOctets(QByteArrayView hex, std::string* note) {
    auto value = [](char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    std::vector<uint8_t> octets;
    octets.reserve(static_cast<size_t>(hex.size() / 2));
    for (qsizetype i = 0; i < hex.size(); i += 2) {
        const char c1 = hex[i];
        // An odd last digit is paired with a zero character, which is no digit: "ABC" gives 0xAB
        // and a note ending in "430".
        const char c2 = i + 1 < hex.size() ? hex[i + 1] : '\0';
        const int hi = value(c1);
        const int lo = value(c2);
        if (hi < 0 || lo < 0) {
            if (note) {
                char line[64];
                // The casts through uint8_t keep a negative char from printing as eight hex
                // digits.
                std::snprintf(line, sizeof line, "Stopped. Invalid input, %X%X\n",
                              static_cast<unsigned>(static_cast<uint8_t>(c1)),
                              static_cast<unsigned>(static_cast<uint8_t>(c2)));
                *note = line;
            }
            break;
        }
        octets.push_back(static_cast<uint8_t>(hi << 4 | lo));
    }
    return octets;
}

} // namespace mobrel
