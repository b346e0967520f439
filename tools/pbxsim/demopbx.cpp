/*
 * Wires the simulated parts to one log-on configuration, seeds a few of them and offers two ways
 * in. Console packets go through Answer, which hands each one to every part and joins the replies;
 * typed lines go through Command, which mostly drives the separate call part. AddTo connects the
 * first way to the log-on part.
 */
#include "demopbx.h"

#include "stations.h"

#include <cstdlib>
#include <sstream>

namespace pbxsim {

namespace {

// The first bins of the speed-dial ranges the console's tables hold (200 on for the smaller
// systems, 2000 on for the others), so a download brings names and numbers.
void SeedSpeedBins(SpeedBinPbx& bins, bool longId) {
    const uint8_t line = longId ? 0 : 1; // a CO line (on the long-id systems: not toll free)
    for (uint16_t first : {uint16_t(200), uint16_t(2000)}) {
        bins.SetBin(first, {line, 1, "0555123", "TAXI"});
        bins.SetBin(uint16_t(first + 1), {line, 1, "0555987", "HOTEL DESK"});
        bins.SetBin(uint16_t(first + 2), {0, 0, "9#12", "SERVICE"});
    }
}

} // namespace

// Base 0 lets strtol take "0x1F" as 31 and "010" as octal 8. Text with no digits or with a tail,
// such as "12x", gives -1, so callers can test for a negative result alone.
long NumberArg(const char* text, long max) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 0);
    return end && end != text && *end == 0 && v >= 0 && v <= max ? v : -1;
}

Bytes ConsoleIdOf(const LogonConfig& logon) {
    const uint32_t packed = PackDigits(logon.consoleNumber);
    if (logon.longId)
        return {uint8_t(packed >> 24), uint8_t(packed >> 16), uint8_t(packed >> 8),
                uint8_t(packed)};
    // The high byte goes first, and the short form keeps just the low 16 bits of the packed
    // number.
    const uint16_t id = logon.eightDigit ? logon.assignedId : uint16_t(packed);
    return {uint8_t(id >> 8), uint8_t(id)};
}

DemoParts::DemoParts(const LogonConfig& logon)
    : rooms(ConsoleIdOf(logon), logon.longId), programming(logon.longId),
      flexButtons(logon.longId, logon.eightDigit), features(ConsoleIdOf(logon)),
      clock(ConsoleIdOf(logon)), speedBins(logon.longId),
      codes(ConsoleIdOf(logon), logon.eightDigit), sms(ConsoleIdOf(logon)),
      alarmWidth_(logon.eightDigit ? 8 : 4) {
    // Three conference rooms, the first one activated with three participants.
    rooms.SetRooms({{"71", 3, true, ""}, {"72", 0, false, ""}, {"73", 0, false, ""}});
    SeedSpeedBins(speedBins, logon.longId);
    codes.SetCode(CodesPbx::kSystemCodes, 1, {"4321", 2, 3, 4});
}

std::vector<Bytes> DemoParts::Answer(const Bytes& packet) {
    std::vector<Bytes> out;
    // A braced list is evaluated left to right, so the parts see the packet, and their replies are
    // joined, in the order written here. A part returns nothing for a packet that is not its own.
    for (std::vector<Bytes> answers :
         {rooms.Answer(packet), programming.Answer(packet), flexButtons.Answer(packet),
          features.Answer(packet), clock.Answer(packet), speedBins.Answer(packet),
          codes.Answer(packet), sms.Answer(packet)})
        out.insert(out.end(), answers.begin(), answers.end());
    return out;
}

void DemoParts::AddTo(LogonPbx& pbx) {
    pbx.AddPart([this](const Bytes& packet) { return Answer(packet); });
}

std::vector<Bytes> DemoParts::Command(CallPbx& calls, const std::string& line, bool* known) const {
    std::istringstream in(line);
    std::string verb, a, b, c;
    in >> verb >> a >> b >> c;
    // Both words are tried as numbers before the verb is known. A -1 matters just to verbs that
    // need that number: the hunt commands use `a` as text and test `second`.
    const long first = a.empty() ? -1 : NumberArg(a.c_str(), 0xFFFF);
    const long second = b.empty() ? -1 : NumberArg(b.c_str(), 0xFFFF);
    *known = true;
    if (verb == "ring" && first >= 0)
        return calls.RingCo(uint16_t(first), b);
    if (verb == "recall" && first >= 0)
        return calls.RecallCo(uint16_t(first));
    if (verb == "end" && first >= 0)
        return calls.EndCo(uint16_t(first));
    if (verb == "icm" && first >= 0 && !b.empty())
        return calls.RingIcm(uint16_t(first), b);
    if (verb == "icm-end" && first >= 0)
        return calls.EndIcm(uint16_t(first));
    if (verb == "answer" && first >= 0)
        return calls.AnswerAtStation(uint16_t(first));
    if (verb == "hunt" && second >= 0)
        return calls.RingHunt(a, uint16_t(second), c, true);
    if (verb == "hunt-end" && second >= 0)
        return calls.EndHunt(a, uint16_t(second), c);
    if (verb == "alarm" && first >= 0 && !b.empty()) {
        // A missing slot means 0, while one that is not a number from 0 to 255 falls through and
        // the line is reported as unknown.
        const long slot = c.empty() ? 0 : NumberArg(c.c_str(), 0xFF);
        if (slot >= 0)
            return {features.Alarm(uint16_t(first), b, uint8_t(slot), alarmWidth_)};
    }
    *known = verb.empty();
    // A known verb with missing or bad arguments also ends here, and is reported like an unknown
    // one.
    return {};
}

} // namespace pbxsim
