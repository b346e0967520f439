#pragma once
// The relay's one working object. On the server every message, its own or a client's, is stored
// in the queue (one request per number), and the work thread delivers the requests through the
// outlet, a few at a time, taking them off the queue as they go; on a client the messages go to
// the server. The host thread configures, starts, feeds and stops it.

#include "relkan/hostnotifier.h"
#include "relkan/readmsgthread.h"
#include "relkan/relaysockets.h"
#include "relkan/requestqueue.h"
#include "relkan/sharerequestfile.h"

#include "mobrel/gsm_sms_layer.h"
#include "smsclock/waitclock.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QCoreApplication;
class IRelayHost;

namespace relkan {

enum Outlet : unsigned long { kOutletAgent = 0, kOutletFolder = 1, kOutletGsm = 2 };

// What a relay server allows and how fast its shared-folder outlet goes: the product's values
// unless a test sets others.
struct RelayTuning {
    RelayLimits limits = {};
    qsizetype maxQueuedNumbers = CRequestQueue::kDefaultMaxNumbers;
    int idPauseDivisor = CShareRequestFile::kDefaultPauseDivisor;
};

class CSMSCSLayer {
public:
    static constexpr int kConnectTimeoutMs = 5000;
    static constexpr int64_t kAgentPollMs = 1000; // results and received messages of the agent
    // The most requests one drain hands on (one request file of the shared-folder outlet)
    // before what went is taken off the queue.
    static constexpr qsizetype kDrainBatch = 255;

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
    // 1 handed on, 0 refused (see CProtocol; on the server also when it cannot be queued).
    int Send(const QStringList& numbers, const QString& text, const QString& callback);

    bool IsServer() const { return isServer_ == 1; }
    bool IsRunning() const { return running_; }
    // Null when queued, else why not (traced).
    const char* QueueRequests(const QStringList& numbers, const QString& text,
                              const QString& callback);

    // Test tooling, set before Start.
    void SetTuning(const RelayTuning& tuning) { tuning_ = tuning; }
    void SetQueueFolder(const QString& folder) { queueFolder_ = folder; }
    // Test tooling.
    uint16_t ListenPort() const;
    int Connections() const;
    qsizetype Queued() const { return queue_.Size(); }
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
    // How many of the batch went to the outlet: all unless a stop came first.
    qsizetype DeliverToFolder(const std::vector<CSmsRequest>& batch);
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
    RelayTuning tuning_;
    QString queueFolder_; // empty: CRequestQueue::DefaultFolder

    std::atomic<bool> running_{false};
    CGSM_SMS_LAYER gsm_;

    CRequestQueue queue_;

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
