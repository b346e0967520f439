/*
 * Checks the timers and messages of msg::MessageTarget through a target that logs what reaches it.
 * Under a ManualClockScope, time moves only by advance, which fires the due timers before it
 * returns, so exact times can be compared. Posted messages wait in a queue until the receiving
 * thread calls dispatchPosted or runs its Qt event loop. Tests that need the real event loop pump
 * it until the expected count is reached or a deadline passes, so a failure ends in a failed check
 * and not a hang.
 */
#include "testdeadline.h"

#include "msg/messages.h"
#include "msg/msg.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include <thread>
#include <vector>

namespace {

// Logs timers and messages in order of arrival. The hooks let a test act from inside a handler,
// for instance to kill a timer or run a nested loop.
struct Recorder : msg::MessageTarget {
    std::vector<std::pair<int64_t, int>> fired; // (time, timer id)
    std::vector<msg::Message> messages;
    std::function<void(int)> onFire;
    std::function<void(const msg::Message&)> onMessageHook;

    intptr_t onMessage(const msg::Message& m) override {
        messages.push_back(m);
        // The message is logged before the hook runs, so a hook that waits on the number of
        // messages counts its own.
        if (onMessageHook)
            onMessageHook(m);
        // A result derived from the input shows that sendMessage hands back the handler's value: 4
        // gives 5.
        return static_cast<intptr_t>(m.wParam) + 1;
    }
    void onTimer(int id) override {
        fired.emplace_back(clock().nowMs(), id);
        if (onFire)
            onFire(id);
    }
};

} // namespace

TEST(ManualClock, FiresDueTimersInTimeOrder) {
    msg::ManualClockScope scope;
    Recorder r;
    r.setTimer(5, 30000);
    r.setTimer(6, 20000);
    r.setTimer(3, 3000);
    r.onFire = [&](int id) {
        if (id == 3)
            r.killTimer(3);
    };
    // Timer 3 kills itself at its first firing. Timer 6 fires at 20000, 40000 and 60000, timer 5
    // at 30000 and 60000, with 5 first at the tie. The clock then still goes on to 65000.
    scope.clock.advance(65000);
    const std::vector<std::pair<int64_t, int>> expected{{3000, 3},  {20000, 6}, {30000, 5},
                                                        {40000, 6}, {60000, 5}, {60000, 6}};
    EXPECT_EQ(r.fired, expected);
    EXPECT_EQ(scope.clock.nowMs(), 65000);
    EXPECT_FALSE(r.isTimerSet(3));
    EXPECT_TRUE(r.isTimerSet(5));
}

TEST(ManualClock, RearmedInHandlerKeepsItsPeriod) {
    msg::ManualClockScope scope;
    Recorder r;
    r.setTimer(9, 5000);
    scope.clock.advance(2000);
    // Inside the handler the clock must show the firing time, not the end of the advance.
    // Otherwise re-arming at 5000 would count from 15000 and the next two firings would be lost.
    r.onFire = [&](int id) {
        r.setTimer(id, 5000);
    };
    scope.clock.advance(13000); // fires at 5000, 10000, 15000
    const std::vector<std::pair<int64_t, int>> expected{{5000, 9}, {10000, 9}, {15000, 9}};
    EXPECT_EQ(r.fired, expected);
    EXPECT_EQ(scope.clock.remaining(&r, 9), 5000);
}

TEST(ManualClock, DestroyedTargetsForgetTheirTimers) {
    msg::ManualClockScope scope;
    {
        Recorder r;
        r.setTimer(1, 10);
    }
    scope.clock.advance(100); // must not call into the destroyed target
    SUCCEED();
}

TEST(Messages, SendIsImmediatePostIsQueued) {
    Recorder r;
    EXPECT_EQ(msg::sendMessage(&r, msg::WM_LOGON, 4), 5);
    ASSERT_EQ(r.messages.size(), 1u);

    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            msg::postMessage(&r, msg::WM_PBX_PACKET, i, 0, QByteArray(1, char(i)));
    });
    // The join comes before any dispatch, so all 100 messages are queued and only this thread
    // touches the log. With the one sent earlier that makes 101.
    worker.join();
    EXPECT_EQ(r.messages.size(), 1u); // nothing before dispatch
    msg::dispatchPosted();
    ASSERT_EQ(r.messages.size(), 101u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(r.messages[i + 1].wParam, uintptr_t(i));
        EXPECT_EQ(r.messages[i + 1].data, QByteArray(1, char(i)));
    }
}

TEST(Messages, PostedToADestroyedTargetAreDropped) {
    auto r = std::make_unique<Recorder>();
    msg::postMessage(r.get(), msg::WM_LOGOFF);
    // The target goes while its message is still queued; dispatching must not reach it.
    r.reset();
    msg::dispatchPosted();
    SUCCEED();
}

