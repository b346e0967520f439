/*
 * Draws the SMS pane and acts as the message centre for everything that concerns text messages.
 * The groupInfo setting decides whether the pane shows the tree of waiting hunt-group calls,
 * rebuilt from groups_ after each change, or a message box with two buttons. Texts from the box go
 * to a keyset over the PBX link or to a mobile phone through the relay, after a series of checks.
 * The view also owns the three SMS dialogs: posted messages open, fill and destroy them, so a
 * dialog is not deleted while its own code is running. Received PSTN messages are stored first and
 * then shown by opening the PSTN dialog.
 */
#include "messaging/gui/smsview.h"

#include "common/langtable.h"
#include "common/msgbox.h"
#include "common/wndregistry.h"
#include "directory/phonebooklookup.h"
#include "gfx/colorref.h"
#include "messaging/gui/keysetsmsdlg.h"
#include "messaging/gui/smssenddlg.h"
#include "messaging/gui/smstopstndlg.h"
#include "messaging/gui/smswindowshost.h"
#include "messaging/mobileroad.h"
#include "messaging/pstnsmsstore.h"
#include "messaging/recipients.h"
#include "messaging/smsrules.h"
#include "msg/messages.h"
#include "pbxlink/requests/msgpacket.h"
#include "ui/dialogskin.h"
#include "ui/skinbutton.h"
#include "ui/vemomenu.h"

#include <QCursor>
#include <QLineEdit>
#include <QPainter>
#include <QTextEdit>
#include <QTime>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

namespace smsview_detail {

constexpr int kMenuId = 157;
// Stands for every number that cannot be sent to: an empty one, one without a port, and a network
// station.
constexpr uint16_t kNoPort = 0xFFFF;
constexpr uint8_t kInvalidStatus = 1;
constexpr uint32_t kFace = 0xBEBEBE;
constexpr uint32_t kEdge = 0x313032;
constexpr uint32_t kInnerFrame = 0x747474;
constexpr int kMinButtonHeight = 18;
const QString kTitleWarning = QStringLiteral("#:title_warning");

// Translated on each call, so it follows the current language. AnswerItem compares against it to
// recognise the root row, which is why the row's text has to be renewed when the language changes.
QString rootText() {
    return TranslateKey(QStringLiteral("#:sms_group_call_info"));
}

} // namespace smsview_detail

namespace svd = smsview_detail;

CSMSView::CSMSView(ISmsWindowsHost& host, CWndRegistry& registry, QWidget* parent)
    : QWidget(parent), host_(host), registry_(registry) {
    setObjectName("SMSView");
    registry_.SetView(wnd::kViewSMS, this, wnd::offers<IHuntGroupTree, ISMSViewInbox>);
    tree_ = new QTreeWidget(this);
    tree_->setObjectName("1319");
    tree_->setHeaderHidden(true);
    // A double click answers a call here, so it must not open or close the row as well.
    tree_->setExpandsOnDoubleClick(false);
    connect(tree_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { AnswerItem(item->text(0)); });
    edit_ = new QTextEdit(this);
    edit_->setObjectName("1002");
    // Tab goes on to the buttons: a tab character is no part of a text message.
    edit_->setTabChangesFocus(true);
    // Pasted text loses its formatting, as only plain text is sent.
    edit_->setAcceptRichText(false);
    sendButton_ = new CSkinButton(this);
    sendButton_->setObjectName("101001");
    clearButton_ = new CSkinButton(this);
    clearButton_->setObjectName("101002");
    int data = 0;
    // Send gets command 0 and Clear gets 1, the same two numbers onMessage tells apart in the
    // lParam of WM_VIEW_REQUEST.
    for (CSkinButton* b : {sendButton_, clearButton_}) {
        b->kind = 10;
        b->command = data++;
        b->SetColorScheme(5);
    }
    sendButton_->setText(TranslateKey("#:sms_btn_send"));
    clearButton_->setText(TranslateKey("#:sms_btn_cancel"));
    menu_ = std::make_unique<VemoMenu>(this);
    menu_->LoadMenu(svd::kMenuId);
    // Makes the root row even with no groups yet, so the tree is not blank before the first call.
    ResetTree();
    ApplyDisplayMode();
}

