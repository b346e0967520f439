#pragma once
// Message boxes about trouble found in the middle of other work (a database that cannot be
// written, a damaged file), shown once that work is done: the notice is posted to the event loop,
// so no modal loop runs inside the handling of a PBX packet or a database call.

#include "msg/msg.h"

#include <QString>

#include <deque>
#include <utility>

class CDeferredNotice : public msg::MessageTarget {
public:
    // Queues a box with texts that are already translated; it shows after the current work,
    // through the message-box service, with an OK button. Boxes queued meanwhile (also while
    // one is open) follow one after the other, never one inside the other.
    void Post(const QString& title, const QString& message);
    // Boxes queued and not yet shown.
    int Waiting() const { return int(queue_.size()); }

    intptr_t onMessage(const msg::Message& m) override;

private:
    std::deque<std::pair<QString, QString>> queue_; // title, message
    bool posted_ = false;
    bool showing_ = false;
};
