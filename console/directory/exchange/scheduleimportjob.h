#pragma once
// The schedule import on a thread of its own, so that neither a calendar folder that is slow to
// read nor a large phone book holds up the thread of the windows (and with it the PBX's
// questions). The thread opens a connection of its own to the database file, runs
// schedule::Run, and tells its progress and its end by posted messages, which the owner's
// callbacks get on the thread that started it. One run at a time.

#include "directory/exchange/scheduleimport.h"
#include "msg/msg.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class CScheduleImportJob : public msg::MessageTarget {
public:
    // The rows written so far of the rows to write in all.
    using Progress = std::function<void(int written, int total)>;
    using Done = std::function<void(const schedule::Outcome&)>;

    CScheduleImportJob();
    ~CScheduleImportJob() override;
    CScheduleImportJob(const CScheduleImportJob&) = delete;
    CScheduleImportJob& operator=(const CScheduleImportJob&) = delete;

    // Starts the import of `request` into the phone book of the database file `databasePath`;
    // false while a run is under way.
    bool Start(schedule::Request request, QString databasePath, Progress progress, Done done);
    // Asks a run to stop at its next calendar file or batch of rows; it then ends as usual, its
    // outcome marked stopped.
    void RequestStop() { stop_ = true; }
    // Stops a run and waits for its thread; `done` is not called then.
    void Stop();
    bool IsRunning() const { return thread_.joinable(); }

    intptr_t onMessage(const msg::Message& m) override;

private:
    void Run(uintptr_t run, const schedule::Request& request, const QString& databasePath);

    std::thread thread_;
    uintptr_t run_ = 0; // the run under way: messages of an earlier one are dropped
    std::atomic<bool> stop_{false};
    std::atomic<int> written_{0}, total_{0};
    std::mutex lock_;
    schedule::Outcome outcome_; // the finished run's, under lock_
    Progress progress_;
    Done done_;
};
