#include "core/databasecheck.h"

#include "msg/messages.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

CDatabaseCheck::~CDatabaseCheck() {
    Stop();
}

void CDatabaseCheck::Start(const QString& path, const QString& scratchPath, Done done) {
    Stop();
    done_ = std::move(done);
    finished_ = false;
    delivered_ = false;
    check_ = std::make_unique<db::IntegrityCheck>();
    thread_ = std::thread([this, path, scratchPath] { Run(path, scratchPath); });
}

void CDatabaseCheck::Stop() {
    if (!thread_.joinable())
        return;
    check_->interrupt();
    thread_.join();
    done_ = nullptr; // the posted result, if any, finds no one to tell
}

bool CDatabaseCheck::TakeOutcome(Outcome& outcome) {
    std::lock_guard guard(lock_);
    if (!finished_ || delivered_)
        return false;
    delivered_ = true;
    outcome = outcome_;
    return true;
}

void CDatabaseCheck::Run(const QString& path, const QString& scratchPath) {
    QElapsedTimer timer;
    timer.start();
    Outcome outcome;
    db::removeScratch(scratchPath);
    // The copy is checked, so the file itself is held only for the moments of the copy's slices.
    // The copy runs at the console's own priority: a slice held up by a busier thread would hold
    // up the console's writes with it. Without a copy (no room, or a file that is no database)
    // the file itself is checked.
    const bool copied = db::copyDatabaseFile(path, scratchPath, nullptr, false,
                                             [this] { return check_->interrupted(); });
    // The check itself takes about a second per 50 MB: below the GUI thread, so that on a busy
    // or a single-core machine the operator's work goes first.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kNiceness);
    outcome.result = check_->run(copied ? scratchPath : path);
    if (outcome.result.verdict == db::IntegrityResult::Verdict::Damaged) {
        // What is kept is the file's own bytes as the check found them: the copy it checked
        // (what was written into the file since is not in it).
        const QString keep = db::damagedCopyPath(path, QDateTime::currentDateTime());
        if (copied ? db::keepCopy(scratchPath, keep) : db::copyDatabaseFile(path, keep))
            outcome.damagedCopy = keep;
    }
    db::removeScratch(scratchPath);
    outcome.elapsedMs = timer.elapsed();
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    outcome.cpuMs = int64_t(cpu.tv_sec) * 1000 + cpu.tv_nsec / 1000000;
    {
        std::lock_guard guard(lock_);
        outcome_ = outcome;
        finished_ = true;
    }
    msg::postMessage(this, msg::WM_DB_CHECK_DONE);
}

intptr_t CDatabaseCheck::onMessage(const msg::Message& m) {
    if (m.id != msg::WM_DB_CHECK_DONE)
        return 0;
    if (thread_.joinable())
        thread_.join(); // it has finished: the message is its last act
    Outcome outcome;
    if (!TakeOutcome(outcome))
        return 1;
    if (Done done = std::move(done_))
        done(outcome);
    return 1;
}
