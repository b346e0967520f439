#pragma once
// The station window (view 2 of the window registry): it holds the button pane and shows it
// by the station display mode, follows the station document's change notices port by port, and
// runs what an operator does with stations: the activation of a station (CSTAInfo::DoAction),
// the LEFT menu of a busy station (camp-on, callback, intrusion), the RIGHT menu of the stations
// chosen with the right button (attendant cancel, key-set and mobile SMS, e-mail, edit in the
// phone book, button order) and the MDN pick list.
//
// Menus are shown without a loop of their own: the chosen command comes back as a posted
// WM_COMMAND. Waits between requests run on timers (CRequestSequence, timer 1 of the network
// camp-on). GUI thread only.

#include "common/paneviews.h"
#include "msg/msg.h"
#include "stations/requestsequence.h"
#include "stations/stationactions.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CSTABtnSubView;
class CSTAListSubView;
class CSTAInfo;
class CWndRegistry;
class IStationWindowHost;
class VemoMenu;

// One station of the RIGHT menu's selection.
struct StationSelection {
    QString number;
    QString email;
    QString mobile;
};

class CSTAView : public QWidget,
                 public msg::MessageTarget,
                 public IPaneView,
                 public IStationViewSelect,
                 public IStationViewFocus,
                 public IStationSmsRecipients,
                 public IStationActivation,
                 public IStationActionContext {
    Q_OBJECT
public:
    static constexpr int kLeftMenu = 331;
    static constexpr int kRightMenu = 332;
    // LEFT menu commands.
    static constexpr int kCmdCampOn = 32896;
    static constexpr int kCmdCallback = 32897;
    static constexpr int kCmdIntrusion = 32898;
    // RIGHT menu commands.
    static constexpr int kCmdKeysetSms = 32900;
    static constexpr int kCmdSendMail = 32901;
    static constexpr int kCmdMobileSms = 32904;
    static constexpr int kCmdAttendantCancel = 32912;
    static constexpr int kCmdEditDb = 32927;
    static constexpr int kCmdSortByName = 32928;
    static constexpr int kCmdSortByNumber = 32929;
    // Timer 1: the camp-on of a network station follows its number after 3 s.
    static constexpr int kNetCampOnTimer = 1;
    static constexpr int kNetCampOnMs = 3000;
    static constexpr int kNetCampOnPauseMs = 100;
    // The SMS window's messages: open the key-set or mobile dialog, take the recipients.
    static constexpr uint32_t kSmsOpenKeyset = 0x429;
    static constexpr uint32_t kSmsTakeKeyset = 0x42B;
    static constexpr uint32_t kSmsOpenMobile = 0x42C;
    static constexpr uint32_t kSmsTakeMobile = 0x42E;

    CSTAView(IStationWindowHost& host, CWndRegistry& registry, QWidget* parent);
    ~CSTAView() override;

    // ---- panes ----
    // 1: the buttons made and the pane of the display mode shown (end of log-on); otherwise
    // the buttons deleted, the pop-up context and the selection cleared (session reset).
    void ShowPanes(int show);
    // When logged on, the list pane shows in the list mode (30), the button pane in the button
    // modes (31, 32); logged off, neither.
    void ShowPaneByMode();
    void LayoutPanes(int refill);
    // When logged on: every station's names again from the phone book, every button updated.
    void RefreshAll();
    // Name order 2 (last name first): the list's name columns in that order and, when logged
    // on, the buttons' names written that way.
    void ApplyNameOrder(int order);
    // The end of a log-on, ShowPanes(1) and RefreshAll in one: the names read first, then each
    // pane filled once from them.
    void ShowPanesRefreshed();
    // ---- IStationActivation (the phone book dials and edits stations through these) ----
    // When logged on, the button of the port is drawn again from its record.
    void SelectPort(uint16_t port) override;
    // The station's own action, as a press on its button; nothing for an unknown port.
    void ActivateStation(uint16_t port) override;
    void ShowMdnPickList(int left, int top, int width, int height, uint16_t port) override;
    CSTABtnSubView* ButtonPane() const { return buttons_; }
    CSTAListSubView* ListPane() const { return list_; }

    // ---- IPaneView, IStationViewSelect, IStationViewFocus ----
    void LayoutPane(int width, int height, int stationFlag) override;
    void SelectStationByNumber(const QString& number) override;
    void FindInList(const QString& station) override;
    void FocusPane() override;

    // ---- what the station buttons ask (through the skinned buttons' host) ----
    // A click or Enter on a station button: the station's action.
    void ActivateStation(CSTAInfo& station, const QWidget* button);
    QString StationHint(CSTAInfo& station);
    // The selection of the RIGHT menu.
    void ClearSelection();
    void AddSelection(const QString& number, const QString& email, const QString& mobile);
    const std::vector<StationSelection>& Selection() const { return selection_; }
    // The SMS window takes the selection as recipients; the selection is cleared.
    QStringList TakeKeysetSmsRecipients() override;
    QStringList TakeMobileSmsRecipients() override;

    // ---- menus ----
    const StationPopupContext& PopupContext() const { return popup_; }
    VemoMenu* LeftMenu() const { return leftMenu_.get(); }
    VemoMenu* RightMenu() const { return rightMenu_.get(); }
    void ShowRightMenu();
    // A command of either menu.
    void OnCommand(int command);
    // The mailto address of the selection's e-mail addresses; empty when none is valid.
    static QUrl MailToUrl(const QStringList& addresses);

    // ---- IStationActionContext ----
    uint16_t SystemType() const override;
    QString OwnNumber() const override;
    bool EightDigitMode() const override;
    uint16_t AssignedId() const override;
    bool IsLoggedOn() const override;
    uint8_t MyStatus() const override;
    uint16_t MyId() const override;
    int PendingFlag() const override;
    uint16_t PendingPort() const override;
    void SetPendingStation(int flag, uint16_t port) override;
    uint16_t CurrentCallPort() const override;
    bool HasAnsweredCall() const override;
    bool HasHoldCall() const override;
    int ConfMode() const override;
    void SetConfMode(int mode) override;
    int DisplayMode() const override;
    CSTADoc& Stations() override;
    IRequestContext& Requests() override;
    CRequestSequence& Sequence() override { return sequence_; }
    void SetDialText(const QString& number) override;
    void ShowMessageBox(const QString& titleKey, const QString& textKey) override;
    void ClearPopupContext() override;
    void SetPopupContext(const StationPopupContext& context) override;
    void ShowLeftMenu() override;
    void ShowMdnPickList(const QRect& screenRect, uint16_t port) override;
    void RepaintStation(uint16_t port) override;

    // WM_STA_STATUS, WM_STA_STATUS_BATCH, WM_STA_REFRESH, WM_STA_RIGHT_MENU, WM_COMMAND,
    // WM_SETTINGS_CHANGED, WM_LOGON, WM_LOGOFF.
    intptr_t onMessage(const msg::Message& m) override;
    void onTimer(int id) override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void OnStaStatus(uint16_t port, int rebuild);
    void OnStaRefresh();
    bool ButtonMode() const;
    void PopUp(VemoMenu& menu);
    void OnCampOn();
    void OnCallback();
    void OnIntrusion();
    void OnAttendantCancel();
    void OnSendMail();
    void OnEditDb();
    CStationKeys ContextKeys();

    IStationWindowHost& host_;
    CWndRegistry& registry_;
    CSTABtnSubView* buttons_ = nullptr;
    CSTAListSubView* list_ = nullptr;
    StationPopupContext popup_;
    int menuTracking_ = 0;
    std::vector<StationSelection> selection_;
    std::unique_ptr<VemoMenu> leftMenu_;
    std::unique_ptr<VemoMenu> rightMenu_;
    CRequestSequence sequence_;
    // The network camp-on waiting for its timer: the station's number.
    QString netCampOnNumber_;
};
