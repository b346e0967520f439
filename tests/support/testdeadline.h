#pragma once
// The one deadline of every test that waits for something to happen (a reply, a thread's work,
// a child process, a window): a test goes on as soon as what it waits for happens, and the
// deadline only ends a wait for something that never comes. 60 s, long enough for a loaded
// machine; TARVO_TEST_DEADLINE_S (whole seconds) raises it on a slower one.

#include <chrono>
#include <functional>

namespace testenv {

std::chrono::milliseconds Deadline();
int DeadlineMs();
// Tests `done` every millisecond or two, without running the event loop, until it holds or the
// deadline has passed; the result is done().
bool WaitUntil(const std::function<bool()>& done);

} // namespace testenv
