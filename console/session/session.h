#pragma once
// The PBX session without a window: the link, the log-on and system-information managers, the
// reply handler, the station document, the CO lines, the call queue and the call log, the
// busy-lamp thread's life, the session's timers and the log-on state machine with its alive
// supervision. It is the session facts every model reads and the host every model is given;
// what it needs of windows goes through ISessionWindows, which an adapter beside the main frame
// implements.
//
// GUI thread only, but for the link's receive threads, which reach it by posted messages
// (WM_PBX_PACKET, WM_ID_MODE) and StoreIdMode, and the busy-lamp thread (its WM_BLF_...).

#include "calls/colinehost.h"
#include "common/framesettings.h"
#include "msg/msg.h"
#include "pbxlink/link/linkcontext.h"
#include "pbxlink/link/linkhost.h"
#include "session/logonstage.h"
#include "session/sessionhost.h"
#include "session/speedtransfer.h"
#include "stations/stationhost.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class CBLFThread;
class CCallLogManager;
class CCallQueue;
class CCOClassManager;
class CCOLineDownload;
class CDirectoryService;
class CLanPortManager;
class CLogManagerClass;
class CLogBookRows;
class CLogViewSets;
class CQVNReplyHandler;
class CSTADoc;
class CStationRequests;
class CResultBoxes;
class CSysInfoManagerClass;
class ICallLogRows;
class ISessionWindows;

