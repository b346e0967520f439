/*
 * Queues messages and sends them one after another on a single worker thread. Enqueue adds jobs
 * and starts a worker if none runs, WorkerLoop takes them from the front, and SendNow does the
 * sending for the worker and for direct callers alike. queueMutex_ guards the queue and the
 * worker's flags, while sendMutex_ guards what a send uses. The worker does not hold the queue
 * lock during a send, so new jobs can be added while the modem is busy.
 */
#include "mobrel/mobrelstate.h"

#include "mobrel/gsmmodem.h"

#include <QThread>

#include <chrono>

namespace mobrel {

CMobrelState& CMobrelState::Instance() {
    static CMobrelState state;
    return state;
}

CMobrelState::CMobrelState() {
    // context_ points at a member of this same object, so a copy would share the original's pacer;
    // the class forbids copying.
    context_.pacer = &pacer_;
    context_.prompt = &DefaultGsmPrompt();
}

CMobrelState::~CMobrelState() {
    // Unloading: a send in progress ends at its next wait, the jobs left are dropped.
    pacer_.RequestStop();
    // The worker is taken out under the lock but awaited outside it, because WorkerLoop needs that
    // lock to leave; waiting with it held would deadlock.
    std::unique_ptr<QThread> worker;
    {
        std::lock_guard lock(queueMutex_);
        worker = std::move(worker_);
    }
    if (worker)
        worker->wait();
}

void CMobrelState::SetComPort(int port, unsigned long baud) {
    port_ = port;
    baud_ = baud;
}

void CMobrelState::Enqueue(const QStringList& numbers, const QString& text) {
    std::lock_guard lock(queueMutex_);
    for (const QString& number : numbers)
        queue_.push_back({number, QString(), text});
    if (workerRunning_ || queue_.empty() || pacer_.Stopping())
        return;
    workerRunning_ = true;
    // The previous worker has left its loop (it cleared the flag under this lock) and takes
    // no lock on its way out.
    if (worker_)
        worker_->wait();
    worker_.reset(QThread::create([this] { WorkerLoop(); }));
    ++workersStarted_;
    worker_->start();
}

void CMobrelState::WorkerLoop() {
    for (;;) {
        CSmsSendJob job;
        {
            std::lock_guard lock(queueMutex_);
            if (queue_.empty() || pacer_.Stopping()) {
                // Cleared under the same lock as the test for an empty queue. A concurrent Enqueue
                // either adds its job before that test or sees false and starts a new worker, so
                // no job is left waiting unnoticed.
                workerRunning_ = false;
                idle_.notify_all();
                return;
            }
            // A copy: the job stays at the front until its send is over. It is then removed
            // whatever the result, so a failed job is not tried again from the queue.
            job = queue_.front();
        }
        SendNow(job.number, job.text);
        std::lock_guard lock(queueMutex_);
        queue_.pop_front();
    }
}

int CMobrelState::SendNow(const QString& number, const QString& text) {
    std::lock_guard lock(sendMutex_);
    CEmsMessage message;
    // Comes before the sender and the composer, which both take the newbox folder from it.
    InitEmsFolders(folders_, host_);
    CGsmModem sender(context_, port_, baud_, folders_.newbox, concatReference_);
    CSmsComposer composer(message, sender, folders_.newbox);
    const int result = composer.Send(number, text);
    sender.Close();
    return result;
}

void CMobrelState::SetTiming(const GsmTiming& timing) {
    std::lock_guard lock(sendMutex_);
    context_.timing = timing;
}

void CMobrelState::SetPrompt(IGsmPrompt* prompt) {
    std::lock_guard lock(sendMutex_);
    // Null brings back the default, so the context keeps a usable prompt.
    context_.prompt = prompt ? prompt : &DefaultGsmPrompt();
}

// False means that the time ran out. True means that no worker runs, which after a stop can be so
// with jobs still queued.
bool CMobrelState::WaitUntilIdle(int timeoutMs) {
    std::unique_lock lock(queueMutex_);
    return idle_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                          [this] { return !workerRunning_; });
}

int CMobrelState::WorkersStarted() const {
    std::lock_guard lock(queueMutex_);
    return workersStarted_;
}

// Waits for a send in progress, then returns a copy that later sends do not change.
EmsFolders CMobrelState::Folders() {
    std::lock_guard lock(sendMutex_);
    return folders_;
}

} // namespace mobrel
