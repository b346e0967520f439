#pragma once
// Window messages and window timers without windows.
//
// A MessageTarget receives messages by number, posted (queued for its thread, from any thread)
// or sent (handled at once on the caller's thread), and timers by id driven by a Clock. The
// program runs on a RealClock (Qt timers); tests install a ManualClock and advance it.
//
// Posted messages wait in one queue per thread, in the order they were posted. The thread's
// event loop is woken once for a batch: a post into a queue that already waits for its wake-up
// costs a lock and a move, no system call. The loop takes at most a few milliseconds of messages
// at a time, so input and painting go on during a long burst.

#include <QByteArray>
#include <QObject>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

namespace msg {

// One message. `data` carries a posted byte array; it is owned by the message and freed after
// dispatch, so a handler that keeps bytes copies them.
struct Message {
    uint32_t id = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    QByteArray data;
};

class Clock;
class MessageTarget;

namespace detail {
// The target's object on the thread that created it: the context of its Qt timers.
class Receiver : public QObject {};
class ThreadQueue;
} // namespace detail

class MessageTarget {
public:
    MessageTarget();
    virtual ~MessageTarget();
    MessageTarget(const MessageTarget&) = delete;
    MessageTarget& operator=(const MessageTarget&) = delete;

    // The message map: returns the handler's result (0 when the message is not handled).
    virtual intptr_t onMessage(const Message& m) {
        (void)m;
        return 0;
    }
    virtual void onTimer(int id) { (void)id; }

    // Arms (or re-arms) timer `id` to fire every `ms` milliseconds until killed.
    void setTimer(int id, int ms);
    void killTimer(int id);
    bool isTimerSet(int id) const;

    // The clock this target's timers run on (the process clock unless one was given).
    void setClock(Clock* clock);
    Clock& clock() const;

    // Timers armed from now on keep their period to the millisecond where the clock can (Qt's
    // precise timers). Otherwise a real clock may let a timer fire up to 5 % of its period
    // late, so that wake-ups can be batched.
    void setPreciseTimers(bool precise) { preciseTimers_ = precise; }
    bool preciseTimers() const { return preciseTimers_; }

    detail::Receiver* receiver() { return receiver_.get(); }

private:
    friend void postMessage(MessageTarget* target, Message m);
    std::unique_ptr<detail::Receiver> receiver_;
    std::shared_ptr<detail::ThreadQueue> queue_; // of the thread that created the target
    Clock* clock_ = nullptr;
    bool preciseTimers_ = false;
};

// Queues a message for the target's thread; safe from any thread.
void postMessage(MessageTarget* target, Message m);
inline void postMessage(MessageTarget* target, uint32_t id, uintptr_t wParam = 0,
                        intptr_t lParam = 0, QByteArray data = {}) {
    postMessage(target, Message{id, wParam, lParam, std::move(data)});
}
// Calls the target's handler at once on this thread.
intptr_t sendMessage(MessageTarget* target, const Message& m);
inline intptr_t sendMessage(MessageTarget* target, uint32_t id, uintptr_t wParam = 0,
                            intptr_t lParam = 0) {
    return sendMessage(target, Message{id, wParam, lParam, {}});
}
// Delivers the messages queued for targets of this thread, those posted meanwhile included, until
// none is left (tests and modal loops).
void dispatchPosted();

// Timer service. Timers are periodic, as window timers are; arming an armed id replaces it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual void setTimer(MessageTarget* target, int id, int ms) = 0;
    virtual void killTimer(MessageTarget* target, int id) = 0;
    virtual bool isTimerSet(const MessageTarget* target, int id) const = 0;
    virtual void forget(MessageTarget* target) = 0; // the target is going away
    virtual int64_t nowMs() const = 0;
};

// The process clock: a RealClock unless a test installed another.
Clock& processClock();
void setProcessClock(Clock* clock); // null restores the real clock

class RealClock : public Clock {
public:
    RealClock();
    ~RealClock() override;
    void setTimer(MessageTarget* target, int id, int ms) override;
    void killTimer(MessageTarget* target, int id) override;
    bool isTimerSet(const MessageTarget* target, int id) const override;
    void forget(MessageTarget* target) override;
    int64_t nowMs() const override;
    // Whether the armed timer runs as a precise timer; false when it is not armed.
    bool isPrecise(const MessageTarget* target, int id) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A clock that moves only when told. advance() fires every due timer in time order (ties in the
// order they were armed); a timer re-armed in its handler counts its period from the moment it
// fired.
class ManualClock : public Clock {
public:
    void setTimer(MessageTarget* target, int id, int ms) override;
    void killTimer(MessageTarget* target, int id) override;
    bool isTimerSet(const MessageTarget* target, int id) const override;
    void forget(MessageTarget* target) override;
    // Read from any thread (the frame receiver times its bytes by it).
    int64_t nowMs() const override { return now_.load(); }

    void advance(int64_t ms);
    // Milliseconds until the timer fires, or -1 when it is not armed.
    int64_t remaining(const MessageTarget* target, int id) const;

private:
    struct Entry {
        int64_t due;
        int64_t period;
        uint64_t seq;
    };
    std::map<std::pair<const MessageTarget*, int>, Entry> timers_;
    std::atomic<int64_t> now_{0};
    uint64_t seq_ = 0;
};

// Installs a ManualClock as the process clock for its lifetime.
class ManualClockScope {
public:
    ManualClockScope() { setProcessClock(&clock); }
    ~ManualClockScope() { setProcessClock(nullptr); }
    ManualClock clock;
};

} // namespace msg
