#pragma once
// Requests that must reach the PBX in order with pauses between them ("key M, 5 ms, call",
// "make-call, 100 ms, camp-on"): each step runs after the ones queued before it, and a pause
// is a timer, never a wait on the GUI thread. Steps queued while a pause runs go behind it, so
// two actions in quick succession never interleave their keys.
//
// GUI thread only.

#include "msg/msg.h"

#include <deque>
#include <functional>

class CRequestSequence : public msg::MessageTarget {
public:
    static constexpr int kPauseTimer = 1;

    CRequestSequence() = default;
    ~CRequestSequence() override;

    // Runs `step` once everything queued before it has run: at once when nothing waits.
    CRequestSequence& Then(std::function<void()> step);
    // The steps queued after this wait `ms` milliseconds more.
    CRequestSequence& Wait(int ms);
    // Steps are waiting for a pause to end.
    bool IsWaiting() const { return waiting_; }
    size_t PendingSteps() const { return steps_.size(); }
    // Forgets every step not run yet (the session ended).
    void Clear();

    void onTimer(int id) override;

private:
    struct Step {
        int pauseMs = 0;
        std::function<void()> run;
    };
    void Run();

    std::deque<Step> steps_;
    bool waiting_ = false;
    bool running_ = false;
};
