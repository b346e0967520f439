#pragma once
// The one deadline of every test that waits for something to happen (a reply, a thread's work,
// a child process, a window): a test goes on as soon as what it waits for happens, and the
// deadline only ends a wait for something that never comes. 60 s, long enough for a loaded
// machine; TARVO_TEST_DEADLINE_S (whole seconds) raises it on a slower one. Header only, so the
// fakes built into libraries of their own use it too.

#include <QtGlobal>

#include <chrono>
#include <functional>
#include <thread>

namespace testenv {

inline std::chrono::milliseconds Deadline() {
    static const std::chrono::milliseconds deadline = [] {
        bool ok = false;
        const int seconds = qEnvironmentVariableIntValue("TARVO_TEST_DEADLINE_S", &ok);
        return std::chrono::milliseconds(std::chrono::seconds(ok && seconds > 60 ? seconds : 60));
    }();
    return deadline;
}

inline int DeadlineMs() {
    return int(Deadline().count());
}

// Tests `done` every millisecond or so, without running the event loop, until it holds or the
// deadline has passed; the result is done().
inline bool WaitUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + Deadline();
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace testenv
