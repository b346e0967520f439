#include "contactstore/calendar.h"

#include "contactstore/contactstore.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTime>

#include <libical/ical.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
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

QDate DateOf(const icaltimetype& t) {
    return QDate(t.year, t.month, t.day);
}

// A date or time whose every field is in its range (the parser lets "T1090000" through as
// hour 109).
bool Valid(const icaltimetype& t) {
    return !icaltime_is_null_time(t) && DateOf(t).isValid() &&
           (icaltime_is_date(t) || QTime::isValid(t.hour, t.minute, t.second));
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

// The values of one of a rule's BY lists (the list ends at its first unused place).
std::vector<int> ByList(const short* values, int size) {
    std::vector<int> list;
    for (int i = 0; i < size && values[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
        list.push_back(values[i]);
    return list;
}

qint64 ByCount(const short* values, int size) {
    return qint64(ByList(values, size).size());
}

// A zone's observance rule as zone definitions write them: yearly, in one month, on a day
// of the week or a few days of the month. Other rules make the zone code expand thousands of
// changes a year, for every year from the observance's start.
bool PlainZoneRule(const icalrecurrencetype& rule) {
    return rule.freq == ICAL_YEARLY_RECURRENCE &&
           ByCount(rule.by_second, ICAL_BY_SECOND_SIZE) == 0 &&
           ByCount(rule.by_minute, ICAL_BY_MINUTE_SIZE) == 0 &&
           ByCount(rule.by_hour, ICAL_BY_HOUR_SIZE) == 0 &&
           ByCount(rule.by_year_day, ICAL_BY_YEARDAY_SIZE) == 0 &&
           ByCount(rule.by_week_no, ICAL_BY_WEEKNO_SIZE) == 0 &&
           ByCount(rule.by_month, ICAL_BY_MONTH_SIZE) <= 1 &&
           ByCount(rule.by_day, ICAL_BY_DAY_SIZE) <= 7 &&
           ByCount(rule.by_month_day, ICAL_BY_MONTHDAY_SIZE) <= 7;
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

// The most candidate times one period of a yearly or monthly rule holds: its days times its
// times of day (the product of its BY lists). The recurrence code passes them one by one from
// the start of the period it begins in up to its first occurrence, and a zone's yearly
// observance gives up to that many changes a year.
qint64 CandidatesPerPeriod(const icalrecurrencetype& rule) {
    const bool yearly = rule.freq == ICAL_YEARLY_RECURRENCE;
    const qint64 months = ByCount(rule.by_month, ICAL_BY_MONTH_SIZE);
    const qint64 monthDays = ByCount(rule.by_month_day, ICAL_BY_MONTHDAY_SIZE);
    const qint64 yearDays = ByCount(rule.by_year_day, ICAL_BY_YEARDAY_SIZE);
    // A week day of the year (in a yearly rule without months) or of the month: an nth one is
    // one day, any other up to 53 or 5.
    const bool yearScope = yearly && months == 0 && monthDays == 0;
    qint64 weekDays = 0;
    for (int d : ByList(rule.by_day, ICAL_BY_DAY_SIZE))
        weekDays += icalrecurrencetype_day_position(short(d)) != 0 ? 1 : yearScope ? 53 : 5;
    const qint64 perMonth =
        std::min<qint64>(monthDays > 0 ? monthDays : std::max<qint64>(weekDays, 1), 31);
    qint64 days = perMonth;
    if (yearly) {
        days = yearDays > 0                                        ? yearDays
               : ByCount(rule.by_week_no, ICAL_BY_WEEKNO_SIZE) > 0 ? 366
               : yearScope                                         ? std::max<qint64>(weekDays, 1)
                           : (months > 0 ? months : 12) * perMonth;
        days = std::min<qint64>(days, 366);
    }
    return days * std::max<qint64>(ByCount(rule.by_hour, ICAL_BY_HOUR_SIZE), 1) *
           std::max<qint64>(ByCount(rule.by_minute, ICAL_BY_MINUTE_SIZE), 1) *
           std::max<qint64>(ByCount(rule.by_second, ICAL_BY_SECOND_SIZE), 1);
}

// Seven days in a row among month days, all within a month of `shortest` days (counted from
// its start or from its end): they fall on every day of the week.
bool HoldsAWeek(const std::vector<int>& monthDays, int shortest) {
    const std::set<int> days(monthDays.begin(), monthDays.end());
    for (int sign : {1, -1}) {
        for (int first = 1; first + 6 <= shortest; ++first) {
            int n = 0;
            while (n < 7 && days.count(sign * (first + n)))
                ++n;
            if (n == 7)
                return true;
        }
    }
    return false;
}

// Whether the days of a yearly rule come round every few years at least (a 29th of February, a
// fifth Monday of a month do). The recurrence code looks for a yearly rule's first day year by
// year up to the year 20000: a rule whose filters never meet costs it about a tenth of a
// second before it gives up. A rule this cannot vouch for is counted as paying that search.
bool FindsDaysEveryFewYears(const icalrecurrencetype& rule, const icaltimetype& start) {
    if (ByCount(rule.by_set_pos, ICAL_BY_SETPOS_SIZE) > 0 ||
        ByCount(rule.by_week_no, ICAL_BY_WEEKNO_SIZE) > 0)
        return false;
    const std::vector<int> months = ByList(rule.by_month, ICAL_BY_MONTH_SIZE);
    const std::vector<int> monthDays = ByList(rule.by_month_day, ICAL_BY_MONTHDAY_SIZE);
    const std::vector<int> days = ByList(rule.by_day, ICAL_BY_DAY_SIZE);
    if (ByCount(rule.by_year_day, ICAL_BY_YEARDAY_SIZE) > 0)
        return months.empty() && monthDays.empty() && days.empty();
    // The longest and the shortest of the rule's months; February has 29 days every few years.
    int longest = 31, shortest = 28;
    if (!months.empty()) {
        longest = 0;
        shortest = 31;
        for (int m : months) {
            if (m < 1 || m > 12)
                return false;
            const int length = QDate(2001, m, 1).daysInMonth();
            longest = std::max(longest, m == 2 ? 29 : length);
            shortest = std::min(shortest, length);
        }
    }
    const auto within = [](int limit) {
        return [limit](int v) {
            return std::abs(v) <= limit;
        };
    };
    const auto position = [](int d) {
        return icalrecurrencetype_day_position(short(d));
    };
    if (monthDays.empty() && days.empty())
        return months.empty() || start.day <= longest;
    if (days.empty())
        return std::any_of(monthDays.begin(), monthDays.end(), within(longest));
    if (monthDays.empty())
        return months.empty() || std::any_of(days.begin(), days.end(),
                                             [&](int d) { return std::abs(position(d)) <= 5; });
    // A day of the week on one of the month days: any day of the week, on a day up to the 28th
    // of every month (it falls on each day of the week within a year), or on a week of days.
    if (std::none_of(days.begin(), days.end(), [&](int d) { return position(d) == 0; }))
        return false;
    return (months.empty() && std::any_of(monthDays.begin(), monthDays.end(), within(28))) ||
           HoldsAWeek(monthDays, shortest);
}

// What the search for a first day of a yearly rule that may find none costs, in steps.
constexpr qint64 kYearlySearchSteps = 30000;
// What the zone code's walk through one year of an observance costs besides its changes.
constexpr qint64 kZoneYearSteps = 2;

// What the zone code's expansion of a zone definition up to `lastYear` costs, in steps: each
// observance from its start, year by year, with every change its rules give a year (and the
// search for a first day, see FindsDaysEveryFewYears), and each extra date.
qint64 ZoneCost(icalcomponent* zone, int lastYear) {
    qint64 cost = 0;
    for (icalcomponent* o = icalcomponent_get_first_component(zone, ICAL_ANY_COMPONENT); o;
         o = icalcomponent_get_next_component(zone, ICAL_ANY_COMPONENT)) {
        const icalcomponent_kind kind = icalcomponent_isa(o);
        icalproperty* startProp = icalcomponent_get_first_property(o, ICAL_DTSTART_PROPERTY);
        if ((kind != ICAL_XSTANDARD_COMPONENT && kind != ICAL_XDAYLIGHT_COMPONENT) || !startProp)
            continue;
        const icaltimetype start = icalproperty_get_dtstart(startProp);
        ++cost;
        for (icalproperty* p = icalcomponent_get_first_property(o, ICAL_RRULE_PROPERTY); p;
             p = icalcomponent_get_next_property(o, ICAL_RRULE_PROPERTY)) {
            const icalrecurrencetype rule = icalproperty_get_rrule(p);
            const int last =
                icaltime_is_null_time(rule.until) ? lastYear : std::min(lastYear, rule.until.year);
            const qint64 years = std::max<qint64>(qint64(last) - std::max(start.year, 0) + 1, 1);
            cost += years * (kZoneYearSteps + CandidatesPerPeriod(rule));
            if (!FindsDaysEveryFewYears(rule, start))
                cost += kYearlySearchSteps;
        }
        for (icalproperty* p = icalcomponent_get_first_property(o, ICAL_RDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(o, ICAL_RDATE_PROPERTY))
            ++cost;
    }
    return cost;
}

// The zone code expands a zone's changes a few years past the year asked for, never past 2582.
constexpr int kZoneExtraYears = 5;
constexpr int kZoneLastYear = 2582;

// The Julian day of 1970-01-01 (instants count from it).
constexpr qint64 kEpochJulianDay = 2440588;

// An occurrence by its start: the instant of a timed one, the day of a whole-day one.
using StartKey = std::pair<qint64, bool>;
// A changed instance: its event's UID and the occurrence it replaces.
using Replaced = std::set<std::tuple<QString, qint64, bool>>;

// The time zones of one read. A file's own zone definition is admitted the first time an event
// names it, its expansion counted against the read's limits; one that costs more than the read
// has left is refused, and the events that name it are left out. Times are converted through
// their zone only up to the year after the day: the zone code expands a zone's changes again
// for every later year asked for (and for every time past 2582), and that far from the day an
// offset of a few hours changes nothing.
class Zones {
public:
    Zones(icalcomponent* root, QDate day, int* steps)
        : root_(root), lastYear_(day.year() + 1), steps_(steps) {}

    // A time value of a property with its zone as the header describes: UTC and dates as they
    // are, a TZID's zone from the file or the system, else none (floating: local time). Nothing
    // when it names a zone of the file that was refused.
    std::optional<icaltimetype> Resolve(icalproperty* prop, icaltimetype t) {
        if (icaltime_is_null_time(t) || icaltime_is_date(t) || icaltime_is_utc(t))
            return t;
        t.zone = nullptr;
        icalparameter* param = icalproperty_get_first_parameter(prop, ICAL_TZID_PARAMETER);
        const char* tzid = param ? icalparameter_get_tzid(param) : nullptr;
        if (!tzid || !*tzid)
            return t;
        if (icaltimezone* zone = icalcomponent_get_timezone(root_, tzid)) {
            if (!Admit(zone))
                return std::nullopt;
            t.zone = zone;
        } else {
            t.zone = icaltimezone_get_builtin_timezone(tzid);
        }
        return t;
    }

    // The instant of a date-time; a floating one (and a date) is read in local time.
    qint64 Instant(const icaltimetype& t) const {
        if (!t.zone || icaltime_is_date(t)) {
            const QTime time =
                icaltime_is_date(t) ? QTime(0, 0) : QTime(t.hour, t.minute, t.second);
            return QDateTime(DateOf(t), time).toSecsSinceEpoch();
        }
        if (t.year > lastYear_)
            return WallSeconds(t) - kEpochJulianDay * 86400;
        return qint64(icaltime_as_timet_with_zone(t, t.zone));
    }

    // The wall time of an instant in a zone.
    icaltimetype WallTime(qint64 instant, const icaltimezone* zone) const {
        icaltimetype utc = icaltime_from_timet_with_zone(time_t(instant), 0, nullptr);
        if (utc.year <= lastYear_)
            return icaltime_from_timet_with_zone(time_t(instant), 0, zone);
        utc.zone = zone;
        return utc;
    }

    // The seconds from `a` to `b`; two floating times count in wall time, without a zone lookup.
    qint64 SecondsBetween(const icaltimetype& a, const icaltimetype& b) const {
        if (!a.zone && !b.zone && !icaltime_is_date(a) && !icaltime_is_date(b))
            return WallSeconds(b) - WallSeconds(a);
        return Instant(b) - Instant(a);
    }

    StartKey KeyOf(const icaltimetype& t) const {
        return icaltime_is_date(t) ? StartKey{DateOf(t).toJulianDay(), true}
                                   : StartKey{Instant(t), false};
    }

private:
    bool Admit(icaltimezone* zone) {
        const auto known = admitted_.find(zone);
        if (known != admitted_.end())
            return known->second;
        // The zone code expands from the year it was first used in (this one at the latest).
        const int lastYear = std::min(
            std::max(lastYear_, QDate::currentDate().year()) + kZoneExtraYears, kZoneLastYear);
        const qint64 cost = ZoneCost(icaltimezone_get_component(zone), lastYear);
        const bool admitted = cost <= *steps_;
        if (admitted) {
            *steps_ -= int(cost);
            // Its changes are expanded now, once, up to the last year a time is converted in.
            icaltimetype last = icaltime_null_time();
            last.year = lastYear_;
            last.month = 12;
            last.day = 31;
            icaltimezone_get_utc_offset(zone, &last, nullptr);
        }
        admitted_.emplace(zone, admitted);
        return admitted;
    }

    icalcomponent* root_;
    const int lastYear_; // the last year whose times are converted through their zone
    int* steps_;         // the read's steps left
    std::map<const icaltimezone*, bool> admitted_;
};

// The day asked for (its local midnights), the read's limits left for the rest of the file,
// and the file's time zones.
struct Reading {
    Reading(icalcomponent* root, QDate d)
        : day(d), from(QDateTime(d, QTime(0, 0)).toSecsSinceEpoch()),
          to(QDateTime(d.addDays(1), QTime(0, 0)).toSecsSinceEpoch()), zones(root, d, &steps) {}
    const QDate day;
    const qint64 from, to;
    int steps = kMaxFileRepeatSteps;
    int appointments = kMaxFileAppointments;
    Zones zones;
};

// One event's occurrences that overlap the day, collected while its repeats are expanded.
class EventExpansion {
public:
    EventExpansion(icalcomponent* event, Reading* reading) : event_(event), reading_(reading) {}

    // The occurrences of an event; false when it goes over the limits (nothing is kept).
    bool Run(const Replaced& replaced) {
        icalproperty* startProp = icalcomponent_get_first_property(event_, ICAL_DTSTART_PROPERTY);
        if (!startProp)
            return true;
        // An event that names a zone the read refused is left out.
        const auto start = zones().Resolve(startProp, icalproperty_get_dtstart(startProp));
        if (!start)
            return false;
        start_ = *start;
        if (!Valid(start_))
            return true;
        if (!SetLength())
            return false;
        uid_ = IcalText(icalcomponent_get_uid(event_));
        replaced_ = &replaced;
        icalproperty* rid = icalcomponent_get_first_property(event_, ICAL_RECURRENCEID_PROPERTY);
        changedInstance_ = rid != nullptr;
        if (rid && !zones().Resolve(rid, icalproperty_get_recurrenceid(rid)))
            return false;
        // A changed instance stands for one occurrence: its own repeats are not expanded.
        if (!changedInstance_) {
            if (!ReadExceptions())
                return false;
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
                const auto date = zones().Resolve(p, t);
                if (!date || !Take(*date))
                    return false;
            }
        }
        // The first occurrence is DTSTART, whether or not the rule names it.
        return Take(start_);
    }

    std::vector<Appointment> TakeAppointments() { return std::move(found_); }

private:
    enum class Place { Before, Inside, After };

    Zones& zones() const { return reading_->zones; }

    // False when DTEND names a zone the read refused.
    bool SetLength() {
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
            return true;
        }
        qint64 seconds = 0;
        if (end) {
            const auto t = zones().Resolve(end, icalproperty_get_dtend(end));
            if (!t)
                return false;
            if (Valid(*t))
                seconds = zones().SecondsBetween(start_, *t);
        } else if (duration) {
            seconds = icaldurationtype_as_int(icalproperty_get_duration(duration));
        }
        seconds_ = std::clamp<qint64>(seconds, 0, kLongest);
        return true;
    }

    // False when an exception names a zone the read refused.
    bool ReadExceptions() {
        for (icalproperty* p = icalcomponent_get_first_property(event_, ICAL_EXDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(event_, ICAL_EXDATE_PROPERTY)) {
            const auto t = zones().Resolve(p, icalproperty_get_exdate(p));
            if (!t)
                return false;
            if (Valid(*t))
                excluded_.insert(zones().KeyOf(*t));
        }
        return true;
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
        const qint64 instant = zones().Instant(until);
        if (start_.zone)
            return WallSeconds(zones().WallTime(instant, start_.zone));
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
            : start_.zone ? zones().WallTime(reading_->from - seconds_ - 86400, start_.zone)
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
        // Before its first occurrence the recurrence code passes every candidate time of the
        // year or month it begins in, and searches a yearly rule's first day year by year.
        qint64 upfront = 0;
        if (rule.freq == ICAL_YEARLY_RECURRENCE || rule.freq == ICAL_MONTHLY_RECURRENCE)
            upfront += CandidatesPerPeriod(rule);
        if (rule.freq == ICAL_YEARLY_RECURRENCE && !FindsDaysEveryFewYears(rule, start_))
            upfront += kYearlySearchSteps;
        Walk(upfront);
        if (walk_ >= kMaxRepeatWalk || reading_->steps <= 0)
            return false;
        // Occurrences well before or after the day are told apart by their wall time alone,
        // without converting them to instants.
        const qint64 wallFrom = WallSeconds(near);
        const qint64 wallTo =
            icaltime_is_date(start_) || !start_.zone
                ? (day + 2) * 86400
                : WallSeconds(zones().WallTime(reading_->to + 86400, start_.zone));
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
        const qint64 start = floating ? WallSeconds(t) : zones().Instant(t);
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
            icaltime_is_date(start_) ? StartKey{DateOf(t).toJulianDay(), true} : zones().KeyOf(t);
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
Replaced ReplacedOccurrences(icalcomponent* root, Reading* reading) {
    Replaced replaced;
    for (icalcomponent* e = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT)) {
        icalproperty* rid = icalcomponent_get_first_property(e, ICAL_RECURRENCEID_PROPERTY);
        if (!rid)
            continue;
        const auto t = reading->zones.Resolve(rid, icalproperty_get_recurrenceid(rid));
        if (!t || !Valid(*t))
            continue;
        const StartKey key = reading->zones.KeyOf(*t);
        replaced.insert({IcalText(icalcomponent_get_uid(e)), key.first, key.second});
    }
    return replaced;
}

void CollectEvent(icalcomponent* event, const Replaced& replaced, Reading* reading,
                  DayAppointments* out) {
    EventExpansion expansion(event, reading);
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
    Reading reading(root, day);
    if (icalcomponent_isa(root) == ICAL_VEVENT_COMPONENT) {
        CollectEvent(root, {}, &reading, &out);
    } else {
        const Replaced replaced = ReplacedOccurrences(root, &reading);
        for (icalcomponent* e = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); e;
             e = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT))
            CollectEvent(e, replaced, &reading, &out);
    }
    icalcomponent_free(root);
    return out;
}

DayAppointments AppointmentsOn(const QString& dir, QDate day, const std::function<bool()>& goOn) {
    DayAppointments out;
    for (const QString& name : ContactStore::FilesOf(dir, kCalendarSuffix)) {
        if (goOn && !goOn())
            break;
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
