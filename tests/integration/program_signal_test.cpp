// The program itself, run as a child process against the test PBX: it logs on by itself, and
// SIGTERM, SIGINT or SIGHUP closes it as the close button does (the log-off sent, the settings
// saved, a normal exit) instead of ending it where it stands.

#include "testdeadline.h"
#include "testenv.h"
#include "testpbxsession.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>

// A namespace of its own: the suite is compiled as one unity file.
namespace programsignaltest {

using namespace linktest;
using namespace std::chrono_literals;

class ProgramSignal : public ::testing::TestWithParam<int> {
protected:
    void TearDown() override {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(testenv::DeadlineMs());
        }
        pbx.Stop();
    }

    // The child's own folders: settings, data and runtime (its single-instance lock).
    void MakeFolders() {
        home = testenv::root() + QString("/child-%1").arg(GetParam());
        QDir(home).removeRecursively();
        for (const char* sub : {"/config/NRV New Qx Kelmorant", "/data", "/runtime"})
            ASSERT_TRUE(QDir().mkpath(home + sub));
        QFile::setPermissions(home + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner);
    }
    QString IniFile() const { return home + "/config/NRV New Qx Kelmorant/Tarvo Attendant.ini"; }

    // What scripts/run writes for the test PBX, and the window modes with the CO line window
    // shown (80): the log-on hides it (81), so the saved file tells whether the close saved.
    void WriteSettings() {
        QFile ini(IniFile());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Text));
        ini.write((pbx.RunSettings() +
                   "[WNDMODE]\n"
                   "StaSize=0\nDlgOrInform=20\nIsKeypad=11\nIsGroupInfo=71\nListIcon=32\n"
                   "Park=41\nPhoneRegist=51\nMain=60\nIsViewCoLine=80\n"
                   "IsViewWakeupOrRecorder=90\nIsViewGroupOrSelectStn=100\nNameViewType=110\n")
                      .toUtf8());
    }

    // Offscreen, or on the X display `display`.
    void StartProgram(const QString& display = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", home + "/config");
        env.insert("TARVO_HOME", home + "/data");
        env.insert("XDG_RUNTIME_DIR", home + "/runtime");
        env.insert("QT_QPA_PLATFORM", display.isEmpty() ? "offscreen" : "xcb");
        if (!display.isEmpty()) {
            env.insert("DISPLAY", display);
            env.remove("DBUS_SESSION_BUS_ADDRESS");
        }
        // The sanitizer builds' leak check stays on: a leak left at the exit fails the exit
        // status. Only what is not ours is suppressed, by name.
        env.insert("LSAN_OPTIONS", "suppressions=" TARVO_SOURCE_DIR
                                   "/tests/support/lsan.supp:print_suppressions=0");
        program.setProcessEnvironment(env);
        program.setProgram(TARVO_PROGRAM);
        program.start();
        ASSERT_TRUE(program.waitForStarted(testenv::DeadlineMs()))
            << program.errorString().toStdString();
    }

    std::string Output() { return program.readAllStandardError().toStdString(); }

    QString home;
    TestPbxSession pbx;
    QProcess program;
};

TEST_P(ProgramSignal, LogsOffSavesTheSettingsAndExits) {
    ASSERT_NO_FATAL_FAILURE(MakeFolders());
    ASSERT_NO_FATAL_FAILURE(pbx.Start(pbxsim::Transport::Udp, 67, pbxsim::LogonConfig{}));
    ASSERT_NO_FATAL_FAILURE(WriteSettings());
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    // Logged on: the download's end asked the PBX to wait for the database twice.
    ASSERT_TRUE(pbx.WaitForReceived(pbxsim::logon::LOG_DBWAIT_TIME_REQ, 2)) << Output();
    EXPECT_EQ(pbx.CountReceived(pbxsim::logon::LOG_OFF), 0u);

    ASSERT_EQ(::kill(pid_t(program.processId()), GetParam()), 0);
    ASSERT_TRUE(program.waitForFinished(testenv::DeadlineMs())) << Output();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << Output();
    EXPECT_EQ(program.exitCode(), 0) << Output();
    EXPECT_TRUE(pbx.WaitForReceived(pbxsim::logon::LOG_OFF));
    EXPECT_EQ(QSettings(IniFile(), QSettings::IniFormat).value("WNDMODE/IsViewCoLine").toInt(), 81);
}

// On a display without a desktop session (a virtual X server, no session bus) the program
// ends as cleanly: what libdbus keeps to the end is no leak of ours.
TEST_P(ProgramSignal, EndsCleanlyOnADisplayWithoutASessionBus) {
    if (GetParam() != SIGTERM)
        GTEST_SKIP() << "one signal shows it";
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty())
        GTEST_SKIP() << "no Xvfb (scripts/setup installs it)";
    // The server writes the number of the display it found free.
    QProcess server;
    server.start(xvfb, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"});
    ASSERT_TRUE(server.waitForReadyRead(testenv::DeadlineMs()));
    const QString display = ':' + QString::fromLatin1(server.readLine().trimmed());
    ASSERT_NO_FATAL_FAILURE(MakeFolders());
    ASSERT_NO_FATAL_FAILURE(pbx.Start(pbxsim::Transport::Udp, 67, pbxsim::LogonConfig{}));
    ASSERT_NO_FATAL_FAILURE(WriteSettings());
    ASSERT_NO_FATAL_FAILURE(StartProgram(display));
    ASSERT_TRUE(pbx.WaitForReceived(pbxsim::logon::LOG_DBWAIT_TIME_REQ, 2)) << Output();

    ASSERT_EQ(::kill(pid_t(program.processId()), SIGTERM), 0);
    ASSERT_TRUE(program.waitForFinished(testenv::DeadlineMs()));
    const std::string output = Output();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(program.exitCode(), 0) << output;
    EXPECT_EQ(output.find("LeakSanitizer"), std::string::npos) << output;
    server.terminate();
    server.waitForFinished(testenv::DeadlineMs());
}

INSTANTIATE_TEST_SUITE_P(TermIntAndHup, ProgramSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string("SIG") + sigabbrev_np(info.param);
                         });

} // namespace programsignaltest
