#include "contactstore/calendar.h"

#include "contactstore/contactstore.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTimeZone>

#include <libical/ical.h>

#include <cstdint>
#include <set>
#include <utility>

namespace store {

namespace {

QString IcalText(const char* text) {
    return text ? QString::fromUtf8(text) : QString();
}

// A person's name from an ORGANIZER or ATTENDEE: the common name, else the address.
QString PersonName(icalproperty* prop) {
    if (icalparameter* cn = icalproperty_get_first_parameter(prop, ICAL_CN_PARAMETER))
        return IcalText(icalparameter_get_cn(cn)).trimmed();
    QString address = IcalText(icalproperty_get_value_as_string(prop)).trimmed();
    if (address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        address = address.mid(7);
    return address;
}

bool IsOptional(icalproperty* attendee) {
    icalparameter* role = icalproperty_get_first_parameter(attendee, ICAL_ROLE_PARAMETER);
    if (!role)
        return false;
    const icalparameter_role r = icalparameter_get_role(role);
    return r == ICAL_ROLE_OPTPARTICIPANT || r == ICAL_ROLE_NONPARTICIPANT;
}

// Gives a time with a TZID but no matching VTIMEZONE in the file its zone from the system's
// zone data; a floating time is the local time.
void SettleZone(icalcomponent* event, icalproperty_kind kind) {
    icalproperty* prop = icalcomponent_get_first_property(event, kind);
    if (!prop)
        return;
    icaltimetype t = kind == ICAL_DTSTART_PROPERTY ? icalproperty_get_dtstart(prop)
                     : kind == ICAL_DTEND_PROPERTY ? icalproperty_get_dtend(prop)
                                                   : icalproperty_get_recurrenceid(prop);
    if (icaltime_is_date(t) || icaltime_is_utc(t) || t.zone)
        return;
    icaltimezone* zone = nullptr;
    if (icalparameter* tzid = icalproperty_get_first_parameter(prop, ICAL_TZID_PARAMETER))
        zone = icaltimezone_get_builtin_timezone(icalparameter_get_tzid(tzid));
    if (!zone)
        zone = icaltimezone_get_builtin_timezone(QTimeZone::systemTimeZoneId().constData());
    if (!zone)
        return;
    t = icaltime_set_timezone(&t, zone);
    if (kind == ICAL_DTSTART_PROPERTY)
        icalproperty_set_dtstart(prop, t);
    else if (kind == ICAL_DTEND_PROPERTY)
        icalproperty_set_dtend(prop, t);
    else
        icalproperty_set_recurrenceid(prop, t);
}

struct Collect {
    icalcomponent* event = nullptr;
    // Starts (seconds) of this event's occurrences that a changed instance replaces.
    const std::set<std::pair<QString, int64_t>>* replaced = nullptr;
    bool wholeDay = false;
    std::vector<Appointment>* out = nullptr;
    QDateTime from, to;
};

void OnOccurrence(icalcomponent* event, icaltime_span* span, void* data) {
    auto* c = static_cast<Collect*>(data);
    if (!icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY) &&
        c->replaced->count({IcalText(icalcomponent_get_uid(event)), int64_t(span->start)}))
        return;
    Appointment a;
    if (c->wholeDay) {
        // Whole days are dates, not instants: the span's seconds are those of UTC midnight.
        const QDate first = QDateTime::fromSecsSinceEpoch(span->start, QTimeZone::utc()).date();
        const QDate last = QDateTime::fromSecsSinceEpoch(span->end, QTimeZone::utc()).date();
        a.start = QDateTime(first, QTime(0, 0));
        a.end = last > first ? QDateTime(last, QTime(0, 0)).addSecs(-60)
                             : QDateTime(first, QTime(23, 59));
    } else {
        a.start = QDateTime::fromSecsSinceEpoch(span->start).toLocalTime();
        a.end = QDateTime::fromSecsSinceEpoch(span->end).toLocalTime();
        if (a.end < a.start)
            a.end = a.start;
    }
    if (a.end < c->from || a.start >= c->to)
        return;
    a.subject = IcalText(icalcomponent_get_summary(event));
    if (icalproperty* org = icalcomponent_get_first_property(event, ICAL_ORGANIZER_PROPERTY))
        a.organizer = PersonName(org);
    QStringList required, optional;
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_ATTENDEE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_ATTENDEE_PROPERTY)) {
        const QString name = PersonName(p);
        if (name.isEmpty())
            continue;
        (IsOptional(p) ? optional : required) << name;
    }
    a.requiredAttendees = required.join(QLatin1String("; "));
    a.optionalAttendees = optional.join(QLatin1String("; "));
    c->out->push_back(a);
}

