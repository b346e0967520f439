/*
 * Holds the button pane and the list pane of the stations, shows at most one of them by log-on
 * state and display mode, and passes status notices on to them. It is also the context stations
 * act through, answering their questions from the session and the host. The two menus work in
 * steps: a context or selection is stored, the menu opens without blocking, and the choice returns
 * as a posted command that uses up what was stored. Work that must wait, such as the camp-on to a
 * network station, continues from a timer.
 */
#include "stations/gui/staview.h"

#include "calls/callqueue.h"
#include "calls/gui/picklistdlg.h"
#include "common/framesettings.h"
#include "common/langtable.h"
#include "common/shared.h"
#include "common/wndregistry.h"
#include "msg/messages.h"
#include "pbxlink/replies/replyhandler.h"
#include "session/adminlock.h"
#include "session/session.h"
#include "stations/gui/stabtnsubview.h"
#include "stations/gui/stalistsubview.h"
#include "stations/gui/stationwindowhost.h"
#include "stations/stadoc.h"
#include "stations/stainfo.h"
#include "stations/stationgrid.h"
#include "stations/stationnotice.h"
#include "ui/modal.h"
#include "ui/skinbutton.h"
#include "ui/sortlistctrl.h"
#include "ui/vemomenu.h"

#include <QCursor>
#include <QPainter>
#include <QRegularExpression>

namespace staview_detail {

constexpr uint16_t kNoPort = 0xFFFF;
constexpr uint32_t kFace = 0xDAE1E3;
constexpr uint32_t kEdge = 0x313032;
constexpr int kCallbackPauseMs = 300;

// 0xDAE1E3 becomes red 0xE3, green 0xE1 and blue 0xDA; handed to QColor unsplit, red and blue
// would change places.
QColor Colour(uint32_t c) {
    // The console's colour values carry blue in the high byte.
    return QColor(int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF));
}

// An address the mailto link may carry: no separators of a mailto list or its query, no white
// space or control characters, one "@" between a local part and a domain.
bool IsMailAddress(const QString& address) {
    static const QRegularExpression kBad(QStringLiteral("[?&,;\\s\\x00-\\x1F\\x7F]"));
    if (address.isEmpty() || address.contains(kBad))
        return false;
    // The position must be above 0 for a local part, equal to the last "@" for a single one, and
    // short of the end for a domain. So a@b passes, while @b, a@ and a@b@c fail.
    const qsizetype at = address.indexOf(u'@');
    return at > 0 && at == address.lastIndexOf(u'@') && at + 1 < address.size();
}

} // namespace staview_detail

namespace svd = staview_detail;

CSTAView::CSTAView(IStationWindowHost& host, CWndRegistry& registry, QWidget* parent)
    : QWidget(parent), host_(host), registry_(registry) {
    setObjectName("102");
    registry_.SetView(wnd::kViewStation, this,
                      wnd::offers<IStationViewFocus, IStationViewSelect, IStationActivation,
                                  IStationSmsRecipients>);
    buttons_ = new CSTABtnSubView(host_, this);
    buttons_->hide();
    // A list shown while the buttons filled has names read since: it fills again.
    connect(buttons_, &CSTABtnSubView::namesLoaded, this, [this] {
        if (!list_->isHidden())
            list_->Refresh();
    });
    list_ = new CSTAListSubView(host_, *this, this);
    list_->hide();
    // Asks the session each time it is called, so the menus need not be told about a log-on or
    // log-off.
    const auto loggedOn = [this] {
        return IsLoggedOn();
    };
    leftMenu_ = std::make_unique<VemoMenu>(this);
    leftMenu_->SetLoggedOnQuery(loggedOn);
    leftMenu_->LoadMenu(kLeftMenu);
    rightMenu_ = std::make_unique<VemoMenu>(this);
    rightMenu_->SetLoggedOnQuery(loggedOn);
    rightMenu_->LoadMenu(kRightMenu);
}

CSTAView::~CSTAView() {
    // The slot is emptied only while it still names this view, so another view registered there in
    // the meantime stays reachable.
    if (registry_.GetView(wnd::kViewStation) == this)
        registry_.SetView(wnd::kViewStation, nullptr);
    sequence_.Clear();
}

// ---- panes ----

bool CSTAView::ButtonMode() const {
    const int mode = host_.Settings().listIcon;
    return mode == stationgrid::kSmallButtons || mode == stationgrid::kLargeButtons;
}

