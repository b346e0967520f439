/*
 * Runs queued database jobs one at a time on a thread started by the first post(). post() files
 * the callback in done_ under a number and queues the job under the same number; run() executes it
 * and sends the number back as a message, on which onMessage() looks up and calls the callback.
 * lock_ guards the queue and the held and running flags, while done_ and the damage handler stay
 * with the owner's thread.
 */
#include "db/worker.h"

#include "db/database.h"
#include "msg/messages.h"

#include <QLoggingCategory>

#include <exception>
#include <utility>

namespace db {

namespace worker_detail {

Q_LOGGING_CATEGORY(lcWorker, "tarvo.db.worker")

} // namespace worker_detail

using namespace worker_detail;

Worker::Worker(const QString& path) : path_(path) {}

Worker::~Worker() {
    stop();
}

void Worker::post(Job job, Done done) {
    if (stopping_)
        return;
    const uint64_t id = ++nextJob_;
    if (done)
        done_.emplace(id, std::move(done));
    {
        std::lock_guard guard(lock_);
        jobs_.emplace_back(id, std::move(job));
    }
    wake_.notify_one();
    if (!thread_.joinable())
        thread_ = std::thread([this] { run(); });
}

void Worker::hold() {
    std::lock_guard guard(lock_);
    held_ = true;
}

void Worker::release() {
    {
        std::lock_guard guard(lock_);
        held_ = false;
    }
    wake_.notify_one();
}

bool Worker::isHeld() const {
    std::lock_guard guard(lock_);
    return held_;
}

bool Worker::isIdle() const {
    std::lock_guard guard(lock_);
    return jobs_.empty() && !running_;
}

void Worker::stop() {
    {
        std::lock_guard guard(lock_);
        // Set under the lock, so that run() cannot test its condition and fall asleep between the
        // change and the notify.
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_one();
    if (thread_.joinable())
        thread_.join();
    // A completion message still under way then finds no entry, and onMessage() ignores it.
    done_.clear();
}

void Worker::run() {
    Database db;
    db.setDamageHandler([this](const QString& reason) {
        msg::postMessage(this, msg::WM_DB_WORK_DAMAGE, 0, 0, reason.toUtf8());
    });
    bool opened = false;
    for (;;) {
        std::pair<uint64_t, Job> next;
        {
            std::unique_lock guard(lock_);
            wake_.wait(guard, [this] { return stopping_ || (!held_ && !jobs_.empty()); });
            if (stopping_)
                return;
            next = std::move(jobs_.front());
            jobs_.pop_front();
            // Set in the same locked section as the pop, so isIdle() cannot miss a job between
            // queue and run.
            running_ = true;
        }
        // Opened when the first job may run: not even the open touches a held file.
        if (!opened) {
            // One attempt only: after a failure later jobs still run and still report back.
            opened = true;
            try {
                db.open(path_, Database::OpenMode::ReadWrite);
            } catch (const Error& e) {
                qCWarning(lcWorker)
                    << "no connection for background work on" << path_ << ":" << e.text();
            }
        }
        try {
            next.second(db);
        } catch (const Error& e) {
            qCWarning(lcWorker) << "background work on" << path_ << "failed:" << e.text();
        } catch (const std::exception& e) {
            qCWarning(lcWorker) << "background work on" << path_ << "failed:" << e.what();
        }
        {
            std::lock_guard guard(lock_);
            running_ = false;
        }
        // Sent after a failed job too: it means the job has run, not that it succeeded.
        msg::postMessage(this, msg::WM_DB_WORK_DONE, uintptr_t(next.first));
    }
}

intptr_t Worker::onMessage(const msg::Message& m) {
    if (m.id == msg::WM_DB_WORK_DAMAGE) {
        if (damageHandler_)
            damageHandler_(QString::fromUtf8(m.data));
        return 1;
    }
    if (m.id != msg::WM_DB_WORK_DONE)
        return 0;
    const auto it = done_.find(uint64_t(m.wParam));
    if (it == done_.end())
        return 1;
    const Done done = std::move(it->second);
    // Removed before the call, so the callback may itself post jobs or stop the worker.
    done_.erase(it);
    done();
    return 1;
}

} // namespace db
