#pragma once
// The time the SMS libraries' protocols wait on. The product runs on the system clock; tests hand
// the libraries a manual clock, so a 10-second try or a 5-second poll costs them no real time.
//
// Every wait of a protocol is a WaitFor on the clock with a condition that ends it early (a stop,
// a reply that arrived). The condition runs with the clock's lock held, so it only reads atomics;
// whoever changes what a condition reads calls Notify afterwards.

#include <QDateTime>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace smsclock {

class CWaitClock {
public:
    // A wait without a time limit (it ends by its condition only).
    static constexpr int64_t kForever = INT64_MAX / 4;

    virtual ~CWaitClock() = default;
    // Milliseconds on a count that never goes back.
    virtual int64_t NowMs() const = 0;
    // The wall-clock time now, in coordinated universal time.
    virtual QDateTime WallNow() const = 0;
    // Waits until done() holds or ms have passed; the result is done(). A null done waits the
    // whole time.
    virtual bool WaitFor(int64_t ms, const std::function<bool()>& done) = 0;
    // Wakes every waiter to test its condition again.
    virtual void Notify() = 0;
    // The threads of a library that wait on this clock are counted from before they start to
    // their end (the manual clock moves on only while all of them wait): ThreadStarted by the
    // thread that starts one, EnterThread first and ThreadEnded last by the thread itself.
    virtual void ThreadStarted() {}
    virtual void EnterThread() {}
    virtual void ThreadEnded() {}
};

// The steady and wall clocks of the system.
class CSystemClock : public CWaitClock {
public:
    int64_t NowMs() const override;
    QDateTime WallNow() const override;
    bool WaitFor(int64_t ms, const std::function<bool()>& done) override;
    void Notify() override;

private:
    std::mutex mutex_;
    std::condition_variable wake_;
};

CWaitClock& SystemClock();

// Starts a library thread that waits on clock; throws std::system_error when it cannot.
std::thread StartThread(CWaitClock& clock, std::function<void()> body);

} // namespace smsclock
