#pragma once
// The program itself in the test process, logged on to the test PBX over the console's own UDP
// link: a profile of its own with the settings scripts/run writes, the program's timers on the
// manual clock, the network real. The program is closed (logging off) and the test PBX stopped
// after each test.

#include "session/session.h"
#include "testenv.h"
#include "testpbxsession.h"

#include "common/sessiontimers.h"
#include "core/mainframe.h"
#include "core/qvnapp.h"
#include "core/splashwnd.h"
#include "msg/msg.h"

#include <QString>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace programtest {

class LoggedOnProgram : public ::testing::Test {
protected:
    // `runtime`: the test's own runtime folder, so its single-instance lock is its alone.
    explicit LoggedOnProgram(QString runtime) : runtime_(std::move(runtime)) {}

    void SetUp() override {
        testenv::resetProfile();
        testenv::useRuntimeFolder(runtime_);
    }
    void TearDown() override {
        if (app) {
            app->MainFrame()->close();
            app->ExitInstance();
            app.reset();
        }
        pbx.Stop();
    }

    // The test PBX on 127.<net>.x.y and the program started against it, logged on and the
    // logo gone when it returns. Use with ASSERT_NO_FATAL_FAILURE.
    void StartLoggedOn(int net, const pbxsim::LogonConfig& config = {}) {
        using namespace std::chrono_literals;
        ASSERT_NO_FATAL_FAILURE(pbx.Start(pbxsim::Transport::Udp, net, config));
        ASSERT_TRUE(testenv::appendToProfile(pbx.RunSettings()));
        app = std::make_unique<CQVNApp>();
        ASSERT_TRUE(app->InitInstance());
        frame = app->MainFrame();
        clock.clock.advance(CMainFrame::kStartupDelayMs);
        msg::dispatchPosted();
        clock.clock.advance(sessiontimer::kLogOnPauseMs);
        ASSERT_TRUE(linktest::PumpUntil([&] { return frame->Session().IsLoggedOn(); }, 20s));
        clock.clock.advance(CSplashWnd::kShowMs);
    }

    msg::ManualClockScope clock;
    linktest::TestPbxSession pbx;
    std::unique_ptr<CQVNApp> app;
    CMainFrame* frame = nullptr;

private:
    QString runtime_;
};

} // namespace programtest
