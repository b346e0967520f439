#include "contactstore/calendar.h"

#include "contactstore/contactstore.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTime>

#include <libical/ical.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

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

// A time value of a property with its zone as the header describes: UTC and dates as they
// are, a TZID's zone from the file or the system, else none (floating: local time).
icaltimetype Resolved(icalcomponent* root, icalproperty* prop, icaltimetype t) {
    if (icaltime_is_null_time(t) || icaltime_is_date(t) || icaltime_is_utc(t))
        return t;
    t.zone = nullptr;
    icalparameter* param = icalproperty_get_first_parameter(prop, ICAL_TZID_PARAMETER);
    const char* tzid = param ? icalparameter_get_tzid(param) : nullptr;
    if (tzid && *tzid) {
        icaltimezone* zone = icalcomponent_get_timezone(root, tzid);
        t.zone = zone ? zone : icaltimezone_get_builtin_timezone(tzid);
    }
    return t;
}

QDate DateOf(const icaltimetype& t) {
    return QDate(t.year, t.month, t.day);
}

// A date or time whose every field is in its range (the parser lets "T1090000" through as
// hour 109).
bool Valid(const icaltimetype& t) {
    return !icaltime_is_null_time(t) && DateOf(t).isValid() &&
           (icaltime_is_date(t) || QTime::isValid(t.hour, t.minute, t.second));
}

// The instant of a date-time; a floating one (and a date) is read in local time.
qint64 Instant(const icaltimetype& t) {
    if (t.zone && !icaltime_is_date(t))
        return qint64(icaltime_as_timet_with_zone(t, t.zone));
    const QTime time = icaltime_is_date(t) ? QTime(0, 0) : QTime(t.hour, t.minute, t.second);
    return QDateTime(DateOf(t), time).toSecsSinceEpoch();
}

// The wall time of an instant in a zone.
icaltimetype WallTime(qint64 instant, const icaltimezone* zone) {
    return icaltime_from_timet_with_zone(time_t(instant), 0, zone);
}

