/*
 * Builds SMS-SUBMIT PDUs in two stages. Segment joins the collected text items, settles the coding
 * and cuts the text into segments. SegmentPdu then lays out one held segment together with the
 * addresses and settings shared by the whole message. Segment must run after the last change to
 * text or coding, because SegmentPdu reads only its stored result. Segment also adjusts the first
 * octet and may switch the coding to UCS2, and both changes stay in the object afterwards.
 */
#include "mobrel/smspdu.h"

#include "mobrel/gsmalphabet.h"

#include <QFile>

#include <algorithm>

namespace mobrel {

namespace pduenc {

constexpr int kUserDataOctets = 140;
// Room for text in a segment that carries the concatenation header: 140 octets less the
// header-length octet and the 5 octets of the element.
constexpr int kRoomWithHeader = kUserDataOctets - 6;
// The header of a segmented message takes 7 septets (48 bits and one fill bit).
constexpr int kHeaderSeptets = 7;
constexpr int kGsmSeptetsWithHeader = kRoomWithHeader * 8 / 7; // 153
constexpr int kUdhIndicator = 0x40;
constexpr int kMaxAddressDigits = 20;

// Tests the upper octet of a UTF-16 unit: 0xD800 to 0xDBFF is the first half of a surrogate pair.
bool isHighSurrogate(uint8_t hi) {
    return hi >= 0xD8 && hi <= 0xDB;
}

} // namespace pduenc

SemiOctetAddress EncodeSemiOctetAddress(const QString& number, bool serviceCentre) {
    SemiOctetAddress a;
    qsizetype start = 0;
    if (number.startsWith(u'+')) {
        a.type = 0x91;
        start = 1;
    }
    std::vector<uint8_t> digits;
    for (qsizetype i = start; i < number.size() && digits.size() < pduenc::kMaxAddressDigits; ++i) {
        const QChar c = number.at(i);
        if (c >= u'0' && c <= u'9')
            digits.push_back(static_cast<uint8_t>(c.unicode() - u'0'));
    }
    // The first digit of each pair goes into the low half of the octet: 12345 becomes 0x21, 0x43,
    // 0xF5, with F filling the place of the missing sixth digit.
    for (size_t i = 0; i < digits.size(); i += 2) {
        const uint8_t high = i + 1 < digits.size() ? digits[i + 1] : 0x0F;
        a.octets.push_back(static_cast<uint8_t>(high << 4 | digits[i]));
    }
    // For 12345 the length is 5 digits as a destination, but 4 as a service centre: the type octet
    // plus three digit octets. A service centre without digits gets 0, on which SegmentPdu leaves
    // out its type and digits.
    a.length = static_cast<uint8_t>(digits.size());
    if (serviceCentre)
        a.length = digits.empty() ? 0 : static_cast<uint8_t>(1 + a.octets.size());
    return a;
}

CSmsPdu::CSmsPdu() = default;

void CSmsPdu::SetDestination(const QString& number) {
    destination_ = EncodeSemiOctetAddress(number);
}

void CSmsPdu::SetServiceCentre(const QString& number) {
    serviceCentre_ = EncodeSemiOctetAddress(number, true);
}

void CSmsPdu::SetValidityPeriod(uint8_t value) {
    if ((firstOctet_ & 0x03) != 0x01) // SMS-SUBMIT only
        return;
    validityPeriod_ = value;
    // The bits under 0x18 tell SegmentPdu whether to write the period at all. With the default
    // 0x11, a value of 0 turns the first octet into 0x01 and the field disappears. A later
    // SetFirstOctet replaces this choice.
    firstOctet_ = static_cast<uint8_t>((firstOctet_ & ~0x18) | (value ? 0x10 : 0x00));
}

bool CSmsPdu::AddText(const std::u16string& text, int format, int style) {
    if (items_.size() >= static_cast<size_t>(kMaxTextItems))
        return false;
    items_.push_back({text, format, style});
    return true;
}

// Counts every segment but keeps only the first 16, so a text that is too long still gets its true
// count. The split loops also take the next sequence number from this counter.
void CSmsPdu::AddSegment(CUserData&& ud) {
    ++neededSegments_;
    if (segments_.size() < static_cast<size_t>(kMaxEncoderSegments))
        segments_.push_back(std::move(ud));
}

int CSmsPdu::Segment() {
    segments_.clear();
    neededSegments_ = 0;
    std::u16string text;
    for (const CTextIE& item : items_)
        text += item.text;
    // The coding chosen last holds for the whole message; a text that cannot go as GSM
    // goes as UCS2 rather than not at all.
    std::vector<uint8_t> septets;
    // A negative result means the text has no GSM form; the septets are then ignored and the text
    // is encoded again from its UTF-16 units.
    if (coding_ == kCodingGsm7 && UcsToGsmSeptets(&septets, text.data(), text.size()) < 0)
        coding_ = kCodingUcs2;
    if (coding_ == kCodingGsm7) {
        SplitGsm(septets);
    } else {
        std::vector<uint8_t> octets;
        octets.reserve(text.size() * 2);
        for (const char16_t ch : text) {
            // High octet first, as UCS2 is sent; SplitUcs2 relies on this order when it looks for
            // surrogates.
            octets.push_back(static_cast<uint8_t>(ch >> 8));
            octets.push_back(static_cast<uint8_t>(ch & 0xFF));
        }
        SplitUcs2(octets);
    }

    // Empty text also arrives here, since both split methods make one segment even from nothing.
    if (neededSegments_ == 1) {
        // One segment: no concatenation element, and with it the header goes.
        firstOctet_ = static_cast<uint8_t>(firstOctet_ & ~pduenc::kUdhIndicator);
    } else {
        // The total can be filled in only now, because the number of segments is known once the
        // split has ended.
        firstOctet_ = static_cast<uint8_t>((firstOctet_ | pduenc::kUdhIndicator) & ~0x04);
        for (CUserData& ud : segments_) {
            ud.concat.reference = concatReference_;
            ud.concat.total = static_cast<uint8_t>(neededSegments_);
        }
    }
    return neededSegments_;
}

void CSmsPdu::SplitGsm(const std::vector<uint8_t>& septets) {
    const size_t total = septets.size();
    // The first segment's room grows by up to 6 octets when the whole text then fits, that
    // is when it fits the 140 octets without a header (160 septets).
    if ((total * 7 + 7) / 8 <= static_cast<size_t>(pduenc::kUserDataOctets)) {
        // 160 septets need (1120 + 7) / 8 = 140 octets and stay whole; 161 need 141 and are split
        // into 153 and 8.
        CUserData ud;
        ud.coding = kCodingGsm7;
        ud.data = septets;
        ud.dataSeptets = static_cast<int>(total);
        AddSegment(std::move(ud));
        return;
    }
    size_t pos = 0;
    while (pos < total) {
        // When more text follows, take is 153 here, so giving up a trailing escape leaves 152 and
        // the loop still advances. The escape then opens the next segment.
        size_t take = std::min<size_t>(pduenc::kGsmSeptetsWithHeader, total - pos);
        // An escape and the character it announces stay in one segment.
        if (pos + take < total && septets[pos + take - 1] == kGsmEscape)
            --take;
        CUserData ud;
        ud.coding = kCodingGsm7;
        ud.hasConcat = true;
        ud.concat.sequence = static_cast<uint8_t>(neededSegments_ + 1);
        // Segments past the held 16 get no text, as AddSegment only counts them and drops the
        // rest.
        if (segments_.size() < static_cast<size_t>(kMaxEncoderSegments)) {
            ud.data.assign(septets.begin() + static_cast<std::ptrdiff_t>(pos),
                           septets.begin() + static_cast<std::ptrdiff_t>(pos + take));
            ud.dataSeptets = static_cast<int>(take);
        }
        AddSegment(std::move(ud));
        pos += take;
    }
}

void CSmsPdu::SplitUcs2(const std::vector<uint8_t>& octets) {
    const size_t total = octets.size();
    if (total <= static_cast<size_t>(pduenc::kUserDataOctets)) {
        CUserData ud;
        ud.coding = kCodingUcs2;
        ud.data = octets;
        AddSegment(std::move(ud));
        return;
    }
    size_t pos = 0;
    while (pos < total) {
        // 134 octets are 67 UTF-16 units, so 71 units (142 octets) split into 134 and 8. Both pos
        // and take stay even, so a cut falls between units and the octet tested below is the high
        // one of the last unit.
        size_t take = std::min<size_t>(pduenc::kRoomWithHeader, total - pos);
        // A surrogate pair is one character: its halves stay together.
        if (pos + take < total && take >= 2 && pduenc::isHighSurrogate(octets[pos + take - 2]))
            take -= 2;
        CUserData ud;
        ud.coding = kCodingUcs2;
        ud.hasConcat = true;
        ud.concat.sequence = static_cast<uint8_t>(neededSegments_ + 1);
        if (segments_.size() < static_cast<size_t>(kMaxEncoderSegments))
            ud.data.assign(octets.begin() + static_cast<std::ptrdiff_t>(pos),
                           octets.begin() + static_cast<std::ptrdiff_t>(pos + take));
        AddSegment(std::move(ud));
        pos += take;
    }
}

// The order of the pushes is the PDU's layout, and each length or format octet must agree with
// what follows it.
std::vector<uint8_t> CSmsPdu::SegmentPdu(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= segments_.size())
        return {};
    const CUserData& ud = segments_[static_cast<size_t>(i)];
    std::vector<uint8_t> pdu;
    pdu.push_back(serviceCentre_.length);
    if (serviceCentre_.length) {
        pdu.push_back(serviceCentre_.type);
        pdu.insert(pdu.end(), serviceCentre_.octets.begin(), serviceCentre_.octets.end());
    }
    pdu.push_back(firstOctet_);
    pdu.push_back(messageReference_);
    pdu.push_back(destination_.length);
    pdu.push_back(destination_.type);
    pdu.insert(pdu.end(), destination_.octets.begin(), destination_.octets.end());
    pdu.push_back(protocolId_);
    pdu.push_back(ud.coding);
    // The field's size has to follow the format bits, or a reader would take the user data length
    // from the wrong place: no octet for 0, one for 0x10, seven for the other two.
    const int vpFormat = firstOctet_ & 0x18;
    if (vpFormat == 0x10) {
        pdu.push_back(validityPeriod_);
    } else if (vpFormat != 0) {
        pdu.push_back(validityPeriod_);
        pdu.insert(pdu.end(), 6, 0);
    }

