/*
 * Keeps one table of 48 buttons and answers the console's read and write requests on it. Answer()
 * parses a packet, reads or changes the table and builds its replies with Report(), while the
 * setters and getters let another thread prepare and inspect the same state. The mutex is not
 * recursive: each public method takes it once, and Report(), which uses no member, runs under
 * Answer()'s lock.
 */
#include "flexbuttons.h"

#include "simout.h"

namespace pbxsim {

// Buttons count from 1; a number outside 1 to 48 changes nothing.
void FlexButtonPbx::SetButton(int button, const FlexButton& value) {
    std::lock_guard guard(lock_);
    if (button >= 1 && button <= flex::kButtons)
        buttons_[size_t(button - 1)] = value;
}

FlexButton FlexButtonPbx::Button(int button) const {
    std::lock_guard guard(lock_);
    return button >= 1 && button <= flex::kButtons ? buttons_[size_t(button - 1)] : FlexButton{};
}

std::vector<FlexWrite> FlexButtonPbx::Writes() const {
    std::lock_guard guard(lock_);
    return writes_;
}

int FlexButtonPbx::Reads() const {
    std::lock_guard guard(lock_);
    return reads_;
}

void FlexButtonPbx::SetWriteResult(uint16_t result) {
    std::lock_guard guard(lock_);
    writeResult_ = result;
}

Bytes FlexButtonPbx::Report(const Bytes& id, uint8_t button, uint8_t kind, uint16_t type,
                            const Bytes& data) const {
    // Code, length (from the identifier on), identifier, button, kind, eight bytes nobody
    // reads, type, data.
    SimOut fields;
    // With a two-byte identifier and two data bytes these fields take 14 bytes, so the length word
    // becomes 16.
    fields.u8(button).u8(kind).zeros(8).u16(type).raw(data);
    SimOut m;
    m.u16(flex::FLEXBTN_PGM).u16(unsigned(id.size() + fields.b.size())).raw(id).raw(fields.b);
    return m.b;
}

std::vector<Bytes> FlexButtonPbx::Answer(const Bytes& packet) {
    if (packet.size() < 4 || packet[0] != 0x49 || packet[1] != 0x0B)
        return {};
    std::lock_guard guard(lock_);
    const size_t idSize = longId_ ? 4 : 2;
    const size_t stationSize = fourByteStations_ || longId_ ? 4 : 2;
    // Code, length, identifier, button, operation, from, to (then, for a write, type and data).
    const size_t at = 4 + idSize;
    // In the short layout `at` is 6 and 12 bytes are needed; with a four-byte identifier it is 8
    // and 18 are needed.
    if (packet.size() < at + 2 + 2 * stationSize)
        return {};
    const Bytes id(packet.begin() + 4, packet.begin() + long(at));
    const uint8_t button = packet[at];
    const uint8_t op = packet[at + 1];
    // A read returns the whole table, whatever button and stations the request names.
    if (op == flex::kRead) {
        ++reads_;
        std::vector<Bytes> reports;
        for (int b = 1; b <= flex::kButtons; ++b) {
            const FlexButton& v = buttons_[size_t(b - 1)];
            reports.push_back(Report(id, uint8_t(b), 0, v.type, v.data));
        }
        return reports;
    }
    if (op != flex::kWrite)
        return {};
    const size_t typeAt = at + 2 + 2 * stationSize;
    if (packet.size() < typeAt + 2)
        return {};
    FlexWrite w;
    w.button = button;
    w.from.assign(packet.begin() + long(at + 2), packet.begin() + long(at + 2 + stationSize));
    w.to.assign(packet.begin() + long(at + 2 + stationSize), packet.begin() + long(typeAt));
    w.type = uint16_t(packet[typeAt] << 8 | packet[typeAt + 1]);
    w.data.assign(packet.begin() + long(typeAt + 2), packet.end());
    // Recorded before the result is looked at, so Writes() also shows a write that is answered
    // with a failure or names a button outside the table.
    writes_.push_back(w);
    if (writeResult_ == 0 && button >= 1 && button <= flex::kButtons)
        buttons_[size_t(button - 1)] = FlexButton{w.type, w.data};
    return {Report(id, button, flex::kWrite, w.type, SimOut().u16(writeResult_).b)};
}

} // namespace pbxsim
