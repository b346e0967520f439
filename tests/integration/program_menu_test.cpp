// The program driven from its own menu strip: a profile that does not log on at start, File /
// Log On logs on to the test PBX and File / Log Off logs off again (both seen at the test PBX),
// and Help / About opens the about box; File / Exit or SIGTERM with the protocol trace view open
// logs off and ends the event loop. The timers run on the manual clock; the network is real.

#include "programfixture.h"

#include "common/wndregistry.h"
#include "core/aboutdlg.h"
#include "core/closesignals.h"
#include "core/commands.h"
#include "core/mainframe.h"
#include "core/menuwnd.h"
#include "core/qvnapp.h"
#include "core/splashwnd.h"
#include "core/tooldownwnd.h"
#include "core/toolupwnd.h"
#include "directory/phonebookdoc.h"
#include "pbxlink/gui/tracedlg.h"
#include "pbxlink/gui/traceviewdlg.h"
#include "session/session.h"
#include "session/sysinfomanager.h"
#include "ui/modal.h"
#include "ui/msgboxdlg.h"
#include "ui/skinbutton.h"
#include "ui/vemomenu.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>

namespace programmenutest {

using namespace linktest;
using namespace std::chrono_literals;

class ProgramMenu : public programtest::ProgramTest<> {
protected:
    ProgramMenu() : ProgramTest("runtime-menu") {}

    // The test PBX, and the profile scripts/run writes for it but without the log-on at start.
    void StartPbx() {
        ASSERT_NO_FATAL_FAILURE(ProgramTest::StartPbx(84));
        ASSERT_TRUE(testenv::appendToProfile(
            pbx.RunSettings().replace("TarvoQVN%20Auto%20Logon=1", "TarvoQVN%20Auto%20Logon=0")));
    }

    // Chooses the item of a command in the menu of title button `button`, as a click does.
    void Choose(CMainFrame& frame, int button, uint32_t command) {
        auto* strip = dynamic_cast<CMenuView*>(frame.GetView(wnd::kViewMenu));
        ASSERT_NE(strip, nullptr);
        MenuItemData* item = strip->ButtonMenu(button)->FindItemByCommand(command);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->action->isEnabled());
        item->action->trigger();
        msg::dispatchPosted(); // WM_COMMAND to the strip
        msg::dispatchPosted(); // what the command posted to the main window
    }

    // The program logged on from its menu, the logo gone and the trace view showing.
    void StartLoggedOnWithTraceView() {
        ASSERT_NO_FATAL_FAILURE(StartPbx());
        CMainFrame& frame = StartProgram();
        clock.clock.advance(CMainFrame::kStartupDelayMs);
        msg::dispatchPosted();
        ASSERT_NO_FATAL_FAILURE(Choose(frame, 0, cmd::kLogOnOff));
        clock.clock.advance(sessiontimer::kLogOnPauseMs);
        ASSERT_TRUE(PumpUntil([&] { return frame.Session().IsLoggedOn(); }));
        LetTheLogoGo(); // the logo would take the first key
        ASSERT_EQ(CSplashWnd::Current(), nullptr);
        frame.ShowTraceView();
        ASSERT_NE(frame.TraceView(), nullptr);
        ASSERT_TRUE(frame.TraceView()->isVisible());
    }

    // Runs the event loop as the program does, with `end` given from inside it: the loop must
    // end by itself once the main frame has closed, whatever other window is open.
    void ExpectTheProgramToEnd(CMainFrame& frame, const std::function<void()>& end) {
        CCloseSignals closeSignals(*app);
        const size_t logOffs = pbx.CountReceived(pbxsim::logon::LOG_OFF);
        QTimer::singleShot(0, &frame, end);
        bool stillRunning = false;
        QTimer::singleShot(20s, qApp, [&] {
            stillRunning = true;
            QCoreApplication::exit(1);
        });
        const int status = QApplication::exec();
        EXPECT_FALSE(stillRunning) << "the event loop went on after the main frame closed";
        EXPECT_EQ(status, 0);
        EXPECT_EQ(frame.TraceView(), nullptr);
        EXPECT_TRUE(pbx.WaitForReceived(pbxsim::logon::LOG_OFF, logOffs + 1));
    }

    QStringList boxes;
    int aboutBoxes = 0;
    modal::AnswerScope answers{[this](QDialog& d) {
        if (auto* box = qobject_cast<CMsgBoxDlg*>(&d))
            boxes << box->Message();
        if (auto* about = qobject_cast<CAboutDlg*>(&d)) {
            ++aboutBoxes;
            EXPECT_EQ(about->VersionText(), CAboutDlg::kVersion);
        }
        return IDOK;
    }};
};