// A wall time's fields counted as seconds (as if it were UTC): cheap to compare, no zone
// lookup.
qint64 WallSeconds(const icaltimetype& t) {
    const QDate date = DateOf(t);
    if (!date.isValid())
        return 0;
    const qint64 day = date.toJulianDay();
    return icaltime_is_date(t) ? day * 86400
                               : day * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

// The wall time of wall seconds (see WallSeconds), without a zone.
icaltimetype FromWallSeconds(qint64 wall) {
    const QDate day = QDate::fromJulianDay(wall / 86400);
    icaltimetype t = icaltime_null_time();
    t.year = day.year();
    t.month = day.month();
    t.day = day.day();
    t.hour = int(wall % 86400 / 3600);
    t.minute = int(wall % 3600 / 60);
    t.second = int(wall % 60);
    return t;
}

// The seconds from `a` to `b`; two floating times count in wall time, without a zone lookup.
qint64 SecondsBetween(const icaltimetype& a, const icaltimetype& b) {
    if (!a.zone && !b.zone && !icaltime_is_date(a) && !icaltime_is_date(b))
        return WallSeconds(b) - WallSeconds(a);
    return Instant(b) - Instant(a);
}

icaltimetype DateValue(QDate day) {
    icaltimetype t = icaltime_null_date();
    t.year = day.year();
    t.month = day.month();
    t.day = day.day();
    return t;
}

// The length of one period of a rule repeating up to weekly (its interval included).
qint64 PeriodSeconds(const icalrecurrencetype& rule) {
    const qint64 unit = rule.freq == ICAL_SECONDLY_RECURRENCE   ? 1
                        : rule.freq == ICAL_MINUTELY_RECURRENCE ? 60
                        : rule.freq == ICAL_HOURLY_RECURRENCE   ? 3600
                        : rule.freq == ICAL_DAILY_RECURRENCE    ? 86400
                                                                : 7 * 86400;
    return unit * std::max<qint64>(rule.interval, 1);
}

// The wall seconds the recurrence code passes over per unit of work where it finds no
// occurrence: a period of a rule repeating up to weekly; a day of a monthly rule and a tenth of
// a year of a yearly one, whose periods it looks at day by day (measured: an empty month costs
// about as much as 30 empty daily periods, a year about 10).
qint64 SecondsPerWalkUnit(const icalrecurrencetype& rule) {
    const qint64 interval = std::max<qint64>(rule.interval, 1);
    if (rule.freq == ICAL_MONTHLY_RECURRENCE)
        return 86400 * interval;
    if (rule.freq == ICAL_YEARLY_RECURRENCE)
        return 3153600 * interval;
    return PeriodSeconds(rule);
}

// The units of walk (see SecondsPerWalkUnit) of the longest period of a rule.
qint64 WalkUnitsPerPeriod(const icalrecurrencetype& rule) {
    const qint64 interval = std::max<qint64>(rule.interval, 1);
    const qint64 longest = rule.freq == ICAL_MONTHLY_RECURRENCE  ? 31 * 86400 * interval
                           : rule.freq == ICAL_YEARLY_RECURRENCE ? 366 * 86400 * interval
                                                                 : PeriodSeconds(rule);
    const qint64 unit = SecondsPerWalkUnit(rule);
    return (longest + unit - 1) / unit;
}

// A zone's observance rule as zone definitions write them: yearly, in one month, on a day
// of the week or a few days of the month. Other rules make the zone code expand thousands of
// changes a year, for every year from the observance's start.
bool PlainZoneRule(const icalrecurrencetype& rule) {
    const auto count = [](const short* values, int size) {
        int n = 0;
        while (n < size && values[n] != ICAL_RECURRENCE_ARRAY_MAX)
            ++n;
        return n;
    };
    return rule.freq == ICAL_YEARLY_RECURRENCE && count(rule.by_second, ICAL_BY_SECOND_SIZE) == 0 &&
           count(rule.by_minute, ICAL_BY_MINUTE_SIZE) == 0 &&
           count(rule.by_hour, ICAL_BY_HOUR_SIZE) == 0 &&
           count(rule.by_year_day, ICAL_BY_YEARDAY_SIZE) == 0 &&
           count(rule.by_week_no, ICAL_BY_WEEKNO_SIZE) == 0 &&
           count(rule.by_month, ICAL_BY_MONTH_SIZE) <= 1 &&
           count(rule.by_day, ICAL_BY_DAY_SIZE) <= 7 &&
           count(rule.by_month_day, ICAL_BY_MONTHDAY_SIZE) <= 7;
}

// Removes the file's zone definitions with other observance rules; their TZIDs are then
// looked up among the system's zones.
void DropUnplainZones(icalcomponent* root) {
    std::vector<icalcomponent*> unplain;
    for (icalcomponent* zone = icalcomponent_get_first_component(root, ICAL_VTIMEZONE_COMPONENT);
         zone; zone = icalcomponent_get_next_component(root, ICAL_VTIMEZONE_COMPONENT)) {
        bool plain = true;
        for (icalcomponent* o = icalcomponent_get_first_component(zone, ICAL_ANY_COMPONENT);
             o && plain; o = icalcomponent_get_next_component(zone, ICAL_ANY_COMPONENT)) {
            for (icalproperty* p = icalcomponent_get_first_property(o, ICAL_RRULE_PROPERTY);
                 p && plain; p = icalcomponent_get_next_property(o, ICAL_RRULE_PROPERTY))
                plain = PlainZoneRule(icalproperty_get_rrule(p));
        }
        if (!plain)
            unplain.push_back(zone);
    }
    for (icalcomponent* zone : unplain) {
        icalcomponent_remove_component(root, zone);
        icalcomponent_free(zone);
    }
}

// An occurrence by its start: the instant of a timed one, the day of a whole-day one.
using StartKey = std::pair<qint64, bool>;
// A changed instance: its event's UID and the occurrence it replaces.
using Replaced = std::set<std::tuple<QString, qint64, bool>>;

StartKey KeyOf(const icaltimetype& t) {
    return icaltime_is_date(t) ? StartKey{DateOf(t).toJulianDay(), true}
                               : StartKey{Instant(t), false};
}

// The day asked for (its local midnights), and the read's limits left for the rest of the
// file.
struct Reading {
    explicit Reading(QDate d)
        : day(d), from(QDateTime(d, QTime(0, 0)).toSecsSinceEpoch()),
          to(QDateTime(d.addDays(1), QTime(0, 0)).toSecsSinceEpoch()) {}
    const QDate day;
    const qint64 from, to;
    int steps = kMaxFileRepeatSteps;
    int appointments = kMaxFileAppointments;
};

// One event's occurrences that overlap the day, collected while its repeats are expanded.
class EventExpansion {
public:
    EventExpansion(icalcomponent* root, icalcomponent* event, Reading* reading)
        : root_(root), event_(event), reading_(reading) {}

    // The occurrences of an event; false when it goes over the limits (nothing is kept).
    bool Run(const Replaced& replaced) {
        icalproperty* startProp = icalcomponent_get_first_property(event_, ICAL_DTSTART_PROPERTY);
        if (!startProp)
            return true;
        start_ = Resolved(root_, startProp, icalproperty_get_dtstart(startProp));
        if (!Valid(start_))
            return true;
        SetLength();
        uid_ = IcalText(icalcomponent_get_uid(event_));
        replaced_ = &replaced;
        changedInstance_ =
            icalcomponent_get_first_property(event_, ICAL_RECURRENCEID_PROPERTY) != nullptr;
        // A changed instance stands for one occurrence: its own repeats are not expanded.
        if (!changedInstance_) {
            ReadExceptions();
            // The limits count every step of the rules and every extra date.
            for (icalproperty* p = icalcomponent_get_first_property(event_, ICAL_RRULE_PROPERTY); p;
                 p = icalcomponent_get_next_property(event_, ICAL_RRULE_PROPERTY)) {
                if (!ExpandRule(icalproperty_get_rrule(p)))
                    return false;
            }
            for (icalproperty* p = icalcomponent_get_first_property(event_, ICAL_RDATE_PROPERTY); p;
                 p = icalcomponent_get_next_property(event_, ICAL_RDATE_PROPERTY)) {
                if (!Step())
                    return false;
                const icaldatetimeperiodtype rdate = icalproperty_get_rdate(p);
                const icaltimetype t =
                    icaltime_is_null_time(rdate.time) ? rdate.period.start : rdate.time;
                if (!Take(Resolved(root_, p, t)))
                    return false;
            }
        }
        // The first occurrence is DTSTART, whether or not the rule names it.
        return Take(start_);
    }

    std::vector<Appointment> TakeAppointments() { return std::move(found_); }

private:
    enum class Place { Before, Inside, After };

    void SetLength() {
        icalproperty* end = icalcomponent_get_first_property(event_, ICAL_DTEND_PROPERTY);
        icalproperty* duration = icalcomponent_get_first_property(event_, ICAL_DURATION_PROPERTY);
        if (icaltime_is_date(start_)) {
            qint64 days = 1;
            if (end) {
                const icaltimetype t = icalproperty_get_dtend(end);
                const QDate last = DateOf(t);
                if (Valid(t))
                    days = DateOf(start_).daysTo(last);
            } else if (duration) {
                const icaldurationtype d = icalproperty_get_duration(duration);
                days = qint64(d.days) + qint64(d.weeks) * 7;
            }
            days_ = std::clamp<qint64>(days, 0, kLongest / 86400);
            return;
        }
        qint64 seconds = 0;
        if (end) {
            const icaltimetype t = Resolved(root_, end, icalproperty_get_dtend(end));
            if (Valid(t))
                seconds = SecondsBetween(start_, t);
        } else if (duration) {
            seconds = icaldurationtype_as_int(icalproperty_get_duration(duration));
        }
        seconds_ = std::clamp<qint64>(seconds, 0, kLongest);
    }

    void ReadExceptions() {
        for (icalproperty* p = icalcomponent_get_first_property(event_, ICAL_EXDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(event_, ICAL_EXDATE_PROPERTY)) {
            const icaltimetype t = Resolved(root_, p, icalproperty_get_exdate(p));
            if (Valid(t))
                excluded_.insert(KeyOf(t));
        }
    }

    bool Step() { return ++steps_ <= kMaxRepeatSteps && --reading_->steps >= 0; }

    // Counts `units` of the recurrence code's walk through the calendar where it found no
    // occurrence (see SecondsPerWalkUnit).
    void Walk(qint64 units) {
        walk_ += units;
        reading_->steps -= int(std::min<qint64>(units, reading_->steps + 1));
    }

    // A rule's UNTIL as a wall time of the event's zone (one in UTC converted to it).
    qint64 UntilWall(const icaltimetype& until) const {
        if (!icaltime_is_utc(until) || icaltime_is_date(until))
            return WallSeconds(until);
        const qint64 instant = Instant(until);
        if (start_.zone)
            return WallSeconds(WallTime(instant, start_.zone));
        const QDateTime local = QDateTime::fromSecsSinceEpoch(instant);
        return local.date().toJulianDay() * 86400 + local.time().msecsSinceStartOfDay() / 1000;
    }

    // The start of the rule's last period (DTSTART plus a whole number of intervals) at or
    // before `t`, counted in the wall time of the event's zone as the rule is.
    icaltimetype PeriodBefore(const icalrecurrencetype& rule, const icaltimetype& t) const {
        const qint64 period = PeriodSeconds(rule);
        const qint64 whole = (WallSeconds(t) - WallSeconds(start_)) / period * period;
        icaltimetype anchor = start_;
        icaltime_adjust(&anchor, int(whole / 86400), 0, 0, int(whole % 86400));
        return anchor;
    }

    // Expands one rule from a start just before the day (a rule with a COUNT from its first
    // occurrence) to just after it; false when it goes over the limits.
    bool ExpandRule(icalrecurrencetype rule) {
        if (reading_->steps <= 0 || walk_ >= kMaxRepeatWalk)
            return false;
        if (!icaltime_is_null_time(rule.until) && PlaceOf(rule.until) == Place::Before)
            return true;
        // Far enough before the day for an occurrence that lasts into it (a floating time's
        // wall time is local time).
        const qint64 day = reading_->day.toJulianDay();
        const icaltimetype near =
            icaltime_is_date(start_) ? DateValue(reading_->day.addDays(-days_ - 2))
            : start_.zone            ? WallTime(reading_->from - seconds_ - 86400, start_.zone)
                                     : FromWallSeconds(day * 86400 - seconds_ - 86400);
        const bool jump = rule.count == 0 && icaltime_compare(near, start_) > 0;
        // Rules of periods of a fixed length (up to a week) start again from the last period
        // that begins before `near`: the same occurrences as from DTSTART. The recurrence
        // code's own jump loses the phase of an interval there; it keeps it for months and
        // years.
        const bool fixedPeriod =
            rule.freq == ICAL_SECONDLY_RECURRENCE || rule.freq == ICAL_MINUTELY_RECURRENCE ||
            rule.freq == ICAL_HOURLY_RECURRENCE || rule.freq == ICAL_DAILY_RECURRENCE ||
            rule.freq == ICAL_WEEKLY_RECURRENCE;
        const icaltimetype first = !jump ? start_ : fixedPeriod ? PeriodBefore(rule, near) : near;
        // Occurrences well before or after the day are told apart by their wall time alone,
        // without converting them to instants.
        const qint64 wallFrom = WallSeconds(near);
        const qint64 wallTo = icaltime_is_date(start_) || !start_.zone
                                  ? (day + 2) * 86400
                                  : WallSeconds(WallTime(reading_->to + 86400, start_.zone));
        // The recurrence code walks on until it finds an occurrence, for centuries when a
        // filter seldom or never matches (every second of a Monday, the 30th of February): its
        // walk ends a day after the day (a day's margin for the zones), or earlier where the
        // rule ends or the event's share of the limits runs out. What it walks without finding
        // an occurrence counts against the limits, besides the occurrences.
        const qint64 wallStart = WallSeconds(first);
        const qint64 perUnit = SecondsPerWalkUnit(rule);
        const qint64 perPeriod = WalkUnitsPerPeriod(rule);
        const qint64 units = std::min<qint64>(kMaxRepeatWalk - walk_, reading_->steps);
        const qint64 wallLimit = wallStart + units * perUnit;
        const qint64 bound = std::min(wallLimit, wallTo + 86400);
        const bool ownEnd = !icaltime_is_null_time(rule.until) && Valid(rule.until);
        const bool bounded = !ownEnd || bound < UntilWall(rule.until);
        const bool limited = bounded && wallLimit < wallTo + 86400;
        const qint64 wallEnd = bounded ? bound : UntilWall(rule.until);
        if (bounded) {
            icaltimetype until = FromWallSeconds(bound);
            until.is_date = icaltime_is_date(start_);
            until.zone = start_.zone;
            rule.until = until;
        }
        icalrecur_iterator* it = icalrecur_iterator_new(rule, jump && fixedPeriod ? first : start_);
        if (!it)
            return true; // a rule the recurrence code refuses adds no occurrences
        if (jump && !fixedPeriod)
            icalrecur_iterator_set_start(it, near);
        bool ok = true, past = false;
        int found = 0;
        qint64 last = wallStart; // the wall time of the last occurrence
        qint64 idle = 0;         // units walked without an occurrence
        for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t);
             t = icalrecur_iterator_next(it)) {
            ++found;
            if (!Step()) {
                ok = false;
                break;
            }
            t.zone = start_.zone;
            const qint64 wall = WallSeconds(t);
            idle += std::max<qint64>((wall - last) / perUnit - perPeriod, 0);
            last = std::max(last, wall);
            if (wall < wallFrom)
                continue;
            const Place place = wall > wallTo ? Place::After : PlaceOf(t);
            if (place == Place::After) {
                past = true;
                break;
            }
            if (place == Place::Inside && !Take(t)) {
                ok = false;
                break;
            }
        }
        icalrecur_iterator_free(it);
        // A walk that ended at the limit (not at the end of its COUNT) did not reach the day.
        const bool counted = rule.count > 0 && found >= rule.count;
        if (ok && !past && !counted) {
            idle += std::max<qint64>(wallEnd - last, 0) / perUnit;
            ok = !limited;
        }
        Walk(idle);
        return ok;
    }

    // Where an occurrence starting at `t` lies against the day.
    Place PlaceOf(const icaltimetype& t) const {
        if (!Valid(t))
            return Place::After;
        const qint64 day = reading_->day.toJulianDay();
        if (icaltime_is_date(t) || icaltime_is_date(start_)) {
            // Whole days are dates, not instants: from the first day to the last.
            const qint64 first = DateOf(t).toJulianDay();
            const qint64 last = first + std::max<qint64>(days_, 1) - 1;
            return first > day ? Place::After : last < day ? Place::Before : Place::Inside;
        }
        // A floating time is local time: its wall time compares with the day's as it is.
        const bool floating = !t.zone;
        const qint64 start = floating ? WallSeconds(t) : Instant(t);
        const qint64 from = floating ? day * 86400 : reading_->from;
        const qint64 to = floating ? (day + 1) * 86400 : reading_->to;
        return start >= to ? Place::After : start + seconds_ < from ? Place::Before : Place::Inside;
    }

    // Adds the occurrence starting at `t` when it overlaps the day and is neither excluded,
    // replaced by a changed instance nor added already; false past the limits.
    bool Take(const icaltimetype& t) {
        if (!Valid(t) || PlaceOf(t) != Place::Inside)
            return true;
        // Past the limits an event with anything on the day is left out.
        if (int(found_.size()) >= kMaxOccurrencesPerDay || reading_->appointments <= 0)
            return false;
        const StartKey key =
            icaltime_is_date(start_) ? StartKey{DateOf(t).toJulianDay(), true} : KeyOf(t);
        if (excluded_.count(key) || !taken_.insert(key).second)
            return true;
        if (!changedInstance_ && replaced_->count({uid_, key.first, key.second}))
            return true;
        --reading_->appointments;
        Appointment a;
        if (key.second) {
            const QDate first = QDate::fromJulianDay(key.first);
            a.start = QDateTime(first, QTime(0, 0));
            a.end = days_ > 0 ? QDateTime(first.addDays(days_), QTime(0, 0)).addSecs(-60)
                              : QDateTime(first, QTime(23, 59));
        } else {
            a.start = QDateTime::fromSecsSinceEpoch(key.first);
            a.end = QDateTime::fromSecsSinceEpoch(key.first + seconds_);
        }
        a.subject = IcalText(icalcomponent_get_summary(event_));
        if (icalproperty* org = icalcomponent_get_first_property(event_, ICAL_ORGANIZER_PROPERTY))
            a.organizer = PersonName(org);
        QStringList required, optional;
        for (icalproperty* p = icalcomponent_get_first_property(event_, ICAL_ATTENDEE_PROPERTY); p;
             p = icalcomponent_get_next_property(event_, ICAL_ATTENDEE_PROPERTY)) {
            const QString name = PersonName(p);
            if (!name.isEmpty())
                (IsOptional(p) ? optional : required) << name;
        }
        a.requiredAttendees = required.join(QLatin1String("; "));
        a.optionalAttendees = optional.join(QLatin1String("; "));
        found_.push_back(std::move(a));
        return true;
    }

    // No event lasts longer than this (keeps the arithmetic far from overflow).
    static constexpr qint64 kLongest = 100LL * 366 * 86400;

    icalcomponent* root_;
    icalcomponent* event_;
    Reading* reading_;
    icaltimetype start_ = icaltime_null_time();
    qint64 seconds_ = 0; // a timed event's length
    qint64 days_ = 1;    // a whole-day event's length
    QString uid_;
    const Replaced* replaced_ = nullptr;
    bool changedInstance_ = false;
    std::set<StartKey> excluded_, taken_;
    int steps_ = 0;
    qint64 walk_ = 0; // units of the recurrence code's walk (see SecondsPerWalkUnit)
    std::vector<Appointment> found_;
};

