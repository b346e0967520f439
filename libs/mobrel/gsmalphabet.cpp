/*
 * Converts text between 16-bit characters and GSM 7-bit codes, and moves those codes into and out
 * of packed octets. Sending goes through UcsToGsmSeptets and then PackSeptets, receiving through
 * UnpackSeptets and then GsmSeptetsToUcs; in between, each septet has a byte of its own. Both
 * directions share the same constant tables. The septet count has to travel with packed data,
 * because the octets do not tell it: seven septets take 49 bits and eight take 56, so both fill
 * seven octets.
 */
#include "mobrel/gsmalphabet.h"

#include <array>

namespace mobrel {

namespace gsmtable {

// The default alphabet, by GSM code. 0x1B is the escape to the extension table.
constexpr std::array<char16_t, 128> kDefault = {
    u'@',      u'\u00A3', u'$',      u'\u00A5', u'\u00E8', u'\u00E9', u'\u00F9', u'\u00EC',
    u'\u00F2', u'\u00C7', u'\n',     u'\u00D8', u'\u00F8', u'\r',     u'\u00C5', u'\u00E5',
    u'\u0394', u'_',      u'\u03A6', u'\u0393', u'\u039B', u'\u03A9', u'\u03A0', u'\u03A8',
    u'\u03A3', u'\u0398', u'\u039E', u' ',      u'\u00C6', u'\u00E6', u'\u00DF', u'\u00C9',
    u' ',      u'!',      u'"',      u'#',      u'\u00A4', u'%',      u'&',      u'\'',
    u'(',      u')',      u'*',      u'+',      u',',      u'-',      u'.',      u'/',
    u'0',      u'1',      u'2',      u'3',      u'4',      u'5',      u'6',      u'7',
    u'8',      u'9',      u':',      u';',      u'<',      u'=',      u'>',      u'?',
    u'\u00A1', u'A',      u'B',      u'C',      u'D',      u'E',      u'F',      u'G',
    u'H',      u'I',      u'J',      u'K',      u'L',      u'M',      u'N',      u'O',
    u'P',      u'Q',      u'R',      u'S',      u'T',      u'U',      u'V',      u'W',
    u'X',      u'Y',      u'Z',      u'\u00C4', u'\u00D6', u'\u00D1', u'\u00DC', u'\u00A7',
    u'\u00BF', u'a',      u'b',      u'c',      u'd',      u'e',      u'f',      u'g',
    u'h',      u'i',      u'j',      u'k',      u'l',      u'm',      u'n',      u'o',
    u'p',      u'q',      u'r',      u's',      u't',      u'u',      u'v',      u'w',
    u'x',      u'y',      u'z',      u'\u00E4', u'\u00F6', u'\u00F1', u'\u00FC', u'\u00E0',
};

// The code is the septet that follows the escape: [ is sent as 0x1B 0x3C, whereas 0x3C alone is <.
struct ExtensionEntry {
    uint8_t code;
    char16_t ch;
};

// The extension table's characters that the sender writes with the escape.
constexpr std::array<ExtensionEntry, 9> kExtensionSend = {{
    {0x14, u'^'},
    {0x28, u'{'},
    {0x29, u'}'},
    {0x2F, u'\\'},
    {0x3C, u'['},
    {0x3D, u'~'},
    {0x3E, u']'},
    {0x40, u'|'},
    {0x65, u'\u20AC'},
}};

// Decoding also knows the page break of the extension table.
constexpr ExtensionEntry kFormFeed = {0x0A, u'\f'};

int defaultCode(char16_t ch) {
    if (ch == u' ')
        return 0x20; // 0x1B's slot holds a space only as a placeholder
    // The index is the code, so @ gives 0. The escape's slot is passed over so that no character
    // can turn into a bare escape.
    for (size_t i = 0; i < kDefault.size(); ++i)
        if (kDefault[i] == ch && i != kGsmEscape)
            return static_cast<int>(i);
    return -1;
}

int extensionCode(char16_t ch) {
    for (const ExtensionEntry& e : kExtensionSend)
        if (e.ch == ch)
            return e.code;
    return -1;
}

} // namespace gsmtable

int UcsToGsmSeptets(std::vector<uint8_t>* out, const char16_t* text, size_t count) {
    // Collected apart from out, because a later character can still make the whole text fail.
    std::vector<uint8_t> septets;
    septets.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const char16_t ch = text[i];
        // Both tables are tried before the test on the character's value, so the euro sign
        // (U+20AC) gives 0x1B 0x65 instead of a failure. "a" followed by it returns 3.
        if (const int code = gsmtable::defaultCode(ch); code >= 0) {
            septets.push_back(static_cast<uint8_t>(code));
        } else if (const int ext = gsmtable::extensionCode(ch); ext >= 0) {
            septets.push_back(kGsmEscape);
            septets.push_back(static_cast<uint8_t>(ext));
        } else if (ch < 0x100) {
            // U+00E1 ends up here, and so does a form feed, which only the decoder knows.
            septets.push_back(0x20);
        } else {
            return -1;
        }
    }
    if (out)
        out->insert(out->end(), septets.begin(), septets.end());
    return static_cast<int>(septets.size());
}

