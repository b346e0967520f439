#pragma once
// The test PBX's flexible buttons (the families other than the long-identifier ones): one table
// of 48 buttons that stands for every station. A read is answered with one report per button; a
// write is kept (its data bytes as the console sent them, which is how a report carries them)
// and answered with its result. Every write is recorded as received.
//
// Like the other parts, Answer() is a function of the state and one packet of the console; the
// part keeps its own lock, so a test reads the table while the test PBX's thread answers.

#include "pbxsim.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

namespace pbxsim {

namespace flex {
constexpr uint16_t FLEXBTN_PGM = 0x490B; // request and report
constexpr uint8_t kRead = 0;
constexpr uint8_t kWrite = 16;
constexpr int kButtons = 48;
} // namespace flex

struct FlexButton {
    uint16_t type = 0; // 0: not assigned
    Bytes data{0, 0};  // as a report carries it after the type
    bool operator==(const FlexButton&) const = default;
};

// A write as the PBX received it.
struct FlexWrite {
    uint8_t button = 0;
    Bytes from; // packed station numbers, as sent
    Bytes to;
    uint16_t type = 0;
    Bytes data;
};

class FlexButtonPbx {
public:
    // `longId`: the console identifier is four bytes; `fourByteStations`: station numbers in
    // the requests take four bytes (eight-digit mode).
    explicit FlexButtonPbx(bool longId = false, bool fourByteStations = false)
        : longId_(longId), fourByteStations_(fourByteStations) {}

    void SetButton(int button, const FlexButton& value);
    FlexButton Button(int button) const;
    std::vector<FlexWrite> Writes() const;
    int Reads() const;
    // The result a write is answered with (0: success).
    void SetWriteResult(uint16_t result);

    // The answers to one packet of the console (none for another request).
    std::vector<Bytes> Answer(const Bytes& packet);

private:
    Bytes Report(const Bytes& id, uint8_t button, uint8_t kind, uint16_t type,
                 const Bytes& data) const;

    mutable std::mutex lock_;
    bool longId_;
    bool fourByteStations_;
    uint16_t writeResult_ = 0;
    int reads_ = 0;
    std::array<FlexButton, flex::kButtons> buttons_{};
    std::vector<FlexWrite> writes_;
};

} // namespace pbxsim
