#pragma once
// The appointments of a calendar folder that touch one day: each event (VEVENT) of the
// folder's iCalendar files, its repeats expanded (RRULE, RDATE, EXDATE), as start and end in
// local time with the subject, the organizer and the attendees as name lists.
//
//   Start, End           DTSTART, DTEND (or DTSTART + DURATION); a whole-day event ends at the
//                        last minute of its last day
//   Subject              SUMMARY
//   Organizer            ORGANIZER's CN (its address when it has none)
//   RequiredAttendees    ATTENDEEs with ROLE REQ-PARTICIPANT or CHAIR (the default role),
//   OptionalAttendees    ATTENDEEs with ROLE OPT-PARTICIPANT or NON-PARTICIPANT;
//                        each list is the names joined by "; "

#include <QDate>
#include <QDateTime>
#include <QString>

#include <vector>

namespace store {

struct Appointment {
    QDateTime start, end;
    QString subject;
    QString organizer;
    QString requiredAttendees;
    QString optionalAttendees;
};

// Every occurrence in the folder's ".ics" files that overlaps the local day `day`; files that
// cannot be read or parsed are passed over (at most kMaxCalendarBytes each).
std::vector<Appointment> AppointmentsOn(const QString& dir, QDate day);
// The same for one calendar text.
std::vector<Appointment> AppointmentsIn(const QByteArray& text, QDate day);

inline constexpr qint64 kMaxCalendarBytes = 16 * 1024 * 1024;

} // namespace store