// The dialogs refer to this view and are its Qt children too, so they are destroyed first, while
// the view is still whole. The registry entry is cleared only if it still belongs to this view.
CSMSView::~CSMSView() {
    keysetDlg_.reset();
    mobileDlg_.reset();
    pstnDlg_.reset();
    if (registry_.GetView(wnd::kViewSMS) == this)
        registry_.SetView(wnd::kViewSMS, nullptr);
}

// Runs the work from the event loop once the current handler has returned. With the view as
// context object, Qt drops the work if the view is destroyed before that.
void CSMSView::Later(std::function<void()> work) {
    QTimer::singleShot(0, this, std::move(work));
}

// ---- layout ----

int CSMSView::DisplayMode() const {
    return host_.Settings().groupInfo;
}

// Adjusts the layout height for two values of the park setting; other values pass it through. Each
// staSize step lowers the thresholds by 84. With park 40 and staSize 0, a height of 190 becomes
// 217, anything from 193 to 217 becomes 215, and 218 or more is unchanged. With staSize 1 the
// middle band is 109 to 133 and gives 131. Park 41 works the same way with limits 35 higher.
int CSMSView::CorrectedHeight(int height) const {
    const CFrameSettings& s = host_.Settings();
    const int k = 84 * s.staSize;
    if (s.park == 40) {
        if (height >= 193 - k && height < 218 - k)
            return 215 - k;
        return height < 193 - k ? height + 27 : height;
    }
    if (s.park == 41) {
        if (height >= 228 - k && height < 253 - k)
            return 250 - k;
        return height < 228 - k ? height + 27 : height;
    }
    return height;
}

// The corrected height can exceed the pane, so it is capped at the pane height plus 4 (-6 - 18 +
// 28). With park 40 and staSize 0, a pane of 200 corrects to 215 and is capped at 204: the buttons
// start at 204 - 28 = 176 and end at 194, just their minimum height of 18.
int CSMSView::MessageLayoutHeight(int paneHeight) const {
    // The buttons end 6 pixels above the pane's bottom and start 28 above the layout height.
    return std::min(CorrectedHeight(paneHeight), paneHeight - 6 - svd::kMinButtonHeight + 28);
}

void CSMSView::LayoutPane(int width, int height, int) {
    LayoutControls(width, height);
}

void CSMSView::LayoutControls(int width, int height) {
    // Kept for paintEvent, which has to work out the frame around the edit from the same height as
    // the controls.
    paneWidth_ = width;
    paneHeight_ = height;
    const int mode = DisplayMode();
    if (mode == kTreeMode) {
        tree_->setGeometry(6, 6, std::max(0, width - 12), std::max(0, height - 13));
    } else if (mode == kMessageMode) {
        const int h = MessageLayoutHeight(height);
        edit_->setGeometry(7, 7, std::max(0, width - 14), std::max(0, h - 41));
        const int y = h - 28;
        // The buttons stretch down to 6 pixels above the pane's bottom. A pane of 230 with an
        // uncorrected height puts them at y 202 with a height of 224 - 202 = 22.
        const int buttonHeight = std::max(svd::kMinButtonHeight, (height - 6) - y);
        // The two buttons and their gap take 205 pixels and leave 6 at the right: at width 400
        // they start at 189 and 294. In a pane narrower than 218 they stay at x 7 and run past the
        // right side.
        const int x = std::max(7, width - 211);
        sendButton_->setGeometry(x, y, 100, buttonHeight);
        clearButton_->setGeometry(x + 105, y, 100, buttonHeight);
        sendButton_->setText(TranslateKey("#:sms_btn_send"));
        clearButton_->setText(TranslateKey("#:sms_btn_cancel"));
    }
    update();
}

