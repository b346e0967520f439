#pragma once
// Big-endian writer of the messages the test PBX builds.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pbxsim {

// Its members are compiled on their own (simout.cpp): GCC 12, inlining a range insert after
// single pushed bytes at -O3, warns falsely of writes past the buffer's end.
struct SimOut {
    std::vector<uint8_t> b;
    SimOut& u8(unsigned v);
    SimOut& u16(unsigned v);
    SimOut& u32(uint32_t v);
    SimOut& zeros(size_t n);
    SimOut& raw(const std::vector<uint8_t>& bytes);
    SimOut& text(const std::string& t);
    // A counted text: one length byte, then at most 255 characters.
    SimOut& counted(const std::string& t);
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
