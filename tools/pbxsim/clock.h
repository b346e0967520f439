#pragma once
// The test PBX's clock: answers the console's date-and-time read with a report of its clock and
// takes the console's date-and-time write (kept, so a test compares it byte for byte, and set
// as the clock the next report gives), acknowledging it with a result. Pure logic with its own
// lock, like the other parts.

#include "stations.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace pbxsim {

class ClockPbx {
public:
    // The clock as the report carries it.
    struct Clock {
        uint8_t twelveHour = 0; // 1: the 12-hour display
        uint8_t monthFirst = 1;
        uint8_t hour = 9;
        uint8_t minute = 15;
        uint8_t month = 3;
        uint8_t day = 14;
        uint8_t year = 26; // the year minus 2000
    };

    // The console id the messages carry (2 bytes, or 4 on the long-id systems).
    explicit ClockPbx(Bytes consoleId) : consoleId_(std::move(consoleId)) {}

    void SetClock(const Clock& clock);
    // The result word the next writes are answered with (0: accepted).
    void SetWriteResult(uint16_t result);
    // The data of the last write (its seven bytes), if one came.
    std::optional<Bytes> LastWrite() const;

    // QVN_DAYNIGHT_REP for a QVN_DAYNIGHT_STATE request (0x4901): the report for a read, the
    // result for a write; nothing for any other packet.
    std::vector<Bytes> Answer(const Bytes& request);

private:
    Bytes Message(const Bytes& fields) const;

    Bytes consoleId_;
    mutable std::mutex lock_;
    Clock clock_;
    uint16_t writeResult_ = 0;
    std::optional<Bytes> lastWrite_;
};

} // namespace pbxsim