// Shows the controls of the current mode and hides the others; a mode that is neither of the two
// leaves the pane untouched. The view's own width or height stands in for a pane dimension the
// host reports as 0 or less.
void CSMSView::ApplyDisplayMode() {
    const int mode = DisplayMode();
    if (mode != kTreeMode && mode != kMessageMode)
        return;
    const bool tree = mode == kTreeMode;
    tree_->setVisible(tree);
    for (QWidget* w : {static_cast<QWidget*>(edit_), static_cast<QWidget*>(sendButton_),
                       static_cast<QWidget*>(clearButton_)})
        w->setVisible(!tree);
    const QSize pane = host_.PaneSize();
    LayoutControls(pane.width() > 0 ? pane.width() : width(),
                   pane.height() > 0 ? pane.height() : height());
}

void CSMSView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect all = rect();
    p.fillRect(all, gfx::fromColorRef(svd::kFace));
    p.setPen(gfx::fromColorRef(svd::kEdge));
    p.drawRect(all.adjusted(0, 0, -1, -1));
    // White on the top and left and dark on the right and bottom make the pane look raised inside
    // its one-pixel edge.
    p.setPen(Qt::white);
    p.drawLine(1, 1, all.width() - 2, 1);
    p.drawLine(1, 1, 1, all.height() - 2);
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(all.width() - 2, 1, all.width() - 2, all.height() - 2);
    p.drawLine(1, all.height() - 2, all.width() - 2, all.height() - 2);
    if (DisplayMode() == kMessageMode) {
        // Before the first layout paneHeight_ is 0 and the widget's own height is used. The frame
        // lies one pixel outside the edit: the edit runs from 7 to h - 35 vertically, the frame
        // from 6 to h - 34.
        const int h = MessageLayoutHeight(paneHeight_ ? paneHeight_ : height());
        p.setPen(gfx::fromColorRef(svd::kInnerFrame));
        p.drawRect(QRect(QPoint(6, 6), QPoint(all.width() - 7, h - 34)));
    }
}

// ---- the hunt-group tree ----

void CSMSView::ResetTree() {
    groups_.Clear();
    RebuildTree();
}

void CSMSView::RebuildTree() {
    // The tree is made again from the groups, keeping which groups were open.
    QStringList open;
    // Open groups are remembered by name, taken back out of the row text, because the rows
    // themselves are about to be deleted. A group that is new to the tree starts closed.
    if (QTreeWidgetItem* root = tree_->topLevelItem(0))
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->isExpanded())
                open << CHuntGroupList::ItemGroupName(root->child(i)->text(0));
    tree_->clear();
    auto* root = new QTreeWidgetItem(tree_, QStringList{svd::rootText()});
    // Keeps the expand mark on the root even when no group is below it.
    root->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    std::vector<const CHuntGroupEntry*> sorted;
    // Only pointers are sorted, so groups_ keeps its own order. They stay valid because nothing
    // changes groups_ before this method ends.
    for (const CHuntGroupEntry& g : groups_.Groups())
        sorted.push_back(&g);
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) {
        return CHuntGroupList::GroupText(*a) < CHuntGroupList::GroupText(*b);
    });
    for (const CHuntGroupEntry* g : sorted) {
        auto* item = new QTreeWidgetItem(root, QStringList{CHuntGroupList::GroupText(*g)});
        for (const CHuntCallEntry& c : g->calls)
            new QTreeWidgetItem(item, QStringList{CHuntGroupList::CallText(c)});
        item->setExpanded(open.contains(g->name));
    }
    root->setExpanded(true);
}

// The tree is rebuilt only when the list reports a change, since a rebuild loses the operator's
// selection.
void CSMSView::UpdateGroupCallTree(const QString& group, const QString& coText, int flag,
                                   const QString& callerNumber, const QString& callerName,
                                   int outside) {
    if (groups_.Update(group, coText, flag, callerNumber, callerName, outside))
        RebuildTree();
}

void CSMSView::RemoveGroupCall(const QString& group, const QString& coText,
                               const QString& callerNumber, int outside) {
    if (groups_.Remove(group, coText, callerNumber, outside))
        RebuildTree();
}

