/*
 * Runs the schedule import on a worker thread and brings its progress and its end back to the
 * starting thread as posted messages. Start launches the worker; its Run stores the outcome and
 * posts the end, and onMessage then joins the thread and calls the owner's callback. The run
 * number ties each message to its run. The thread stays joinable, so the job counts as running,
 * until the end message is handled or Stop is called.
 */
#include "directory/exchange/scheduleimportjob.h"

#include "db/database.h"
#include "msg/messages.h"

#include <QString>

#include <utility>

CScheduleImportJob::CScheduleImportJob() = default;

CScheduleImportJob::~CScheduleImportJob() {
    Stop();
}

bool CScheduleImportJob::Start(schedule::Request request, QString databasePath, Progress progress,
                               Done done) {
    if (IsRunning())
        return false;
    stop_ = false;
    written_ = 0;
    total_ = 0;
    progress_ = std::move(progress);
    done_ = std::move(done);
    thread_ = std::thread([this, run = ++run_, request = std::move(request),
                           path = std::move(databasePath)] { Run(run, request, path); });
    return true;
}

void CScheduleImportJob::Stop() {
    if (!thread_.joinable())
        return;
    stop_ = true;
    thread_.join();
    done_ = nullptr; // the posted end, if any, finds no one to tell
    progress_ = nullptr;
}

void CScheduleImportJob::Run(uintptr_t run, const schedule::Request& request,
                             const QString& databasePath) {
    schedule::Outcome outcome;
    try {
        db::Database db;
        db.open(databasePath, db::Database::OpenMode::ReadWrite);
        schedule::CScheduleBook book(db);
        outcome = schedule::Run(request, book, [this, run](int written, int total) {
            // A call with total 0 comes before a calendar file: it posts nothing but still answers
            // the stop flag.
            if (total > 0) {
                written_ = written;
                total_ = total;
                msg::postMessage(this, msg::WM_SCHEDULE_IMPORT_PROGRESS, run);
            }
            return !stop_;
        });
    } catch (const db::Error& error) {
        // The file could not be opened.
        outcome.error = error.text();
        outcome.damaged = error.isDamage();
    }
    {
        // The outcome is stored before the end is posted, so the handler finds it complete.
        std::lock_guard guard(lock_);
        outcome_ = outcome;
    }
    msg::postMessage(this, msg::WM_SCHEDULE_IMPORT_DONE, run);
}

intptr_t CScheduleImportJob::onMessage(const msg::Message& m) {
    if (m.id != msg::WM_SCHEDULE_IMPORT_PROGRESS && m.id != msg::WM_SCHEDULE_IMPORT_DONE)
        return 0;
    if (m.wParam != run_ || !thread_.joinable())
        return 1; // of a run that was stopped: no one to tell
    if (m.id == msg::WM_SCHEDULE_IMPORT_PROGRESS) {
        if (progress_)
            progress_(written_, total_);
        return 1;
    }
    thread_.join(); // it has finished: the message is its last act
    schedule::Outcome outcome;
    {
        std::lock_guard guard(lock_);
        outcome = outcome_;
    }
    // Both callbacks are let go before the call, so done may itself start the next run without its
    // callbacks being wiped.
    progress_ = nullptr;
    if (Done done = std::move(done_))
        done(outcome);
    return 1;
}
