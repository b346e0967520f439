#pragma once
// The library-wide state behind the exports: the one serial slot, the five server slots, the
// serial agent's three queues, and the clock every wait of the library runs on.

#include "tovrin/recordqueue.h"
#include "tovrin/veskthread.h"

#include "smsclock/waitclock.h"

#include <QByteArray>

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>

namespace tovrin {

class CSmsThread;

class CAgentState {
public:
    static constexpr int kTcpSlots = 5;
    static constexpr size_t kQueueLimit = 30;
    static constexpr unsigned int kDefaultBaud = 115200;

    static CAgentState& Instance();
    CAgentState();
    ~CAgentState();

    smsclock::CWaitClock& Clock() const { return *clock_.load(); }
    // Test tooling: the clock of every agent opened from now on (null: the system clock).
    void SetClock(smsclock::CWaitClock* clock);

    int Open(int mode, int slot, const char* target, unsigned int port, unsigned int reserved);
    int Close(int mode, int slot);
    int Send(int mode, int slot, const char* tag, const char* destination, const char* callback,
             const char* text);
    int FetchResult(int mode, int slot, SmsRecord& out);
    int FetchReceived(int mode, int slot, ReceivedRecord& out);

    AgentQueues& Queues() { return queues_; }
    // The serial agent, while its slot is open (test tooling).
    std::shared_ptr<CVeskThread> SerialAgent();

private:
    struct SerialSlot {
        std::shared_ptr<CVeskThread> thread;
        QByteArray target;
        int port = 0;
        unsigned int reserved = 0;
        bool open = false;
    };
    struct TcpSlot {
        std::shared_ptr<CSmsThread> thread;
        QByteArray target;
        unsigned int port = 0;
        unsigned int reserved = 0;
    };

    int OpenSerial(const char* target, unsigned int baud, unsigned int reserved);
    int OpenServer(int slot, const char* target, unsigned int port, unsigned int reserved);
    int QueueSerial(const char* tag, const char* destination, const char* callback,
                    const char* text);
    std::shared_ptr<CSmsThread> ServerSession(int slot);
    bool SerialOpen();

    std::atomic<smsclock::CWaitClock*> clock_;
    std::mutex slotsMutex_;
    SerialSlot serial_;
    std::array<TcpSlot, kTcpSlots> tcp_;
    AgentQueues queues_;
};

} // namespace tovrin
