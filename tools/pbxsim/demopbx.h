#pragma once
// The test PBX as `pbxsim` plays it for the demo: besides the log-on and the calls, every part
// that answers a request of the console (conference rooms, station names and flexible buttons,
// ring mode, music, date and time, speed bins, authorization codes, prepaid amounts, account
// codes, PSTN messages), each seeded with a little to show, and the commands of its standard
// input, which play calls and alarms.

#include "calls.h"
#include "clock.h"
#include "codes.h"
#include "confrooms.h"
#include "featurepbx.h"
#include "flexbuttons.h"
#include "logonpbx.h"
#include "programming.h"
#include "sms.h"
#include "speedbins.h"

#include <string>
#include <vector>

namespace pbxsim {

// A command's or option's number, or -1 when the text is not a number in [0, max].
long NumberArg(const char* text, long max);

// The console identifier the PBX's messages carry: the console number packed in four bytes on
// the long-id systems, the assigned identifier in eight-digit mode, else the number in two.
Bytes ConsoleIdOf(const LogonConfig& logon);

class DemoParts {
public:
    explicit DemoParts(const LogonConfig& logon);
    DemoParts(const DemoParts&) = delete;
    DemoParts& operator=(const DemoParts&) = delete;

    // The answers of every part to one packet of the console, in order.
    std::vector<Bytes> Answer(const Bytes& packet);
    // Makes the parts answer the packets that reach `pbx` (this object must outlive it).
    void AddTo(LogonPbx& pbx);

    // One command line of the standard input: the messages it plays, in order. `known` is
    // false for a line that names no command (an empty line is known and plays nothing).
    std::vector<Bytes> Command(CallPbx& calls, const std::string& line, bool* known) const;

    ConfRoomPbx rooms;
    ProgrammingPbx programming;
    FlexButtonPbx flexButtons;
    FeaturePbx features;
    ClockPbx clock;
    SpeedBinPbx speedBins;
    CodesPbx codes;
    SmsPbx sms;

private:
    size_t alarmWidth_; // the alarm text's width on the short layout
};

} // namespace pbxsim
