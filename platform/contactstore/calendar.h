#pragma once
// The appointments of a calendar folder that touch one day: each event (VEVENT) of the
// folder's iCalendar files, its repeats expanded (RRULE, RDATE, EXDATE, and moved or changed
// instances by RECURRENCE-ID), as start and end in local time with the subject, the organizer
// and the attendees as name lists.
//
//   Start, End           DTSTART, DTEND (or DTSTART + DURATION); a whole-day event ends at the
//                        last minute of its last day
//   Subject              SUMMARY
//   Organizer            ORGANIZER's CN (its address when it has none)
//   RequiredAttendees    ATTENDEEs with ROLE REQ-PARTICIPANT or CHAIR (the default role),
//   OptionalAttendees    ATTENDEEs with ROLE OPT-PARTICIPANT or NON-PARTICIPANT;
//                        each list is the names joined by "; "
//
// Times: "Z" is UTC; a TZID names the file's VTIMEZONE or, without one, the system's zone of
// that name; a time without either (or with a zone known to neither) is floating: the local
// time of this machine. Repeats are expanded in the event's own zone, so a weekly 09:00
// meeting stays at 09:00 across daylight-saving changes.
//
// Only the occurrences near the day are expanded, from a start just before it (a rule with a
// COUNT must be counted from its first occurrence) to just after it. An event whose expansion
// gives more occurrences, walks further through the calendar (a filter that seldom or never
// matches, every second of the day) or gives more occurrences in the day than any real
// schedule does (the limits below) is skipped and counted; so are the events past a file's
// overall limits. What the calendar code does besides the occurrences counts against the same
// limits: a yearly or monthly rule's start passes every candidate time of its first year or
// month (the product of its BY lists), a yearly rule whose days may never come searches for one
// up to the year 20000, and a file's own zone definition is expanded, each observance year by
// year from its start, the first time an event names it; a zone that costs more than the file
// has left is refused, and the events that name it are skipped and counted. Times are converted
// through their zone only up to the year after the day (later ones as if in UTC).

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

namespace store {

struct Appointment {
    QDateTime start, end;
    QString subject;
    QString organizer;
    QString requiredAttendees;
    QString optionalAttendees;
};

struct DayAppointments {
    std::vector<Appointment> appointments;
    // Events left out because their repeats exceed the limits.
    int skippedEvents = 0;
};

// Every occurrence in the folder's ".ics" files that overlaps the local day `day`; files that
// cannot be read or parsed are passed over (at most kMaxCalendarBytes each, components nested
// at most kMaxNesting deep). `goOn`, when given, is asked before each file; the files after a
// "no" are not read.
DayAppointments AppointmentsOn(const QString& dir, QDate day,
                               const std::function<bool()>& goOn = {});
// The same for one calendar text.
DayAppointments AppointmentsIn(const QByteArray& text, QDate day);

inline constexpr qint64 kMaxCalendarBytes = 16 * 1024 * 1024;
inline constexpr int kMaxNesting = 8;
// Per event: steps of its repeat rules (occurrences found, and RDATEs), the walk of its rules
// through the calendar (in periods of rules up to weekly, in days of monthly ones, in tenths
// of a year of yearly ones: about a century of daily or monthly periods), and occurrences
// overlapping the day.
inline constexpr int kMaxRepeatSteps = 10000;
inline constexpr int kMaxRepeatWalk = 40000;
inline constexpr int kMaxOccurrencesPerDay = 1000;
// Per file: steps and walks of all its events, and appointments of the day.
inline constexpr int kMaxFileRepeatSteps = 200000;
inline constexpr int kMaxFileAppointments = 10000;

} // namespace store