class CSession : public msg::MessageTarget,
                 public IRequestContext,
                 public ILinkHost,
                 public ISessionHost,
                 public ISpeedTransferHost,
                 public IStationHost,
                 public ICOLineHost {
public:
    // `settings` is the settings copy the session reads (and changes when it adopts the PBX's
    // model); `directory` the phone book the log-on and the call queue look numbers up in.
    CSession(CFrameSettings& settings, CDirectoryService& directory, ISessionWindows& windows);
    ~CSession() override;
    CSession(const CSession&) = delete;
    CSession& operator=(const CSession&) = delete;

    // ---- ISessionFacts ----
    uint16_t SystemType() const override { return settings_.systemType; }
    QString OwnNumber() const override { return sessionNumber_; }
    bool EightDigitMode() const override { return idMode_ != 0; }
    uint16_t AssignedId() const override { return assignedId_; }
    bool IsLoggedOn() const override { return loggedOn_ != 0; }

    // ---- log-on and log-off (session_logon.cpp) ----
    // WM_LOGON: checks the address and the system type, takes the session copy of the
    // settings and starts the log-on.
    int OnStartLogOn();
    // Opens the link and, after a short pause or the PBX's identifier notice, sends the
    // log-on request; 1.
    int StartLogOn(const QString& number);
    // The phone book's network stations in ascending order, each once; their count.
    int BuildNetCheckList();
    // The number of phone-book entries, cut to 16 bits (0 without a phone book).
    uint16_t PhoneBookEntries();
    // WM_ID_MODE: the PBX's identifier notice arrived.
    void OnIdMode();
    void OnLogOnResult(int result) override;
    // 0 accepted, 1 refused, 2 system information complete.
    void AdvanceLogOn(LogOnStage stage);
    void CompleteLogOn() override;
    void OnLoggedOn();
    // The phone book's STATION and PHYSICALSTATION brought in line with the PBX's stations as
    // they are now, on the database worker (after the file's check, as every background write);
    // the phone book's list is read again when that is done.
    void SyncPhoneBookStations();
    // After an import of entries while logged on: each entry of a station shown in lists takes
    // the station's port in PHYSICALSTATION; the number of entries changed. Nothing while
    // logged off.
    int FillPhoneBookPorts();
    // WM_LOGOFF: sends the log-off; the session ends with its answer or its timer.
    void OnLogOff();
    void SendLogOff(int, const QString& number);
    // Tears the session down; safe in any state.
    void ResetSession();
    // WM_TASK_PROGRESS from the download's progress window: 1 done, 0 or 2 closed.
    void OnTaskProgress(int wParam);
    // The administrator lock from the setting "Admin Lock" (session/adminlock.h), at start-up.
    void ApplyAdminLock();
    // Takes the connected PBX's model code as the system type when it names a known model.
    bool AdoptPbxModel();
    // The session's part of the close sequence: a logged-on console sends its log-off (the
    // answer is not waited for), then the session is reset.
    void Close();
    void SendSpeedCancel();

    // ---- alive supervision (session_alive.cpp) ----
    int GetAliveMissCount() const { return aliveMissCount_; }

    // ---- facts and services ----
    uint8_t GetModelLetter() const;
    bool IsZQSystem() const;
    // The session's PBX address as dotted text.
    QString GetSessionIPText() const;
    void InitCustomMessages();
    QString GetCustomMessage(int index) const;
    QStringList NetCheckList() const { return netCheckList_; }

    // ---- the session's objects ----
    CLogManagerClass& LogManager() { return *logManager_; }
    CSysInfoManagerClass& SysInfoManager() { return *sysInfo_; }
    CSTADoc& StationDoc() { return *staDoc_; }
    CCOClassManager& COManager() { return *coManager_; }
    CLanPortManager& LinkManager() { return *link_; }
    CQVNReplyHandler& ReplyHandler();
    // The call queue, embedded for the program's whole run; the queue window shows it.
    CCallQueue& CallQueue();
    // The call-log manager the call queue feeds, and the shared LogView recordsets.
    CCallLogManager& CallLogManager();
    CLogViewSets& LogViewSets();
    // The call log's rows: the log book window's when it exists, else the session's own.
    ICallLogRows& CallLogRows();
    // The session's row writer of the call log (its stored rows, count and export).
    CLogBookRows& CallLogRowWriter();
    CDirectoryService& Directory() const { return directory_; }
    // The speed-bin transfer with the PBX (the speed-dial window drives it).
    CSpeedTransfer& SpeedTransfer() { return *speedTransfer_; }
    const CFrameSettings& Settings() const { return settings_; }
    ISessionWindows& Windows() { return windows_; }

    // ---- received packets (session_routing.cpp) ----
    // WM_PBX_PACKET: the packet walked through its owners.
    void OnPbxPacket(const QByteArray& packet);

    // ---- busy-lamp link (session_blf.cpp) ----
    // 0 without a server address; else the thread is started and asked to connect, 1. A port
    // that cannot be opened or a connection that fails comes back as WM_BLF_CONNECT_FAILED.
    int ConnectBLF();
    // Forgets the busy-lamp values and stops the thread; 1.
    int DisconnectBLF();
    void StartBLFThread();
    // Tells the thread to quit; it ends by itself (WM_BLF_ENDED) and is then deleted.
    void StopBLFThread();
    // Applies one lamp-state datagram to the station document.
    void ParseBLFDatagram(const QByteArray& datagram);
    CBLFThread* BLFThread() const { return blfThread_.get(); }
    QString BLFServerText() const { return blfServerText_; }
    int32_t BLFPort() const { return blfPort_; }
    uint8_t BLFUse() const { return blfUse_; }
    // The datagram port (9002); tests choose a free one (0).
    void SetBLFUdpPort(uint16_t port) { blfUdpPort_ = port; }
    // The busy-lamp thread's messages, by the thread's identifier (a stopped thread's late
    // message is ignored).
    void OnBLFUdpData(uint32_t thread);
    void OnBLFConnected(uint32_t thread);
    void OnBLFConnectFailed(uint32_t thread);
    void OnBLFEnded(uint32_t thread);

    // ---- IRequestContext, ILinkHost ----
    IPacketLink* Link() override;
    ITraceSink* TraceSink() override;
    msg::MessageTarget* SessionTarget() override { return this; }
    uint8_t LocalIpByte(int octet) const override;
    uint32_t PbxVersion() const override;
    LinkSettings LinkConfig() const override;
    void StoreIdMode(uint32_t eightDigit, uint16_t id) override;
    // ---- ISessionHost ----
    IRequestContext& RequestContext() override { return *this; }
    void SetSessionNumber(const QString& number) override { sessionNumber_ = number; }
    QString UserType() const override;
    QString Translate(const QString& key) override;
    // Queued: shown after the work in hand, one box at a time, each kind counted (resultboxes.h).
    void ShowMessageBox(const QString& titleKey, const QString& textKey) override;
    void ShowMessageText(const QString& titleKey, const QString& text) override;
    CResultBoxes& Boxes() { return *boxes_; }
    void SetAliveMissCount(int count) override { aliveMissCount_ = count; }
    void SetBLFUse(uint8_t use) override { blfUse_ = use; }
    void SetBLFServer(int use, const std::array<uint8_t, 4>& address, uint16_t port,
                      uint16_t secondPort) override;
    void PostLogOff() override;
    bool RunHotDeskPasswordDialog() override;
    bool RunStationPasswordDialog(int maxLength, QString& password) override;
    void SetMyId(uint16_t id) override;
    void SetCustomMessage(int index, const QString& text) override;
    void OnSystemSettingReply(bool item1) override;
    CSTADoc* StationDocument() override { return staDoc_.get(); }
    ICOLineDownload* COLineDownload() override;
    std::unique_ptr<ITaskProgress> OpenTaskProgress(const QStringList& tasks) override;
    // The speed-dial transfer's answers go to the transfer.
    void OnSpeedBinReply(uint16_t bin, const QString& name, const QString& number, uint8_t kind,
                         uint16_t value) override;
    void OnSpeedUpDownStart(int result) override;
    void OnSpeedUpDownEnd(int result) override;
    void OnSpeedUpDownCancel(int result) override;
    // ---- ISpeedTransferHost ----
    ISpeedTransferView* SpeedTransferView() override;
    // ---- ICOLineHost ----
    msg::MessageTarget* COLineWindow() override;
    QString GetStationNumber(uint16_t port) override;
    uint8_t GetMyStatus() override;
    bool RunNumberInput(QString* digits) override;
    // ---- IStationHost ----
    msg::MessageTarget* StationView() override;
    int NameOrder() const override { return settings_.nameOrder; }
    QStringList NetCheckNumbers() const override { return netCheckList_; }
    uint16_t GetCOGroup(uint16_t co) override;
    bool LookupStation(const QString& number, StationContact& contact) override;
    std::vector<std::optional<StationContact>> LookupStations(const QStringList& numbers) override;
    // A station's detail reply: to the call information window.
    void OnStationDetail(const QString& number, const QString& forwardText,
                         const QString& detailText) override;

    // ---- messages and timers ----
    // WM_LOGON, WM_LOGOFF, WM_ID_MODE, WM_TASK_PROGRESS, WM_PBX_PACKET and the busy-lamp
    // messages; 0 for any other.
    intptr_t onMessage(const msg::Message& m) override;
    void onTimer(int id) override;

private:
    // The queue's and the call log's hosts, and the reply handler with the packet walk.
    struct Calls;
    struct CallLog;
    struct Routing;
    struct CallsDeleter {
        void operator()(Calls* calls) const;
    };
    struct CallLogDeleter {
        void operator()(CallLog* log) const;
    };
    struct RoutingDeleter {
        void operator()(Routing* routing) const;
    };
    void CreateCalls();
    void CreateCallLog();
    void CreateRouting();

    void SendLogOnRequest(const QString& number);
    void OnLogOnAnswerTimer();
    void OnLogOffAnswerTimer();
    void OnSysInfoReplyTimer();
    void OnIdModeTimer();
    void OnPageTimer(int id, uint32_t bit);
    // ---- alive supervision (session_alive.cpp) ----
    void OnAliveTimer();
    void OnAliveReplyTimer();
    // The PBX fell silent while the system information was being read.
    void GiveUpUnanswered(int timer);
    void ShowLoggedOffText();
    // ---- busy-lamp link (session_blf.cpp) ----
    bool RouteBLFMessage(const msg::Message& m);

    CFrameSettings& settings_;
    CDirectoryService& directory_;
    ISessionWindows& windows_;
    std::unique_ptr<Routing, RoutingDeleter> routing_;

    int32_t loggedOn_ = 0;
    // The session copy of the settings, taken when a log-on starts.
    uint32_t sessionPbxAddress_ = 0;
    int32_t sessionPbxPort_ = 0;
    QString sessionNumber_;
    // Written by the protocol library's receive thread before WM_ID_MODE is posted.
    std::atomic<uint32_t> idMode_{0};
    std::atomic<uint16_t> assignedId_{0};
    int32_t aliveMissCount_ = 0;
    QStringList netCheckList_;
    uint8_t blfUse_ = 0;
    QString blfServerText_;
    int32_t blfPort_ = 0;
    int32_t blfSecondPort_ = 0;
    std::array<QString, 21> customMessages_;
    std::unique_ptr<CSysInfoManagerClass> sysInfo_;
    std::unique_ptr<CLogManagerClass> logManager_;
    std::unique_ptr<CCOClassManager> coManager_;
    std::unique_ptr<CCOLineDownload> coLines_;
    // Before the queue that feeds it, so it goes after it.
    std::unique_ptr<CallLog, CallLogDeleter> callLog_;
    std::unique_ptr<Calls, CallsDeleter> calls_;
    std::unique_ptr<CStationRequests> stationRequests_;
    std::unique_ptr<CSpeedTransfer> speedTransfer_;
    std::unique_ptr<CSTADoc> staDoc_;
    std::unique_ptr<CLanPortManager> link_;
    // Every box the session shows, one at a time after the work in hand.
    struct BoxView;
    std::unique_ptr<BoxView> boxView_;
    std::unique_ptr<CResultBoxes> boxes_;

    // ---- busy-lamp link ----
    std::mutex blfLock_; // held while the thread is started or stopped
    uint16_t blfUdpPort_ = 9002;
    uint32_t blfNextId_ = 1;
    std::unique_ptr<CBLFThread> blfThread_;
    // Threads told to quit that have not ended yet.
    std::vector<std::unique_ptr<CBLFThread>> blfRetired_;
    // Lives as long as the session: the database worker's late answers look at it first.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};
