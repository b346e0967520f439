#pragma once
// The 12-hour clock the time dialogs show beside the PBX's 24-hour one.

#include "features/wakeup.h"

namespace hourclock {

// AM and PM, and the 24-hour hour of a 12-hour one, as the wake-up call has them.
using wakeup::AmPm;
using wakeup::kAm;
using wakeup::kNoAmPm;
using wakeup::kPm;
using wakeup::To24Hour;

struct Hour12 {
    int hour = 12; // 1 to 12
    int amPm = kAm;
    bool operator==(const Hour12&) const = default;
};

// A 24-hour hour on the 12-hour clock: 0 is 12 AM, 12 is 12 PM, 13 is 1 PM.
Hour12 To12Hour(int hour24);

} // namespace hourclock
