/*
 * Turns a clock request into at most one reply while holding the lock the setters share. A
 * seven-byte write is kept raw for LastWrite, whatever its outcome; the clock that later reads
 * report moves just when the configured result is 0.
 */
#include "clock.h"

#include "simout.h"

namespace pbxsim {

namespace {
constexpr uint16_t kDayNight = 0x4901;
constexpr uint8_t kClockRead = 0;
constexpr size_t kWriteBytes = 7;
} // namespace

void ClockPbx::SetClock(const Clock& clock) {
    std::lock_guard guard(lock_);
    clock_ = clock;
}

void ClockPbx::SetWriteResult(uint16_t result) {
    std::lock_guard guard(lock_);
    writeResult_ = result;
}

std::optional<Bytes> ClockPbx::LastWrite() const {
    std::lock_guard guard(lock_);
    return lastWrite_;
}

Bytes ClockPbx::Message(const Bytes& fields) const {
    return LengthMessage(kDayNight, consoleId_, fields);
}

std::vector<Bytes> ClockPbx::Answer(const Bytes& request) {
    // Code, length, console id, then the operation and its data.
    const size_t op = 4 + consoleId_.size();
    // The size test comes first so that the code bytes and the operation byte exist before they
    // are read.
    if (request.size() <= op || uint16_t(request[0] << 8 | request[1]) != kDayNight)
        return {};
    std::lock_guard guard(lock_);
    if (request[op] == kClockRead) {
        const Clock& c = clock_;
        return {
            Message({kClockRead, c.twelveHour, c.monthFirst, c.hour, c.minute, c.month, c.day, c.year})};
    }
    // With a two-byte id `op` is 6, so a full write takes 14 bytes; a shorter one gets result 1
    // and changes nothing.
    if (request.size() < op + 1 + kWriteBytes)
        return {Message(SimOut{}.u8(request[op]).u16(1).b)};
    const Bytes data(request.begin() + long(op) + 1, request.begin() + long(op + 1 + kWriteBytes));
    lastWrite_ = data;
    if (writeResult_ == 0)
        clock_ = Clock{data[0], data[1], data[2], data[3], data[4], data[5], data[6]};
    return {Message(SimOut{}.u8(request[op]).u16(writeResult_).b)};
}

} // namespace pbxsim