bool IsGsmText(const char16_t* text, size_t count) {
    // Without an output vector the conversion only counts. Empty text counts 0 and so passes as
    // GSM.
    return UcsToGsmSeptets(nullptr, text, count) >= 0;
}

std::u16string GsmSeptetsToUcs(const uint8_t* septets, size_t count) {
    std::u16string text;
    text.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t code = septets[i] & 0x7F;
        if (code != kGsmEscape) {
            text.push_back(gsmtable::kDefault[code]);
            continue;
        }
        if (i + 1 >= count) {
            text.push_back(u' ');
            break;
        }
        // Advancing i here consumes the code after the escape. 0x1B 0x65 gives the euro sign, 0x1B
        // 0x41 gives A, and a second escape gives the space held in its slot.
        const uint8_t next = septets[++i] & 0x7F;
        char16_t ch = next == gsmtable::kFormFeed.code ? gsmtable::kFormFeed.ch : 0;
        for (const gsmtable::ExtensionEntry& e : gsmtable::kExtensionSend)
            if (e.code == next)
                ch = e.ch;
        text.push_back(ch ? ch : gsmtable::kDefault[next]);
    }
    return text;
}

std::vector<uint8_t> PackSeptets(const std::vector<uint8_t>& septets, int fillBits) {
    // fillBits must not be negative. After a six-octet header (48 bits) one fill bit puts the
    // first septet on bit 49, a multiple of seven.
    const size_t bits = septets.size() * 7 + static_cast<size_t>(fillBits);
    std::vector<uint8_t> packed((bits + 7) / 8, 0);
    size_t bit = static_cast<size_t>(fillBits);
    for (const uint8_t s : septets) {
        const unsigned value = s & 0x7Fu;
        // For 0x68 and 0x69, the first septet sits in octet 0. The second starts at bit 7: its
        // lowest bit makes octet 0 0xE8 and its other six bits make octet 1 0x34.
        const size_t byte = bit / 8;
        const unsigned shift = bit % 8;
        packed[byte] |= static_cast<uint8_t>(value << shift);
        // With a shift of 0 or 1 all seven bits fit in this octet, and the next one may not exist:
        // one septet after one fill bit packs into a single octet.
        if (shift > 1)
            packed[byte + 1] |= static_cast<uint8_t>(value >> (8 - shift));
        bit += 7;
    }
    return packed;
}

std::vector<uint8_t> UnpackSeptets(const uint8_t* data, size_t size, size_t count, int fillBits) {
    const size_t bits = count * 7 + static_cast<size_t>(fillBits);
    // This size test is what allows the loop to read data[byte + 1], which it touches only when a
    // septet spills into that octet.
    if (fillBits < 0 || (bits + 7) / 8 > size)
        return {};
    std::vector<uint8_t> septets;
    septets.reserve(count);
    size_t bit = static_cast<size_t>(fillBits);
    for (size_t i = 0; i < count; ++i) {
        const size_t byte = bit / 8;
        const unsigned shift = bit % 8;
        // The reverse of packing: from 0xE8 0x34 the second septet starts at bit 7, so 0xE8 >> 7
        // gives 1, 0x34 << 1 gives 0x68, and together they give 0x69. The mask below removes bits
        // of the following septet.
        unsigned value = data[byte] >> shift;
        if (shift > 1)
            value |= static_cast<unsigned>(data[byte + 1]) << (8 - shift);
        septets.push_back(static_cast<uint8_t>(value & 0x7F));
        bit += 7;
    }
    return septets;
}

} // namespace mobrel