// Works from the text of the double-clicked row alone, so that text must be exactly what
// RebuildTree put there. The root row, a row that CallToAnswer finds no call for, and any click
// while logged off do nothing.
void CSMSView::AnswerItem(const QString& itemText) {
    if (!host_.IsLoggedOn() || itemText.compare(svd::rootText(), Qt::CaseInsensitive) == 0)
        return;
    const std::optional<CHuntCallEntry> call = groups_.CallToAnswer(itemText);
    if (!call)
        return;
    // The queue window gets copies of the values, never addresses of members.
    if (call->kind == 1)
        host_.AnswerOutsideCall(uint16_t(call->coNumber.toUInt()));
    else
        host_.AnswerIntercomCall(call->callerNumber);
}

// ---- received PSTN messages ----

QString CSMSView::StoredTime(const QString& pbxTime, int second) {
    // The PBX time has no seconds, so they are added as two digits before the string is cut into
    // pairs. "03151430" with second 7 becomes "0315143007" and then "03/15 14:30:07". The cutting
    // relies on pbxTime having eight digits.
    const QString t = pbxTime + QStringLiteral("%1").arg(second, 2, 10, QChar('0'));
    return QStringLiteral("%1/%2 %3:%4:%5")
        .arg(t.mid(0, 2), t.mid(2, 2), t.mid(4, 2), t.mid(6, 2), t.mid(8, 2));
}

// Names the sender from the phone book, stores the message and asks for the PSTN dialog's received
// page. If it cannot be stored, the operator gets the text in a message box, since it would be
// lost otherwise.
void CSMSView::AddReceivedPSTNSMS(const QString& message, const QString& phone,
                                  const QString& time) {
    ContactInfo c;
    bool found = false;
    // Mobile, company and home numbers are tried in that order, and the first match ends the
    // search. Only when none matches is the number looked up as a station.
    for (int code : {lookup::kMobilePhone, lookup::kCompanyPhone, lookup::kHomePhone})
        if (!found && host_.LookupPhoneBook(code, phone, &c, 0))
            found = true;
    if (!found)
        found = host_.LookupPhoneBook(lookup::kStation, phone, &c, 1);
    const QString name =
        found ? JoinContactName(c.firstName, c.lastName, host_.Settings().nameOrder) : QString();
    const QString from = name.isEmpty() ? phone : QStringLiteral("%1 (%2)").arg(name, phone);
    CPSTNSMSStore* store = host_.PstnStore();
    // The lambda holds copies of the strings, because the box opens after this method and its
    // arguments are gone.
    if (!store) {
        // Nothing is kept without the database: the operator reads it here at least.
        Later([from, message] {
            ShowMsgBox(TranslateKey("#:error_msg_pstn_store_unavailable") + "\n\n" + from + ":\n" +
                           message,
                       TranslateKey("#:title_error"), kMsgBoxOk);
        });
        return;
    }
    const PSTNSMSRecord record{name, phone, StoredTime(time, QTime::currentTime().second()),
                               message};
    // This record set serves only this one insertion and is released whatever the result. A
    // failure to create it counts as a failed insertion.
    CPSTNSMSRecordSet* set = store->CreateRecordset();
    const CPSTNSMSStore::AddResult result =
        set ? store->AddRecord(set, record) : CPSTNSMSStore::kFailed;
    if (set)
        store->ReleaseRecordset(set);
    if (result != CPSTNSMSStore::kAdded) {
        const QString key = result == CPSTNSMSStore::kTooLong
                                ? QStringLiteral("#:error_msg_pstn_sms_too_long")
                                : QStringLiteral("#:error_msg_pstn_sms_not_stored");
        Later([key, from, message] {
            ShowMsgBox(TranslateKey(key) + "\n\n" + from + ":\n" + message,
                       TranslateKey("#:title_error"), kMsgBoxOk);
        });
        return;
    }
    // Posted after the record is in the store, so the reload in OpenPstn finds the new message.
    msg::postMessage(this, msg::WM_SMS_PSTN_DLG, 1, 0);
}

