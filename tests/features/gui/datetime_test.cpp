// The date and time dialog's clocks, its seven data bytes, its requests and the dialog itself.

#include "boxrecorder.h"
#include "request_fixture.h"

#include "common/langtable.h"
#include "features/datetime.h"
#include "features/gui/datetimedlg.h"
#include "features/hourclock.h"
#include "pbxlink/replies/replyhandler.h"
#include "pbxlink/replies/replytargets.h"
#include "replyfakes.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace datetimetest {

using datetime::Time;
using hourclock::kAm;
using hourclock::kNoAmPm;
using hourclock::kPm;

// Each pair is checked in both directions. The edges are hour 0, which is 12 AM, and hour 12,
// which is 12 PM; elsewhere the afternoon hours differ by 12, so 23 is 11 PM.
TEST(HourClock, TwelveAndTwentyFourHours) {
    const struct {
        int hour24;
        hourclock::Hour12 hour12;
    } cases[] = {
        {0, {12, kAm}},  {1, {1, kAm}},  {11, {11, kAm}},
        {12, {12, kPm}}, {13, {1, kPm}}, {23, {11, kPm}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hourclock::To12Hour(c.hour24), c.hour12) << c.hour24;
        EXPECT_EQ(hourclock::To24Hour(c.hour12.hour, c.hour12.amPm), c.hour24) << c.hour24;
    }
}

