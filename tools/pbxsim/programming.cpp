/*
 * Keeps station names and flexible buttons in maps and turns each request packet into its answer
 * packets. Answer checks the minimum size, takes the lock and picks a routine by the request's
 * first word; that routine reads fields at fixed offsets, updates the maps and builds replies
 * through Message. An empty result means no reply. Tests set up and inspect the same state through
 * the public setters and getters, under the same lock.
 */
#include "programming.h"

#include "simout.h"

#include <algorithm>

namespace pbxsim {

namespace {

constexpr uint16_t kProgStnName = 0x490C;
constexpr uint16_t kProgZqFlex = 0x4921;
constexpr uint8_t kProgRead = 0;
constexpr uint8_t kProgWrite = 16;

uint16_t ProgWord(const Bytes& b, size_t at) {
    return uint16_t(b[at] << 8 | b[at + 1]);
}

uint32_t ProgDWord(const Bytes& b, size_t at) {
    return uint32_t(ProgWord(b, at)) << 16 | ProgWord(b, at + 2);
}

// The dial digits of a station number packed as the console packs them.
uint32_t ProgPack(const std::string& number) {
    uint32_t value = 0;
    for (char c : number) {
        // Zero is stored as 10 because an empty position is already 0: "105" packs to 0x1A5. Eight
        // digits fill the value; with more, the first ones are shifted out.
        const unsigned nibble = c == '0' ? 10 : c == '*' ? 11 : c == '#' ? 12 : unsigned(c - '0');
        value = value << 4 | (nibble & 0xF);
    }
    return value;
}

// The decimal value of packed digits (digits only), to walk a range of stations.
uint64_t ProgDecimal(uint32_t packed) {
    uint64_t value = 0;
    bool started = false;
    for (int shift = 28; shift >= 0; shift -= 4) {
        const unsigned nibble = (packed >> shift) & 0xF;
        if (nibble == 0 && !started)
            continue;
        started = true;
        value = value * 10 + (nibble == 10 ? 0 : nibble);
    }
    return value;
}

} // namespace

void ProgrammingPbx::SetAcceptNames(bool accept) {
    std::lock_guard guard(lock_);
    acceptNames_ = accept;
}

std::string ProgrammingPbx::Name(uint16_t port) const {
    std::lock_guard guard(lock_);
    const auto it = names_.find(port);
    return it == names_.end() ? std::string() : it->second;
}

void ProgrammingPbx::SetButton(const std::string& station, int button, const SimFlexButton& value) {
    std::lock_guard guard(lock_);
    // Buttons count from 1 to 48 and the caller must stay in that range. A station not seen before
    // gets a full set of default buttons here, whereas Button returns a default without adding the
    // station.
    buttons_[ProgPack(station)][size_t(button - 1)] = value;
}

SimFlexButton ProgrammingPbx::Button(const std::string& station, int button) const {
    std::lock_guard guard(lock_);
    const auto it = buttons_.find(ProgPack(station));
    return it == buttons_.end() ? SimFlexButton{} : it->second[size_t(button - 1)];
}

void ProgrammingPbx::SetWriteResult(uint16_t result) {
    std::lock_guard guard(lock_);
    writeResult_ = result;
}

// Echoes the request's code and console id. The length word counts the id and the fields but not
// the four bytes before them: a button write's 13 field bytes after a 4-byte id give 17. The
// request must already be known to hold the id, which Answer checks.
Bytes ProgrammingPbx::Message(const Bytes& request, const Bytes& fields) const {
    const Bytes id(request.begin() + 4, request.begin() + 4 + long(IdSize()));
    return SimOut{}
        .u16(ProgWord(request, 0))
        .u16(unsigned(id.size() + fields.size()))
        .raw(id)
        .raw(fields)
        .b;
}

std::vector<Bytes> ProgrammingPbx::Answer(const Bytes& request) {
    if (request.size() < 4 + IdSize())
        return {};
    const uint16_t code = ProgWord(request, 0);
    // Held until the answer is built; the routines called below rely on it and must not lock
    // again.
    std::lock_guard guard(lock_);
    if (code == kProgStnName)
        return AnswerName(request);
    if (code == kProgZqFlex && longId_)
        return AnswerFlex(request);
    return {};
}

std::vector<Bytes> ProgrammingPbx::AnswerName(const Bytes& request) {
    // Code, length, id, two bytes, the port; then the field (counted on the long-id systems).
    const size_t at = 4 + IdSize();
    if (request.size() < at + 4 || request[at + 1] != kProgWrite || !acceptNames_)
        return {};
    const uint16_t port = ProgWord(request, at + 2);
    size_t from = at + 4;
    size_t end = request.size();
    if (longId_) {
        if (from >= end)
            return {};
        // The count byte is held to the packet's end. With long ids it sits at offset 12, so a
        // count of 5 puts the name at 13 to 17. With short ids the name is all the rest of the
        // packet.
        end = std::min(end, from + 1 + request[from]);
        ++from;
    }
    std::string name(request.begin() + long(from), request.begin() + long(end));
    // The name ends at its first zero byte, so padding is neither stored nor reported back.
    name.erase(std::find(name.begin(), name.end(), '\0'), name.end());
    names_[port] = name;
    SimOut fields;
    fields.u8(0).u8(0).u16(port);
    if (longId_)
        fields.counted(name);
    else
        fields.text(name);
    return {Message(request, fields.b)};
}

std::vector<Bytes> ProgrammingPbx::AnswerFlex(const Bytes& request) {
    // Code, length, the 4-byte id, the operation, the button, the range's first and last.
    if (request.size() < 19)
        return {};
    const uint8_t op = request[8];
    const uint16_t number = ProgWord(request, 9);
    const uint32_t first = ProgDWord(request, 11);
    const uint32_t last = ProgDWord(request, 15);
    if (op == kProgRead) {
        // Only the range's first station is read; the last is just echoed. An unknown station is
        // created here with defaults, so the answer still has 48 messages.
        const Buttons& buttons = buttons_[first];
        std::vector<Bytes> out;
        for (size_t i = 0; i < buttons.size(); ++i) {
            const SimFlexButton& b = buttons[i];
            out.push_back(Message(request, SimOut{}
                                               .u8(kProgRead)
                                               .u16(unsigned(i + 1))
                                               .u32(first)
                                               .u32(last)
                                               .u8(b.type)
                                               .u8(b.ring)
                                               .u8(b.access)
                                               .counted(b.value)
                                               .b));
        }
        return out;
    }
    // A write needs four more bytes than a read: type, ring, access and the value's length. The
    // button number is checked here because it indexes the array below.
    if (op != kProgWrite || request.size() < 23 || number < 1 || number > 48)
        return {};
    const size_t length = request[22];
    if (request.size() < 23 + length)
        return {};
    SimFlexButton b;
    b.type = request[19];
    b.ring = request[20];
    b.access = request[21];
    b.value.assign(request.begin() + 23, request.begin() + long(23 + length));
    // With any other result nothing is stored, but the answer still goes out and carries that
    // result.
    if (writeResult_ == 0) {
        // Every station of the range, by its number (a range of at most 1000 numbers).
        const uint64_t from = ProgDecimal(first);
        const uint64_t to = ProgDecimal(last);
        // Counts in decimal and packs each number again, because packed values do not count up in
        // order: 109 is 0x1A9, and one more would be 0x1AA, which is 100. A range whose last is
        // below its first programs nothing.
        for (uint64_t n = from; n <= to && n < from + 1000; ++n)
            buttons_[ProgPack(std::to_string(n))][number - 1] = b;
    }
    return {Message(request,
                    SimOut{}.u8(kProgWrite).u16(number).u32(first).u32(last).u16(writeResult_).b)};
}

} // namespace pbxsim
