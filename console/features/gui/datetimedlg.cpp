/*
 * Collects a date and a time, on either clock and in either date order, and sends them to the PBX.
 * The calendar and the spin boxes hold the values, while twelveHour_ and monthFirst_ hold the
 * modes. ShownTime gathers the time from the widgets and ShowTime writes one back, so switching
 * the clock is a read, a conversion and a write. SetDateTime replaces date, time and modes
 * together, and the constructor uses it for the first state. OK checks the time before sending and
 * closes only after the send succeeded.
 */
#include "features/gui/datetimedlg.h"

#include "common/langtable.h"
#include "common/msgbox.h"
#include "pbxlink/replies/replytargets.h"
#include "ui/skinbutton.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include <algorithm>

namespace datetimedlg {
constexpr int kWidth = 540;
constexpr int kHeight = 292;
constexpr int kTitleSubKind = 1;

const char* ClockKey(bool twelveHour) {
    return twelveHour ? "#:dlg_datetime_timemode_2" : "#:dlg_datetime_timemode_1";
}
const char* OrderKey(bool monthFirst) {
    return monthFirst ? "#:dlg_datetime_datemode_btn_2" : "#:dlg_datetime_datemode_btn_1";
}
} // namespace datetimedlg

CClockSpin::CClockSpin(int id, QWidget* parent) : QSpinBox(parent) {
    setObjectName(QString::number(id));
    // Two digits may be typed; the arrows keep to the clock's range.
    setRange(0, 99);
    setAlignment(Qt::AlignRight);
}

// Sets the bounds for the arrows only; the value shown and the typed range stay as they are. `low`
// must not exceed `high`, since stepBy clamps to the pair and divides by its span.
void CClockSpin::SetCycle(int low, int high) {
    low_ = low;
    high_ = high;
}

void CClockSpin::stepBy(int steps) {
    const int span = high_ - low_ + 1;
    // A typed value outside the cycle is pulled in first: 45 on a 0 to 23 cycle counts as 23, so
    // one step up gives 0.
    const int from = std::clamp(value(), low_, high_);
    // The remainder of a negative number is negative in C++, so the span is added and the
    // remainder taken again. On a 1 to 12 cycle, one step down from 1 gives offset (-1 + 12) % 12
    // = 11, which is 12; one step up from 12 gives offset 0, which is 1.
    const int offset = ((from - low_ + steps) % span + span) % span;
    setValue(low_ + offset);
    selectAll();
}

CDateTimeDlg::CDateTimeDlg(IRequestContext& requests, QWidget* parent)
    : CFeatureDlg(datetimedlg::kTitleSubKind, datetimedlg::kWidth, datetimedlg::kHeight, parent),
      requests_(requests) {
    setObjectName(QStringLiteral("133"));
    setWindowTitle(TranslateKey(QStringLiteral("#:dlg_datetime_title")));

    Group(1143, "#:dlg_datetime_calendar")->setGeometry(12, 34, 262, 210);
    calendar_ = new QCalendarWidget(this);
    calendar_->setObjectName(QString::number(kIdCalendar));
    calendar_->setGeometry(20, 54, 246, 182);
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Days outside this range cannot be picked, which is why accept() checks only the time.
    calendar_->setDateRange(datetime::FirstDay(), datetime::LastDay());

    // The date and time column is wide enough for a long date and its labels in a large font.
    Group(1144, "#:dlg_datetime_date")->setGeometry(284, 34, 244, 78);
    dateText_ = Label(kIdDateText, "");
    dateText_->setGeometry(294, 54, 226, 20);
    orderButton_ = Button(kIdOrderButton, datetimedlg::OrderKey(true));
    orderButton_->setGeometry(294, 80, 226, 24);

    Group(1145, "#:dlg_datetime_time")->setGeometry(284, 118, 244, 126);
    Label(1146, "#:dlg_datetime_hour")->setGeometry(294, 139, 56, 24);
    hour_ = new CClockSpin(kIdHour, this);
    hour_->setGeometry(352, 140, 52, 22);
    Label(1147, "#:dlg_datetime_min")->setGeometry(412, 139, 56, 24);
    minute_ = new CClockSpin(kIdMinute, this);
    minute_->setGeometry(468, 140, 52, 22);
    minute_->SetCycle(0, 59);
    clockButton_ = Button(kIdClockButton, datetimedlg::ClockKey(false));
    clockButton_->setGeometry(294, 170, 226, 24);
    am_ = Radio(kIdAm, "#:dlg_datetime_time_am");
    am_->setGeometry(300, 204, 100, 20);
    pm_ = Radio(kIdPm, "#:dlg_datetime_time_pm");
    pm_->setGeometry(410, 204, 100, 20);
    auto* amPm = new QButtonGroup(this);
    amPm->addButton(am_);
    amPm->addButton(pm_);

    OkCancel(362, 256, QSize(80, 26), 86);

    connect(clockButton_, &QPushButton::clicked, this, &CDateTimeDlg::SwitchClock);
    connect(orderButton_, &QPushButton::clicked, this, &CDateTimeDlg::SwitchOrder);
    connect(calendar_, &QCalendarWidget::selectionChanged, this, &CDateTimeDlg::ShowDate);

    // Comes last because it writes to the widgets built above. The dialog starts on the 24-hour
    // clock with the month first.
    SetDateTime(PbxDateTime{}, 24, 1);
}

