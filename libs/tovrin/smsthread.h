#pragma once
// One logged-in session with the SMS server (agent mode 1). The exports exchange frames on the
// caller's thread; the session's own thread connects and logs in again whenever an exchange
// failed. One lock keeps the two apart on the socket.

#include "tovrin/agentsocket.h"
#include "tovrin/recordqueue.h"

#include "smsclock/waitclock.h"

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

namespace tovrin {

class CSmsThread {
public:
    static constexpr int kFailed = -2;
    static constexpr int64_t kLoopMs = 100;
    static constexpr int64_t kReconnectMs = 1000;

    CSmsThread(smsclock::CWaitClock& clock, QByteArray target, uint16_t port);
    ~CSmsThread();
    CSmsThread(const CSmsThread&) = delete;
    CSmsThread& operator=(const CSmsThread&) = delete;

    // Connects, waits a second and checks that the peer is the target address.
    bool ConnectAndVerify();
    bool Start();
    void Stop();
    bool Connected() const { return connected_; }

    // Each: 0 done, the server's result code, or kFailed.
    int Login(const QByteArray& agentName);
    int SendMessage(QByteArrayView tag, QByteArrayView destination, QByteArrayView callback,
                    QByteArrayView text);
    int QuerySendResult(SmsRecord& out);
    int QueryReceived(ReceivedRecord& out);

private:
    void Run();
    bool ConnectAndVerifyLocked();
    int LoginLocked(const QByteArray& agentName);
    // Sends the request and reads the whole reply; a failure marks the connection lost.
    bool Exchange(QByteArrayView request, QByteArray& reply);

    smsclock::CWaitClock& clock_;
    const QByteArray target_;
    const uint16_t port_;
    std::atomic<bool> run_{false};
    std::atomic<bool> stopping_{false};
    std::atomic<bool> connected_{false};
    std::mutex exchangeMutex_;
    CAgentSocket socket_;
    QByteArray frameName_; // the slot's agent name, in every frame
    QByteArray agentName_; // kept after a successful login, to log in again
    std::thread thread_;
};

} // namespace tovrin
