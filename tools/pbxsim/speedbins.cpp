/*
 * Plays the PBX side of a speed-bin transfer: the console's packets are decoded, applied to a map
 * of bins and answered in one step under the lock. Tests steer it through setters that take the
 * same lock, and read back the bins and the end and cancel counts. The transfer flag is only
 * reported: reads and writes are answered whether or not a start was granted.
 */
#include "speedbins.h"

#include "simout.h"

namespace pbxsim {

namespace speedbins_detail {

constexpr char kKeyChars[] = "1234567890*#PSF"; // key codes 1 to 15

// Zero means no key, so it can serve as filler in a packed byte; the digit '0' has code 10 and
// stays distinct from it.
int KeyCode(char c) {
    for (int i = 0; i < 15; ++i)
        if (kKeyChars[i] == c)
            return i + 1;
    return 0;
}

char KeyChar(int code) {
    return code >= 1 && code <= 15 ? kKeyChars[code - 1] : '.';
}

// Gives 0 when the word does not fit, so a caller may read a field before it has checked the
// length.
uint16_t Word(const Bytes& b, size_t at) {
    return at + 1 < b.size() ? uint16_t(b[at] << 8 | b[at + 1]) : 0;
}

} // namespace speedbins_detail

using namespace speedbins_detail;

void SpeedBinPbx::SetBin(uint16_t number, const SpeedBin& bin) {
    std::lock_guard guard(lock_);
    bins_[number] = bin;
}

std::optional<SpeedBin> SpeedBinPbx::Bin(uint16_t number) const {
    std::lock_guard guard(lock_);
    const auto it = bins_.find(number);
    if (it == bins_.end())
        return std::nullopt;
    return it->second;
}

void SpeedBinPbx::SetRefuseStart(bool refuse) {
    std::lock_guard guard(lock_);
    refuse_ = refuse;
}

void SpeedBinPbx::SetSilent(bool silent) {
    std::lock_guard guard(lock_);
    silent_ = silent;
}

void SpeedBinPbx::SetSilentAfter(int bins) {
    std::lock_guard guard(lock_);
    silentAfter_ = bins;
}

bool SpeedBinPbx::InTransfer() const {
    std::lock_guard guard(lock_);
    return inTransfer_;
}

int SpeedBinPbx::Ends() const {
    std::lock_guard guard(lock_);
    return ends_;
}

int SpeedBinPbx::Cancels() const {
    std::lock_guard guard(lock_);
    return cancels_;
}

Bytes SpeedBinPbx::Reply(uint16_t code, const Bytes& id, const Bytes& fields,
                         bool withLength) const {
    SimOut m;
    m.u16(code);
    // The length counts identifier and fields, not the code or the length word: a 2-byte
    // identifier with 5 field bytes gives 7.
    if (withLength)
        m.u16(unsigned(id.size() + fields.size()));
    return m.raw(id).raw(fields).b;
}

Bytes SpeedBinPbx::BinMessage(const Bytes& id, uint16_t number, const SpeedBin& bin) const {
    SimOut f;
    f.u16(number).u8(bin.coType).u16(bin.coNumber);
    // Two keys share a byte, the first in the high half; an odd count leaves the last low half 0.
    // "12*" becomes 0x12, 0xB0.
    for (size_t i = 0; i < bin.digits.size(); i += 2) {
        const int high = KeyCode(bin.digits[i]);
        const int low = i + 1 < bin.digits.size() ? KeyCode(bin.digits[i + 1]) : 0;
        f.u8(unsigned(high << 4 | low));
    }
    f.u8(0).text(bin.name);
    return Reply(speed::SPDBIN, id, f.b, true);
}

std::vector<Bytes> SpeedBinPbx::Answer(const Bytes& packet) {
    if (packet.size() < 4 || packet[0] != 0x4A)
        return {};
    std::lock_guard guard(lock_);
    if (silent_)
        return {};
    const uint16_t code = Word(packet, 0);
    // The code, a length word (the write request only), the console identifier, the fields.
    const size_t idSize = longId_ ? 4 : 2;
    const size_t idAt = code == speed::SPDBIN_WRITE_REQ ? 4 : 2;
    if (packet.size() < idAt + idSize)
        return {};
    const Bytes id(packet.begin() + long(idAt), packet.begin() + long(idAt + idSize));
    const size_t at = idAt + idSize;
    if (code == speed::SPDBIN_REQ || code == speed::SPDBIN_WRITE_REQ) {
        // Only bin reads and writes use up the count. With 2 set, two are answered and the third
        // switches the silence on for every packet; a negative count skips both branches.
        if (silentAfter_ == 0) {
            silent_ = true;
            return {};
        }
        if (silentAfter_ > 0)
            --silentAfter_;
    }
    switch (code) {
    case speed::UPDOWN_START:
        if (refuse_)
            return {Reply(speed::ACCESS_NAK, id, {0, 0}, false)}; // two bytes nobody reads
        inTransfer_ = true;
        return {Reply(speed::UPDOWN_START, id, {1}, false)};
    case speed::SPDBIN_REQ: {
        const uint16_t number = Word(packet, at);
        const auto it = bins_.find(number);
        // A bin without digits and name reads as empty even when its line fields are set, though
        // Bin() still returns it.
        if (it == bins_.end() || (it->second.digits.empty() && it->second.name.empty()))
            return {Reply(speed::SPDBIN_EMPTY, id, SimOut().u16(number).b, false)};
        return {BinMessage(id, number, it->second)};
    }
    case speed::SPDBIN_WRITE_REQ: {
        SpeedBin bin;
        const uint16_t number = Word(packet, at);
        // Five bytes are required before the digits: number, line type and line number.
        if (at + 5 > packet.size())
            return {};
        bin.coType = packet[at + 2];
        bin.coNumber = Word(packet, at + 3);
        size_t i = at + 5;
        // A zero byte ends the digits, while a single zero half is skipped as filler: 0x12, 0xB0
        // gives "12*" back.
        for (; i < packet.size() && packet[i] != 0; ++i) {
            const int high = packet[i] >> 4, low = packet[i] & 0x0F;
            if (high)
                bin.digits += KeyChar(high);
            if (low)
                bin.digits += KeyChar(low);
        }
        // The increment steps over the zero byte. If the digits ran to the end of the packet, the
        // index is already past it and the name stays empty.
        for (++i; i < packet.size() && packet[i] != 0; ++i)
            bin.name += char(packet[i]);
        bins_[number] = bin;
        return {BinMessage(id, number, bin)};
    }
    case speed::UPDOWN_END:
        inTransfer_ = false;
        ++ends_;
        return {Reply(speed::UPDOWN_END, id, {1}, false)};
    case speed::UPDOWN_CANCEL:
        inTransfer_ = false;
        ++cancels_;
        return {Reply(speed::UPDOWN_CANCEL, id, {1}, false)};
    default:
        return {};
    }
}

} // namespace pbxsim