// A 12-hour time needs an hour from 1 to 12, a 24-hour time one from 0 to 23. The switch keeps the
// minute: 7:05 PM becomes 19:05, and 0:00 becomes 12:00 AM.
TEST(DateTimeClock, ValidTimesAndTheSwitchBetweenClocks) {
    const struct {
        Time time;
        bool valid;
        Time switched; // the same time when not valid
    } cases[] = {
        {{true, 12, 0, kPm}, true, {false, 12, 0, kNoAmPm}},
        {{true, 12, 30, kAm}, true, {false, 0, 30, kNoAmPm}},
        {{true, 7, 5, kPm}, true, {false, 19, 5, kNoAmPm}},
        {{false, 0, 0, kNoAmPm}, true, {true, 12, 0, kAm}},
        {{false, 13, 59, kNoAmPm}, true, {true, 1, 59, kPm}},
        {{false, 24, 0, kNoAmPm}, false, {false, 24, 0, kNoAmPm}},
        {{false, 23, 60, kNoAmPm}, false, {false, 23, 60, kNoAmPm}},
        {{false, -1, 0, kNoAmPm}, false, {false, -1, 0, kNoAmPm}},
        {{true, 0, 0, kAm}, false, {true, 0, 0, kAm}},
        {{true, 13, 0, kPm}, false, {true, 13, 0, kPm}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(datetime::IsValid(c.time), c.valid) << c.time.hour << ":" << c.time.minute;
        // SwitchClock changes its argument in place, so it works on a copy. It returns false for
        // an invalid time and must leave it untouched.
        Time t = c.time;
        EXPECT_EQ(datetime::SwitchClock(t), c.valid);
        EXPECT_EQ(t, c.switched) << c.time.hour << ":" << c.time.minute;
    }
}

// The bytes are the 12-hour flag, the month-first flag, hour, minute, month, day and the year less
// 2000. The hour is on the 24-hour clock whatever the flag says: 11:59 PM gives 17 3B. The year
// has one byte, so 2255 is the last that fits, as FF. The arrays state their length of 7 because
// they hold zero bytes, at which a plain string would end.
TEST(DateTimeWrite, TheSevenDataBytes) {
    const struct {
        datetime::Setting setting;
        QByteArray bytes;
    } cases[] = {
        {{{true, 12, 0, kAm}, true, QDate(2024, 2, 29)}, QByteArray("\1\1\0\0\2\x1D\x18", 7)},
        {{{true, 12, 45, kPm}, false, QDate(2024, 12, 1)}, QByteArray("\1\0\x0C\x2D\x0C\1\x18", 7)},
        {{{true, 11, 59, kPm}, true, QDate(2000, 1, 1)}, QByteArray("\1\1\x17\x3B\1\1\0", 7)},
        {{{false, 23, 7, kNoAmPm}, false, QDate(2255, 12, 31)},
         QByteArray("\0\0\x17\7\x0C\x1F\xFF", 7)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(datetime::WriteBytes(c.setting).toHex(' '), c.bytes.toHex(' '))
            << c.setting.date.toString().toStdString();
}

TEST(DateTimeWrite, ReportedDateOutsideTheWritableYearsFallsBack) {
    // 29 February 2025 and month 13 don't exist, so each gives this date instead of an invalid
    // one.
    const QDate fallback(2026, 5, 6);
    EXPECT_EQ(datetime::ReportedDate({2026, 12, 24, 0, 0}, fallback), QDate(2026, 12, 24));
    EXPECT_EQ(datetime::ReportedDate({2025, 2, 29, 0, 0}, fallback), fallback);
    EXPECT_EQ(datetime::ReportedDate({2026, 13, 1, 0, 0}, fallback), fallback);
}

TEST(DateTimeRequests, TheReadMarksTheReportAndTheWriteCarriesTheBytes) {
    reqtest::FakeContext requests;
    replytest::FakeReplyContext replyContext;
    CQVNReplyHandler replies(replyContext);
    // The read also marks the reply handler, so that the report it brings opens the dialog. Send
    // takes no handler and sets no such mark.
    ASSERT_TRUE(datetime::RequestRead(requests, replies));
    EXPECT_TRUE(replies.IsDialogRequested());
    ASSERT_TRUE(datetime::Send(requests, {{false, 17, 30, kNoAmPm}, true, QDate(2027, 6, 9)}));
    // Both packets must be there before they are read by index.
    ASSERT_EQ(requests.link.sent.size(), 2u);
    EXPECT_TRUE(reqtest::MatchesHex(requests.link.sent[0], "49 01 00 03 12 34 00"));
    EXPECT_TRUE(
        reqtest::MatchesHex(requests.link.sent[1], "49 01 00 0A 12 34 10 00 01 11 1E 06 09 1B"))
        << reqtest::ToHex(requests.link.sent[1]);

    // A read that cannot go out leaves no report marked.
    replies.SetDialogRequested(false);
    // The mark was cleared by hand just before, since the first read had set it. Otherwise the
    // last check could not tell a failed read from the earlier one.
    requests.linkOpen = false;
    EXPECT_FALSE(datetime::RequestRead(requests, replies));
    EXPECT_FALSE(replies.IsDialogRequested());
}

// The dialog is declared last because it is built with a reference to the requests, and so it is
// also destroyed first.
class DateTimeDialog : public ::testing::Test {
protected:
    reqtest::FakeContext requests;
    testenv::BoxRecorder boxes;
    CDateTimeDlg dialog{requests};

    // Controls carry their numeric id as object name. A wrong id or type gives a null pointer,
    // which the callers dereference unchecked.
    template <class T> T* Control(int id) { return dialog.findChild<T*>(QString::number(id)); }
    QString Text(int id) { return Control<QAbstractButton>(id)->text(); }
    // The spin boxes accept 24 and 60, as the refusal test needs. A narrower range would make
    // setValue clamp them, and no invalid time could be entered.
    void SetTime(int hour, int minute) {
        Control<QSpinBox>(CDateTimeDlg::kIdHour)->setValue(hour);
        Control<QSpinBox>(CDateTimeDlg::kIdMinute)->setValue(minute);
    }
};

TEST_F(DateTimeDialog, TheReportShowsOnTheReportedClock) {
    const struct {
        int hour;
        Time shown;
    } cases[] = {
        {0, {true, 12, 10, kAm}},
        {12, {true, 12, 10, kPm}},
        {13, {true, 1, 10, kPm}},
    };
    // One dialog takes all the reports in turn, so each must fully replace what the one before it
    // showed.
    for (const auto& c : cases) {
        dialog.SetDateTime({2026, 12, 24, c.hour, 10}, 12, 1);
        EXPECT_EQ(dialog.ShownTime(), c.shown) << c.hour;
        EXPECT_TRUE(Control<QRadioButton>(CDateTimeDlg::kIdAm)->isEnabled());
        EXPECT_EQ(Text(CDateTimeDlg::kIdClockButton), TranslateKey("#:dlg_datetime_timemode_2"));
    }
    // The last report above left 1:10 PM on the 12-hour clock. This one must remove that choice,
    // and neither AM nor PM may stay checked.
    dialog.SetDateTime({2026, 12, 24, 13, 10}, 24, 0);
    EXPECT_EQ(dialog.ShownTime(), (Time{false, 13, 10, kNoAmPm}));
    EXPECT_FALSE(Control<QRadioButton>(CDateTimeDlg::kIdAm)->isEnabled());
    // Disabled, AM and PM look it: their text is not the enabled black.
    for (int id : {CDateTimeDlg::kIdAm, CDateTimeDlg::kIdPm}) {
        const QPalette& look = Control<QRadioButton>(id)->palette();
        EXPECT_NE(look.color(QPalette::Disabled, QPalette::WindowText),
                  look.color(QPalette::Active, QPalette::WindowText))
            << id;
    }
    EXPECT_FALSE(Control<QRadioButton>(CDateTimeDlg::kIdAm)->isChecked());
    EXPECT_FALSE(Control<QRadioButton>(CDateTimeDlg::kIdPm)->isChecked());
    EXPECT_EQ(dialog.DateText(), "24/12/2026 " + TranslateKey("#:dlg_datetime_datemode_1"));
}

TEST_F(DateTimeDialog, ClockSwitchAndInvalidTimesAreRefused) {
    dialog.SetDateTime({2026, 12, 24, 0, 0}, 12, 1);
    QTest::mouseClick(Control<QPushButton>(CDateTimeDlg::kIdClockButton), Qt::LeftButton);
    EXPECT_EQ(dialog.ShownTime(), (Time{false, 0, 0, kNoAmPm})) << "12 AM is hour 0";

    // Typed out of range: refused with a warning, the values stay for mending.
    SetTime(24, 0);
    QTest::mouseClick(Control<QPushButton>(CDateTimeDlg::kIdClockButton), Qt::LeftButton);
    // The second refusal, this time through OK. Together with the clock button that makes two
    // equal warnings, and the dialog stays open with nothing sent.
    SetTime(23, 60);
    dialog.accept();
    EXPECT_EQ(boxes.boxes, QStringList(2, TranslateKey("#:warning_enter_valide_value")));
    EXPECT_EQ(dialog.ShownTime(), (Time{false, 23, 60, kNoAmPm}));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(requests.link.sent.empty());

    // The arrows wrap around the clock's range.
    SetTime(23, 59);
    // Each field wraps by itself. The hour goes from 23 to 0 and then the minute from 59 to 0; if
    // the minute carried over, the hour would end at 1.
    Control<QSpinBox>(CDateTimeDlg::kIdHour)->stepUp();
    Control<QSpinBox>(CDateTimeDlg::kIdMinute)->stepUp();
    EXPECT_EQ(dialog.ShownTime(), (Time{false, 0, 0, kNoAmPm}));
}

TEST_F(DateTimeDialog, ADayChosenInTheCalendarKeepsTheOrderAndOkWritesIt) {
    dialog.SetDateTime({2026, 12, 24, 12, 5}, 12, 1);
    // The calendar changes only the date. The month-first order of the report stays, so 2 January
    // reads 01/02/2027 until the order button turns it into 02/01/2027.
    Control<QCalendarWidget>(CDateTimeDlg::kIdCalendar)->setSelectedDate(QDate(2027, 1, 2));
    EXPECT_EQ(dialog.DateText(), "01/02/2027 " + TranslateKey("#:dlg_datetime_datemode_2"));
    QTest::mouseClick(Control<QPushButton>(CDateTimeDlg::kIdOrderButton), Qt::LeftButton);
    EXPECT_EQ(dialog.DateText(), "02/01/2027 " + TranslateKey("#:dlg_datetime_datemode_1"));
    EXPECT_EQ(Text(CDateTimeDlg::kIdOrderButton), TranslateKey("#:dlg_datetime_datemode_btn_1"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The packet is read by index next, so a missing one must end the test here.
    ASSERT_EQ(requests.link.sent.size(), 1u);
    // 12-hour clock, day first, 12 PM is hour 12, 5 past, 2 January 2027.
    EXPECT_TRUE(
        reqtest::MatchesHex(requests.link.sent[0], "49 01 00 0A 12 34 10 01 00 0C 05 01 02 1B"))
        << reqtest::ToHex(requests.link.sent[0]);
}

} // namespace datetimetest
