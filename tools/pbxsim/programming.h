#pragma once
// The test PBX's programming part: station names the console renames (each accepted rename is
// reported back with the name as the PBX keeps it) and the flexible buttons of the
// long-identifier systems (a read reports the 48 buttons of the range's first station, a write
// programs one button on every station of the range and answers with its result). Pure logic
// with its own lock, like the call part: packets in, packets out.

#include "stations.h"

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace pbxsim {

struct SimFlexButton {
    uint8_t type = 0;
    uint8_t ring = 0xFF;
    uint8_t access = 0xFF;
    std::string value;
};

class ProgrammingPbx {
public:
    // The layout: the console id is 4 bytes on the long-id systems, else 2; the answers carry
    // the id of the request they answer.
    explicit ProgrammingPbx(bool longId) : longId_(longId) {}

    // Whether renames are accepted (a refused one is not answered).
    void SetAcceptNames(bool accept);
    // The name the PBX keeps for a port ("" when never renamed).
    std::string Name(uint16_t port) const;

    // A station's button as the PBX keeps it; station numbers are their dial digits.
    void SetButton(const std::string& station, int button, const SimFlexButton& value);
    SimFlexButton Button(const std::string& station, int button) const;
    // The result word of the next writes (0: programmed).
    void SetWriteResult(uint16_t result);

    // The answers to one request packet (none for the packets this part does not speak).
    std::vector<Bytes> Answer(const Bytes& request);

private:
    using Buttons = std::array<SimFlexButton, 48>;
    Bytes Message(const Bytes& request, const Bytes& fields) const;
    size_t IdSize() const { return longId_ ? 4 : 2; }
    std::vector<Bytes> AnswerName(const Bytes& request);
    std::vector<Bytes> AnswerFlex(const Bytes& request);

    bool longId_;
    mutable std::mutex lock_;
    bool acceptNames_ = true;
    std::map<uint16_t, std::string> names_;
    std::map<uint32_t, Buttons> buttons_; // by packed station number
    uint16_t writeResult_ = 0;
};

} // namespace pbxsim
