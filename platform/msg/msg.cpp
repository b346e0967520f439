#include "msg/msg.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>

#include <atomic>
#include <limits>

namespace msg {

namespace {

const QEvent::Type kMessageEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class MessageEvent : public QEvent {
public:
    explicit MessageEvent(Message m) : QEvent(kMessageEvent), message(std::move(m)) {}
    Message message;
};

std::atomic<Clock*> g_installedClock{nullptr};

} // namespace

bool detail::Receiver::event(QEvent* e) {
    if (e->type() == kMessageEvent) {
        owner_->onMessage(static_cast<MessageEvent*>(e)->message);
        return true;
    }
    return QObject::event(e);
}

MessageTarget::MessageTarget() : receiver_(std::make_unique<detail::Receiver>(this)) {}

MessageTarget::~MessageTarget() {
    clock().forget(this);
    // Destroying the receiver discards the messages still queued for it.
}

void MessageTarget::setTimer(int id, int ms) { clock().setTimer(this, id, ms); }
void MessageTarget::killTimer(int id) { clock().killTimer(this, id); }
bool MessageTarget::isTimerSet(int id) const { return clock().isTimerSet(this, id); }

void MessageTarget::setClock(Clock* clock) {
    this->clock().forget(this);
    clock_ = clock;
}

Clock& MessageTarget::clock() const { return clock_ ? *clock_ : processClock(); }

void postMessage(MessageTarget* target, Message m) {
    if (!target)
        return;
    QCoreApplication::postEvent(target->receiver(), new MessageEvent(std::move(m)));
}

intptr_t sendMessage(MessageTarget* target, const Message& m) {
    return target ? target->onMessage(m) : 0;
}

void dispatchPosted() { QCoreApplication::sendPostedEvents(nullptr, kMessageEvent); }

Clock& processClock() {
    if (Clock* c = g_installedClock.load())
        return *c;
    static RealClock real;
    return real;
}

void setProcessClock(Clock* clock) { g_installedClock.store(clock); }

// ---- RealClock ----

struct RealClock::Impl {
    std::map<std::pair<const MessageTarget*, int>, std::unique_ptr<QTimer>> timers;
    QElapsedTimer elapsed;
};

RealClock::RealClock() : impl_(std::make_unique<Impl>()) { impl_->elapsed.start(); }
RealClock::~RealClock() = default;

void RealClock::setTimer(MessageTarget* target, int id, int ms) {
    auto& slot = impl_->timers[{target, id}];
    if (!slot) {
        slot = std::make_unique<QTimer>();
        QObject::connect(slot.get(), &QTimer::timeout, target->receiver(),
                         [target, id] { target->onTimer(id); });
    }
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

int64_t RealClock::nowMs() const { return impl_->elapsed.elapsed(); }

// ---- ManualClock ----

void ManualClock::setTimer(MessageTarget* target, int id, int ms) {
    const int64_t period = std::max(ms, 0);
    timers_[{target, id}] = Entry{now_ + period, period, seq_++};
}

void ManualClock::killTimer(MessageTarget* target, int id) { timers_.erase({target, id}); }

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
