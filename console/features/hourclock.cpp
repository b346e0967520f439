/*
 * Turns an hour from 0 to 23 into its 12-hour form with AM or PM.
 */
#include "features/hourclock.h"

namespace hourclock {

Hour12 To12Hour(int hour24) {
    Hour12 clock;
    clock.amPm = hour24 > 11 ? kPm : kAm;
    clock.hour = hour24 > 11 ? hour24 - 12 : hour24;
    // Hour 0 becomes 12 AM, and 12, reduced to 0 above, becomes 12 PM; 13 gives 1 PM.
    if (clock.hour == 0)
        clock.hour = 12;
    return clock;
}

} // namespace hourclock
