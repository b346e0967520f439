#pragma once
// The program itself in the test process, as main() starts it, against the test PBX over the
// console's own UDP link: a profile and runtime folder of the test's own, the program's timers on
// the manual clock, the network real. The program is closed (logging off) and the test PBX
// stopped after each test. A fixture derives from ProgramTest<> (or ProgramTest<TestWithParam<T>>)
// and takes the steps it needs; StartLoggedOn() takes them all.

#include "fakelinkhost.h"
#include "testenv.h"
#include "testpbxsession.h"

#include "common/sessiontimers.h"
#include "core/accelsetup.h"
#include "core/mainframe.h"
#include "core/qvnapp.h"
#include "core/splashwnd.h"
#include "msg/msg.h"
#include "session/session.h"

#include <QString>
#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace programtest {

template <class Base = ::testing::Test> class ProgramTest : public Base {
protected:
    // `runtime`: the test's own runtime folder, so its single-instance lock is its alone.
    explicit ProgramTest(QString runtime) : runtime_(std::move(runtime)) {}

    void SetUp() override {
        testenv::resetProfile();
        testenv::useRuntimeFolder(runtime_);
    }
    void TearDown() override {
        CloseProgram();
        pbx.Stop();
    }

    // The test PBX on 127.<net>.x.y. Use with ASSERT_NO_FATAL_FAILURE.
    void StartPbx(int net, const pbxsim::LogonConfig& config = {},
                  pbxsim::Transport transport = pbxsim::Transport::Udp) {
        ASSERT_NO_FATAL_FAILURE(pbx.Start(transport, net, config));
    }
    // Adds to the settings profile what scripts/run writes for the test PBX (once it runs), then
    // `more` (keys of [WNDSETTING] unless it opens a section).
    void WriteProfile(const QString& more = {}) {
        ASSERT_TRUE(testenv::appendToProfile(
            (pbx.sim ? pbx.RunSettings() : QString("[WNDSETTING]\n")) + more));
    }
    // The program's start-up, with its keyboard chords when `withAccelerators` (Enter makes a
    // call); `frame` is its main frame.
    CMainFrame& StartProgram(bool withAccelerators = false) {
        app = std::make_unique<CQVNApp>();
        if (withAccelerators) {
            accelerators = std::make_unique<CAcceleratorSetup>();
            app->SetAcceleratorSetup(accelerators.get());
        }
        EXPECT_TRUE(app->InitInstance());
        frame = app->MainFrame();
        return *frame;
    }
    // The start-up work, after its delay, asks for the log-on; returns logged on.
    void LogOnAtStart() {
        clock.clock.advance(CMainFrame::kStartupDelayMs);
        msg::dispatchPosted();
        clock.clock.advance(sessiontimer::kLogOnPauseMs);
        ASSERT_TRUE(linktest::PumpUntil([&] { return frame->Session().IsLoggedOn(); }));
    }
    // The logo goes after its time (it would take the first key or click).
    void LetTheLogoGo() { clock.clock.advance(CSplashWnd::kShowMs); }
    // The test PBX, the profile scripts/run writes for it (and `more`), the program logged on
    // and the logo gone. Use with ASSERT_NO_FATAL_FAILURE.
    void StartLoggedOn(int net, const pbxsim::LogonConfig& config = {}, const QString& more = {}) {
        ASSERT_NO_FATAL_FAILURE(StartPbx(net, config));
        ASSERT_NO_FATAL_FAILURE(WriteProfile(more));
        StartProgram();
        ASSERT_NO_FATAL_FAILURE(LogOnAtStart());
        LetTheLogoGo();
    }
    // Closes the main frame (logging off when logged on) and ends the program as main() does.
    void CloseProgram() {
        if (!app)
            return;
        app->MainFrame()->close();
        app->ExitInstance();
        accelerators.reset();
        app.reset();
        frame = nullptr;
    }

    msg::ManualClockScope clock;
    linktest::TestPbxSession pbx;
    std::unique_ptr<CQVNApp> app;
    std::unique_ptr<CAcceleratorSetup> accelerators;
    CMainFrame* frame = nullptr;

private:
    QString runtime_;
};

} // namespace programtest
