#pragma once
// A clock that moves only when told: tests of the SMS libraries run their protocols on it.
//
// Advance moves it by hand. In auto mode a thread of the clock's own moves it to the next
// deadline whenever the world stands still: every announced library thread waits on the clock,
// no waiter's condition holds, and the test's own idea of quiet (its scripted peers have nothing
// in flight) says so, twice in a row. Time then passes only where nothing else can happen, so a
// reply that is on its way always arrives before a time limit runs out.

#include "smsclock/waitclock.h"

#include <atomic>
#include <list>
#include <thread>

namespace smsclock {

class CManualClock : public CWaitClock {
public:
    explicit CManualClock(QDateTime wallStart = QDateTime(QDate(2026, 3, 5), QTime(9, 7, 5, 250),
                                                          Qt::UTC));
    ~CManualClock() override;

    int64_t NowMs() const override { return now_.load(); }
    QDateTime WallNow() const override { return wallStart_.addMSecs(now_.load()); }
    bool WaitFor(int64_t ms, const std::function<bool()>& done) override;
    void Notify() override;
    void ThreadStarted() override;
    void EnterThread() override;
    void ThreadEnded() override;

    void Advance(int64_t ms);
    // quiet runs with the clock's lock held and must not call the clock.
    void StartAuto(std::function<bool()> quiet = {});
    void StopAuto();
    int Waiters() const;
    // The earliest deadline of a waiter (kForever when none).
    int64_t NextDeadline() const;

private:
    struct Waiter {
        int64_t deadline;
        const std::function<bool()>* done;
        bool announced;
    };
    void AutoLoop();
    bool SettledLocked() const;

    const QDateTime wallStart_;
    std::atomic<int64_t> now_{0};
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::list<Waiter> waiters_;
    int announced_ = 0;
    uint64_t generation_ = 0;
    std::function<bool()> quiet_;
    bool autoStop_ = false;
    std::thread auto_;
};

} // namespace smsclock
