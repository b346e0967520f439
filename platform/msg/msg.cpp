#include "msg/msg.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>

namespace msg {

namespace {

const QEvent::Type kWakeEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// How long one wake-up may deliver messages before the loop gets its other events.
constexpr std::chrono::milliseconds kSlice{5};

std::atomic<Clock*> g_installedClock{nullptr};

} // namespace

namespace detail {

// The posted messages of one thread, delivered by that thread's event loop (the queue's own
// wake-up event) or by dispatchPosted().
class ThreadQueue : public QObject {
public:
    void post(MessageTarget* target, Message m) {
        bool wake = false;
        {
            std::lock_guard guard(lock_);
            entries_.push_back({target, std::move(m)});
            wake = claimWakeLocked();
        }
        if (wake)
            QCoreApplication::postEvent(this, new QEvent(kWakeEvent));
    }

    void forget(MessageTarget* target) {
        std::lock_guard guard(lock_);
        std::erase_if(entries_, [target](const Entry& e) { return e.target == target; });
    }

    // Delivers in order until the queue is empty or, when `sliced`, the slice is spent (a
    // wake-up is then on its way for the rest).
    void drain(bool sliced) {
        const auto deadline = std::chrono::steady_clock::now() + kSlice;
        for (unsigned n = 1;; ++n) {
            Entry e;
            bool wake = false;
            {
                std::lock_guard guard(lock_);
                if (entries_.empty())
                    return;
                e = std::move(entries_.front());
                entries_.pop_front();
                // A handler may run an event loop of its own (a modal box): the messages behind
                // this one must reach that loop too.
                if (!entries_.empty())
                    wake = claimWakeLocked();
            }
            if (wake)
                QCoreApplication::postEvent(this, new QEvent(kWakeEvent));
            e.target->onMessage(e.message);
            if (sliced && n % 16 == 0 && std::chrono::steady_clock::now() >= deadline) {
                std::lock_guard guard(lock_);
                if (entries_.empty() || !claimWakeLocked())
                    return;
                break;
            }
        }
        QCoreApplication::postEvent(this, new QEvent(kWakeEvent));
    }

    bool event(QEvent* e) override {
        if (e->type() != kWakeEvent)
            return QObject::event(e);
        {
            std::lock_guard guard(lock_);
            wakePending_ = false;
        }
        drain(true);
        return true;
    }

private:
    struct Entry {
        MessageTarget* target = nullptr;
        Message message;
    };

    // True when the caller is to post the wake-up: none is on its way yet.
    bool claimWakeLocked() {
        if (wakePending_)
            return false;
        wakePending_ = true;
        return true;
    }

