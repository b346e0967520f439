/*
 * Runs queued steps in order, with one timer for the pauses: Then and Wait append and call Run,
 * which drains the queue until a pause sets waiting_; onTimer clears it and drains on.
 */
#include "stations/requestsequence.h"

#include <utility>

CRequestSequence::~CRequestSequence() {
    killTimer(kPauseTimer);
}

CRequestSequence& CRequestSequence::Then(std::function<void()> step) {
    steps_.push_back({0, std::move(step)});
    Run();
    return *this;
}

CRequestSequence& CRequestSequence::Wait(int ms) {
    if (ms > 0) {
        steps_.push_back({ms, {}});
        Run();
    }
    return *this;
}

void CRequestSequence::Clear() {
    steps_.clear();
    waiting_ = false;
    killTimer(kPauseTimer);
}

void CRequestSequence::onTimer(int id) {
    if (id != kPauseTimer)
        return;
    killTimer(kPauseTimer);
    waiting_ = false;
    Run();
}

void CRequestSequence::Run() {
    // A step that queues more steps lets this loop run them; it does not start a second one.
    if (running_)
        return;
    running_ = true;
    while (!waiting_ && !steps_.empty()) {
        // The step leaves the queue before it runs, so a step may queue more or call Clear without
        // touching itself.
        Step step = std::move(steps_.front());
        steps_.pop_front();
        if (step.pauseMs > 0) {
            waiting_ = true;
            setTimer(kPauseTimer, step.pauseMs);
        } else if (step.run) {
            step.run();
        }
    }
    running_ = false;
}
