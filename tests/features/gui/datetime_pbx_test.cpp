// The date and time dialog against the test PBX: the PBX's report fills the dialog, and the
// date and time the operator sets reach the PBX byte for byte and are acknowledged.

#include "../../session/sessionpbx.h"
#include "boxrecorder.h"

#include "clock.h"
#include "features/datetime.h"
#include "features/gui/datetimedlg.h"

#include <QCalendarWidget>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <optional>

namespace datetimepbxtest {

using namespace sessionpbx;

// The arguments of one call to the dialog callback, kept so that a test can compare them later.
struct Report {
    PbxDateTime when;
    int hourMode;
    uint8_t order;
};

class DateTimePbx : public SessionPbx {
protected:
    // The callback stores each report and opens no window, so a test can count the reports and
    // build a dialog itself when it needs one.
    void SetUp() override {
        SessionPbx::SetUp();
        windows.dateTimeDialog = [this](const PbxDateTime& when, int hourMode, uint8_t order) {
            reports.push_back({when, hourMode, order});
        };
    }
    // The clock part joins the test PBX after the start and before the log-on. An ASSERT leaves
    // only this helper, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop as well.
    void StartLoggedOn() {
        ASSERT_NO_FATAL_FAILURE(Start(pbxsim::Transport::Udp, 47, pbxsim::LogonConfig{}, 16));
        pbx.pbx.AddPart([this](const pbxsim::Bytes& packet) { return pbxClock.Answer(packet); });
        LogOn();
        ASSERT_TRUE(LoggedOn());
    }
    // The count is the total since the test began, not the number of new reports: the second read
    // waits for 2.
    bool ReportCame(size_t count) {
        return PumpUntil([&] { return reports.size() >= count; });
    }

    pbxsim::ClockPbx pbxClock{{0x2A, 0xAA}}; // console 2000
    std::vector<Report> reports;
};

TEST_F(DateTimePbx, TheDateAndTimeSetReachThePbxByteForByte) {
    ASSERT_NO_FATAL_FAILURE(StartLoggedOn());
    // 12-hour display, day first, 00:05 on 24 December 2026.
    pbxClock.SetClock({1, 0, 0, 5, 12, 24, 26});
    ASSERT_TRUE(datetime::RequestRead(session->RequestContext(), session->ReplyHandler()));
    ASSERT_TRUE(ReportCame(1));
    // A copy, because the second report may move the vector's contents and would leave a reference
    // dangling.
    const Report report = reports.front();
    EXPECT_EQ(report.when, (PbxDateTime{2026, 12, 24, 0, 5}));
    EXPECT_EQ(report.hourMode, 12);
    EXPECT_EQ(report.order, 0);

    testenv::BoxRecorder boxes;
    {
        CDateTimeDlg dialog(session->RequestContext());
        dialog.SetDateTime(report.when, report.hourMode, report.order);
        // Hour 0 shows as 12 AM on the 12-hour clock. Below, 7 with PM becomes 19 in the packet.
        EXPECT_EQ(dialog.ShownTime(), (datetime::Time{true, 12, 5, hourclock::kAm}));
        dialog.findChild<QSpinBox*>(QString::number(CDateTimeDlg::kIdHour))->setValue(7);
        dialog.findChild<QSpinBox*>(QString::number(CDateTimeDlg::kIdMinute))->setValue(45);
        dialog.findChild<QRadioButton*>(QString::number(CDateTimeDlg::kIdPm))->setChecked(true);
        dialog.findChild<QCalendarWidget*>(QString::number(CDateTimeDlg::kIdCalendar))
            ->setSelectedDate(QDate(2027, 3, 1));
        dialog.SwitchOrder();
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // The dialog has closed as accepted without waiting for the PBX. The answer comes later
    // through the session, so its box is found in windows.boxes.
    ASSERT_TRUE(PumpUntil([&] { return windows.boxes.size() == 1; }));
    EXPECT_EQ(windows.boxes, QStringList{TranslateKey("#:inform_datetime_success")});
    ASSERT_TRUE(pbxClock.LastWrite());
    // 12-hour display, month first, 19:45, 1 March 2027.
    EXPECT_EQ(*pbxClock.LastWrite(), pbxsim::Bytes({1, 1, 19, 45, 3, 1, 27}));
    // Reads and writes share the code 0x4901. The byte at index 6 tells them apart, 0x10 for a
    // write, and the size check keeps a shorter packet from being read past its end.
    std::vector<pbxsim::Bytes> writes;
    for (const pbxsim::Bytes& p : pbx.sim->Packets())
        if (pbxsim::CodeOf(p) == 0x4901 && p.size() > 6 && p[6] == 0x10)
            writes.push_back(p);
    EXPECT_EQ(writes, std::vector<pbxsim::Bytes>(
                          {{0x49, 0x01, 0x00, 0x0A, 0x2A, 0xAA, 0x10, 1, 1, 19, 45, 3, 1, 27}}));

    // The next command's report gives what was written.
    ASSERT_TRUE(datetime::RequestRead(session->RequestContext(), session->ReplyHandler()));
    ASSERT_TRUE(ReportCame(2));
    EXPECT_EQ(reports[1].when, (PbxDateTime{2027, 3, 1, 19, 45}));
    EXPECT_EQ(reports[1].order, 1);
}

TEST_F(DateTimePbx, ARefusedWriteIsReported) {
    ASSERT_NO_FATAL_FAILURE(StartLoggedOn());
    pbxClock.SetWriteResult(1);
    // Send succeeds because the packet went out. The refusal is known only from the PBX's answer.
    ASSERT_TRUE(datetime::Send(session->RequestContext(),
                               {{false, 8, 0, hourclock::kNoAmPm}, true, QDate(2026, 1, 2)}));
    ASSERT_TRUE(PumpUntil([&] { return windows.boxes.size() == 1; }));
    EXPECT_EQ(windows.boxes, QStringList{TranslateKey("#:error_msg_datetime_fail")});
    EXPECT_TRUE(reports.empty()) << "a write's result opens no dialog";
}

} // namespace datetimepbxtest
