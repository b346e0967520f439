/*
 * Implements the real-time clock on a condition variable and starts threads that are counted on
 * whichever clock they are given.
 */
#include "smsclock/waitclock.h"

#include <chrono>

namespace smsclock {

int64_t CSystemClock::NowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

QDateTime CSystemClock::WallNow() const {
    return QDateTime::currentDateTimeUtc();
}

bool CSystemClock::WaitFor(int64_t ms, const std::function<bool()>& done) {
    std::unique_lock lock(mutex_);
    const auto test = [&] {
        return done && done();
    };
    if (ms >= kForever) {
        wake_.wait(lock, test);
        return true;
    }
    return wake_.wait_for(lock, std::chrono::milliseconds(ms < 0 ? 0 : ms), test);
}

void CSystemClock::Notify() {
    // A waiter holds this mutex from its test until it sleeps, so the wake-up cannot fall in
    // between.
    std::lock_guard lock(mutex_);
    wake_.notify_all();
}

CWaitClock& SystemClock() {
    // Never destroyed: a library thread may still wait on it while the program ends.
    static auto* clock = new CSystemClock;
    return *clock;
}

std::thread StartThread(CWaitClock& clock, std::function<void()> body) {
    // Counted before the thread exists, so a manual clock cannot move on before the new thread
    // reaches its first wait.
    clock.ThreadStarted();
    try {
        return std::thread([&clock, body = std::move(body)] {
            clock.EnterThread();
            body();
            clock.ThreadEnded();
        });
    } catch (...) {
        // No thread ran, so the count taken above is given back here.
        clock.ThreadEnded();
        throw;
    }
}

} // namespace smsclock
