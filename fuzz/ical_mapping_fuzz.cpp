// Fuzz target: the iCalendar mapping (a calendar text's appointments of one day).
//
// Checks: every appointment given overlaps the day and ends no earlier than it starts; no more
// than a file's limit are given.

#include "contactstore/calendar.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const QDate day(2026, 12, 17);
    const store::DayAppointments found = store::AppointmentsIn(text, day);
    if (found.appointments.size() > size_t(store::kMaxFileAppointments))
        std::abort();
    const QDateTime from(day, QTime(0, 0)), to(day.addDays(1), QTime(0, 0));
    for (const store::Appointment& a : found.appointments) {
        if (!a.start.isValid() || !a.end.isValid() || a.start >= to || a.end < from ||
            a.end < a.start)
            std::abort();
    }
    return 0;
}