// ---- sending from the message box ----

void CSMSView::Warn(const QString& key) {
    ShowMsgBoxKeys(key, svd::kTitleWarning, kMsgBoxOk);
}

// Selects the whole text, so the next key typed replaces it.
void CSMSView::FocusMessageBox() {
    edit_->setFocus();
    edit_->selectAll();
}

// Checks logon, text, length, dialled target and station state in that order, and stops at the
// first that fails with the focus on the field to correct. Only after the operator's confirmation
// does the request go out.
void CSMSView::SendToKeyset() {
    IRequestContext& context = host_.RequestContext();
    const QString console = context.OwnNumber();
    const uint8_t model = host_.ModelLetter();
    const smsrules::KeysetLimit limit =
        smsrules::KeysetTextLimit(model, host_.SystemSettingItem(5), console);
    if (!host_.IsLoggedOn()) {
        Warn("#:warning_not_logon");
        return;
    }
    const QString text = edit_->toPlainText();
    if (text.isEmpty()) {
        Warn("#:warning_input_sms_message");
        FocusMessageBox();
        return;
    }
    // The limit that is enforced and the one shown to the operator are separate values, and both
    // depend on the model, a system setting and the console's number.
    if (text.size() > limit.enforced) {
        ShowMsgBox(QStringLiteral("%1 (%2)")
                       .arg(TranslateKey("#:warning_input_smsmsg_up_to"))
                       .arg(limit.shown),
                   TranslateKey(svd::kTitleWarning), kMsgBoxOk);
        FocusMessageBox();
        return;
    }
    const std::optional<ISmsWindowsHost::DialLookup> dial = host_.LookUpDialText();
    if (!dial || dial->dialText.isEmpty()) {
        Warn("#:warning_input_stnno");
        host_.FocusDialEdit();
        return;
    }
    // Gives a port only for a station of this PBX; a network station counts as not found.
    auto localPort = [&](const QString& number) {
        const uint16_t port = number.isEmpty() ? svd::kNoPort : host_.PortByNumber(number);
        return port != svd::kNoPort && !host_.IsNetworkStation(port) ? port : svd::kNoPort;
    };
    QString target = dial->dialText;
    uint16_t port = localPort(target);
    // The dial text is first taken as a station number itself. If that gives no port, the station
    // of the contact found for it is tried, and target then names that station in the later
    // messages.
    if (port == svd::kNoPort) {
        target = dial->contact.station;
        port = localPort(target);
    }
    if (port == svd::kNoPort) {
        Warn("#:warning_not_match_item");
        host_.FocusDialEdit();
        return;
    }
    if (host_.StationStatus(port) == svd::kInvalidStatus) {
        ShowMsgBox(QStringLiteral("[%1]").arg(target) + TranslateKey("#:warning_exist_invalid_stn"),
                   TranslateKey(svd::kTitleWarning), kMsgBoxOk);
        host_.FocusDialEdit();
        return;
    }
    if (ShowMsgBox(TranslateKey("#:inform_send_smsmsg") + QStringLiteral(" [%1]").arg(target),
                   TranslateKey("#:title_inform")) != IDOK)
        return;
    const uint16_t ports[] = {port};
    CMsgPacket(context).ReqSmsToKeyset(console, 2, 1, ports,
                                       smsrules::KeysetTextToSend(model, console, text));
}