using Replaced = std::set<std::pair<QString, int64_t>>;

// The occurrences that changed instances (events with a RECURRENCE-ID) stand for.
Replaced ReplacedOccurrences(icalcomponent* root) {
    Replaced replaced;
    for (icalcomponent* e = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT)) {
        icalproperty* rid = icalcomponent_get_first_property(e, ICAL_RECURRENCEID_PROPERTY);
        if (!rid)
            continue;
        SettleZone(e, ICAL_RECURRENCEID_PROPERTY);
        const icaltimetype t = icalproperty_get_recurrenceid(rid);
        replaced.insert(
            {IcalText(icalcomponent_get_uid(e)), int64_t(icaltime_as_timet_with_zone(t, t.zone))});
    }
    return replaced;
}

void CollectEvent(icalcomponent* event, QDate day, const Replaced& replaced,
                  std::vector<Appointment>* out) {
    SettleZone(event, ICAL_DTSTART_PROPERTY);
    SettleZone(event, ICAL_DTEND_PROPERTY);
    const icaltimetype dtstart = icalcomponent_get_dtstart(event);
    if (icaltime_is_null_time(dtstart))
        return;
    Collect c;
    c.event = event;
    c.replaced = &replaced;
    c.wholeDay = icaltime_is_date(dtstart);
    c.out = out;
    c.from = QDateTime(day, QTime(0, 0));
    c.to = QDateTime(day.addDays(1), QTime(0, 0));
    // The window reaches back far enough for an occurrence that began before the day and lasts
    // into it (a long event's repeats); a wider margin costs only expansion time.
    const int64_t back = 366LL * 24 * 3600;
    icaltimetype from = icaltime_from_timet_with_zone(c.from.toSecsSinceEpoch() - back, 0,
                                                      icaltimezone_get_utc_timezone());
    icaltimetype to = icaltime_from_timet_with_zone(c.to.toSecsSinceEpoch() + 24 * 3600, 0,
                                                    icaltimezone_get_utc_timezone());
    icalcomponent_foreach_recurrence(event, from, to, OnOccurrence, &c);
}

} // namespace

std::vector<Appointment> AppointmentsIn(const QByteArray& text, QDate day) {
    std::vector<Appointment> out;
    icalcomponent* root = icalparser_parse_string(text.constData());
    if (!root)
        return out;
    if (icalcomponent_isa(root) == ICAL_VEVENT_COMPONENT) {
        CollectEvent(root, day, {}, &out);
    } else {
        const Replaced replaced = ReplacedOccurrences(root);
        for (icalcomponent* e = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); e;
             e = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT))
            CollectEvent(e, day, replaced, &out);
    }
    icalcomponent_free(root);
    return out;
}

std::vector<Appointment> AppointmentsOn(const QString& dir, QDate day) {
    std::vector<Appointment> out;
    for (const QString& name : ContactStore::FilesOf(dir, kCalendarSuffix)) {
        QFile file(QDir(dir).filePath(name));
        if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxCalendarBytes)
            continue;
        for (Appointment& a : AppointmentsIn(file.readAll(), day))
            out.push_back(std::move(a));
    }
    return out;
}

} // namespace store
