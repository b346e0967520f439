/*
 * Appends fields to a byte buffer, high byte first; each call returns the same object, so a
 * message is written as one chain.
 */
#include "simout.h"

#include <algorithm>

namespace pbxsim {

SimOut& SimOut::u8(unsigned v) {
    b.push_back(uint8_t(v));
    return *this;
}

SimOut& SimOut::u16(unsigned v) {
    return u8(v >> 8).u8(v);
}

SimOut& SimOut::u32(uint32_t v) {
    return u16(v >> 16).u16(v & 0xFFFF);
}

SimOut& SimOut::zeros(size_t n) {
    b.insert(b.end(), n, 0);
    return *this;
}

SimOut& SimOut::raw(const std::vector<uint8_t>& bytes) {
    b.insert(b.end(), bytes.begin(), bytes.end());
    return *this;
}

SimOut& SimOut::text(const std::string& t) {
    b.insert(b.end(), t.begin(), t.end());
    return *this;
}

SimOut& SimOut::counted(const std::string& t) {
    // Cut to 255 so that the length byte matches the characters that follow.
    const size_t n = std::min<size_t>(t.size(), 255);
    return u8(unsigned(n)).text(t.substr(0, n));
}

} // namespace pbxsim
