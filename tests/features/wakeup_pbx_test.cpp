// The wake-up call dialog against the test PBX: what the operator sets reaches the PBX byte
// for byte, and nothing leaves while the console is logged off.

#include "../session/sessionpbx.h"
#include "boxrecorder.h"

#include "features/gui/wakeupdlg.h"

#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace wakeuppbxtest {

using namespace sessionpbx;

// Works the dialog through its real controls and judges the outcome by the packets the test PBX
// received.
class WakeUpPbx : public SessionPbx {
protected:
    // The test PBX's stations 100 to 107 sit on ports 0 to 7.
    void StartUdp() { Start(pbxsim::Transport::Udp, 43, pbxsim::LogonConfig{}, 16); }

    static void Type(CWakeUpDlg& dialog, const QString& number) {
        // The dialog's controls carry their numeric id, written in decimal, as object name, which
        // is how they are found here.
        auto* edit = dialog.findChild<QLineEdit*>(QString::number(CWakeUpDlg::kIdSearch));
        edit->clear();
        QTest::keyClicks(edit, number);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    template <class T> static T* Control(CWakeUpDlg& dialog, int id) {
        return dialog.findChild<T*>(QString::number(id));
    }
    // The hour is on the twelve-hour clock, and the chosen am or pm button completes it: 7:30 with
    // pm is sent as 19:30, the bytes 13 1E.
    static void SetTime(CWakeUpDlg& dialog, int hour, int minute, int amPmId, int typeId) {
        Control<QSpinBox>(dialog, CWakeUpDlg::kIdHour)->setValue(hour);
        Control<QSpinBox>(dialog, CWakeUpDlg::kIdMinute)->setValue(minute);
        Control<QRadioButton>(dialog, amPmId)->setChecked(true);
        Control<QRadioButton>(dialog, typeId)->setChecked(true);
    }
    std::vector<pbxsim::Bytes> WakeUpWrites() const {
        std::vector<pbxsim::Bytes> writes;
        // Byte 6 holds the operation, and 0x10 marks a write. The size is tested first so that a
        // shorter packet is never indexed there.
        for (const pbxsim::Bytes& p : pbx.sim->Packets())
            if (pbxsim::CodeOf(p) == 0x4306 && p.size() > 6 && p[6] == 0x10)
                writes.push_back(p);
        return writes;
    }
};

TEST_F(WakeUpPbx, ASetWakeUpReachesThePbxByteForByte) {
    // A fatal failure inside StartUdp only leaves that helper; the wrapper makes it end the test
    // as well.
    ASSERT_NO_FATAL_FAILURE(StartUdp());
    LogOn();
    ASSERT_TRUE(LoggedOn());
    testenv::BoxRecorder boxes;
    {
        // The inner block destroys the dialog before the wait below, so the request must get
        // through without it.
        CWakeUpDlg dialog(*session);
        Type(dialog, "105");
        Type(dialog, "102");
        Type(dialog, "105"); // listed once however often it is typed
        Type(dialog, "999"); // no station: a warning, nothing listed
        // The list is in number order, not typing order: 105 was typed before 102.
        EXPECT_EQ(dialog.Members(), (QStringList{"102 /", "105 /"}));
        EXPECT_EQ(boxes.boxes, QStringList{TranslateKey("#:warning_not_match_item")});
        SetTime(dialog, 7, 30, CWakeUpDlg::kIdPm, CWakeUpDlg::kIdDaily);
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // The request travels over the link, so events have to be pumped until the test PBX has it.
    ASSERT_TRUE(PumpUntil([&] { return !WakeUpWrites().empty(); }, std::chrono::seconds(20)));
    // Console 2000, write, mode 2, two stations (ports 2 and 5), daily, 19:30.
    EXPECT_EQ(WakeUpWrites().back(),
              pbxsim::Bytes({0x43, 0x06, 0x00, 0x0D, 0x2A, 0xAA, 0x10, 0x02, 0x00, 0x02, 0x00, 0x02,
                             0x00, 0x05, 0x01, 0x13, 0x1E}));
}

TEST_F(WakeUpPbx, OkWhileLoggedOffSendsNothing) {
    ASSERT_NO_FATAL_FAILURE(StartUdp());
    LogOn();
    ASSERT_TRUE(LoggedOn());
    testenv::BoxRecorder boxes;
    CWakeUpDlg dialog(*session);
    Type(dialog, "101");
    // Station and time are complete, so being logged off is the only reason left to refuse.
    SetTime(dialog, 12, 0, CWakeUpDlg::kIdAm, CWakeUpDlg::kIdOneTime);
    msg::sendMessage(session.get(), msg::WM_LOGOFF);
    ASSERT_TRUE(LoggedOff());
    // Drops any box the log-off itself raised; the check below is about OK alone.
    boxes.boxes.clear();
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(boxes.boxes, QStringList{TranslateKey("#:warning_not_logon")});
    EXPECT_TRUE(WakeUpWrites().empty());
}

} // namespace wakeuppbxtest
