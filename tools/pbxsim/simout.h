#pragma once
// Big-endian writer of the messages the test PBX builds.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace pbxsim {

struct SimOut {
    std::vector<uint8_t> b;
    SimOut& u8(unsigned v) {
        b.push_back(uint8_t(v));
        return *this;
    }
    SimOut& u16(unsigned v) { return u8(v >> 8).u8(v); }
    SimOut& u32(uint32_t v) { return u16(v >> 16).u16(v & 0xFFFF); }
    SimOut& zeros(size_t n) {
        b.insert(b.end(), n, 0);
        return *this;
    }
    SimOut& raw(const std::vector<uint8_t>& bytes) {
        b.insert(b.end(), bytes.begin(), bytes.end());
        return *this;
    }
    SimOut& text(const std::string& t) {
        b.insert(b.end(), t.begin(), t.end());
        return *this;
    }
    // A counted text: one length byte, then at most 255 characters.
    SimOut& counted(const std::string& t) {
        const size_t n = std::min<size_t>(t.size(), 255);
        return u8(unsigned(n)).text(t.substr(0, n));
    }
};

// A message with a length word: the code, the length, the console id and the fields.
inline std::vector<uint8_t> LengthMessage(uint16_t code, const std::vector<uint8_t>& consoleId,
                                          const std::vector<uint8_t>& fields) {
    return SimOut{}
        .u16(code)
        .u16(unsigned(consoleId.size() + fields.size()))
        .raw(consoleId)
        .raw(fields)
        .b;
}

} // namespace pbxsim