// The value 1 builds the panes and any other value takes them down. Taking down also drops the
// menu context, the marked stations, the key sequence and the camp-on timer, so nothing begun
// before a log-off goes on after it.
void CSTAView::ShowPanes(int show) {
    if (show == 1) {
        // A hidden list is filled when it shows (ShowPaneByMode), not for nothing now.
        if (!list_->isHidden())
            list_->Refresh();
        buttons_->CreateButtons();
        ShowPaneByMode();
        return;
    }
    buttons_->DeleteButtons();
    buttons_->hide();
    list_->Fill();
    list_->hide();
    ClearPopupContext();
    ClearSelection();
    sequence_.Clear();
    // Named with its class because QObject has a killTimer too, and the plain call would be
    // ambiguous.
    msg::MessageTarget::killTimer(kNetCampOnTimer);
}

// A mode that is neither the list nor one of the button sizes leaves both panes as they are.
void CSTAView::ShowPaneByMode() {
    const int mode = host_.Settings().listIcon;
    if (!IsLoggedOn()) {
        buttons_->hide();
        list_->hide();
    } else if (mode == stationgrid::kListMode) {
        buttons_->hide();
        // A hidden list misses updates, so it is filled on its way back; one already shown is not
        // filled again at every layout. isHidden tells whether the pane itself was hidden, so a
        // list inside a hidden window still counts as shown.
        if (list_->isHidden()) {
            list_->Refresh();
            list_->show();
        }
    } else if (ButtonMode()) {
        buttons_->show();
        list_->hide();
    }
}

// Visibility is settled first and only the pane of the current mode is placed. The other keeps its
// old geometry until a layout runs in its own mode.
void CSTAView::LayoutPanes(int refill) {
    ShowPaneByMode();
    if (ButtonMode())
        buttons_->LayoutPane(width(), height(), refill);
    else if (host_.Settings().listIcon == stationgrid::kListMode)
        list_->ResizeToPane(width(), height(), refill);
}

void CSTAView::LayoutPane(int width, int height, int stationFlag) {
    // Must come first, because LayoutPanes takes the sizes from the widget and not from these
    // arguments.
    resize(width, height);
    LayoutPanes(stationFlag);
}

void CSTAView::RefreshAll() {
    if (!IsLoggedOn())
        return;
    // The names and the MDN table are brought up to date before the panes that draw from them.
    Stations().RefreshAllNames();
    Stations().SortMdnTable();
    buttons_->UpdateAllButtons();
    if (!list_->isHidden())
        list_->Refresh();
}

// Outside button mode all names are read before the panes are built. In button mode that reading
// is spread over the slices, and a list opened meanwhile is filled again when namesLoaded arrives.
void CSTAView::ShowPanesRefreshed() {
    if (!IsLoggedOn()) {
        ShowPanes(1);
        return;
    }
    Stations().SortMdnTable();
    if (!ButtonMode()) {
        Stations().RefreshAllNames();
        ShowPanes(1);
        return;
    }
    // The buttons show: each slice of stations reads its names just before its buttons are
    // made; the list (hidden) fills when it shows.
    buttons_->CreateButtons(CSTABtnSubView::Names::Loaded);
    ShowPaneByMode();
}

// The columns exist without a log-on and are put in order in either case; the button names need
// one.
void CSTAView::ApplyNameOrder(int order) {
    list_->SetNameColumns(order);
    if (IsLoggedOn())
        buttons_->RefreshButtonNames();
}

// Serves as the repaint of one port, through RepaintStation as well: its button, and its row while
// the list is shown.
void CSTAView::SelectPort(uint16_t port) {
    if (!IsLoggedOn())
        return;
    buttons_->UpdateButtonByPort(port);
    if (!list_->isHidden())
        list_->UpdateStationRow(port);
}

// In button mode the number is not used and the pane as a whole takes the focus.
void CSTAView::SelectStationByNumber(const QString& number) {
    if (!IsLoggedOn())
        return;
    if (ButtonMode())
        buttons_->setFocus(Qt::OtherFocusReason);
    else
        list_->SelectByNumber(number);
}

void CSTAView::FindInList(const QString& station) {
    SelectStationByNumber(station);
}

