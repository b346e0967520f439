// The main frame around the session object: its messages and start-up work reach the session,
// and what the session asks of windows reaches the operator through the frame's real windows
// (the message box, the task progress window, the saved settings). The session's own behaviour
// is tested on the session alone (tests/session).

#include "testenv.h"

#include "common/langtable.h"
#include "common/msgbox.h"
#include "common/sessiontimers.h"
#include "core/mainframe.h"
#include "core/qvnapp.h"
#include "msg/messages.h"
#include "pbxlink/lanportmanager.h"
#include "pbxlink/lanportwnd.h"
#include "session/session.h"
#include "session/sysinfomanager.h"
#include "ui/modal.h"
#include "ui/msgboxdlg.h"
#include "ui/taskprogressdlg.h"

#include <QApplication>
#include <gtest/gtest.h>

// A namespace of its own: the suite is compiled as one unity file.
namespace sessiontest_core {

class SessionControl : public ::testing::Test {
protected:
    void SetUp() override { testenv::resetProfile(); }

    msg::ManualClockScope clock;
    QStringList boxes;
    modal::AnswerScope answers{[this](QDialog& d) {
        if (auto* box = qobject_cast<CMsgBoxDlg*>(&d))
            boxes << box->Message();
        return IDOK;
    }};
    CQVNApp app;
    CMainFrame frame{app};
};

TEST_F(SessionControl, LogOnThroughTheFrameShowsTheSessionsBoxes) {
    msg::sendMessage(&frame, msg::WM_LOGON);
    frame.Settings().pbxAddress = 0x7F000001;
    frame.Settings().systemType = 0xFFFF;
    msg::sendMessage(&frame, msg::WM_LOGON);
    EXPECT_EQ(boxes, (QStringList{TranslateKey("#:error_msg_set_ip"),
                                  TranslateKey("#:error_msg_invalid_system_type")}));
    EXPECT_FALSE(boxes[0].isEmpty());
    EXPECT_FALSE(frame.LinkManager().Link().IsOpen());
}

TEST_F(SessionControl, AutomaticLogOnWithoutAddressAsksForIt) {
    frame.Settings().pbxAddress = 0;
    frame.Settings().autoLogon = 1;
    frame.msg::MessageTarget::setTimer(CMainFrame::kStartupTimer, CMainFrame::kStartupDelayMs);
    clock.clock.advance(CMainFrame::kStartupDelayMs);
    msg::dispatchPosted(); // the start-up work posts the log-on to the session
    EXPECT_EQ(boxes, QStringList{TranslateKey("#:error_msg_set_ip")});
    EXPECT_FALSE(frame.LinkManager().Link().IsOpen());
    EXPECT_FALSE(frame.IsLoggedOn());
}

TEST_F(SessionControl, ClosingTheProgressWindowDuringTheDownloadLogsOff) {
    frame.SysInfoManager().ShowProgress();
    ASSERT_TRUE(frame.SysInfoManager().IsProgressOpen());
    EXPECT_FALSE(frame.isEnabled()); // the window keeps the operator out meanwhile
    CTaskProgressDlg* progress = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<CTaskProgressDlg*>(w))
            progress = dialog;
    ASSERT_NE(progress, nullptr);
    // The operator closes it: its report reaches the session.
    progress->reject();
    msg::dispatchPosted();
    EXPECT_FALSE(frame.SysInfoManager().IsProgressOpen());
    EXPECT_TRUE(frame.isEnabled());
    // The log-off request went out (to a closed link) and waits for its answer.
    EXPECT_TRUE(frame.Session().isTimerSet(sessiontimer::kLogOffAnswer));
    // No answer: the session is reset and the operator told.
    clock.clock.advance(sessiontimer::kLogOffAnswerMs);
    EXPECT_EQ(boxes, QStringList{TranslateKey("#:log_off_by_nrvsystem")});
}

TEST_F(SessionControl, TheModelTheSessionAdoptsIsSaved) {
    frame.Settings().systemType = 16;
    frame.SysInfoManager().SetVersionText("NRV 60 R2");
    frame.SysInfoManager().DecodeSystemModel();
    EXPECT_TRUE(frame.AdoptPbxModel());
    EXPECT_EQ(frame.Settings().systemType, 48);
    EXPECT_EQ(CQVNApp::ConfiguredSystemType(), 48); // saved
}

} // namespace sessiontest_core
