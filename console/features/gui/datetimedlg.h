#pragma once
// The date and time dialog: opened by the PBX's date-and-time report, it shows the PBX's
// calendar day and time and lets the operator set new ones, switching between the 12-hour and
// 24-hour clock and between month-first and day-first dates; OK writes them to the PBX.

#include "features/datetime.h"
#include "features/gui/featuredlg.h"

#include <QSpinBox>

class CSkinButton;
class IRequestContext;
class QCalendarWidget;
struct PbxDateTime;

// A two-digit number box whose arrows wrap around its clock range, while the operator may
// type any two digits (the dialog then refuses what is out of range).
class CClockSpin : public QSpinBox {
    Q_OBJECT
public:
    CClockSpin(int id, QWidget* parent);
    void SetCycle(int low, int high);
    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }

private:
    int low_ = 0;
    int high_ = 59;
};

class CDateTimeDlg : public CFeatureDlg {
    Q_OBJECT
public:
    static constexpr int kIdCalendar = 1000;
    static constexpr int kIdHour = 1001;
    static constexpr int kIdMinute = 1002;
    static constexpr int kIdPm = 1006;
    static constexpr int kIdClockButton = 1007;
    static constexpr int kIdAm = 1008;
    static constexpr int kIdDateText = 1013;
    static constexpr int kIdOrderButton = 1014;

    explicit CDateTimeDlg(IRequestContext& requests, QWidget* parent = nullptr);

    // The PBX's report: its date and time, its clock (12 or 24) and its date order (non-zero:
    // month first). Call before the modal run.
    void SetDateTime(const PbxDateTime& when, int hourMode, uint8_t modeByte);

    // The mode buttons: switch the clock (refused with a warning when the time is not valid)
    // and the date order.
    void SwitchClock();
    void SwitchOrder();

    datetime::Time ShownTime() const;
    QString DateText() const;

    void accept() override;

private:
    void ShowTime(const datetime::Time& time);
    void ShowDate();

    IRequestContext& requests_;
    bool monthFirst_ = true;
    bool twelveHour_ = false;
    QCalendarWidget* calendar_;
    QLabel* dateText_;
    CSkinButton* orderButton_;
    CClockSpin* hour_;
    CClockSpin* minute_;
    CSkinButton* clockButton_;
    QRadioButton* am_;
    QRadioButton* pm_;
};
