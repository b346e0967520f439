#pragma once
// The console's single top-level window. Its client area is tiled by the fourteen child frames
// (one per pane) that CWndLayout places; it holds the settings copy, the session state and the
// four registries through which every part of the program reaches every window.

#include "calls/colinehost.h"
#include "common/framesettings.h"
#include "common/wndregistry.h"
#include "core/wndlayout.h"
#include "msg/msg.h"
#include "pbxlink/linkcontext.h"
#include "pbxlink/linkhost.h"
#include "pbxlink/replytargets.h"
#include "session/sessionhost.h"
#include "stations/stationhost.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class CCallLogManager;
class CCallQueue;
class CDirectoryService;
struct CallerContact;
class CQVNApp;
class CQVNReplyHandler;
struct ContactInfo;
// ---- session (mainframe_session.cpp) ----
class CCOClassManager;
class CCOLineDownload;
class CLanPortManager;
class CLogManagerClass;
class CSTADoc;
class CStationRequests;
class CSysInfoManagerClass;
class CTraceViewDlg;
class CBLFThread;
class ITraceDlgHost;
class CLogViewSets;
class ICallLogRows;

// The frame's routing of PBX events (reply handler, its context, the packet owners, the layout
// keys), kept out of this header.
struct FrameRouting;
struct FrameRoutingDeleter {
    void operator()(FrameRouting* routing) const;
};
// The frame's call queue and what it reaches of the frame (mainframe_calls.cpp).
struct FrameCalls;
struct FrameCallsDeleter {
    void operator()(FrameCalls* calls) const;
};
// The frame's call log: manager, LogView recordsets, row writer (mainframe_calllog.cpp).
struct FrameCallLog;
struct FrameCallLogDeleter {
    void operator()(FrameCallLog* log) const;
};