    std::vector<uint8_t> header;
    if (ud.hasConcat)
        header = {0x05, 0x00, 0x03, ud.concat.reference, ud.concat.total, ud.concat.sequence};
    if (ud.coding == kCodingGsm7) {
        // The length counts septets here, header included: a full segment gives 7 + 153 = 160,
        // although it fills 6 + 134 = 140 octets.
        const int headerSeptets = ud.hasConcat ? pduenc::kHeaderSeptets : 0;
        pdu.push_back(static_cast<uint8_t>(headerSeptets + ud.dataSeptets));
        pdu.insert(pdu.end(), header.begin(), header.end());
        // Behind a header the text starts one bit late, so that 48 header bits and the fill bit
        // make exactly the seven septets counted above.
        const std::vector<uint8_t> packed = PackSeptets(ud.data, ud.hasConcat ? 1 : 0);
        pdu.insert(pdu.end(), packed.begin(), packed.end());
    } else {
        // For UCS2 the length counts octets: a full segment with a header gives 6 + 134 = 140.
        pdu.push_back(static_cast<uint8_t>(header.size() + ud.data.size()));
        pdu.insert(pdu.end(), header.begin(), header.end());
        pdu.insert(pdu.end(), ud.data.begin(), ud.data.end());
    }
    return pdu;
}

bool CSmsPdu::WriteSegmentFiles(const QString& base) {
    const int n = Segment();
    // Checked before a file is opened, since SegmentPdu has nothing to give for segments past the
    // held ones.
    if (n > kMaxEncoderSegments)
        return false;
    for (int i = 0; i < n; ++i) {
        QFile file(base + QString::number(i + 1));
        const std::vector<uint8_t> pdu = SegmentPdu(i);
        const bool written =
            file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
            file.write(reinterpret_cast<const char*>(pdu.data()),
                       static_cast<qint64>(pdu.size())) == static_cast<qint64>(pdu.size());
        file.close();
        if (!written) {
            // Removes the failed file and those before it, so that no part of a message stays
            // behind.
            for (int j = 0; j <= i; ++j)
                QFile::remove(base + QString::number(j + 1));
            return false;
        }
    }
    return true;
}

} // namespace mobrel
