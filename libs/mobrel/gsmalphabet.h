#pragma once
// The GSM 7-bit default alphabet with its extension table, and the packing of septets into
// octets (first septet in the lowest bits).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mobrel {

inline constexpr uint8_t kGsmEscape = 0x1B;

// Converts UCS-2 text into GSM septets: a character of the default table gives its code, one of
// the extension table the escape and its code. A character below U+0100 without a GSM form
// becomes a space; any other such character makes the text not GSM: the result is -1 and out
// is left as it was. Otherwise the result is the septet count (appended to out when given).
int UcsToGsmSeptets(std::vector<uint8_t>* out, const char16_t* text, size_t count);
bool IsGsmText(const char16_t* text, size_t count);

// Septets back to UCS-2; an escape followed by a code outside the extension table gives the
// default table's character for that code, a trailing escape a space.
std::u16string GsmSeptetsToUcs(const uint8_t* septets, size_t count);

// Packs septets after fillBits zero bits (the fill bits after a user-data header).
std::vector<uint8_t> PackSeptets(const std::vector<uint8_t>& septets, int fillBits = 0);
// Unpacks count septets that start fillBits into data; data must hold them
// (((count * 7 + fillBits) + 7) / 8 octets), else the result is empty.
std::vector<uint8_t> UnpackSeptets(const uint8_t* data, size_t size, size_t count,
                                   int fillBits = 0);

} // namespace mobrel
