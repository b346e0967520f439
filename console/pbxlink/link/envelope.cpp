/*
 * Builds outgoing envelopes and the registration record, and takes received envelopes apart.
 * HandleReceivedEnvelope checks the marks, then routes by type: option lists go through
 * ParseOptionList to OnIdMode, frame bytes go straight to FeedBytes. No state is kept between
 * calls. Byte order is mixed: the record's ports and mapped address go low byte first, while the
 * console number and the received values are high byte first.
 */
#include "pbxlink/link/envelope.h"

namespace envelopefmt {

// The offset of the first tag-127 item with `subTag` whose item holds at least `need` bytes, or
// -1. One-byte items (bit 7 set) are skipped by one byte, others by their length plus 2.
long FindOption(const uint8_t* list, size_t length, uint8_t subTag, size_t need) {
    size_t i = 0;
    while (i < length) {
        const uint8_t tag = list[i];
        if (tag & 0x80) {
            ++i;
            continue;
        }
        if (i + 1 >= length)
            return -1;
        const size_t itemLength = size_t(list[i + 1]) + 2;
        // `need` counts from the tag byte. The first item with a matching sub-tag decides: if it
        // is too short, the search ends without trying later ones.
        if (tag == 127 && i + 2 < length && list[i + 2] == subTag)
            return need <= itemLength && need <= length - i ? long(i) : -1;
        // At least 2 even for a zero length byte, so the loop always advances.
        i += itemLength;
    }
    return -1;
}

void PutLe16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v & 0xFF));
    out.push_back(uint8_t(v >> 8));
}

void PutLe32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(uint8_t(v >> shift));
}

} // namespace envelopefmt

void BuildEnvelope(uint8_t type, bool nat, const uint8_t* data, size_t length,
                   std::vector<uint8_t>& out) {
    // Bytes beyond the limit are dropped, so a caller with more data must split it first.
    if (length > kEnvelopeChunk)
        length = kEnvelopeChunk;
    out.assign({kEnvelopeMark, kEnvelopeMark, kEnvelopeMark, kEnvelopeMark, uint8_t(nat ? 1 : 0), 1,
                type, 0, uint8_t(length & 0xFF)});
    if (length > 0)
        out.insert(out.end(), data, data + length);
}

IdMode ParseOptionList(const uint8_t* list, size_t length) {
    using envelopefmt::FindOption;
    const long flag = FindOption(list, length, 82, 5);
    // Offset 4 is the value after tag, length, sub-tag and one more byte: 127, 3, 82, 1, 1
    // switches the mode on.
    if (flag < 0 || list[flag + 4] != 1)
        return {};
    IdMode mode{1, 0};
    const long id = FindOption(list, length, 83, 6);
    // Bytes 0x12, 0x34 give 0x1234; without this item the identifier stays 0.
    if (id >= 0)
        mode.id = uint16_t(list[id + 4] << 8 | list[id + 5]);
    return mode;
}

void HandleReceivedEnvelope(const uint8_t* data, size_t length, IEnvelopeReceiver& receiver) {
    if (!data || length < kEnvelopeHeader)
        return;
    for (int i = 0; i < 4; ++i)
        if (data[i] != kEnvelopeMark)
            return;
    const uint8_t type = data[6];
    if (type == kEnvelopeOptions) {
        size_t listLength = size_t(data[7]) << 8 | data[8];
        // Keeps the parser inside the received bytes when the header claims more. The subtraction
        // cannot wrap, as shorter messages were turned away above.
        if (listLength > length - kEnvelopeHeader)
            listLength = length - kEnvelopeHeader;
        const IdMode mode = ParseOptionList(data + kEnvelopeHeader, listLength);
        receiver.OnIdMode(mode.eightDigit, mode.id);
    } else if (type == kEnvelopeFrame && length > kEnvelopeHeader) {
        // The amount comes from the received size, not from the header's length byte.
        receiver.FeedBytes(data + kEnvelopeHeader, length - kEnvelopeHeader);
    }
}

std::vector<uint8_t> BuildRegistrationRecord(const RegistrationInputs& in) {
    using namespace envelopefmt;
    std::vector<uint8_t> r;
    r.reserve(43);
    r.insert(r.end(), {1, 6});
    r.insert(r.end(), in.mac.begin(), in.mac.end());
    r.insert(r.end(), {2, 4});
    r.insert(r.end(), in.localAddress.begin(), in.localAddress.end());
    r.insert(r.end(), {0x17, 2});
    PutLe16(r, in.signallingPort);
    r.insert(r.end(), {0x4C, 4});
    PutLe32(r, in.mappedAddress);
    r.insert(r.end(), {0x4D, 2});
    PutLe16(r, in.mappedPort);
    r.insert(r.end(), {9, 1, uint8_t(in.natFlag == 1 ? 1 : 0)});
    const bool longNumber = in.family == 2 || in.eightDigitUse == 1;
    r.push_back(0x48);
    if (longNumber) {
        r.push_back(4);
        // High byte first, unlike PutLe32: 0x12345678 goes out as 12 34 56 78. The two-byte form
        // below keeps only the low 16 bits.
        for (int shift = 24; shift >= 0; shift -= 8)
            r.push_back(uint8_t(in.consoleNumber >> shift));
    } else {
        r.push_back(2);
        r.push_back(uint8_t(in.consoleNumber >> 8));
        r.push_back(uint8_t(in.consoleNumber));
    }
    // Sent for family 1 even when the use is 0, in the same layout ParseOptionList reads.
    if (in.family == 1)
        r.insert(r.end(), {127, 3, 82, 1, uint8_t(in.eightDigitUse)});
    r.push_back(0);
    return r;
}
