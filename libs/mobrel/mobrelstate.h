#pragma once
// The library-wide state that every CGSM_SMS_LAYER shares: the host, the port settings, the send
// queue with its one worker thread, and the lock that lets one send run at a time.

#include "mobrel/emsfolders.h"
#include "mobrel/gsmcontext.h"
#include "mobrel/smscomposer.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

class QCoreApplication;
class QThread;

namespace mobrel {

class CMobrelState {
public:
    static constexpr int kDefaultPort = 1;
    static constexpr unsigned long kDefaultBaud = 19200;

    static CMobrelState& Instance();
    CMobrelState();
    ~CMobrelState();
    CMobrelState(const CMobrelState&) = delete;
    CMobrelState& operator=(const CMobrelState&) = delete;

    void SetHost(QCoreApplication* host) { host_ = host; }
    QCoreApplication* Host() const { return host_; }
    void SetComPort(int port, unsigned long baud);
    int Port() const { return port_; }
    unsigned long Baud() const { return baud_; }

    // Appends one job per number and starts the worker when none runs.
    void Enqueue(const QStringList& numbers, const QString& text);
    // The synchronous send: one at a time, on the caller's thread.
    int SendNow(const QString& number, const QString& text);

    // Test tooling: the dialogue's waits and the user's part, a wait for the queue to be sent,
    // the number of workers started so far, the send lock and the folders of the last send.
    void SetTiming(const GsmTiming& timing);
    void SetPrompt(IGsmPrompt* prompt);
    bool WaitUntilIdle(int timeoutMs);
    int WorkersStarted() const;
    std::mutex& SendLock() { return sendMutex_; }
    EmsFolders Folders();

private:
    void WorkerLoop();

    std::atomic<QCoreApplication*> host_{nullptr};
    std::atomic<int> port_{kDefaultPort};
    std::atomic<unsigned long> baud_{kDefaultBaud};

    mutable std::mutex queueMutex_;
    std::condition_variable idle_;
    std::deque<CSmsSendJob> queue_;
    bool workerRunning_ = false;
    std::unique_ptr<QThread> worker_;
    int workersStarted_ = 0;

    std::mutex sendMutex_;
    // The concatenation reference of the last long message, for the library's life (under
    // the send lock).
    int concatReference_ = 0;
    CSendPacer pacer_;
    GsmContext context_;
    EmsFolders folders_;
};

} // namespace mobrel