// The occurrences that changed instances (events with a RECURRENCE-ID) stand for.
Replaced ReplacedOccurrences(icalcomponent* root) {
    Replaced replaced;
    for (icalcomponent* e = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT)) {
        icalproperty* rid = icalcomponent_get_first_property(e, ICAL_RECURRENCEID_PROPERTY);
        if (!rid)
            continue;
        const icaltimetype t = Resolved(root, rid, icalproperty_get_recurrenceid(rid));
        if (!Valid(t))
            continue;
        const StartKey key = KeyOf(t);
        replaced.insert({IcalText(icalcomponent_get_uid(e)), key.first, key.second});
    }
    return replaced;
}

void CollectEvent(icalcomponent* root, icalcomponent* event, const Replaced& replaced,
                  Reading* reading, DayAppointments* out) {
    EventExpansion expansion(root, event, reading);
    if (!expansion.Run(replaced)) {
        ++out->skippedEvents;
        return;
    }
    for (Appointment& a : expansion.TakeAppointments())
        out->appointments.push_back(std::move(a));
}

// The deepest nesting of components (BEGIN lines, folded ones unfolded) in a calendar text; a
// real file nests three deep (a calendar, an event, an alarm). The parser and the component
// code recurse once per level.
int NestingDepth(const QByteArray& text) {
    int depth = 0, deepest = 0;
    QByteArray name; // the start of the current logical line, up to its name's end
    const auto close = [&] {
        const QByteArray word = name.trimmed().toUpper();
        if (word.startsWith("BEGIN"))
            deepest = std::max(deepest, ++depth);
        else if (word.startsWith("END"))
            --depth;
        name.clear();
    };
    bool inName = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '\n') {
            // The next line continues this one when it begins with a blank.
            const bool folded = i + 1 < text.size() && (text[i + 1] == ' ' || text[i + 1] == '\t');
            if (folded) {
                ++i;
                continue;
            }
            close();
            inName = true;
            continue;
        }
        if (i == 0)
            inName = true;
        if (!inName || ch == '\r')
            continue;
        if (ch == ':' || ch == ';' || name.size() >= 8)
            inName = false;
        else
            name += ch;
    }
    close();
    return deepest;
}

} // namespace

DayAppointments AppointmentsIn(const QByteArray& text, QDate day) {
    DayAppointments out;
    if (NestingDepth(text) > kMaxNesting)
        return out;
    icalcomponent* root = icalparser_parse_string(text.constData());
    if (!root)
        return out;
    DropUnplainZones(root);
    Reading reading(day);
    if (icalcomponent_isa(root) == ICAL_VEVENT_COMPONENT) {
        CollectEvent(root, root, {}, &reading, &out);
    } else {
        const Replaced replaced = ReplacedOccurrences(root);
        for (icalcomponent* e = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); e;
             e = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT))
            CollectEvent(root, e, replaced, &reading, &out);
    }
    icalcomponent_free(root);
    return out;
}

DayAppointments AppointmentsOn(const QString& dir, QDate day) {
    DayAppointments out;
    for (const QString& name : ContactStore::FilesOf(dir, kCalendarSuffix)) {
        QFile file(QDir(dir).filePath(name));
        if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxCalendarBytes)
            continue;
        DayAppointments one = AppointmentsIn(file.readAll(), day);
        out.skippedEvents += one.skippedEvents;
        for (Appointment& a : one.appointments)
            out.appointments.push_back(std::move(a));
    }
    return out;
}

} // namespace store
