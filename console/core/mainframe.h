#pragma once
// The console's single top-level window. Its client area is tiled by the fourteen child frames
// (one per pane) that CWndLayout places; it holds the settings copy, the session object (which
// owns the PBX session and its models) and the four registries through which every part of the
// program reaches every window. Callers reach the session through Session(); what the session
// needs of the windows is answered by the adapter beside the frame (core/sessionwindowsadapter.h).

#include "common/framesettings.h"
#include "common/wndregistry.h"
#include "core/wndlayout.h"
#include "messaging/smsrelay.h"
#include "msg/msg.h"
#include "pbxlink/link/linkcontext.h"
#include "stations/requestsequence.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>

class CDirectoryService;
class CExchangeCommands;
class CPhoneBookDoc;
class CQVNApp;
class CSession;
class CSessionWindowsAdapter;
class CSkinButtonHost;
class CTooldownView;
class CPSTNSMSStore;
class CTraceViewDlg;
class CCallInfoServices;
class CStationWindowServices;
class CCOLineStateDlg;
class CDialKeypadDlg;
struct ContactInfo;
class ITraceDlgHost;

// The frame's routing of window events (the layout keys, the replies' dialogs), kept out of
// this header.
namespace skinbutton {
class HostScope;
}

struct FrameRouting;
struct FrameRoutingDeleter {
    void operator()(FrameRouting* routing) const;
};

