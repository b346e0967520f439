// The program's own start and close around a session: the application starts as the program
// does, with the settings profile scripts/run writes (automatic log-on to the test PBX on
// loopback), logs on by itself; closing the main frame logs off and saves the settings for the
// next start. The timers run on the manual clock; the network is real.

#include "programfixture.h"
#include "testenv.h"

#include "common/settingkeys.h"
#include "common/wndregistry.h"
#include "core/closesignals.h"
#include "core/mainframe.h"
#include "core/qvnapp.h"
#include "core/splashwnd.h"
#include "pbxlink/link/lanportmanager.h"
#include "pbxlink/link/lanportwnd.h"
#include "session/session.h"
#include "session/sessionhost.h"
#include "settings/profile.h"
#include "stations/stadoc.h"
#include "ui/modal.h"
#include "ui/msgboxdlg.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

// A namespace of its own: the suite is compiled as one unity file.
namespace programlogontest {

using namespace linktest;
using namespace std::chrono_literals;

class ProgramLogOn : public programtest::ProgramTest<> {
protected:
    ProgramLogOn() : ProgramTest("runtime-program") {}

    // The test PBX and, in the profile file, what scripts/run writes for it (keys as the file
    // keeps them).
    void StartPbx() {
        ASSERT_NO_FATAL_FAILURE(ProgramTest::StartPbx(61));
        ASSERT_NO_FATAL_FAILURE(WriteProfile());
    }