void CDateTimeDlg::SetDateTime(const PbxDateTime& when, int hourMode, uint8_t modeByte) {
    calendar_->setSelectedDate(datetime::ReportedDate(when, QDate::currentDate()));
    monthFirst_ = modeByte != 0;
    orderButton_->setText(TranslateKey(QString::fromLatin1(datetimedlg::OrderKey(monthFirst_))));
    // Selecting a new date above already redraws the text, but in the previous order, and
    // selecting the same date does not redraw it at all.
    ShowDate();
    // An hour mode other than 12 counts as the 24-hour clock.
    ShowTime(datetime::Shown(when.hour, when.minute, hourMode == 12));
}

void CDateTimeDlg::ShowTime(const datetime::Time& time) {
    twelveHour_ = time.twelveHour;
    clockButton_->setText(TranslateKey(QString::fromLatin1(datetimedlg::ClockKey(twelveHour_))));
    if (twelveHour_)
        hour_->SetCycle(1, 12);
    else
        hour_->SetCycle(0, 23);
    hour_->setValue(time.hour);
    minute_->setValue(time.minute);
    am_->setEnabled(twelveHour_);
    pm_->setEnabled(twelveHour_);
    // Neither is chosen on the 24-hour clock.
    am_->group()->setExclusive(false);
    // An exclusive group does not let its checked button be cleared, so the rule is lifted while
    // both are set and restored afterwards, when a click on one must clear the other.
    am_->setChecked(twelveHour_ && time.amPm == hourclock::kAm);
    pm_->setChecked(twelveHour_ && time.amPm == hourclock::kPm);
    am_->group()->setExclusive(true);
}

void CDateTimeDlg::ShowDate() {
    dateText_->setText(datetime::DateText(calendar_->selectedDate(), monthFirst_));
}

datetime::Time CDateTimeDlg::ShownTime() const {
    datetime::Time time;
    time.twelveHour = twelveHour_;
    time.hour = hour_->value();
    time.minute = minute_->value();
    // On the 24-hour clock the radio buttons are ignored. On the 12-hour clock with neither
    // checked the time also carries no half of the day.
    time.amPm = !twelveHour_       ? hourclock::kNoAmPm
                : am_->isChecked() ? hourclock::kAm
                : pm_->isChecked() ? hourclock::kPm
                                   : hourclock::kNoAmPm;
    return time;
}

QString CDateTimeDlg::DateText() const {
    return dateText_->text();
}

void CDateTimeDlg::SwitchClock() {
    datetime::Time time = ShownTime();
    // The conversion works on a local copy, so after a refusal the widgets still hold what the
    // operator typed.
    if (!datetime::SwitchClock(time)) {
        ShowMsgBoxKeys(QStringLiteral("#:warning_enter_valide_value"),
                       QStringLiteral("#:title_warning"), kMsgBoxOk);
        return;
    }
    ShowTime(time);
}

void CDateTimeDlg::SwitchOrder() {
    // Only the way the date is written changes; the selected day stays.
    monthFirst_ = !monthFirst_;
    orderButton_->setText(TranslateKey(QString::fromLatin1(datetimedlg::OrderKey(monthFirst_))));
    ShowDate();
}

void CDateTimeDlg::accept() {
    datetime::Setting setting;
    setting.time = ShownTime();
    // The spin boxes accept 0 to 99, so a typed minute of 75 can get this far.
    if (!datetime::IsValid(setting.time)) {
        ShowMsgBoxKeys(QStringLiteral("#:warning_enter_valide_value"),
                       QStringLiteral("#:title_warning"), kMsgBoxOk);
        return;
    }
    setting.monthFirst = monthFirst_;
    setting.date = calendar_->selectedDate();
    // A write that could not go out is not reported as done.
    if (!datetime::Send(requests_, setting)) {
        // The dialog stays open with its entries, so OK can be pressed again later.
        ShowMsgBoxKeys(QStringLiteral("#:warning_not_logon"), QStringLiteral("#:title_error"),
                       kMsgBoxOk);
        return;
    }
    CFeatureDlg::accept();
}
