#pragma once
// The relay's one working object. On the server every message, its own or a client's, becomes
// one queued request per number, and the work thread delivers them through the outlet; on a
// client the messages go to the server. The host thread configures, starts, feeds and stops it.

#include "relkan/hostnotifier.h"
#include "relkan/readmsgthread.h"
#include "relkan/relaysockets.h"
#include "relkan/sharerequestfile.h"

#include "mobrel/gsm_sms_layer.h"
#include "smsclock/waitclock.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

class QCoreApplication;
class IRelayHost;

namespace relkan {

struct CSmsRequest {
    QString callback;
    QString number;
    QString text;
};

enum Outlet : unsigned long { kOutletAgent = 0, kOutletFolder = 1, kOutletGsm = 2 };

class CSMSCSLayer {
public:
    static constexpr int kConnectTimeoutMs = 5000;
    static constexpr int64_t kAgentPollMs = 1000; // results and received messages of the agent

    CSMSCSLayer();
    ~CSMSCSLayer();
    CSMSCSLayer(const CSMSCSLayer&) = delete;
    CSMSCSLayer& operator=(const CSMSCSLayer&) = delete;

    // Test tooling: the clock of every layer made from now on (null: the system clock).
    static void SetClock(smsclock::CWaitClock* clock);

    void SetParent(QCoreApplication* app, IRelayHost* host);
    void SetServerOrClient(int isServer, const QString& address, unsigned int port,
                           unsigned long outlet);
    void SetComPort(int port, unsigned long baud);
    void SetFolders(const QString& out, const QString& in, const QString& protocol,
                    const QString& givenId);
    void SetAllowedClients(const QString& clients) { allowedClients_ = clients; }

    int Start();
    void Stop();
    // 1 handed on, 0 refused (see CProtocol).
    int Send(const QStringList& numbers, const QString& text, const QString& callback);

    bool IsServer() const { return isServer_ == 1; }
    bool IsRunning() const { return running_; }
    void QueueRequests(const QStringList& numbers, const QString& text, const QString& callback);

    // Test tooling.
    uint16_t ListenPort() const;
    int Connections() const;
    // Waits (real time) until the work thread has nothing left to do.
    bool WaitUntilIdle(int timeoutMs);
    static QString FindLocalAddress();

private:
    bool StartServer();
    int StartClient();
    void StopServerParts();
    void StopClientParts();
    void WakeWorker();
    void WorkLoop();
    void DrainQueue();
    bool Deliver(const CSmsRequest& request, CShareRequestFile& file);
    bool DeliverToAgent(const CSmsRequest& request);
    bool DeliverToGsm(const CSmsRequest& request);
    void StartAgent();
    void StopAgent();
    void CollectFromAgent();

    smsclock::CWaitClock& clock_;
    CHostNotifier notifier_;
    QCoreApplication* app_ = nullptr;

    QString serverAddress_;
    unsigned int port_ = 0;
    int isServer_ = 0;
    unsigned long outlet_ = kOutletAgent;
    int comPort_ = 1;
    unsigned long baud_ = 0;
    QString outFolder_;
    QString inFolder_;
    QString protocolFolder_;
    QString givenId_;
    QString allowedClients_;

    std::atomic<bool> running_{false};
    CGSM_SMS_LAYER gsm_;

    std::mutex queueMutex_;
    std::deque<CSmsRequest> queue_;

    std::unique_ptr<CRelayListenSocket> listen_;
    QString listenClients_; // the client list the listening socket was made with
    std::unique_ptr<CRelayClientSocket> client_;
    std::unique_ptr<CReadMsgThread> folderThread_;

    // The work thread and what it is asked to do.
    std::thread worker_;
    std::atomic<bool> workerStop_{false};
    std::atomic<bool> drainAsked_{false};
    std::atomic<bool> openAgentAsked_{false};
    std::atomic<bool> closeAgentAsked_{false};
    std::mutex idleMutex_;
    std::condition_variable idle_;
    bool workerBusy_ = false;
    std::atomic<bool> agentOpen_{false};
    unsigned long workerOutlet_ = kOutletAgent; // the outlet of the current start
    QString agentTarget_;
    unsigned int agentBaud_ = 0;
    std::mutex configMutex_; // what the work thread reads of the configuration
};

// The library's one layer while it exists (test tooling).
CSMSCSLayer* CurrentLayer();

} // namespace relkan