class CMainFrame : public QWidget,
                   public msg::MessageTarget,
                   public IWorkArea,
                   public IReplyForwarders,
                   public IRequestContext,
                   public ILinkHost,
                   public ISessionHost,
                   public IStationHost,
                   public ICOLineHost,
                   public ITraceSink {
    Q_OBJECT
public:
    static constexpr char kProductName[] = "Tarvo Attendant";
    // Timer of the start-up work, 700 ms after the frame was created.
    static constexpr int kStartupTimer = 15;
    static constexpr int kStartupDelayMs = 700;

    explicit CMainFrame(CQVNApp& app);
    ~CMainFrame() override;

    // Places the frame and creates its parts (the placement rules, then OnCreate).
    bool Create();

    // ---- registries ----
    QWidget* GetView(int i) const { return registry_.GetView(i); }
    QWidget* GetFrame(int i) const { return registry_.GetFrame(i); }
    CDocument* GetDoc(int i) const { return registry_.GetDoc(i); }
    QWidget* GetPopup(int i) const { return registry_.GetPopup(i); }
    void SetView(int i, QWidget* view) { registry_.SetView(i, view); }
    void SetFrame(int i, QWidget* frame) { registry_.SetFrame(i, frame); }
    void SetDoc(int i, CDocument* doc) { registry_.SetDoc(i, doc); }
    void SetPopup(int i, QWidget* popup) { registry_.SetPopup(i, popup); }

    // ---- layout ----
    WndRect GetWorkRect() const override { return workRect_; }
    void SetWorkRect(int cx, int cy) { workRect_ = {0, 0, cx, cy}; }
    const CFrameSettings& Settings() const override { return settings_; }
    CFrameSettings& Settings() { return settings_; }
    // Moves every registered frame whose layout bit is set into its pane and tells its view.
    void RecalcChildLayout(unsigned mask, int stationFlag);
    void OnSize(int type, int cx, int cy);

    // ---- services used by the start-up ----
    // "Tarvo Attendant" and, with a console number, "( number )".
    void SetCaption(const QString& consoleNumber);
    // Opens (0) or closes (1) the dial keypad pop-up.
    void ShowKeypad(int hide);
    // Name order from the language mode; 1 when it changed.
    int SetNameOrder(int langMode);
    void ApplyNameOrder();

    // ---- session (mainframe_session.cpp) ----
    bool IsLoggedOn() const override { return loggedOn_ != 0; }
    int OnStartLogOn();
    int StartLogOn(const QString& number);
    int BuildNetCheckList();
    void OnIdMode();
    void OnLogOnResult(int result) override;
    void AdvanceLogOn(int stage);
    void CompleteLogOn() override;
    void OnLoggedOn();
    void OnLogOff();
    void SendLogOff(int, const QString& number);
    void ResetSession();
    void OnTaskProgress(int wParam);
    void ApplyLocaleLock();
    // Takes the connected PBX's model code as the system type when it names a known model.
    bool AdoptPbxModel();
    // The close sequence: log off, reset, save the settings, close every window.
    void PrepareExit();
    void OnClose();
    uint8_t GetModelLetter() const;
    bool IsZQSystem() const;
    QString GetSessionIPText() const;
    void InitCustomMessages();
    QString GetCustomMessage(int index) const;
    int GetAliveMissCount() const { return aliveMissCount_; }
    CLogManagerClass& LogManager() { return *logManager_; }
    CSysInfoManagerClass& SysInfoManager() { return *sysInfo_; }
    CSTADoc& StationDoc() { return *staDoc_; }
    CCOClassManager& COManager() { return *coManager_; }
    // The call queue, embedded for the program's whole run; the queue window shows it.
    CCallQueue& CallQueue();
    CLanPortManager& LinkManager() { return *link_; }

    // ---- call log (mainframe_calllog.cpp) ----
    // The call-log manager, embedded for the program's whole run; the call queue feeds it.
    CCallLogManager& CallLogManager();
    // The shared LogView recordsets (OpenLogViewSet, CloseLogViewSet).
    CLogViewSets& LogViewSets();
    // The call log's rows at start-up and at the session reset: the log book list (view 12)
    // when it exists, else the frame's own row model.
    ICallLogRows& CallLogRows();

    // IRequestContext, ILinkHost
    IPacketLink* Link() override;
    // The frame while the trace view takes lines (mainframe_trace.cpp), else null: no line is
    // built that nothing would show or keep.
    ITraceSink* TraceSink() override;
    msg::MessageTarget* MainWindow() override { return this; }
    uint16_t SystemType() const override { return settings_.systemType; }
    bool EightDigitMode() const override { return idMode_ != 0; }
    uint16_t AssignedId() const override { return assignedId_; }
    uint8_t LocalIpByte(int n) const override;
    uint32_t PbxVersion() const override;
    LinkSettings LinkConfig() const override;
    void StoreIdMode(uint32_t eightDigit, uint16_t id) override;
    // ISessionHost
    IRequestContext& RequestContext() override { return *this; }
    QString SessionNumber() const override { return sessionNumber_; }
    void SetSessionNumber(const QString& number) override { sessionNumber_ = number; }
    QString UserType() const override;
    QString Translate(const QString& key) override;
    void ShowMessageBox(const QString& titleKey, const QString& textKey) override;
    void ShowMessageText(const QString& titleKey, const QString& text) override;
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
    // ICOLineHost
    msg::MessageTarget* COLineWindow() override { return nullptr; }
    QString GetStationNumber(uint16_t port) override;
    uint8_t GetMyStatus() override;
    bool RunNumberInput(QString*) override { return false; }
    std::unique_ptr<ITaskProgress> OpenTaskProgress(const QStringList& tasks) override;
    void OnSpeedBinReply(uint16_t, const QString&, const QString&, uint8_t, uint16_t) override {}
    void OnSpeedUpDownStart(int) override {}
    void OnSpeedUpDownEnd(int) override {}
    void OnSpeedUpDownCancel(int) override {}
    // IStationHost
    msg::MessageTarget* StationView() override;
    QString OwnNumber() const override { return sessionNumber_; }
    int NameOrder() const override { return settings_.nameOrder; }
    QStringList NetCheckNumbers() const override { return netCheckList_; }
    uint16_t GetCOGroup(uint16_t co) override;
    bool LookupStation(const QString& number, StationContact& contact) override;
    void OnStationDetail(const QString&, const QString&, const QString&) override {}

    CQVNApp& App() const { return app_; }

    // ---- protocol trace (mainframe_trace.cpp) ----
    // ITraceSink: a line for the trace view; from another thread it is posted first.
    void Trace(uint16_t category, const QString& line) override;
    // Creates the trace view (hidden) when there is none, and with it its log file.
    void CreateTraceView();
    // Creates the trace view when there is none and shows it.
    void ShowTraceView();
    // WM_TRACEVIEW_CLOSE: the view is destroyed; the next show makes a new one.
    void OnTraceViewClosed();
    CTraceViewDlg* TraceView() const { return traceView_.get(); }
    // The services the trace and test dialog uses (trace options, the test events' road).
    std::unique_ptr<ITraceDlgHost> CreateTraceDlgHost();

    // ---- busy-lamp link (mainframe_blf.cpp) ----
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

    // ---- routing of PBX events and window messages (mainframe_routing.cpp) ----
    CQVNReplyHandler& ReplyHandler();
    // WM_PBX_PACKET: the packet walked through its owners.
    intptr_t OnPbxPacket(const msg::Message& m);
    // WM_CAPTION_CLICK: wParam the caption's toggle value, lParam its kind.
    intptr_t OnRouteEvent(uintptr_t wParam, intptr_t lParam);
    // WM_VIEW_REQUEST: wParam the target view's kind, lParam the value handed on.
    intptr_t OnViewRequest(uintptr_t wParam, intptr_t lParam);
    // Layout mode 60 + w (w 0, 1 or 2): the panes re-laid and shown, the views told.
    void SwitchLayoutMode(int w);
    // The relay library's received SMS (`dwData` 1): the bytes are copied during the call.
    // 1 for an ignored text, else the default result 0.
    intptr_t OnCopyData(uintptr_t dwData, const char* data, size_t size);
    void OnMobileSMS(const QString& text, const QString& sender);
    // F1 to F4 before the key's own handling: true when the key was one of them (it is not
    // consumed either way).
    bool PreTranslateKey(int key);

    // Forwarders of parsed replies: each reaches its dialog or view when that is open.
    void OnFlexBtnReply(int index, int type, int value, const QString& text) override;
    void OnZqFlexBtnReply(int number, int type, const QString& text, int option,
                          int access) override;
    void ShowAlarm(int code, const QString& text, int slot) override;
    void OnPrepaidCallInfo(int result, const QString& first, const QString& second,
                           const QString& text) override;
    void OnStationSMSEvent(const QString& text, const QString& station,
                           const QString& time) override;
    void OnPSTNSMSEvent(const QString& text, const QString& phone, const QString& time) override;
    void OnSMSFromKeyset(const QString& text, const QString& station) override;
    void OnGetSMSReply(const QString& text, const QString& station, int month, int day, int hour,
                       int minute, int messageIndex) override;
    void OnVmibSlotReply(int count, const QByteArray& slotBytes) override;
    void OnVmibGreetingReply(int slot, int greeting, int flag1, int flag2, int flag3) override;
    void OnAuthCodeInfo(int type, int b1, int b2, int limit, int count) override;
    void OnAuthCodeSetting(int type, int index, const QString& code, int day, int night,
                           int timed) override;
    void OnAuthCodeSetResult(int type, int index, int ok, int error) override;

    // ---- directory ----
    // "QVN.mdb" of the data folder, opened (its tables made) when the frame is created; the
    // phone book, the speed-dial tables and the contact look-ups.
    CDirectoryService& Directory() const { return *directory_; }
    // The contact look-ups the other windows call (the directory's; see CPhoneBookLookup).
    bool LookupPhoneBook(int code, const QString& text, ContactInfo* info, int exact);
    bool LookupNumberSources(const QString& number, ContactInfo* info, int* foundCode, int exact,
                             const QString& country, const QString& area);
    // The call queue's caller look-up (IQueueCallContext's): see LookupCallerContact.
    bool LookupNumberSources(const QString& number, CallerContact* contact, int* source);

    intptr_t onMessage(const msg::Message& m) override;
    void onTimer(int id) override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void OnCreate();
    void RunStartupWork();
    void InstallRouting();
    // The frame's share of the message map; false for a message it does not route.
    bool RouteMessage(const msg::Message& m, intptr_t& result);
    // The trace view's and the busy-lamp link's messages; false for any other.
    bool RouteTraceMessage(const msg::Message& m, intptr_t& result);
    bool RouteBLFMessage(const msg::Message& m);
    void OnBLFUdpData(uint32_t thread);
    void OnBLFConnected(uint32_t thread);
    void OnBLFConnectFailed(uint32_t thread);
    void OnBLFEnded(uint32_t thread);
    void OnShowAlarm(const msg::Message& m);
    void PostToView(int view, uint32_t id, uintptr_t wParam, intptr_t lParam);
    void PostToPopup(int popup, uint32_t id, uintptr_t wParam, intptr_t lParam);
    // ---- session (mainframe_session.cpp) ----
    void CreateSession();
    void CreateCalls();
    void CreateCallLog();
    bool OnSessionTimer(int id);
    void SendLogOnRequest(const QString& number);
    void OnAliveTimer();
    void OnAliveReplyTimer();
    void OnPageTimer(int id, uint32_t bit);
    // The PBX fell silent while the system information was being read.
    void GiveUpUnanswered(int timer);
    void ShowLoggedOffText();
    void SendSpeedCancel();

    CQVNApp& app_;
    CFrameSettings settings_;
    int32_t loggedOn_ = 0;
    bool closing_ = false;
    WndRect workRect_;
    CWndRegistry registry_;
    std::unique_ptr<FrameRouting, FrameRoutingDeleter> routing_;
    std::unique_ptr<CDirectoryService> directory_;

    // ---- session (mainframe_session.cpp) ----
    uint32_t sessionPbxAddress_ = 0;
    int32_t sessionPbxPort_ = 0;
    QString sessionNumber_;
    // Written by the protocol library's receive thread before WM_ID_MODE is posted.
    std::atomic<uint32_t> idMode_{0};
    std::atomic<uint16_t> assignedId_{0};
    int32_t aliveMissCount_ = 0;
    QStringList netCheckList_;
    uint16_t phoneBookCount_ = 0;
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
    std::unique_ptr<FrameCallLog, FrameCallLogDeleter> callLog_;
    std::unique_ptr<FrameCalls, FrameCallsDeleter> calls_;
    std::unique_ptr<CStationRequests> stationRequests_;
    std::unique_ptr<CSTADoc> staDoc_;
    std::unique_ptr<CLanPortManager> link_;

    // ---- protocol trace (mainframe_trace.cpp) ----
    std::unique_ptr<CTraceViewDlg> traceView_;

    // ---- busy-lamp link (mainframe_blf.cpp) ----
    std::mutex blfLock_; // held while the thread is started or stopped
    uint16_t blfUdpPort_ = 9002;
    uint32_t blfNextId_ = 1;
    std::unique_ptr<CBLFThread> blfThread_;
    // Threads told to quit that have not ended yet.
    std::vector<std::unique_ptr<CBLFThread>> blfRetired_;
};