    QStringList boxes;
    modal::AnswerScope answers{[this](QDialog& d) {
        if (auto* box = qobject_cast<CMsgBoxDlg*>(&d))
            boxes << box->Message();
        else if (auto* plain = qobject_cast<QMessageBox*>(&d))
            boxes << plain->text();
        return IDOK;
    }};
};

TEST_F(ProgramLogOn, AutomaticLogOnAtStartAndLogOffWhenClosed) {
    ASSERT_NO_FATAL_FAILURE(StartPbx());
    {
        CMainFrame& frame = StartProgram();
        EXPECT_TRUE(frame.isVisible());
        EXPECT_EQ(frame.windowTitle(), "Tarvo Attendant");
        EXPECT_FALSE(frame.Session().IsLoggedOn());

        // The start-up work, 700 ms after the frame was made, asks for the log-on.
        clock.clock.advance(CMainFrame::kStartupDelayMs);
        msg::dispatchPosted();
        clock.clock.advance(sessiontimer::kLogOnPauseMs);
        ASSERT_TRUE(pbx.WaitForReceived(pbxsim::logon::LOG_ON_REQ_EX));
        ASSERT_TRUE(PumpUntil([&] { return frame.Session().IsLoggedOn(); }));
        EXPECT_EQ(frame.windowTitle(), "Tarvo Attendant( 2000 )");
        EXPECT_EQ(frame.Session().StationDoc().GetStationList().size(), 8u);
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();

        // Closing the program logs off and saves the settings, the changed window mode too.
        frame.Settings().layoutMode = 62;
        const size_t logOffs = pbx.CountReceived(pbxsim::logon::LOG_OFF);
        CloseProgram();
        EXPECT_TRUE(pbx.WaitForReceived(pbxsim::logon::LOG_OFF, logOffs + 1));
        EXPECT_EQ(pbx.Received().back(), pbxsim::logon::LOG_OFF);
    }

    // The next start opens in the saved window mode and logs on again.
    const size_t logOns = pbx.CountReceived(pbxsim::logon::LOG_ON_REQ_EX);
    CMainFrame& frame = StartProgram();
    EXPECT_EQ(frame.Settings().layoutMode, 62);
    EXPECT_TRUE(frame.GetFrame(wnd::kFrameLogBook)->isVisible());
    EXPECT_FALSE(frame.GetFrame(wnd::kFrameStation)->isVisible());
    clock.clock.advance(CMainFrame::kStartupDelayMs);
    msg::dispatchPosted();
    clock.clock.advance(sessiontimer::kLogOnPauseMs);
    ASSERT_TRUE(pbx.WaitForReceived(pbxsim::logon::LOG_ON_REQ_EX, logOns + 1));
    ASSERT_TRUE(PumpUntil([&] { return frame.Session().IsLoggedOn(); }));

    // A console that is not logged on sends no log-off when it closes.
    msg::sendMessage(&frame, msg::WM_LOGOFF);
    ASSERT_TRUE(PumpUntil([&] { return !frame.Session().IsLoggedOn(); }));
    const size_t logOffs = pbx.CountReceived(pbxsim::logon::LOG_OFF);
    CloseProgram();
    PumpUntil([] { return false; }, 200ms);
    EXPECT_EQ(pbx.CountReceived(pbxsim::logon::LOG_OFF), logOffs);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
}

// Showing the logo lets Qt handle events before the event loop runs; on a slow machine the
// start-up delay and the logo's time are up by then. The start-up work still waits for the
// settings: the console logs on by itself and its caption carries its number.
TEST_F(ProgramLogOn, ASlowStartStillLogsOnWithItsSettings) {
    ASSERT_NO_FATAL_FAILURE(StartPbx());
    struct SlowLogoShow : QObject {
        explicit SlowLogoShow(msg::ManualClock& c) : clock(c) {}
        bool eventFilter(QObject* o, QEvent* e) override {
            auto* w = qobject_cast<QWidget*>(o);
            if (e->type() == QEvent::Show && w && w->windowType() == Qt::SplashScreen && !shown) {
                shown = true;
                clock.advance(std::max(CMainFrame::kStartupDelayMs, CSplashWnd::kShowMs));
            }
            return false;
        }
        msg::ManualClock& clock;
        bool shown = false;
    } slow(clock.clock);
    qApp->installEventFilter(&slow);
    CMainFrame& frame = StartProgram();
    qApp->removeEventFilter(&slow);
    ASSERT_TRUE(slow.shown);
    // The logo's time counts from its show.
    EXPECT_NE(CSplashWnd::Current(), nullptr);
    ASSERT_NO_FATAL_FAILURE(LogOnAtStart());
    EXPECT_EQ(frame.windowTitle(), "Tarvo Attendant( 2000 )");
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
    CloseProgram();
}

// The desktop session ends: the session manager first asks for the data (the settings are saved,
// the console stays logged on, as the end may still be cancelled), then the application quits,
// which runs the close sequence of the close button once.
TEST_F(ProgramLogOn, TheEndOfTheDesktopSessionClosesAsTheCloseButtonDoes) {
    ASSERT_NO_FATAL_FAILURE(StartPbx());
    CMainFrame& frame = StartProgram();
    CCloseSignals ending(*app);
    ASSERT_NO_FATAL_FAILURE(LogOnAtStart());
    settings::Profile& profile = settings::Profile::instance();

    frame.Settings().layoutMode = 62;
    ending.OnCommitData();
    EXPECT_EQ(profile.getInt(keys::kWndMode, "Main", -1), 62);
    EXPECT_TRUE(frame.Session().IsLoggedOn());

    frame.Settings().layoutMode = 61;
    const size_t logOffs = pbx.CountReceived(pbxsim::logon::LOG_OFF);
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QApplication::exec();
    EXPECT_FALSE(frame.Session().IsLoggedOn());
    EXPECT_FALSE(frame.isVisible());
    EXPECT_TRUE(pbx.WaitForReceived(pbxsim::logon::LOG_OFF, logOffs + 1));
    EXPECT_EQ(profile.getInt(keys::kWndMode, "Main", -1), 61);
    // The program's own close afterwards does nothing more.
    CloseProgram();
    PumpUntil([] { return false; }, 200ms);
    EXPECT_EQ(pbx.CountReceived(pbxsim::logon::LOG_OFF), logOffs + 1);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
}

} // namespace programlogontest
