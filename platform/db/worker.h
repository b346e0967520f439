#pragma once
// Database work off the thread that asks for it: a thread of its own with a connection of its
// own to one file, running the jobs given to it one after another, in the order given. Waiting
// for the file's locks (another connection's read, the background check's copy) and the disk
// flushes of its commits fall on that thread, never on the one that gives the jobs; that one is
// told on its own thread when a job is done.
//
// A held worker keeps its jobs, unrun, until it is released: the console holds its own
// background writes until the file has passed its check, so that nothing is written into a file
// that may be damaged. Stopping the worker drops the jobs not begun, asks the running one to
// end early (stopping()) and waits for it.
//
// A job keeps its transactions short: while it writes, the owner's own writes wait for it.

#include "msg/msg.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace db {

class Database;

class Worker : public msg::MessageTarget {
public:
    // Runs on the worker's thread with its connection to the file, opened for reading and
    // writing before the first job (a job on a connection that could not be opened fails at its
    // first statement). A db::Error a job lets out is logged.
    using Job = std::function<void(Database& db)>;
    using Done = std::function<void()>;

    explicit Worker(const QString& path);
    ~Worker() override;

    // Queues a job; `done`, if given, runs on the thread that made the worker once the job has
    // run (never after stop()).
    void post(Job job, Done done = {});

    void hold();
    void release();
    bool isHeld() const;

    // Drops the jobs not begun, waits for the running one and ends the thread; nothing is run
    // or told afterwards.
    void stop();
    // For a job: the worker is being stopped, end early.
    bool stopping() const { return stopping_; }
    // No job waits or runs (a held worker with jobs is not idle).
    bool isIdle() const;

    // Told on the thread that made the worker when the worker's connection finds the file
    // damaged.
    void setDamageHandler(std::function<void(const QString& reason)> handler) {
        damageHandler_ = std::move(handler);
    }

    QString path() const { return path_; }

    intptr_t onMessage(const msg::Message& m) override;

private:
    void run();

    const QString path_;
    std::thread thread_;
    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::pair<uint64_t, Job>> jobs_;
    bool held_ = false;
    bool running_ = false; // a job is being run
    std::atomic<bool> stopping_{false};
    // The owner's thread only.
    uint64_t nextJob_ = 0;
    std::map<uint64_t, Done> done_;
    std::function<void(const QString&)> damageHandler_;
};

} // namespace db
