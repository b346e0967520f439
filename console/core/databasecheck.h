#pragma once
// The check of the database file that the start-up runs once the main frame is up, on a thread
// of its own: a byte copy of the file is taken a slice at a time, each under a read lock (the
// console's own writes wait for one slice at most), the copy gets the full integrity check, and
// when the file is damaged that copy, the file as found, is kept beside it under a clear name.
// The result comes back on the GUI thread.

#include "db/maintenance.h"
#include "msg/msg.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class CDatabaseCheck : public msg::MessageTarget {
public:
    struct Outcome {
        db::IntegrityResult result;
        QString damagedCopy; // where the copy of a damaged file was saved (empty: none)
        int64_t elapsedMs = 0;
        int64_t cpuMs = 0; // the check thread's own processor time
    };
    using Done = std::function<void(const Outcome&)>;

    ~CDatabaseCheck() override;

    // Checks `path`, using `scratchPath` for the copy; `done` runs on this thread afterwards.
    void Start(const QString& path, const QString& scratchPath, Done done);
    // Interrupts a check still running and waits for its thread; `done` is not called then.
    void Stop();
    // The outcome of a check that finished but has not been handed to `done` yet (it is then
    // handed to the caller instead).
    bool TakeOutcome(Outcome& outcome);
    bool IsRunning() const { return thread_.joinable() && !finished_; }

    intptr_t onMessage(const msg::Message& m) override;

    // The integrity check (once the copy is taken) runs at this niceness (the console's threads
    // at 0).
    static constexpr int kNiceness = 10;

private:
    void Run(const QString& path, const QString& scratchPath);

    std::unique_ptr<db::IntegrityCheck> check_; // one per check: an interrupt stays with its run
    std::thread thread_;
    std::mutex lock_;
    Outcome outcome_;
    std::atomic<bool> finished_{false};
    bool delivered_ = false;
    Done done_;
};
