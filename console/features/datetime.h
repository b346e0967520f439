#pragma once
// What the date and time dialog shows and writes: the PBX's time on a 12-hour or 24-hour clock,
// the date in month-first or day-first order, the switch between the clocks and the seven data
// bytes of the date-and-time write.

#include "features/hourclock.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <cstdint>

class CQVNReplyHandler;
class IRequestContext;
struct PbxDateTime;

namespace datetime {

// The time as the dialog shows it.
struct Time {
    bool twelveHour = false;
    int hour = 0; // 1 to 12 on the 12-hour clock, 0 to 23 on the 24-hour one
    int minute = 0;
    int amPm = hourclock::kNoAmPm; // AM or PM on the 12-hour clock only
    bool operator==(const Time&) const = default;
};

// The PBX's hour and minute on the clock of `twelveHour`.
Time Shown(int hour24, int minute, bool twelveHour);
// Hour and minute in range for the time's clock (a negative entry is out of range).
bool IsValid(const Time& time);
// The hour on 24 hours.
int Hour24(const Time& time);
// Moves the time to the other clock; false (and unchanged) when it is not valid.
bool SwitchClock(Time& time);

// The first and last day the write can carry (its year byte holds 2000 to 2255).
QDate FirstDay();
QDate LastDay();
// The calendar's date for a report: the reported day, or `fallback` when the PBX sent a day
// that does not exist or lies outside the years the write can carry.
QDate ReportedDate(const PbxDateTime& when, QDate fallback);

// The date line: "MM/DD/YYYY" or "DD/MM/YYYY" and the name of the order.
QString DateText(QDate date, bool monthFirst);

struct Setting {
    Time time;
    bool monthFirst = true;
    QDate date;
};

// The write's data: clock (1 12-hour), order (1 month first), hour on 24 hours, minute,
// month, day, year byte ((year + 48) modulo 256, the year minus 2000).
QByteArray WriteBytes(const Setting& setting);
// Sends the write; true when it went out.
bool Send(IRequestContext& requests, const Setting& setting);
// The read that opens the dialog when its report comes: marks the report as asked for, then
// sends the read; true when it went out. Nothing stays marked when the read cannot go out.
bool RequestRead(IRequestContext& requests, CQVNReplyHandler& replies);

} // namespace datetime
