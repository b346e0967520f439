// Calendar reading: repeats expanded as a reference implementation of the standard expands
// them (python3-recurring-ical-events 2.0 gave the expected occurrences), time zones, and files
// built to make the expansion run for ever.
#include "contactstore/calendar.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace {

// Runs a test in another local time zone (the test machine runs in UTC, where floating and
// UTC times cannot be told apart).
class LocalZone {
public:
    explicit LocalZone(const char* zone)
        : had_(qEnvironmentVariableIsSet("TZ")), old_(qgetenv("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalZone() {
        if (had_)
            qputenv("TZ", old_);
        else
            qunsetenv("TZ");
        tzset();
    }
    LocalZone(const LocalZone&) = delete;
    LocalZone& operator=(const LocalZone&) = delete;

private:
    bool had_;
    QByteArray old_;
};

QByteArray Calendar(const QByteArray& events, const QByteArray& zones = {}) {
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + zones;
    return text + events + "END:VCALENDAR\r\n";
}

QByteArray Event(const QByteArray& body, const QByteArray& uid = "a") {
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:" + uid + "\r\n" + body +
           "\r\nEND:VEVENT\r\n";
}

// The day's occurrences as "start ~ end" in local time, in order, joined by " | ".
std::string Spans(const store::DayAppointments& day) {
    QStringList spans;
    for (const store::Appointment& a : day.appointments)
        spans << a.start.toString("yyyy-MM-dd HH:mm") + " ~ " + a.end.toString("yyyy-MM-dd HH:mm");
    spans.sort();
    return spans.join(" | ").toStdString();
}

TEST(CalendarRepeatsTest, OccurrencesAgreeWithTheReference) {
    struct Case {
        QByteArray body;
        QDate day;
        QStringList spans;
    } cases[] = {
        // Every other Thursday: the start found near the day keeps the rule's phase.
        {"DTSTART:20261203T090000\r\nDTEND:20261203T100000\r\nRRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY="
         "TH",
         {2026, 12, 17},
         {"2026-12-17 09:00 ~ 2026-12-17 10:00"}},
        {"DTSTART:20261203T090000\r\nDTEND:20261203T100000\r\nRRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY="
         "TH",
         {2026, 12, 24},
         {}},
        {"DTSTART:20250131T100000\r\nDTEND:20250131T110000\r\nRRULE:FREQ=MONTHLY;BYDAY=-1FR",
         {2026, 12, 25},
         {"2026-12-25 10:00 ~ 2026-12-25 11:00"}},
        {"DTSTART:20250131T100000\r\nDTEND:20250131T110000\r\nRRULE:FREQ=MONTHLY;BYDAY=-1FR",
         {2026, 12, 18},
         {}},
        {"DTSTART:20000229T120000\r\nDTEND:20000229T130000\r\nRRULE:FREQ=YEARLY",
         {2024, 2, 29},
         {"2024-02-29 12:00 ~ 2024-02-29 13:00"}},
        {"DTSTART:20000229T120000\r\nDTEND:20000229T130000\r\nRRULE:FREQ=YEARLY", {2025, 3, 1}, {}},
        // A COUNT is counted from the first occurrence.
        {"DTSTART:20261210T080000\r\nDTEND:20261210T083000\r\nRRULE:FREQ=DAILY;COUNT=10",
         {2026, 12, 19},
         {"2026-12-19 08:00 ~ 2026-12-19 08:30"}},
        {"DTSTART:20261210T080000\r\nDTEND:20261210T083000\r\nRRULE:FREQ=DAILY;COUNT=10",
         {2026, 12, 20},
         {}},
        {"DTSTART:20261201T080000\r\nDTEND:20261201T083000\r\nRRULE:FREQ=DAILY;UNTIL="
         "20261216T235959Z",
         {2026, 12, 17},
         {}},
        // Every fifth hour since 1900: only the day's are expanded.
        {"DTSTART:19000101T000000\r\nDTEND:19000101T003000\r\nRRULE:FREQ=HOURLY;INTERVAL=5",
         {2026, 12, 17},
         {"2026-12-17 01:00 ~ 2026-12-17 01:30", "2026-12-17 06:00 ~ 2026-12-17 06:30",
          "2026-12-17 11:00 ~ 2026-12-17 11:30", "2026-12-17 16:00 ~ 2026-12-17 16:30",
          "2026-12-17 21:00 ~ 2026-12-17 21:30"}},
        {"DTSTART;VALUE=DATE:19800317\r\nDTEND;VALUE=DATE:19800318\r\nRRULE:FREQ=YEARLY",
         {2026, 3, 17},
         {"2026-03-17 00:00 ~ 2026-03-17 23:59"}},
        {"DTSTART:20261201T090000\r\nDTEND:20261201T100000\r\nRRULE:FREQ=DAILY\r\n"
         "EXDATE:20261217T090000\r\nRDATE:20261217T150000",
         {2026, 12, 17},
         {"2026-12-17 15:00 ~ 2026-12-17 16:00"}},
        // An occurrence that began two days before still touches the day.
        {"DTSTART:20261201T220000\r\nDTEND:20261203T020000\r\nRRULE:FREQ=WEEKLY",
         {2026, 12, 17},
         {"2026-12-15 22:00 ~ 2026-12-17 02:00"}},
        // DTSTART is the first occurrence even where the rule does not name it.
        {"DTSTART:20260105T090000\r\nDURATION:PT45M\r\nRRULE:FREQ=MONTHLY;BYMONTHDAY=31",
         {2026, 1, 5},
         {"2026-01-05 09:00 ~ 2026-01-05 09:45"}},
        {"DTSTART:20260105T090000\r\nDURATION:PT45M\r\nRRULE:FREQ=MONTHLY;BYMONTHDAY=31",
         {2026, 12, 31},
         {"2026-12-31 09:00 ~ 2026-12-31 09:45"}},
        {"DTSTART:20240101T090000\r\nDTEND:20240101T100000\r\nRRULE:FREQ=YEARLY;BYWEEKNO=51;BYDAY="
         "TH",
         {2026, 12, 17},
         {"2026-12-17 09:00 ~ 2026-12-17 10:00"}},
        {"DTSTART:20261201T090000\r\nDTEND:20261201T100000\r\nRRULE:FREQ=DAILY;BYHOUR=9,13,17",
         {2026, 12, 17},
         {"2026-12-17 09:00 ~ 2026-12-17 10:00", "2026-12-17 13:00 ~ 2026-12-17 14:00",
          "2026-12-17 17:00 ~ 2026-12-17 18:00"}},
    };
    const LocalZone utc("UTC");
    for (const Case& c : cases) {
        const auto found = store::AppointmentsIn(Calendar(Event(c.body)), c.day);
        EXPECT_EQ(Spans(found), c.spans.join(" | ").toStdString())
            << c.body.constData() << " on " << c.day.toString().toStdString();
        EXPECT_EQ(found.skippedEvents, 0) << c.body.constData();
    }
}

// A weekly meeting in Berlin as a calendar program writes it, with this week's instance moved
// to the afternoon (its RECURRENCE-ID in the meeting's zone).
const QByteArray kBerlin =
    "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n"
    "BEGIN:DAYLIGHT\r\nTZNAME:CEST\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\n"
    "DTSTART:19700329T020000\r\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3\r\nEND:DAYLIGHT\r\n"
    "BEGIN:STANDARD\r\nTZNAME:CET\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\n"
    "DTSTART:19701025T030000\r\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\r\nEND:STANDARD\r\n"
    "END:VTIMEZONE\r\n";
const QByteArray kWeekly = "RRULE:FREQ=WEEKLY;BYDAY=TH\r\n"
                           "DTSTART;TZID=Europe/Berlin:20261001T090000\r\n"
                           "DTEND;TZID=Europe/Berlin:20261001T100000";

QByteArray MovedMeeting(const QByteArray& recurrenceId, const QByteArray& zones) {
    return Calendar(Event(kWeekly, "5f2b1c9e") +
                        Event("RECURRENCE-ID" + recurrenceId +
                                  "\r\nDTSTART;TZID=Europe/Berlin:20261217T140000\r\n"
                                  "DTEND;TZID=Europe/Berlin:20261217T150000\r\nSEQUENCE:1",
                              "5f2b1c9e"),
                    zones);
}

TEST(CalendarZonesTest, AMovedInstanceReplacesItsOccurrenceInAnyZoneForm) {
    const LocalZone berlin("Europe/Berlin");
    const QDate day(2026, 12, 17);
    // The RECURRENCE-ID in the meeting's zone (with and without the file's VTIMEZONE) and in UTC.
    for (const QByteArray& id :
         {QByteArray(";TZID=Europe/Berlin:20261217T090000"), QByteArray(":20261217T080000Z")}) {
        for (const QByteArray& zones : {kBerlin, QByteArray()}) {
            EXPECT_EQ(Spans(store::AppointmentsIn(MovedMeeting(id, zones), day)),
                      "2026-12-17 14:00 ~ 2026-12-17 15:00")
                << id.constData() << (zones.isEmpty() ? " without" : " with") << " VTIMEZONE";
        }
    }
    // The other weeks keep 09:00 in Berlin across the change from summer time.
    EXPECT_EQ(
        Spans(store::AppointmentsIn(MovedMeeting(":20261217T080000Z", kBerlin), day.addDays(7))),
        "2026-12-24 09:00 ~ 2026-12-24 10:00");
    EXPECT_EQ(
        Spans(store::AppointmentsIn(MovedMeeting(":20261217T080000Z", kBerlin), {2026, 10, 1})),
        "2026-10-01 09:00 ~ 2026-10-01 10:00");
}

TEST(CalendarZonesTest, FloatingTimesAreLocalAndOthersKeepTheirInstant) {
    const QByteArray events =
        Event("DTSTART:20261217T090000\r\nDTEND:20261217T100000", "floating") +
        Event("DTSTART:20261210T110000\r\nDTEND:20261210T113000\r\nRRULE:FREQ=WEEKLY", "weekly") +
        Event("DTSTART:20261217T100000Z\r\nDTEND:20261217T110000Z", "utc") +
        Event("DTSTART;TZID=Europe/Berlin:20261217T120000\r\n"
              "DTEND;TZID=Europe/Berlin:20261217T123000",
              "berlin");
    struct Case {
        const char* zone;
        QStringList starts; // floating, weekly, utc, berlin
    } cases[] = {
        {"America/New_York", {"09:00", "11:00", "05:00", "06:00"}},
        {"Asia/Tokyo", {"09:00", "11:00", "19:00", "20:00"}},
    };
    for (const Case& c : cases) {
        const LocalZone zone(c.zone);
        const auto found = store::AppointmentsIn(Calendar(events, kBerlin), QDate(2026, 12, 17));
        QStringList starts;
        for (const char* subject : {"floating", "weekly", "utc", "berlin"}) {
            QString start = "none";
            for (const store::Appointment& a : found.appointments)
                if (a.subject == subject)
                    start = a.start.time().toString("HH:mm");
            starts << start;
        }
        EXPECT_EQ(starts.join(" ").toStdString(), c.starts.join(" ").toStdString()) << c.zone;
    }
}

TEST(CalendarLimitsTest, RunawayRepeatsAreSkippedAndCounted) {
    const LocalZone utc("UTC");
    const QDate day(2026, 12, 17);
    const QByteArray ordinary = Event("DTSTART:20261217T090000\r\nDTEND:20261217T100000", "kept");
    QByteArray exdates;
    for (int i = 0; i < 100000; ++i)
        exdates += "EXDATE:" +
                   QDateTime(QDate(1990, 1, 1), QTime(10, 0))
                       .addDays(i)
                       .toString("yyyyMMddTHHmmss")
                       .toLatin1() +
                   "\r\n";
    struct Case {
        const char* what;
        QByteArray body;
        int skipped;
        int occurrences;
    } cases[] = {
        {"every second since 1970", "DTSTART:19700101T000000\r\nRRULE:FREQ=SECONDLY", 1, 0},
        {"every minute since 1900", "DTSTART:19000101T000000\r\nRRULE:FREQ=MINUTELY", 1, 0},
        {"a count too high to reach the day",
         "DTSTART:20000101T000000\r\nRRULE:FREQ=MINUTELY;INTERVAL=7;COUNT=2000000000", 1, 0},
        // The expansion walks on until a filter matches: through every second of the week to
        // a Monday, through centuries to a 30th of February.
        {"every second of a Monday", "DTSTART:20260101T000000\r\nRRULE:FREQ=SECONDLY;BYDAY=MO", 1,
         0},
        {"a 30th of February, counted from 1600",
         "DTSTART:16000101T000000\r\nRRULE:FREQ=DAILY;BYMONTH=2;BYMONTHDAY=30;COUNT=5", 1, 0},
        // Without a count only the walk near the day is made: no occurrence, nothing skipped.
        {"a filter the minutes never meet",
         "DTSTART:20260101T000000\r\nRRULE:FREQ=MINUTELY;BYMONTH=2;BYMONTHDAY=30", 0, 0},
        {"a filter the hours never meet",
         "DTSTART:20260101T000000\r\nRRULE:FREQ=HOURLY;BYMONTH=2;BYMONTHDAY=30", 0, 0},
        // A count used up long ago costs only its own occurrences.
        {"twelve monthly meetings in 1990",
         "DTSTART:19900109T090000\r\nRRULE:FREQ=MONTHLY;BYDAY=2TU;COUNT=12", 0, 0},
        // Many exceptions cost no more than their reading: the day's occurrence stays.
        {"100,000 exceptions",
         "DTSTART:19900101T090000\r\nDTEND:19900101T091500\r\nRRULE:FREQ=DAILY\r\n" +
             exdates.chopped(2),
         0, 1},
        // Every fifth second for a minute a day: within the limits.
        {"a short burst",
         "DTSTART:20261201T120000\r\nRRULE:FREQ=DAILY;BYHOUR=12;BYMINUTE=0;BYSECOND=0,5,10,15,20,"
         "25,30,35,40,45,50,55",
         0, 12},
    };
    for (const Case& c : cases) {
        const auto found =
            store::AppointmentsIn(Calendar(Event(c.body, "runaway") + ordinary), day);
        EXPECT_EQ(found.skippedEvents, c.skipped) << c.what;
        const auto runaway =
            std::count_if(found.appointments.begin(), found.appointments.end(),
                          [](const store::Appointment& a) { return a.subject == "runaway"; });
        EXPECT_EQ(runaway, c.occurrences) << c.what;
        EXPECT_EQ(found.appointments.size(), size_t(c.occurrences) + 1) << c.what;
    }
    // Many events whose filter never matches: each walks only near the day.
    QByteArray never;
    for (int i = 0; i < 200; ++i)
        never += Event("DTSTART:20260101T000000\r\nRRULE:FREQ=DAILY;BYMONTH=2;BYMONTHDAY=30",
                       QByteArray::number(i));
    const auto found = store::AppointmentsIn(Calendar(never + ordinary), day);
    EXPECT_EQ(found.skippedEvents, 0);
    EXPECT_EQ(Spans(found), "2026-12-17 09:00 ~ 2026-12-17 10:00");
}

// A zone of `observances` observances from 1601, each repeating by `rule`.
QByteArray ZoneOfObservances(int observances, const QByteArray& rule) {
    QByteArray zone = "BEGIN:VTIMEZONE\r\nTZID:Z\r\n";
    for (int i = 0; i < observances; ++i)
        zone += "BEGIN:STANDARD\r\nDTSTART:16010101T0000" +
                QByteArray::number(i % 60).rightJustified(2, '0') + "\r\nRRULE:" + rule +
                "\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\n";
    return zone + "END:VTIMEZONE\r\n";
}

QByteArray Numbers(int from, int to) {
    QByteArrayList numbers;
    for (int n = from; n <= to; ++n)
        numbers << QByteArray::number(n);
    return numbers.join(',');
}

TEST(CalendarLimitsTest, ZoneExpansionsAndRuleStartsCountAgainstTheLimits) {
    const LocalZone utc("UTC");
    const QDate day(2026, 12, 17);
    const QByteArray ordinary = Event("DTSTART:20261217T090000\r\nDTEND:20261217T100000", "kept");
    const QByteArray zoned =
        Event("DTSTART;TZID=Z:20261217T100000\r\nDTEND;TZID=Z:20261217T110000", "zoned");
    const QByteArray january = "FREQ=YEARLY;BYMONTH=1;BYDAY=MO,TU,WE,TH,FR,SA,SU";
    // Yearly rules whose day never comes: the search for it is counted for each.
    QByteArray neverDays;
    for (int i = 0; i < 8; ++i)
        neverDays += Event("DTSTART:20200101T090000\r\nRRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30",
                           "never" + QByteArray::number(i));
    struct Case {
        const char* what;
        QByteArray zones;
        QByteArray events;
        bool someSkipped;
        const char* zonedSpan;
    } cases[] = {
        // The zone code expands each observance year by year from 1601, every January day.
        {"a zone of a hundred observances changing daily in January",
         ZoneOfObservances(100, january), zoned, true, ""},
        {"a zone of one such observance", ZoneOfObservances(1, january), zoned, false,
         "2026-12-17 09:00 ~ 2026-12-17 10:00"},
        {"a zone changing every day of the year",
         ZoneOfObservances(3, "FREQ=YEARLY;BYDAY=MO,TU,WE,TH,FR,SA,SU"), zoned, true, ""},
        // The recurrence code passes every second of the year up to the day, 29 million
        // candidates, before it finds none on the day.
        {"every second of January to November",
         {},
         Event("DTSTART:20000101T000000Z\r\nDTEND:20000101T110000Z\r\nRRULE:FREQ=YEARLY;BYMONTH=" +
               Numbers(1, 11) + ";BYMONTHDAY=" + Numbers(1, 31) + ";BYHOUR=" + Numbers(0, 23) +
               ";BYMINUTE=" + Numbers(0, 59) + ";BYSECOND=" + Numbers(0, 59)),
         true,
         ""},
        {"yearly days that never come", {}, neverDays, true, ""},
        // Ordinary yearly rules begin at once.
        {"birthdays and holidays",
         {},
         Event("DTSTART;VALUE=DATE:19800229\r\nRRULE:FREQ=YEARLY", "leap") +
             Event("DTSTART:20201126T120000\r\nRRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=4TH", "feast") +
             Event("DTSTART:20200313T090000\r\nRRULE:FREQ=YEARLY;BYMONTHDAY=13;BYDAY=FR", "luck") +
             Event("DTSTART:20200308T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=SU;BYMONTHDAY=" +
                       Numbers(8, 14),
                   "spring"),
         false,
         ""},
    };
    for (const Case& c : cases) {
        const auto found = store::AppointmentsIn(Calendar(c.events + ordinary, c.zones), day);
        EXPECT_EQ(found.skippedEvents > 0, c.someSkipped) << c.what << ": " << found.skippedEvents;
        QString zonedSpan, kept;
        for (const store::Appointment& a : found.appointments) {
            const QString span =
                a.start.toString("yyyy-MM-dd HH:mm") + " ~ " + a.end.toString("yyyy-MM-dd HH:mm");
            (a.subject == "zoned" ? zonedSpan : kept) = span;
        }
        EXPECT_EQ(zonedSpan.toStdString(), c.zonedSpan) << c.what;
        EXPECT_EQ(kept.toStdString(), "2026-12-17 09:00 ~ 2026-12-17 10:00") << c.what;
    }
}

TEST(CalendarLimitsTest, TimesYearsAwayCostNoMoreThanNearOnes) {
    const LocalZone utc("UTC");
    // A zone as a calendar program writes it, from 1601. Its code expands the changes up to the
    // year asked for, and again for every time past that (and past 2582).
    const QByteArray zone = "BEGIN:VTIMEZONE\r\nTZID:Q\r\n"
                            "BEGIN:STANDARD\r\nDTSTART:16011028T030000\r\n"
                            "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\n"
                            "TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\n"
                            "BEGIN:DAYLIGHT\r\nDTSTART:16010325T020000\r\n"
                            "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\n"
                            "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nEND:DAYLIGHT\r\n"
                            "END:VTIMEZONE\r\n";
    const auto read = [&](int firstYear) {
        QByteArray body = "DTSTART;TZID=Q:20261201T100000\r\nDTEND;TZID=Q:20261201T110000\r\n"
                          "RRULE:FREQ=DAILY";
        for (int i = 0; i < 1000; ++i)
            body += "\r\nEXDATE;TZID=Q:" + QByteArray::number(firstYear + i) + "0101T100000";
        QElapsedTimer timer;
        timer.start();
        const auto found = store::AppointmentsIn(Calendar(Event(body), zone), {2026, 12, 17});
        EXPECT_EQ(Spans(found), "2026-12-17 09:00 ~ 2026-12-17 10:00") << firstYear;
        return timer.elapsed();
    };
    const qint64 near = read(1000);
    const qint64 far = read(3000);
    // Far from equal before: every far time expanded the zone again (seconds in all).
    EXPECT_LT(far, 4 * near + 5000) << "near " << near << " ms";
}

} // namespace
