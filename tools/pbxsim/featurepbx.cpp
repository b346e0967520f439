#include "featurepbx.h"

#include "simout.h"

namespace pbxsim {

namespace {

constexpr uint16_t kMusic = 0x4902;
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

Bytes FeaturePbx::Message(uint16_t code, const Bytes& fields) const {
    return LengthMessage(code, consoleId_, fields);
}

std::vector<Bytes> FeaturePbx::Answer(const Bytes& request) {
    if (request.size() < 2)
        return {};
    const uint16_t code = uint16_t(request[0] << 8 | request[1]);
    std::lock_guard guard(lock_);
    if (code == kMusic) {
        // The read carries nothing after the console id (a long-id read: the kind 0).
        const size_t afterId = 2 + consoleId_.size();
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