class CMainFrame : public QWidget,
                   public msg::MessageTarget,
                   public IWorkArea,
                   public IMobileSmsIntake,
                   public ITraceSink {
    Q_OBJECT
public:
    static constexpr char kProductName[] = "Tarvo Attendant";
    // The frame's own timer: the start-up work, 700 ms after the frame was created. (The
    // session's timers run on the session: common/sessiontimers.h.)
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
    // The windows store themselves in their slots.
    CWndRegistry& Registry() { return registry_; }

    // ---- layout ----
    WndRect GetWorkRect() const override { return workRect_; }
    void SetWorkRect(int cx, int cy) { workRect_ = {0, 0, cx, cy}; }
    const CFrameSettings& Settings() const override { return settings_; }
    CFrameSettings& Settings() { return settings_; }
    // Moves every registered frame whose layout bit is set into its pane and tells its view.
    void RecalcChildLayout(unsigned mask, int stationFlag);
    void OnSize(int type, int cx, int cy);
    // The number of park entries the park window shows.
    int ParkEntryCount() const { return parkEntryCount_; }
    void SetParkEntryCount(int count) { parkEntryCount_ = count; }

    // ---- services used by the start-up ----
    // "Tarvo Attendant" and, with a console number, "( number )".
    void SetCaption(const QString& consoleNumber);
    // Opens (0) or closes (1) the dial keypad pop-up.
    void ShowKeypad(bool show);
    CDialKeypadDlg* KeypadDialog() const;
    // Repaints the keypad pop-up at once when it is open (after its look changed).
    void RedrawKeypad();
    // Command 32851: the keypad shown or hidden (in the call information window or as the
    // pop-up, by "DlgOrInform"), then the dial entry focused.
    void OnKeypadCommand();
    // Command 32919: the CO line window shown or hidden while logged on; refused while logged off.
    void ToggleCOLineStateWindow();
    CCOLineStateDlg* COLineDialog() const { return coLineDlg_.get(); }
    // The keypad and CO line commands and the call information window's commands (Call,
    // Search, Transfer, ...); false for any other command.
    bool OnCallInfoCommand(int command);
    // What the call information window, the keypad, the CO line window and the pick list use.
    CCallInfoServices& CallInfo() { return *callInfo_; }
    // What the station window uses.
    CStationWindowServices& StationWindow() { return *stationWindow_; }
    // Name order from the language mode; true when it changed.
    bool SetNameOrder(int langMode);
    void ApplyNameOrder();

    // ---- the session (mainframe_session.cpp) ----
    CSession& Session() { return *session_; }
    // Feature requests that go out with pauses between them, also after their dialog closed.
    CRequestSequence& FeatureRequests() { return featureRequests_; }
    // The SMS relay, kept for the frame's whole life.
    CSmsRelay& SmsRelay() { return *smsRelay_; }
    // After an import of entries while logged on: their PHYSICALSTATION from the PBX's stations.
    int FillPhoneBookPorts();
    uint8_t GetModelLetter() const;
    // The close sequence: log off, reset, save the settings, close every window.
    void PrepareExit();
    void OnClose();
    // The settings copy saved, the lists' column orders with it.
    void SaveSettings();

    CQVNApp& App() const { return app_; }

    // ---- services of the frame (mainframe_services.cpp) ----
    // The frame's commands that the keyboard reaches (keypad, redial, clean, the call keys,
    // answer, camp-on, call-back, intrusion, dial field, group information, CO lines, account
    // code); false for another id.
    bool OnFrameCommand(uint32_t command);
    // The call queue window's command on the current call; false when the window is not open.
    enum class QueueCommand { Answer, Park, Hold, Release };
    bool RunQueueCommand(QueueCommand command);
    // A new, empty phone-book database file where the operator chooses; true when one was
    // written.
    bool CreateEmptyPhoneBookDatabase();
    // The menu strip's title buttons made again (the Help menu by the administrator lock); with
    // `onlyIfLocked` only while the lock is on.
    void RebuildMenuStrip(bool onlyIfLocked);
    // The lower tool bar (view 15), or null.
    CTooldownView* Tooldown() const;
    // Document 3, made with the frame: the nation table and the country tests.
    CPhoneBookDoc& PhoneBookDoc() { return *phoneBook_; }

    // ---- protocol trace (mainframe_trace.cpp) ----
    // The frame while the trace view takes lines, else null: no line is built that nothing
    // would show or keep.
    ITraceSink* TraceSink();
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

    // ---- routing of PBX events and window messages (mainframe_routing.cpp) ----
    // Posts to the view (wnd::View) or the pop-up (wnd::Popup) of a registry slot; false when it
    // is not open.
    bool PostToView(int view, uint32_t id, uintptr_t wParam, intptr_t lParam);
    bool PostToPopup(int popup, uint32_t id, uintptr_t wParam, intptr_t lParam);
    // WM_CAPTION_CLICK: wParam the caption's toggle value, lParam its kind.
    intptr_t OnRouteEvent(uintptr_t wParam, intptr_t lParam);
    // WM_VIEW_REQUEST: wParam the target view's kind, lParam (and the bytes) handed on.
    intptr_t OnViewRequest(uintptr_t wParam, intptr_t lParam, const QByteArray& data = {});
    // Layout mode 60 + w (w 0, 1 or 2): the panes re-laid and shown, the views told.
    void SwitchLayoutMode(int w);
    // A mobile message the SMS relay received: to the SMS document, and the SMS window told.
    void OnMobileSMS(const QString& text, const QString& sender) override;
    // F1 to F4 before the key's own handling: true when the key was one of them (it is not
    // consumed either way).
    bool PreTranslateKey(int key);

    // ---- directory ----
    // "QVN.mdb" of the data folder, opened (its tables made) when the frame is created; the
    // phone book, the speed-dial tables and the contact look-ups.
    CDirectoryService& Directory() const { return *directory_; }
    // The contact exchange commands and the automatic schedule import (one busy flag for both).
    CExchangeCommands& Exchange() const { return *exchange_; }
    void ReloadPhoneBookList();
    // The received PSTN messages' store; null when the database could not take it.
    CPSTNSMSStore* GetPSTNSMSStore() const { return pstnStore_.get(); }
    // The contact look-ups the other windows call (the directory's; see CPhoneBookLookup).
    bool LookupPhoneBook(int code, const QString& text, ContactInfo* info, int exact);

    // The frame's messages; every other message is the session's and goes on to it.
    intptr_t onMessage(const msg::Message& m) override;
    // The start-up timer; any other id is the session's.
    void onTimer(int id) override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void OnCreate();
    void RunStartupWork();
    // The lists' column orders into the settings before they are saved.
    void TakeColumnOrders();
    void InstallRouting();
    // The frame's share of the message map; false for a message it does not route.
    bool RouteMessage(const msg::Message& m, intptr_t& result);
    // The trace view's messages; false for any other.
    bool RouteTraceMessage(const msg::Message& m, intptr_t& result);
    void OnShowAlarm(const msg::Message& m);

    CQVNApp& app_;
    CFrameSettings settings_;
    bool closing_ = false;
    WndRect workRect_;
    CWndRegistry registry_;
    int parkEntryCount_ = 0;
    std::unique_ptr<FrameRouting, FrameRoutingDeleter> routing_;
    std::unique_ptr<CDirectoryService> directory_;
    std::unique_ptr<CExchangeCommands> exchange_;
    std::unique_ptr<CPhoneBookDoc> phoneBook_;
    std::unique_ptr<CPSTNSMSStore> pstnStore_;
    // Before the session, which it answers for as long as the session lives.
    std::unique_ptr<CSessionWindowsAdapter> sessionWindows_;
    std::unique_ptr<CSession> session_;
    std::unique_ptr<CSmsRelay> smsRelay_;
    // The skinned buttons' host, installed while the frame exists.
    std::unique_ptr<CSkinButtonHost> buttonHost_;
    std::unique_ptr<skinbutton::HostScope> buttonHostScope_;
    // The call windows' services, the keypad pop-up (a child: it goes with the frame) and the
    // CO line window (before the session, whose CO lines its buttons show).
    std::unique_ptr<CCallInfoServices> callInfo_;
    std::unique_ptr<CStationWindowServices> stationWindow_;
    QPointer<CDialKeypadDlg> keypad_;
    std::unique_ptr<CCOLineStateDlg> coLineDlg_;

    // ---- protocol trace (mainframe_trace.cpp) ----
    std::unique_ptr<CTraceViewDlg> traceView_;

    // Last, so its pending steps go before the session they send through.
    CRequestSequence featureRequests_;
};