// The window is activated before any focus is set, as a widget in an inactive window gets no keys.
// This happens without a log-on too; only the focus step needs one.
void CSTAView::FocusPane() {
    if (QWidget* frame = parentWidget())
        frame->activateWindow();
    if (!IsLoggedOn())
        return;
    if (!ButtonMode()) {
        list_->List()->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The first shown button takes the focus, so the arrow keys and Enter work at once.
    const std::vector<CSkinButton*> shown = buttons_->ShownButtons();
    if (!shown.empty())
        shown.front()->setFocus(Qt::OtherFocusReason);
    else
        buttons_->setFocus(Qt::OtherFocusReason);
}

// ---- notices ----

void CSTAView::OnStaStatus(uint16_t port, int rebuild) {
    if (!IsLoggedOn())
        return;
    // The list's rows follow while it shows; it fills again when it comes back.
    if (ButtonMode()) {
        buttons_->UpdateButtonByPort(port);
    } else {
        list_->UpdateStationRow(port);
        // The buttons follow even while the list shows, because ShowPaneByMode later brings them
        // back without building them again.
        buttons_->UpdateButtonByPort(port);
    }
    if (rebuild == 1)
        OnStaRefresh();
}

// Redoes only the pane of the current mode; a hidden list catches up when it is shown.
void CSTAView::OnStaRefresh() {
    if (!IsLoggedOn())
        return;
    if (ButtonMode())
        buttons_->RefreshButtons(1);
    else if (host_.Settings().listIcon == stationgrid::kListMode)
        list_->Refresh();
}

intptr_t CSTAView::onMessage(const msg::Message& m) {
    switch (m.id) {
    case msg::WM_STA_STATUS:
        // wParam carries the port and lParam the rebuild flag, where 1 asks for the whole pane to
        // be redone.
        OnStaStatus(uint16_t(m.wParam), int(m.lParam));
        break;
    case msg::WM_STA_STATUS_BATCH: {
        // One pass over the changed ports; the panes are placed again once at most.
        bool rebuild = false;
        // Three notices of which two ask for a rebuild give three single updates and then one
        // OnStaRefresh.
        for (const StationNotice& n : UnpackStationNotices(m.data)) {
            if (IsLoggedOn()) {
                buttons_->UpdateButtonByPort(n.port);
                if (!list_->isHidden())
                    list_->UpdateStationRow(n.port);
            }
            rebuild = rebuild || n.rebuild;
        }
        if (rebuild)
            OnStaRefresh();
        break;
    }
    case msg::WM_STA_REFRESH:
        OnStaRefresh();
        break;
    case msg::WM_STA_RIGHT_MENU:
        ShowRightMenu();
        break;
    case msg::WM_COMMAND:
        OnCommand(int(m.wParam));
        break;
    case msg::WM_SETTINGS_CHANGED:
        buttons_->RefreshButtonNames();
        list_->RetitleColumns();
        break;
    default:
        break;
    }
    return 0;
}

// ---- activation and hints ----

void CSTAView::ActivateStation(CSTAInfo& station, const QWidget* button) {
    // Stays empty for an activation without a button; otherwise it holds the button's area in
    // screen coordinates.
    std::optional<QRect> rect;
    if (button)
        rect = QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
    station.DoAction(*this, rect);
}

QString CSTAView::StationHint(CSTAInfo& station) {
    return station.GetHintText(host_.Settings().nameOrder);
}

void CSTAView::RepaintStation(uint16_t port) {
    SelectPort(port);
}

// ---- session facts and console state ----

uint16_t CSTAView::SystemType() const {
    return host_.Session().SystemType();
}
// Like SystemType above, the accessors that follow fetch their value at each call and keep no
// copy, so a station sees the present state even in the middle of an action.
QString CSTAView::OwnNumber() const {
    return host_.Session().OwnNumber();
}
bool CSTAView::EightDigitMode() const {
    return host_.Session().EightDigitMode();
}
uint16_t CSTAView::AssignedId() const {
    return host_.Session().AssignedId();
}
bool CSTAView::IsLoggedOn() const {
    return host_.Session().IsLoggedOn();
}
uint8_t CSTAView::MyStatus() const {
    return host_.Session().ReplyHandler().GetMyStatus();
}
uint16_t CSTAView::MyId() const {
    return host_.Session().ReplyHandler().GetMyId();
}
int CSTAView::PendingFlag() const {
    return host_.Session().ReplyHandler().GetPendingFlag();
}
uint16_t CSTAView::PendingPort() const {
    return host_.Session().ReplyHandler().GetPendingPort();
}
void CSTAView::SetPendingStation(int flag, uint16_t port) {
    host_.Session().ReplyHandler().SetPendingStation(flag, port);
}
uint16_t CSTAView::CurrentCallPort() const {
    return host_.Session().CallQueue().GetCurrentPort();
}
bool CSTAView::HasAnsweredCall() const {
    return host_.Session().CallQueue().HasAnsweredCall();
}
bool CSTAView::HasHoldCall() const {
    return host_.Session().CallQueue().HasHoldCall();
}
int CSTAView::ConfMode() const {
    return host_.ConfMode();
}
void CSTAView::SetConfMode(int mode) {
    host_.SetConfMode(mode);
}
int CSTAView::DisplayMode() const {
    return host_.Settings().listIcon;
}
CSTADoc& CSTAView::Stations() {
    return host_.Session().StationDoc();
}
IRequestContext& CSTAView::Requests() {
    return host_.Session();
}
void CSTAView::SetDialText(const QString& number) {
    host_.SetDialText(number);
}
void CSTAView::ShowMessageBox(const QString& titleKey, const QString& textKey) {
    host_.Session().ShowMessageBox(titleKey, textKey);
}

// ---- the LEFT menu ----

void CSTAView::ClearPopupContext() {
    popup_ = {};
    menuTracking_ = 0;
}

// Has to run before ShowLeftMenu, which opens nothing unless the stored context has shown set to
// 1.
void CSTAView::SetPopupContext(const StationPopupContext& context) {
    popup_ = context;
}

void CSTAView::PopUp(VemoMenu& menu) {
    VemoMenu* sub = menu.GetSubMenu(0);
    if (!sub)
        return;
    // The chosen command comes back as a posted command, so no loop runs in here.
    disconnect(sub, &QMenu::triggered, this, nullptr);
    // The disconnect above keeps this to one connection per menu. Without it the third opening
    // would post each chosen command three times.
    connect(sub, &QMenu::triggered, this, [this](QAction* action) {
        if (const uint32_t command = VemoMenu::CommandOf(action))
            msg::postMessage(this, msg::WM_COMMAND, command);
    });
    // Done at every opening, so a change of language shows without loading the menu again.
    sub->TranslateItems();
    sub->popup(QCursor::pos());
}

void CSTAView::ShowLeftMenu() {
    VemoMenu* sub = leftMenu_->GetSubMenu(0);
    if (!IsLoggedOn() || popup_.shown != 1 || !sub) {
        ClearPopupContext();
        return;
    }
    menuTracking_ = 1;
    sub->EnableMenuItem(kCmdCampOn, popup_.campOn == 1);
    sub->EnableMenuItem(kCmdCallback, popup_.callback == 1);
    sub->EnableMenuItem(kCmdIntrusion, popup_.intrusion == 1);
    PopUp(*leftMenu_);
}

// Reads the stored context, so it must be called before ClearPopupContext; OnCommand clears only
// after the chosen handler has returned.
CStationKeys CSTAView::ContextKeys() {
    const uint16_t port = Stations().GetPortByNumber(popup_.number);
    return CStationKeys(*this, port, popup_.number, popup_.number);
}

// There are three ways. A network station is dialled now and camped on from the timer, a make-call
// system gets the call, a pause and the camp-on in one sequence, and the others get the station's
// key followed by a star.
void CSTAView::OnCampOn() {
    CStationKeys keys = ContextKeys();
    if (popup_.network == 1) {
        // A network station: its number now, the camp-on when the PBX had time to route it.
        keys.Key(popup_.number);
        // Copied because OnCommand clears popup_ as soon as this method returns, well before the
        // timer runs out.
        netCampOnNumber_ = popup_.number;
        setTimer(kNetCampOnTimer, kNetCampOnMs);
    } else if (keys.MakeCallSystem()) {
        keys.MakeCall().Pause(kNetCampOnPauseMs).Dyn(CStationKeys::kCampOn);
    } else {
        keys.Dss().Key("*");
    }
}

void CSTAView::OnCallback() {
    if (popup_.network == 1)
        return;
    CStationKeys keys = ContextKeys();
    keys.Dss().Key("K");
    // Make-call systems need a second key, sent after a 300 ms pause.
    if (keys.MakeCallSystem())
        keys.Pause(svd::kCallbackPauseMs).Key("M");
}

void CSTAView::OnIntrusion() {
    if (popup_.network == 1)
        return;
    ContextKeys().Dss().Pause(kNetCampOnPauseMs).Dyn(CStationKeys::kIntrusion);
}

void CSTAView::onTimer(int id) {
    if (id != kNetCampOnTimer)
        return;
    // Stopped at once, so the camp-on is sent a single time for each request.
    msg::MessageTarget::killTimer(kNetCampOnTimer);
    const QString number = netCampOnNumber_;
    CStationKeys keys(*this, Stations().GetPortByNumber(number), number, number);
    // OnCampOn has already dialled the number, so no call is made here and only the camp-on part
    // follows.
    if (keys.MakeCallSystem())
        keys.Pause(kNetCampOnPauseMs).Dyn(CStationKeys::kCampOn);
    else
        keys.Key("*");
}

// ---- the RIGHT menu and its selection ----

void CSTAView::ClearSelection() {
    selection_.clear();
}

void CSTAView::AddSelection(const QString& number, const QString& email, const QString& mobile) {
    selection_.push_back({number, email, mobile});
}

// Hands the numbers over and empties the whole selection, including stations left out for want of
// a number; a second call returns an empty list.
QStringList CSTAView::TakeKeysetSmsRecipients() {
    QStringList out;
    for (const StationSelection& s : selection_)
        if (!s.number.isEmpty())
            out << s.number;
    ClearSelection();
    return out;
}

QStringList CSTAView::TakeMobileSmsRecipients() {
    QStringList out;
    for (const StationSelection& s : selection_)
        if (!s.mobile.isEmpty())
            out << s.mobile;
    ClearSelection();
    return out;
}

void CSTAView::ShowRightMenu() {
    if (!IsLoggedOn()) {
        // No menu will open to use the marked stations, so they are dropped.
        ClearSelection();
        return;
    }
    PopUp(*rightMenu_);
}

// A case that breaks out of the switch clears the selection at the end, and one that returns keeps
// it. The SMS commands must return, because the SMS window collects the recipients later through
// the Take methods.
void CSTAView::OnCommand(int command) {
    switch (command) {
    case kCmdCampOn:
    case kCmdCallback:
    case kCmdIntrusion:
        if (command == kCmdCampOn)
            OnCampOn();
        else if (command == kCmdCallback)
            OnCallback();
        else
            OnIntrusion();
        ClearPopupContext();
        return;
    case kCmdKeysetSms:
        if (!IsLoggedOn()) {
            // The selection stays for the next try.
            ShowMessageBox("#:title_warning", "#:warning_not_logon");
            return;
        }
        // The request to open goes ahead of the one to take, so the window is asked to open before
        // it is asked to fetch recipients.
        host_.PostToView(wnd::kViewSMS, kSmsOpenKeyset, 0, 0);
        host_.PostToView(wnd::kViewSMS, kSmsTakeKeyset, 0, 0);
        return; // the SMS window takes the selection
    case kCmdMobileSms:
        host_.PostToView(wnd::kViewSMS, kSmsOpenMobile, 0, 0);
        host_.PostToView(wnd::kViewSMS, kSmsTakeMobile, 0, 0);
        return;
    case kCmdSendMail:
        OnSendMail();
        break;
    case kCmdEditDb:
        OnEditDb();
        break;
    case kCmdSortByName:
    case kCmdSortByNumber:
        buttons_->SetOrderByName(command == kCmdSortByName ? 1 : 0);
        break;
    case kCmdAttendantCancel:
        OnAttendantCancel();
        break;
    default:
        return;
    }
    ClearSelection();
}

// Unusable addresses are left out without spoiling the rest: a@b, "c d@e" and f@g give the path
// a@b;f@g. With none left the URL is empty, which OnSendMail takes as nothing to open. DecodedMode
// makes a percent sign in an address count as itself, not as the start of an escape.
QUrl CSTAView::MailToUrl(const QStringList& addresses) {
    QStringList valid;
    for (const QString& a : addresses)
        if (svd::IsMailAddress(a.trimmed()))
            valid << a.trimmed();
    if (valid.isEmpty())
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // Each address is percent-encoded as a path; ";" joins them.
    url.setPath(valid.join(u';'), QUrl::DecodedMode);
    return url;
}

void CSTAView::OnSendMail() {
    QStringList addresses;
    for (const StationSelection& s : selection_)
        if (!s.email.isEmpty())
            addresses << s.email;
    const QUrl url = MailToUrl(addresses);
    if (url.isValid() && !url.isEmpty())
        host_.OpenMailTo(url);
}

void CSTAView::OnEditDb() {
    // With several stations marked, only the first one added is opened.
    if (!selection_.empty())
        host_.EditInPhoneBook(selection_.front().number);
}

void CSTAView::OnAttendantCancel() {
    // Tested before the administrator lock, so nobody is prompted for a password when there is
    // nothing to cancel.
    if (selection_.empty())
        return;
    if (!PassAdminLock(host_.Session(), host_.AdminPrompt()))
        return;
    CSTADoc& doc = Stations();
    const bool makeCall = IsLongIdSystem(SystemType());
    const int family = SystemFamilyOf(SystemType());
    const bool lowFamily = family == 1 || family == 2;
    QStringList invalid;
    // Filled only on systems without make-call, whose codes are sent after the loop. Both places
    // in the pattern take the number, so station 205 gives P052205205 in families 1 and 2,
    // followed by V, and T071205205 in the others, followed by H.
    QStringList codes;
    for (const StationSelection& s : selection_) {
        const uint16_t port = doc.GetPortByNumber(s.number);
        // On the make-call systems the state of the station's own directory number counts.
        const uint8_t state = port == svd::kNoPort ? 1
                              : makeCall           ? doc.GetStationMdnState(port)
                                                   : doc.GetStationStatus(port);
        if (state == StationStatus::Invalid) {
            invalid << s.number;
            continue;
        }
        if (makeCall)
            CStationKeys(*this, port, s.number, s.number).Cancel();
        else
            codes << QString(lowFamily ? "P052%1%1" : "T071%1%1").arg(s.number);
    }
    for (const QString& code : codes) {
        CStationKeys keys(*this, svd::kNoPort, QString(), QString());
        keys.Key(code).Key(lowFamily ? "V" : "H");
    }
    // Invalid stations do not stop the valid ones; they are gathered into a single message that
    // starts like "[ 201, 305 ]".
    if (!invalid.isEmpty())
        host_.Session().ShowMessageText("#:title_warning",
                                        "[ " + invalid.join(", ") + " ]" +
                                            TranslateKey("#:warning_exist_invalid_stn"));
}

// ---- the MDN pick list ----

void CSTAView::ActivateStation(uint16_t port) {
    // A port without a station is ignored, and with no button there is no rectangle to hand on.
    if (CSTAInfo* station = Stations().FindStation(port))
        ActivateStation(*station, nullptr);
}

void CSTAView::ShowMdnPickList(int left, int top, int width, int height, uint16_t port) {
    ShowMdnPickList(QRect(left, top, width, height), port);
}

void CSTAView::ShowMdnPickList(const QRect& screenRect, uint16_t port) {
    // With no entries the dialog does not open at all.
    const std::vector<MdnPickEntry> entries = BuildMdnPickList(Stations(), port);
    if (entries.empty())
        return;
    // May be null, in which case the dialog gets an empty link number.
    const CSTAInfo* station = Stations().FindStationLocked(port);
    // Lives on the stack until modal::run returns, so the entries and the call context must be set
    // before that call.
    CPickListDlg dialog(host_.PickListHost(), this);
    for (const MdnPickEntry& e : entries)
        dialog.AddEntry(e.port, e.number, uint8_t(e.state));
    dialog.SetCallContext(screenRect, DisplayMode(),
                          station ? station->GetLinkNumber() : QString());
    modal::run(dialog);
}

// ---- look ----

void CSTAView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QRect r = rect();
    p.fillRect(r, svd::Colour(svd::kFace));
    p.setPen(svd::Colour(svd::kEdge));
    p.drawLine(r.left(), r.top(), r.left(), r.bottom());
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    // The inner lines lie one pixel inside the edge. In a view 50 pixels high the edge is at row
    // 49 and the dark line at row 48; drawn last, it covers the lowest pixel of the white line.
    p.setPen(Qt::white);
    p.drawLine(r.left() + 1, r.top() + 1, r.left() + 1, r.bottom() - 1);
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(r.left() + 1, r.bottom() - 1, r.right(), r.bottom() - 1);
}
