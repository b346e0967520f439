// The program's own start and close around a session: the application starts as the program
// does, with the settings profile scripts/run writes (automatic log-on to the test PBX on
// loopback), logs on by itself; closing the main frame logs off and saves the settings for the
// next start. The timers run on the manual clock; the network is real.

#include "testenv.h"
#include "testpbxsession.h"

#include "common/wndregistry.h"
#include "core/mainframe.h"
#include "core/qvnapp.h"
#include "pbxlink/lanportmanager.h"
#include "pbxlink/lanportwnd.h"
#include "session/sessionhost.h"
#include "settings/profile.h"
#include "stations/stadoc.h"
#include "ui/modal.h"
#include "ui/msgboxdlg.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <gtest/gtest.h>

#include <memory>

// A namespace of its own: the suite is compiled as one unity file.
namespace programlogontest {

using namespace linktest;
using namespace std::chrono_literals;

class ProgramLogOn : public ::testing::Test {
protected:
    void SetUp() override {
        testenv::resetProfile();
        // A runtime folder of this test process: the single-instance lock is ours alone.
        const QString runtime = testenv::root() + "/runtime-program";
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    }
    void TearDown() override {
        app.reset();
        pbx.Stop();
    }

    // The test PBX and, in the profile file, what scripts/run writes for it (keys as the file
    // keeps them).
    void StartPbx() {
        ASSERT_NO_FATAL_FAILURE(pbx.Start(pbxsim::Transport::Udp, 61, pbxsim::LogonConfig{}));
        settings::Profile& profile = settings::Profile::instance();
        const QString file = profile.file();
        profile.sync();
        QFile ini(file);
        ASSERT_TRUE(ini.open(QIODevice::Append | QIODevice::Text));
        ini.write(QString("[WNDSETTING]\n"
                          "IP=%1\n"
                          "Port=%2\n"
                          "QVN%20Number=2000\n"
                          "System=16\n"
                          "TarvoQVN%20Auto%20Logon=1\n"
                          "Link%20Local%20Address=%3\n")
                      .arg(pbx.Address())
                      .arg(pbx.ConsolePort())
                      .arg(QString::fromStdString(pbx.sim->config().consoleAddress))
                      .toUtf8());
        ini.close();
        profile.setFile(file); // read again
    }

    // The program's start: the application object's start-up, as main() runs it.
    CMainFrame& StartProgram() {
        app = std::make_unique<CQVNApp>();
        EXPECT_TRUE(app->InitInstance());
        return *app->MainFrame();
    }

    void CloseProgram() {
        app->MainFrame()->close();
        app->ExitInstance();
        app.reset();
    }

    msg::ManualClockScope clock;
    QStringList boxes;
    modal::AnswerScope answers{[this](QDialog& d) {
        if (auto* box = qobject_cast<CMsgBoxDlg*>(&d))
            boxes << box->Message();
        else if (auto* plain = qobject_cast<QMessageBox*>(&d))
            boxes << plain->text();
        return IDOK;
    }};
    TestPbxSession pbx;
    std::unique_ptr<CQVNApp> app;
};

TEST_F(ProgramLogOn, AutomaticLogOnAtStartAndLogOffWhenClosed) {
    ASSERT_NO_FATAL_FAILURE(StartPbx());
    {
        CMainFrame& frame = StartProgram();
        EXPECT_TRUE(frame.isVisible());
        EXPECT_EQ(frame.windowTitle(), "Tarvo Attendant");
        EXPECT_FALSE(frame.IsLoggedOn());

        // The start-up work, 700 ms after the frame was made, asks for the log-on.
        clock.clock.advance(CMainFrame::kStartupDelayMs);
        msg::dispatchPosted();
        clock.clock.advance(sessiontimer::kLogOnPauseMs);
        ASSERT_TRUE(pbx.WaitForReceived(pbxsim::logon::LOG_ON_REQ_EX));
        ASSERT_TRUE(PumpUntil([&] { return frame.IsLoggedOn(); }, 10s));
        EXPECT_EQ(frame.windowTitle(), "Tarvo Attendant( 2000 )");
        EXPECT_EQ(frame.StationDoc().GetStationList().size(), 8u);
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
    ASSERT_TRUE(PumpUntil([&] { return frame.IsLoggedOn(); }, 10s));

    // A console that is not logged on sends no log-off when it closes.
    msg::sendMessage(&frame, msg::WM_LOGOFF);
    ASSERT_TRUE(PumpUntil([&] { return !frame.IsLoggedOn(); }, 20s));
    const size_t logOffs = pbx.CountReceived(pbxsim::logon::LOG_OFF);
    CloseProgram();
    PumpUntil([] { return false; }, 200ms);
    EXPECT_EQ(pbx.CountReceived(pbxsim::logon::LOG_OFF), logOffs);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
}

} // namespace programlogontest
