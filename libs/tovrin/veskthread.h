#pragma once
// The CDMA modem agent: the modem thread resets the modem, checks its firmware, keeps the
// traffic channel open and sends the queued messages one by one, queueing a result for each; the
// reader thread reads everything the modem says, follows the channel's state and queues the
// messages that arrive.

#include "tovrin/modemlink.h"
#include "tovrin/recordqueue.h"

#include "smsclock/waitclock.h"

#include <QByteArray>

#include <atomic>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace tovrin {

struct AgentQueues {
    CRecordQueue<SmsRecord> send;   // escaped texts
    CRecordQueue<SmsRecord> result; // texts as given
    CRecordQueue<ReceivedRecord> received;
};

// The modem's waits, in milliseconds on the agent's clock.
struct VeskTiming {
    static constexpr int64_t kAfterOpen = 500;
    static constexpr int64_t kAfterReset = 1000;
    static constexpr int64_t kAfterWrite = 30;
    static constexpr int64_t kResponse = 8000;
    static constexpr int64_t kPoll = 100;
    static constexpr int64_t kReaderPause = 50;
    static constexpr int64_t kChannelSettle = 1000;
    static constexpr int64_t kChannelTry = 10000;
    static constexpr int64_t kSendAnswer = 20000;
    // The longest start sequence: two passes of reset and version with their waits.
    static constexpr int64_t kStartBound = 40000;
};

class CVeskThread {
public:
    static constexpr int kMinVersion = 147;     // firmware 1.4.7
    static constexpr size_t kMaxResponses = 64; // bursts kept for the modem thread
    static constexpr size_t kMaxReceived = 200; // received messages kept for the caller
    static constexpr int kChannelFailuresReported = 3;

    CVeskThread(smsclock::CWaitClock& clock, AgentQueues& queues, int port, unsigned int baud);
    ~CVeskThread();
    CVeskThread(const CVeskThread&) = delete;
    CVeskThread& operator=(const CVeskThread&) = delete;

    bool Start();
    // Waits (on the clock, at most the start bound) until the start sequence is over; true when
    // the modem is ready.
    bool WaitUntilStarted();
    // Ends both threads, then closes the channel and the port.
    void Stop();

    bool StartDone() const { return startDone_; }
    bool ModemReady() const { return modemReady_; }
    bool ChannelOpen() const { return channelOpen_; }
    int ChannelFailures() const { return failureCount_; }

private:
    void Run();
    void ReaderLoop();
    bool Pause(int64_t ms);
    bool Command(QByteArrayView command, bool evenIfNotReady = false);
    std::optional<QByteArray> WaitForResponse(int64_t ms);
    bool StartSequence();
    bool ResetAndIdentify(bool& versionRefused);
    bool OpenChannel();
    void SendOne(const SmsRecord& record);
    char WaitForSendAnswer();
    void FailQueuedSends();
    void AddResponse(const QByteArray& burst);
    void HandleBurst(const QByteArray& burst);

    smsclock::CWaitClock& clock_;
    AgentQueues& queues_;
    const int port_;
    const unsigned int baud_;
    CModemLink link_;

    std::atomic<bool> run_{true};
    std::atomic<bool> channelOpen_{false};
    std::atomic<bool> startDone_{false};
    std::atomic<bool> modemReady_{false};
    std::atomic<int> failureCount_{0};

    std::mutex responsesMutex_;
    std::deque<QByteArray> responses_;
    std::atomic<size_t> responseCount_{0};

    std::thread thread_;
    std::thread reader_;
};

} // namespace tovrin
