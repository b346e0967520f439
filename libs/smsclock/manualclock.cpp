/*
 * Runs waits on a counter of milliseconds that moves only through Advance or the auto thread.
 * WaitFor records each caller as a waiter with its deadline and condition, and sleeps until the
 * condition holds or the counter reaches the deadline. The auto thread reads those records to
 * decide when to jump to the next deadline. One mutex guards the waiters, the thread count and the
 * generation number, which changes with every event that could upset that decision.
 */
#include "smsclock/manualclock.h"

#include <algorithm>
#include <chrono>

namespace smsclock {

namespace manualclock {
// The clock the calling thread announced itself to, if any.
thread_local const CManualClock* announcedTo = nullptr;
} // namespace manualclock

CManualClock::CManualClock(QDateTime wallStart) : wallStart_(std::move(wallStart)) {}

CManualClock::~CManualClock() {
    StopAuto();
}

// A condition that already holds returns true without registering a waiter. With a null done the
// test stays false, so the wait lasts until the deadline and returns false.
bool CManualClock::WaitFor(int64_t ms, const std::function<bool()>& done) {
    std::unique_lock lock(mutex_);
    const auto test = [&] {
        return done && done();
    };
    if (test())
        return true;
    const int64_t now = now_.load();
    const int64_t deadline = ms >= kForever ? kForever : now + std::max<int64_t>(ms, 0);
    // The waiter keeps only a pointer to done, which stays valid because the caller is blocked
    // here until its entry is erased.
    auto me =
        waiters_.insert(waiters_.end(), Waiter{deadline, &done, manualclock::announcedTo == this});
    ++generation_;
    wake_.wait(lock, [&] { return test() || now_.load() >= deadline; });
    waiters_.erase(me);
    ++generation_;
    return test();
}

void CManualClock::Notify() {
    std::lock_guard lock(mutex_);
    ++generation_;
    wake_.notify_all();
}

void CManualClock::ThreadStarted() {
    std::lock_guard lock(mutex_);
    ++announced_;
    ++generation_;
}

void CManualClock::EnterThread() {
    manualclock::announcedTo = this;
}

void CManualClock::ThreadEnded() {
    std::lock_guard lock(mutex_);
    --announced_;
    ++generation_;
    if (manualclock::announcedTo == this)
        manualclock::announcedTo = nullptr;
}

// The counter changes under the lock, so a waiter cannot miss the wake-up between testing its
// deadline and going to sleep.
void CManualClock::Advance(int64_t ms) {
    std::lock_guard lock(mutex_);
    now_ += ms;
    ++generation_;
    wake_.notify_all();
}

int CManualClock::Waiters() const {
    std::lock_guard lock(mutex_);
    return int(waiters_.size());
}

int64_t CManualClock::NextDeadline() const {
    std::lock_guard lock(mutex_);
    int64_t next = kForever;
    for (const Waiter& w : waiters_)
        next = std::min(next, w.deadline);
    return next;
}

void CManualClock::StartAuto(std::function<bool()> quiet) {
    // Joins an earlier auto thread first, and before taking the lock, because StopAuto locks the
    // same mutex.
    StopAuto();
    std::lock_guard lock(mutex_);
    quiet_ = std::move(quiet);
    autoStop_ = false;
    auto_ = std::thread([this] { AutoLoop(); });
}

void CManualClock::StopAuto() {
    {
        std::lock_guard lock(mutex_);
        autoStop_ = true;
    }
    // Joined without the lock: AutoLoop needs the mutex to see autoStop_ and return.
    if (auto_.joinable())
        auto_.join();
}

bool CManualClock::SettledLocked() const {
    // Announced threads that do not wait are busy (or blocked elsewhere): time stands still.
    int announcedWaiting = 0;
    const int64_t now = now_.load();
    for (const Waiter& w : waiters_) {
        // A waiter whose deadline has passed stays listed until its thread wakes and erases it, so
        // time must not move on yet.
        if ((w.done && *w.done && (*w.done)()) || w.deadline <= now)
            return false; // a waiter is about to run
        if (w.announced)
            ++announcedWaiting;
    }
    if (announcedWaiting < announced_)
        return false;
    return !quiet_ || quiet_();
}

void CManualClock::AutoLoop() {
    uint64_t seen = 0;
    bool settledOnce = false;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (autoStop_)
                return;
            if (!SettledLocked()) {
                settledOnce = false;
            } else if (!settledOnce || generation_ != seen) {
                // The first settled look only notes the generation. Time moves if the next look,
                // about 300 microseconds later, is settled with the same generation; with
                // deadlines 10 and 5000, the counter then becomes 10.
                settledOnce = true;
                seen = generation_;
            } else {
                int64_t next = kForever;
                for (const Waiter& w : waiters_)
                    next = std::min(next, w.deadline);
                if (next < kForever) {
                    now_ = next;
                    ++generation_;
                    wake_.notify_all();
                }
                settledOnce = false;
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
}

} // namespace smsclock