    std::mutex lock_;
    std::deque<Entry> entries_;
    bool wakePending_ = false;
};

} // namespace detail

namespace {

// The queue of the calling thread, made on its first use there.
const std::shared_ptr<detail::ThreadQueue>& threadQueue() {
    thread_local const auto queue = std::make_shared<detail::ThreadQueue>();
    return queue;
}

} // namespace

MessageTarget::MessageTarget()
    : receiver_(std::make_unique<detail::Receiver>()), queue_(threadQueue()) {}

MessageTarget::~MessageTarget() {
    clock().forget(this);
    queue_->forget(this); // what is still queued for this target is dropped
}

void MessageTarget::setTimer(int id, int ms) {
    clock().setTimer(this, id, ms);
}
void MessageTarget::killTimer(int id) {
    clock().killTimer(this, id);
}
bool MessageTarget::isTimerSet(int id) const {
    return clock().isTimerSet(this, id);
}

void MessageTarget::setClock(Clock* clock) {
    this->clock().forget(this);
    clock_ = clock;
}

Clock& MessageTarget::clock() const {
    return clock_ ? *clock_ : processClock();
}

void postMessage(MessageTarget* target, Message m) {
    if (target)
        target->queue_->post(target, std::move(m));
}

intptr_t sendMessage(MessageTarget* target, const Message& m) {
    return target ? target->onMessage(m) : 0;
}

void dispatchPosted() {
    threadQueue()->drain(false);
}

Clock& processClock() {
    if (Clock* c = g_installedClock.load())
        return *c;
    static RealClock real;
    return real;
}

void setProcessClock(Clock* clock) {
    g_installedClock.store(clock);
}

// ---- RealClock ----

struct RealClock::Impl {
    std::map<std::pair<const MessageTarget*, int>, std::unique_ptr<QTimer>> timers;
    QElapsedTimer elapsed;
};

RealClock::RealClock() : impl_(std::make_unique<Impl>()) {
    impl_->elapsed.start();
}
RealClock::~RealClock() = default;

void RealClock::setTimer(MessageTarget* target, int id, int ms) {
    auto& slot = impl_->timers[{target, id}];
    if (!slot) {
        slot = std::make_unique<QTimer>();
        QObject::connect(slot.get(), &QTimer::timeout, target->receiver(),
                         [target, id] { target->onTimer(id); });
    }
    slot->setTimerType(target->preciseTimers() ? Qt::PreciseTimer : Qt::CoarseTimer);
    slot->start(std::max(ms, 0));
}

void RealClock::killTimer(MessageTarget* target, int id) {
    auto it = impl_->timers.find({target, id});
    if (it == impl_->timers.end())
        return;
    // The timer may be the one whose timeout is running now: let the event loop delete it.
    it->second->stop();
    it->second->disconnect();
    it->second.release()->deleteLater();
    impl_->timers.erase(it);
}

bool RealClock::isTimerSet(const MessageTarget* target, int id) const {
    return impl_->timers.count({target, id}) != 0;
}

void RealClock::forget(MessageTarget* target) {
    for (auto it = impl_->timers.begin(); it != impl_->timers.end();) {
        if (it->first.first == target)
            killTimer(const_cast<MessageTarget*>(target), (it++)->first.second);
        else
            ++it;
    }
}

int64_t RealClock::nowMs() const {
    return impl_->elapsed.elapsed();
}

bool RealClock::isPrecise(const MessageTarget* target, int id) const {
    auto it = impl_->timers.find({target, id});
    return it != impl_->timers.end() && it->second->timerType() == Qt::PreciseTimer;
}

// ---- ManualClock ----

void ManualClock::setTimer(MessageTarget* target, int id, int ms) {
    const int64_t period = std::max(ms, 0);
    timers_[{target, id}] = Entry{now_ + period, period, seq_++};
}

void ManualClock::killTimer(MessageTarget* target, int id) {
    timers_.erase({target, id});
}

bool ManualClock::isTimerSet(const MessageTarget* target, int id) const {
    return timers_.count({target, id}) != 0;
}

void ManualClock::forget(MessageTarget* target) {
    std::erase_if(timers_, [target](const auto& kv) { return kv.first.first == target; });
}

int64_t ManualClock::remaining(const MessageTarget* target, int id) const {
    auto it = timers_.find({target, id});
    return it == timers_.end() ? -1 : it->second.due - now_;
}

void ManualClock::advance(int64_t ms) {
    const int64_t end = now_ + std::max<int64_t>(ms, 0);
    for (;;) {
        auto next = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            if (it->second.due > end)
                continue;
            if (next == timers_.end() || it->second.due < next->second.due ||
                (it->second.due == next->second.due && it->second.seq < next->second.seq))
                next = it;
        }
        if (next == timers_.end())
            break;
        auto key = next->first;
        now_ = next->second.due;
        // Periodic: the next firing is due one period later; a zero period still moves on.
        next->second.due = now_ + std::max<int64_t>(next->second.period, 1);
        next->second.seq = seq_++;
        const_cast<MessageTarget*>(key.first)->onTimer(key.second);
    }
    now_ = end;
}

} // namespace msg