// Has no logon check, unlike SendToKeyset, because the text goes through the relay and not over
// the PBX link. An empty text or one above kMobileTextLimit is refused before the target is looked
// up.
void CSMSView::SendToMobile() {
    const QString text = edit_->toPlainText();
    if (text.isEmpty()) {
        Warn("#:warning_input_sms_message");
        FocusMessageBox();
        return;
    }
    if (text.size() > smsrules::kMobileTextLimit) {
        ShowMsgBox(QStringLiteral("%1 (%2)")
                       .arg(TranslateKey("#:warning_input_smsmsg_up_to"))
                       .arg(smsrules::kMobileTextLimit),
                   TranslateKey(svd::kTitleWarning), kMsgBoxOk);
        FocusMessageBox();
        return;
    }
    const std::optional<ISmsWindowsHost::DialLookup> dial = host_.LookUpDialText();
    if (!dial || dial->dialText.isEmpty()) {
        Warn("#:warning_input_mobileno");
        host_.FocusDialEdit();
        return;
    }
    // The contact's mobile number takes precedence. The dial text itself is used only when the
    // contact has none and the text has the form of a mobile number.
    QString number = dial->contact.mobilePhone;
    if (number.isEmpty() && smsrules::IsMobileDialText(dial->dialText))
        number = dial->dialText;
    if (number.isEmpty()) {
        Warn("#:warning_not_match_item");
        host_.FocusDialEdit();
        return;
    }
    if (ShowMsgBox(TranslateKey("#:inform_send_mobile_smsmsg") +
                       QStringLiteral(" [%1]").arg(number),
                   TranslateKey("#:title_inform")) != IDOK)
        return;
    // Only a failure to start is reported here; other results of Send are not looked at.
    if (mobileroad::Send(host_.MobileRelay(), host_.RelaySettings(), mobileroad::kWindow, {number},
                         text, QString()) == mobileroad::kStartFailed)
        ShowMsgBoxKeys("#:error_msg_proxysms_initdll_fail", "#:title_error", kMsgBoxOk);
}

void CSMSView::ShowMenu() {
    // Sending to a keyset needs the PBX link, so it is greyed out while logged off; sending to a
    // mobile is offered at all times.
    menu_->EnableMenuItem(kKeysetCommand, host_.IsLoggedOn());
    menu_->EnableMenuItem(kMobileCommand, true);
    VemoMenu* popup = menu_->GetSubMenu(0);
    if (!popup)
        return;
    const QPoint at = QCursor::pos();
    // A tracker_, when set, takes the place of the real pop-up menu and supplies the chosen
    // command.
    const uint32_t command = tracker_ ? tracker_(*popup, at) : popup->TrackPopupMenu(at);
    // The command comes back through onMessage after this method has returned. One that is neither
    // of the two send commands does nothing there.
    msg::postMessage(this, msg::WM_COMMAND, command, 0);
}

// ---- the dialogs ----

void CSMSView::OpenKeyset(int page) {
    // The dialog is made on the first request and used again until its close message arrives. A
    // page other than 0 or 1 brings it to the front on the page it already shows.
    if (!keysetDlg_)
        keysetDlg_ = std::make_unique<CKeysetSMSDlg>(host_, *this, this);
    keysetDlg_->show();
    if (page == 0) {
        keysetDlg_->ShowSendPage();
    } else if (page == 1) {
        keysetDlg_->ShowReceivedPage();
        keysetDlg_->ShowLastMessage();
    }
    keysetDlg_->raise();
    dialogskin::CentreOver(*keysetDlg_, *this);
}

// The result belongs to this view and is valid only until the keyset dialog is closed. Any text
// already in that dialog is handed the new one through SetMessageText.
CKeysetSMSDlg* CSMSView::OpenKeysetWithText(const QString& text) {
    OpenKeyset(0);
    keysetDlg_->SetMessageText(text);
    keysetDlg_->SearchBox()->setFocus();
    keysetDlg_->SearchBox()->selectAll();
    return keysetDlg_.get();
}

void CSMSView::OpenMobile(int page) {
    if (!mobileDlg_) {
        mobileDlg_ = std::make_unique<CSMSSendDlg>(host_, registry_, *this, this);
        // Lets the mobile dialog pass its text to the keyset dialog and get that dialog back as a
        // recipient list, without knowing how it is made.
        mobileDlg_->SetKeysetOpener(
            [this](const QString& text) -> ISmsRecipients* { return OpenKeysetWithText(text); });
    }
    mobileDlg_->show();
    if (page == 0) {
        mobileDlg_->ShowSendPage();
    } else if (page == 1) {
        mobileDlg_->ShowReceivedPage();
        mobileDlg_->ShowLastMessage();
    }
    mobileDlg_->raise();
    dialogskin::CentreOver(*mobileDlg_, *this);
}