// Counts the events of registered (user) types: here only the message queue's wake-ups.
struct WakeCounter : QObject {
    // A filter on the application object sees the events of every object in the main thread, so
    // the queue's receiver needn't be known.
    WakeCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~WakeCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        // Adds one for a user type and zero otherwise. Returning false lets the event go on to its
        // receiver.
        wakes += e->type() >= QEvent::User;
        return false;
    }
    int wakes = 0;
};

TEST(Messages, ABurstFromAnotherThreadWakesTheLoopOnce) {
    Recorder r;
    WakeCounter counter;
    std::thread worker([&] {
        for (int i = 0; i < 1000; ++i)
            msg::postMessage(&r, msg::WM_PBX_PACKET, i);
    });
    // The whole burst is queued before the loop first runs, so the count doesn't depend on how the
    // two threads interleave.
    worker.join();
    QElapsedTimer t;
    t.start();
    while (r.messages.size() < 1000 && t.elapsed() < testenv::DeadlineMs())
        QCoreApplication::processEvents();
    ASSERT_EQ(r.messages.size(), 1000u);
    for (size_t i = 0; i < r.messages.size(); ++i)
        ASSERT_EQ(r.messages[i].wParam, i);
    // One wake-up starts the batch, one more serves a handler's own loop; a slow machine may cut
    // the batch into slices of a few milliseconds (16 messages at least each). One wake-up per
    // message would be 1000.
    EXPECT_LT(counter.wakes, 1000 / 16 + 3);
}

TEST(Messages, AHandlersOwnEventLoopGetsTheMessagesBehindItsOwn) {
    Recorder r;
    std::vector<uintptr_t> insideNestedLoop;
    bool nested = false;
    // Message 0 runs a loop inside its handler while 1 and 2 still wait, and adds 3 behind them.
    // The nested loop must deliver all three in that order; if the queue were blocked until the
    // handler returned, this would run to the deadline.
    r.onMessageHook = [&](const msg::Message& m) {
        if (nested)
            insideNestedLoop.push_back(m.wParam);
        if (m.wParam != 0)
            return;
        msg::postMessage(&r, msg::WM_LOGON, 3); // posted while the handler runs
        nested = true;
        QElapsedTimer t;
        t.start();
        while (r.messages.size() < 4 && t.elapsed() < testenv::DeadlineMs())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        nested = false;
    };
    for (uintptr_t i = 0; i < 3; ++i)
        msg::postMessage(&r, msg::WM_LOGON, i);
    QCoreApplication::processEvents();
    EXPECT_EQ(insideNestedLoop, (std::vector<uintptr_t>{1, 2, 3}));
    ASSERT_EQ(r.messages.size(), 4u);
}

TEST(Messages, ALongBurstLetsOtherEventsIn) {
    Recorder r;
    // One millisecond per message makes the 40 take at least 40 ms, long enough for the batch to
    // be cut.
    r.onMessageHook = [](const msg::Message&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    for (int i = 0; i < 40; ++i)
        msg::postMessage(&r, msg::WM_LOGON, i);
    size_t handledWhenOtherRan = 0;
    // Queued behind the posted messages, this notes how many were handled when it got its turn. 40
    // would mean the burst held up everything else, and 0 that it ran before them or not at all.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { handledWhenOtherRan = r.messages.size(); },
        Qt::QueuedConnection);
    QElapsedTimer t;
    t.start();
    while (r.messages.size() < 40 && t.elapsed() < testenv::DeadlineMs())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(r.messages.size(), 40u);
    EXPECT_GT(handledWhenOtherRan, 0u);
    EXPECT_LT(handledWhenOtherRan, 40u);
}

TEST(RealClock, FiresPeriodically) {
    Recorder r;
    int count = 0;
    r.onFire = [&](int id) {
        // Killing the timer from its own handler must stop it at exactly three firings.
        if (++count == 3)
            r.killTimer(id);
    };
    r.setTimer(1, 5);
    QElapsedTimer t;
    t.start();
    while (count < 3 && t.elapsed() < testenv::DeadlineMs())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(count, 3);
    EXPECT_FALSE(r.isTimerSet(1));
}

TEST(RealClock, APreciseTargetArmsPreciseTimers) {
    // Declared before the targets, so it outlives them. The loop isn't run here, so the long
    // timers are only armed and never fire.
    msg::RealClock clock;
    Recorder coarse, precise;
    coarse.setClock(&clock);
    precise.setClock(&clock);
    // The preference is taken up when a timer is armed, so it must be set before setTimer.
    precise.setPreciseTimers(true);
    coarse.setTimer(1, 30000);
    precise.setTimer(1, 30000);
    EXPECT_FALSE(clock.isPrecise(&coarse, 1));
    EXPECT_TRUE(clock.isPrecise(&precise, 1));
    // Re-armed after the target changed its mind: the timer follows.
    precise.setPreciseTimers(false);
    precise.setTimer(1, 20000);
    EXPECT_FALSE(clock.isPrecise(&precise, 1));
    EXPECT_FALSE(clock.isPrecise(&precise, 2)); // not armed
}
