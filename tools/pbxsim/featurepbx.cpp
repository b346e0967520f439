#include "featurepbx.h"

#include "simout.h"

#include <algorithm>

namespace pbxsim {

namespace {

constexpr uint16_t kMusic = 0x4902;
constexpr uint8_t kMultiKey = 0x91;
constexpr uint8_t kSet = 0x10;
constexpr uint16_t kRingMode = 0x4907;
constexpr uint16_t kAlarm = 0x490D;
constexpr uint8_t kRead = 0;

} // namespace

void FeaturePbx::SetRingMode(uint8_t mode, uint8_t flag) {
    std::lock_guard guard(lock_);
    mode_ = mode;
    flag_ = flag;
}

void FeaturePbx::SetMusicChannel(uint8_t channel) {
    std::lock_guard guard(lock_);
    channel_ = channel;
}

uint8_t FeaturePbx::RingMode() const {
    std::lock_guard guard(lock_);
    return mode_;
}

uint8_t FeaturePbx::MusicChannel() const {
    std::lock_guard guard(lock_);
    return channel_;
}

std::optional<uint8_t> FeaturePbx::MusicKeys(const Bytes& keys) {
    // Key codes: "T" 0x63, "P" 0x6D, digits 1-9 0x90-0x98, "0" 0x99.
    const auto digit = [](uint8_t key) {
        return key == 0x99 ? 0 : key >= 0x90 ? key - 0x8F : -1;
    };
    static const Bytes kFamily3{0x63, 0x99, 0x96, 0x94}; // T075
    static const Bytes kFamily1{0x6D, 0x96, 0x92};       // P73
    for (const Bytes& code : {kFamily3, kFamily1}) {
        if (keys.size() != code.size() + 2 || !std::equal(code.begin(), code.end(), keys.begin()))
            continue;
        const int tens = digit(keys[code.size()]);
        const int ones = digit(keys[code.size() + 1]);
        if (tens >= 0 && tens <= 9 && ones >= 0 && ones <= 9)
            return uint8_t(tens * 10 + ones);
    }
    return std::nullopt;
}

Bytes FeaturePbx::Message(uint16_t code, const Bytes& fields) const {
    return LengthMessage(code, consoleId_, fields);
}

std::vector<Bytes> FeaturePbx::Answer(const Bytes& request) {
    if (request.size() < 2)
        return {};
    const uint16_t code = uint16_t(request[0] << 8 | request[1]);
    std::lock_guard guard(lock_);
    if (request[0] == kMultiKey) {
        // Code, length, console id, the keys.
        const size_t keysAt = 3 + consoleId_.size();
        if (request.size() > keysAt)
            if (auto channel = MusicKeys(Bytes(request.begin() + long(keysAt), request.end())))
                channel_ = *channel;
        return {};
    }
    if (code == kMusic) {
        // The read carries nothing after the console id (a long-id read: the kind 0, a set the
        // kind 0x10 and the channel).
        const size_t afterId = 2 + consoleId_.size();
        if (request.size() > afterId + 1 && request[afterId] == kSet) {
            channel_ = request[afterId + 1];
            return {};
        }
        if (request.size() > afterId && request[afterId] != kRead)
            return {};
        return {SimOut{}.u16(kMusic).raw(consoleId_).u8(channel_).b};
    }
    if (code != kRingMode)
        return {};
    // Code, length, console id, then the kind and the mode.
    const size_t kindAt = 4 + consoleId_.size();
    if (request.size() <= kindAt)
        return {};
    if (request[kindAt] == kRead)
        return {Message(kRingMode, {kRead, mode_, flag_})};
    if (request.size() > kindAt + 2) {
        mode_ = request[kindAt + 1];
        flag_ = request[kindAt + 2];
    }
    return {Message(kRingMode, {request[kindAt], 0, 0})};
}

Bytes FeaturePbx::Alarm(uint16_t code, const std::string& text, uint8_t slot, size_t width) const {
    // The long-id layout counts its text.
    if (consoleId_.size() == 4)
        return Message(kAlarm, SimOut{}.counted(text).u16(code).u8(slot).b);
    std::string fixed = text.substr(0, width);
    fixed.resize(width, ' ');
    // A byte the console does not read comes before the text.
    return Message(kAlarm, SimOut{}.u8(0).text(fixed).u16(code).u8(slot).b);
}

} // namespace pbxsim