void CSMSView::OpenPstn(int page) {
    if (!pstnDlg_)
        pstnDlg_ = std::make_unique<CSMSToPSTNDlg>(host_, registry_, *this, this);
    pstnDlg_->show();
    if (page == 0) {
        pstnDlg_->ShowSendPage();
    } else if (page == 1) {
        // A dialog that was already open filled its list before the newest message was stored, so
        // the list is read again before the page appears.
        pstnDlg_->ReloadReceived();
        pstnDlg_->ShowReceivedPage();
    }
    pstnDlg_->raise();
    // Comes last because choosing a page changes the dialog's size, and centring has to use the
    // final one.
    dialogskin::CentreOver(*pstnDlg_, *this);
}

// Has the given source put its selected entries into an open dialog. It opens none itself: with
// the dialog closed, or no such source, nothing happens.
void CSMSView::Fill(int source, bool keyset) {
    ISmsRecipientSource* from = host_.RecipientSource(source);
    if (!from)
        return;
    if (keyset && keysetDlg_)
        from->SendSelectionToKeysetSms(*keysetDlg_);
    else if (!keyset && mobileDlg_)
        from->SendSelectionToMobileSms(*mobileDlg_);
}

intptr_t CSMSView::onMessage(const msg::Message& m) {
    const int w = int(m.wParam);
    switch (m.id) {
    case msg::WM_VIEW_REQUEST:
        if (m.lParam == 0)
            ShowMenu();
        else if (m.lParam == 1)
            edit_->clear();
        return 1;
    case msg::WM_COMMAND:
        if (m.wParam == kKeysetCommand)
            SendToKeyset();
        else if (m.wParam == kMobileCommand)
            SendToMobile();
        return 1;
    case msg::WM_SMS_KEYSET_DLG:
        OpenKeyset(w);
        return 1;
    case msg::WM_SMS_KEYSET_DLG_CLOSE:
        // The PSTN dialog, for one, posts its close request from its own reject, so by now that
        // call has returned and deleting is possible. If the dialog is already gone, the reset has
        // no effect.
        keysetDlg_.reset();
        return 1;
    case msg::WM_SMS_KEYSET_FILL:
        Fill(w, true);
        return 1;
    case msg::WM_SMS_MOBILE_DLG:
        OpenMobile(w);
        return 1;
    case msg::WM_SMS_MOBILE_DLG_CLOSE:
        mobileDlg_.reset();
        return 1;
    case msg::WM_SMS_MOBILE_FILL:
        Fill(w, false);
        return 1;
    case msg::WM_SMS_PSTN_DLG:
        OpenPstn(w);
        return 1;
    case msg::WM_SMS_PSTN_DLG_CLOSE:
        pstnDlg_.reset();
        return 1;
    case msg::WM_PSTN_SMS_RESULT:
        // Passed on unchanged to the dialog whose series waits for it. If the dialog has been
        // closed in the meantime, the answer is dropped.
        if (pstnDlg_)
            msg::postMessage(pstnDlg_.get(), m.id, m.wParam, m.lParam);
        return 1;
    case msg::WM_LOGON:
    case msg::WM_LOGOFF:
        // Both logging on and logging off empty the tree, so calls listed before the change cannot
        // be answered after it.
        ResetTree();
        return 1;
    case msg::WM_SETTINGS_CHANGED:
        // Only the root text is replaced, which keeps the groups and their open state. It also
        // keeps AnswerItem able to recognise the root in the new language.
        if (QTreeWidgetItem* root = tree_->topLevelItem(0))
            root->setText(0, svd::rootText());
        sendButton_->setText(TranslateKey("#:sms_btn_send"));
        clearButton_->setText(TranslateKey("#:sms_btn_cancel"));
        if (keysetDlg_)
            keysetDlg_->RetranslateTexts();
        if (mobileDlg_)
            mobileDlg_->RetranslateTexts();
        return 1;
    default:
        return 0;
    }
}
