#pragma once
// The SMS-SUBMIT encoder: a destination and text items become at most 16 segments, each laid out
// as one PDU (with a concatenation header when there are several) and written to a file.

#include <QString>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace mobrel {

inline constexpr uint8_t kCodingGsm7 = 0;
inline constexpr uint8_t kCodingUcs2 = 8;
inline constexpr int kMaxEncoderSegments = 16;
inline constexpr int kMaxTextItems = 128;

// A number as a semi-octet address: digit count (for a service centre the count of octets that
// follow), type of address and the swapped digits with an F filler.
struct SemiOctetAddress {
    uint8_t length = 0;
    uint8_t type = 0x81;
    std::vector<uint8_t> octets;
};
// A leading "+" selects the international type (0x91), else 0x81; other non-digits are
// skipped, and at most 20 digits are taken (the room of the address field).
SemiOctetAddress EncodeSemiOctetAddress(const QString& number, bool serviceCentre = false);

// The concatenation element (identifier 0, length 3, 8-bit reference).
struct CConcatIE {
    uint8_t reference = 0;
    uint8_t total = 0;
    uint8_t sequence = 0;
};

// One text item. The text-format element is only carried when an item's format differs from
// the item before it; every item gets the same format, so the element never occurs.
struct CTextIE {
    std::u16string text;
    int format = 3;
    int style = 0;
};

// One segment's user data (up to 140 octets).
struct CUserData {
    bool hasConcat = false;
    CConcatIE concat;
    std::vector<uint8_t> data; // text octets (7-bit: the septets, packed when written)
    int dataSeptets = 0;       // 7-bit only
    uint8_t coding = kCodingUcs2;
    // Header octets including the header-length octet; 0 without a header.
    int HeaderOctets() const { return hasConcat ? 6 : 0; }
};

class CSmsPdu {
public:
    CSmsPdu();

    void SetFirstOctet(uint8_t firstOctet) { firstOctet_ = firstOctet; }
    uint8_t FirstOctet() const { return firstOctet_; }
    void SetDestination(const QString& number);
    void SetServiceCentre(const QString& number);
    void SetValidityPeriod(uint8_t value);
    void SetConcatReference(int reference) { concatReference_ = static_cast<uint8_t>(reference); }
    void SetCoding(uint8_t coding) { coding_ = coding; }
    uint8_t Coding() const { return coding_; }
    bool AddText(const std::u16string& text, int format, int style);

    // Splits the items into segments; the result is the number of segments the text needs,
    // of which at most 16 are held.
    int Segment();
    int SegmentCount() const { return neededSegments_; }
    // The PDU of segment i (0-based) of the last split; empty beyond the held segments.
    std::vector<uint8_t> SegmentPdu(int i) const;
    // Splits, then writes each PDU to the file base + number (from 1). Fails, writing nothing,
    // when the text needs more segments than are held, or when a file cannot be written.
    bool WriteSegmentFiles(const QString& base);

private:
    void SplitGsm(const std::vector<uint8_t>& septets);
    void SplitUcs2(const std::vector<uint8_t>& octets);
    void AddSegment(CUserData&& ud);

    uint8_t firstOctet_ = 0x11;
    SemiOctetAddress destination_;
    uint8_t protocolId_ = 0;
    uint8_t coding_ = kCodingUcs2;
    uint8_t messageReference_ = 0;
    uint8_t validityPeriod_ = 167;
    std::vector<CTextIE> items_;
    std::vector<CUserData> segments_;
    int neededSegments_ = 0;
    uint8_t concatReference_ = 0;
    SemiOctetAddress serviceCentre_{0, 0x81, {}};
};

} // namespace mobrel