TEST_F(ProgramMenu, LogOnAndOffFromTheMenuAndTheAboutBox) {
    ASSERT_NO_FATAL_FAILURE(StartPbx());
    CMainFrame& frame = StartProgram();
    // The phone-book document is there from the start, its nation table loaded.
    EXPECT_EQ(frame.GetDoc(wnd::kDocPhoneBook), &frame.PhoneBookDoc());
    EXPECT_GT(frame.PhoneBookDoc().NationCount(), 100);
    EXPECT_TRUE(frame.PhoneBookDoc().IsNationEntry("Albania"));
    // The frame's own windows are in their panes.
    EXPECT_NE(dynamic_cast<CToolupView*>(frame.GetView(wnd::kViewToolup)), nullptr);
    EXPECT_NE(dynamic_cast<CTooldownView*>(frame.GetView(wnd::kViewTooldown)), nullptr);
    auto* strip = dynamic_cast<CMenuView*>(frame.GetView(wnd::kViewMenu));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->TitleButton(0)->nameText, "File");

    // The start-up work runs and asks for no log-on; the Help menu follows the lock.
    frame.Session().SysInfoManager().SetAdminLock(1);
    clock.clock.advance(CMainFrame::kStartupDelayMs);
    msg::dispatchPosted();
    EXPECT_NE(strip->ButtonMenu(3)->FindItemByCommand(cmd::kHelp), nullptr);
    clock.clock.advance(sessiontimer::kLogOnPauseMs);
    PumpUntil([] { return false; }, 200ms);
    EXPECT_EQ(pbx.CountReceived(pbxsim::logon::LOG_ON_REQ_EX), 0u);
    EXPECT_FALSE(frame.Session().IsLoggedOn());

    // File / Log On.
    ASSERT_NO_FATAL_FAILURE(Choose(frame, 0, cmd::kLogOnOff));
    clock.clock.advance(sessiontimer::kLogOnPauseMs);
    ASSERT_TRUE(pbx.WaitForReceived(pbxsim::logon::LOG_ON_REQ_EX));
    ASSERT_TRUE(PumpUntil([&] { return frame.Session().IsLoggedOn(); }));
    auto* toolup = dynamic_cast<CToolupView*>(frame.GetView(wnd::kViewToolup));
    ASSERT_TRUE(PumpUntil([&] { return toolup->Button(6)->nameText == "Log Off"; }));

    // File / Log Off.
    const size_t logOffs = pbx.CountReceived(pbxsim::logon::LOG_OFF);
    ASSERT_NO_FATAL_FAILURE(Choose(frame, 0, cmd::kLogOnOff));
    ASSERT_TRUE(pbx.WaitForReceived(pbxsim::logon::LOG_OFF, logOffs + 1));
    ASSERT_TRUE(PumpUntil([&] { return !frame.Session().IsLoggedOn(); }));
    EXPECT_TRUE(PumpUntil([&] { return toolup->Button(6)->nameText == "Log On"; }));

    // Help / About.
    ASSERT_NO_FATAL_FAILURE(Choose(frame, 3, cmd::kAbout));
    EXPECT_EQ(aboutBoxes, 1);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
}

// The about box's service code opens the trace dialog, whose OK shows the trace view; with the
// about box still open the view takes its keys (the box holds back the main frame only), and
// Escape closes it. The keys come as the window system gives them, through the view's window.
TEST_F(ProgramMenu, TheTraceViewTakesItsKeysWhileTheAboutBoxIsOpen) {
    ASSERT_NO_FATAL_FAILURE(StartPbx());
    CMainFrame& frame = StartProgram();
    clock.clock.advance(CMainFrame::kStartupDelayMs);
    msg::dispatchPosted();
    clock.clock.advance(CSplashWnd::kShowMs); // the logo would take the first key
    ASSERT_EQ(CSplashWnd::Current(), nullptr);
    bool shown = false, closed = false;
    modal::AnswerScope aboutRuns([&](QDialog& d) {
        auto* about = qobject_cast<CAboutDlg*>(&d);
        if (!about)
            return int(IDOK);
        QTimer::singleShot(0, about, [&, about] {
            QTest::keyClicks(about->focusWidget() ? about->focusWidget() : about,
                             about->ServiceCode());
            if (CTraceDlg* trace = about->TraceDialog()) {
                trace->findChild<QCheckBox*>("1273")->setChecked(true); // show the trace view
                trace->findChild<QPushButton*>("1")->click();
            }
            msg::dispatchPosted();
            if (CTraceViewDlg* view = frame.TraceView(); view && view->isVisible()) {
                shown = true;
                view->activateWindow();
                QApplication::setActiveWindow(view);
                QTest::keyClick(view->windowHandle(), Qt::Key_Escape);
                msg::dispatchPosted();
                closed = frame.TraceView() == nullptr;
            }
            about->done(IDOK);
        });
        return about->exec();
    });
    ASSERT_NO_FATAL_FAILURE(Choose(frame, 3, cmd::kAbout));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(closed) << "the trace view did not take Escape while the about box was open";
}

TEST_F(ProgramMenu, FileExitEndsTheProgramWithTheTraceViewOpen) {
    ASSERT_NO_FATAL_FAILURE(StartLoggedOnWithTraceView());
    CMainFrame& frame = *app->MainFrame();
    ExpectTheProgramToEnd(frame, [&] { Choose(frame, 0, cmd::kExit); });
}

TEST_F(ProgramMenu, SigtermEndsTheProgramWithTheTraceViewOpen) {
    ASSERT_NO_FATAL_FAILURE(StartLoggedOnWithTraceView());
    ExpectTheProgramToEnd(*app->MainFrame(), [] { ::raise(SIGTERM); });
}

} // namespace programmenutest
