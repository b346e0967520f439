/*
 * Shows a dialog with two pages: one composes a message and sends it to key-set stations, the
 * other pages through the received ones. Recipients arrive from the tree, the search box or a
 * caller and are kept in recipients_, from which the visible list is rebuilt after each change.
 * Send turns these rows into a plan of ports and reports the outcome. Received messages stay in
 * the SMS document, which is fetched anew from the host for each use and may be null. Closing is
 * only requested from the SMS window.
 */
#include "messaging/gui/keysetsmsdlg.h"

#include "common/langtable.h"
#include "common/msgbox.h"
#include "directory/phonebooklookup.h"
#include "messaging/gui/smscompose.h"
#include "messaging/gui/smswidgets.h"
#include "messaging/gui/smswindowshost.h"
#include "messaging/smsdoc.h"
#include "messaging/smsrules.h"
#include "msg/messages.h"
#include "msg/msg.h"
#include "pbxlink/requests/msgpacket.h"
#include "ui/skinbutton.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace keysetdlg_detail {

constexpr int kWidth = 406;
constexpr int kSendHeight = 470;
constexpr int kReceivedHeight = 300;
constexpr uint16_t kNoPort = 0xFFFF;
const QString kTitleWarning = QStringLiteral("#:title_warning");

// Numbers 201 and 305 give "[ 201, 305 ]" followed directly by the translated text.
QString bracketed(const QStringList& numbers, const QString& key) {
    return QStringLiteral("[ %1 ]").arg(numbers.join(QStringLiteral(", "))) + TranslateKey(key);
}

} // namespace keysetdlg_detail

namespace ksd = keysetdlg_detail;

// The order matters in three places: the widgets must exist before Layout touches them, the tree
// needs its groups before a search can expand them, and page_ must be reset before the first page
// is shown.
CKeysetSMSDlg::CKeysetSMSDlg(ISmsWindowsHost& host, msg::MessageTarget& smsWindow, QWidget* parent)
    : QDialog(parent), host_(host), smsWindow_(smsWindow) {
    using namespace smswidgets;
    setObjectName("KeysetSMSDlg");
    close_ = BuildDialogFrame(*this, 3, ksd::kWidth);
    connect(close_, &CSkinButton::clicked, this, &CKeysetSMSDlg::reject);

    sendRadio_ = Radio(this, "#:dlg_sms_send_win", {20, 36, 170, 20});
    receivedRadio_ = Radio(this, "#:dlg_sms_rec_win", {210, 36, 170, 20});
    // Connected to clicked, which setChecked does not emit, so Layout can set the radio buttons
    // without calling back into the page switch.
    connect(sendRadio_, &QRadioButton::clicked, this, &CKeysetSMSDlg::ShowSendPage);
    connect(receivedRadio_, &QRadioButton::clicked, this, &CKeysetSMSDlg::ShowReceivedPage);

    // The send page.
    sendPage_ = new CSmsComposePage(this, 370);
    Label(sendPage_, "#:dlg_sms_category", {8, 0, 170, 16});
    Label(sendPage_, "#:dlg_sms_select", {208, 0, 170, 16});
    tree_ = new CDepartmentTree(sendPage_);
    tree_->setObjectName("1113");
    tree_->setGeometry(8, 18, 170, 180);
    connect(tree_, &CDepartmentTree::itemChosen, this, &CKeysetSMSDlg::AddTreeItem);
    list_ = new QListWidget(sendPage_);
    list_->setObjectName("1114");
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setGeometry(208, 18, 170, 180);
    auto* add = new CSkinButton(sendPage_);
    add->setObjectName("1107");
    add->kind = 33;
    add->SetIcon(340);
    add->setGeometry(181, 96, 24, 24);
    // The button and a choice in the tree end in the same slot; with nothing selected, an empty
    // text leads to the warning there.
    connect(add, &CSkinButton::clicked, this, [this] { AddTreeItem(tree_->SelectedText()); });
    search_ = new QLineEdit(sendPage_);
    search_->setObjectName("1005");
    search_->setGeometry(8, 204, 170, 22);
    connect(search_, &QLineEdit::returnPressed, this, &CKeysetSMSDlg::Search);
    connect(TextButton(sendPage_, 1022, "#:dlg_sms_btn_del", {278, 204, 100, 22}),
            &CSkinButton::clicked, this, &CKeysetSMSDlg::RemoveSelectedRecipients);
    // The limit is read through `this` when it is asked for, because limit_ gets its value only
    // further down in this constructor.
    sendPage_->AddMessage({}, {}, "1115", {8, 234, 370, 100}, [this] { return limit_; });
    sendPage_->AddSendButton(1112, "#:dlg_sms_btn_send", {278, 342, 100, 22});
    sendPage_->SetRecipientList(list_);
    connect(sendPage_, &CSmsComposePage::sendClicked, this, &CKeysetSMSDlg::Send);
    connect(sendPage_, &CSmsComposePage::removeRecipients, this,
            &CKeysetSMSDlg::RemoveSelectedRecipients);

    // The received page.
    received_ = new CReceivedPage(this);
    received_->move(18, 66);
    // The pager works on the document through these callbacks, so a change in the number of
    // messages is seen at the next step. A count of -1 reports that there is no document.
    received_->ConnectPager(
        pager_,
        [this] {
            const CSMSDoc* doc = host_.SmsDoc();
            return doc ? doc->GetKeysetSMSCount() : -1;
        },
        [this](int shown) { host_.SmsDoc()->DeleteKeysetSMSAt(shown); }, [this] { ShowMessage(); },
        [this] { ShowLastMessage(); });

    auto* close = TextButton(this, 2, "#:dlg_close", {296, 0, 100, 22});
    // Layout finds this button by the name "close"; under another name findChild would return null
    // and the move there would crash. It is a different button from close_, which belongs to the
    // frame.
    close->setObjectName("close");
    connect(close, &CSkinButton::clicked, this, &CKeysetSMSDlg::reject);

    // What the PBX takes, by its model and the console number in use.
    IRequestContext& context = host_.RequestContext();
    const uint8_t model = host_.ModelLetter();
    const int family = host_.SystemFamily();
    limit_ =
        smsrules::KeysetDialogLimit(model, family, host_.SystemSettingItem(5), context.OwnNumber())
            .enforced;
    CSMSDoc* doc = host_.SmsDoc();
    // On these systems the local list is emptied before the PBX is asked for messages, so old
    // entries do not stay beside the ones it delivers. The request goes out even without a
    // document.
    if (family == 1 && model != 103 && model != 104) {
        if (doc)
            doc->ClearKeysetSMS();
        CMsgPacket(context).ReqGetSms(context.OwnNumber(), host_.MyId());
    }
    const QString company = host_.Settings().companyName.isEmpty() ? QStringLiteral("Company")
                                                                   : host_.Settings().companyName;
    const bool longId = context.SystemType() == 103 || context.SystemType() == 104;
    // The callback gives no value for an unknown or networked station, which keeps it out of the
    // tree. On systems 103 and 104 the linked number stands in for the station number.
    tree_->SetGroups(
        CDepartmentGroups::ForStations(host_.DirectoryRows(), host_.Settings().nameOrder,
                                       [&](const QString& station) -> std::optional<QString> {
                                           const uint16_t port = host_.PortByNumber(station);
                                           if (port == ksd::kNoPort || host_.IsNetworkStation(port))
                                               return std::nullopt;
                                           return longId ? host_.LinkNumber(station) : station;
                                       }),
        company);
    // A value that is neither page gets ShowSendPage past its early return, so Layout runs once
    // and sets the first size and visibility.
    page_ = -1;
    ShowSendPage();
    ShowLastMessage();
    // The dialog opens in its first field; Tab reads the lists with the button between them.
    search_->setFocus();
    QWidget::setTabOrder(tree_, add);
    QWidget::setTabOrder(add, list_);
}

CKeysetSMSDlg::~CKeysetSMSDlg() = default;

// Brings the whole dialog in line with page_, so the callers set page_ first. The size is fixed
// per page, and a new height moves the close button with it.
void CKeysetSMSDlg::Layout() {
    const bool send = page_ == 0;
    sendRadio_->setChecked(send);
    receivedRadio_->setChecked(!send);
    sendPage_->setVisible(send);
    received_->setVisible(!send);
    const int height = send ? ksd::kSendHeight : ksd::kReceivedHeight;
    // Keeps the button 32 pixels above the bottom edge: at 438 on the send page and at 268 on the
    // received page.
    findChild<CSkinButton*>("close")->move(296, height - 32);
    setFixedSize(ksd::kWidth, height);
    update();
}

void CKeysetSMSDlg::ShowSendPage() {
    if (page_ == 0)
        return;
    page_ = 0;
    Layout();
}

void CKeysetSMSDlg::ShowReceivedPage() {
    if (page_ == 1)
        return;
    page_ = 1;
    Layout();
}

void CKeysetSMSDlg::ShowLastMessage() {
    CSMSDoc* doc = host_.SmsDoc();
    // Moves to the newest message before drawing; without a document the pager is given an empty
    // count.
    pager_.Last(doc ? doc->GetKeysetSMSCount() : 0);
    ShowMessage();
}

void CKeysetSMSDlg::ShowMessage() {
    CSMSDoc* doc = host_.SmsDoc();
    const int count = doc ? doc->GetKeysetSMSCount() : 0;
    CKeysetSMSItem item;
    // No document, an empty list or a position the document refuses all end in a blank page, so an
    // old message does not stay visible after the last one is deleted.
    if (!doc || !doc->GetKeysetSMSAt(pager_.Shown(count), item)) {
        received_->Show({}, {}, {});
        return;
    }
    // The day comes before the month, and only hour and minute are padded: 5 March, 9:07 reads "(
    // 5/3 09:07 )" after the label.
    const QString header = QStringLiteral("%1  ( %2/%3 %4:%5 )")
                               .arg(item.label)
                               .arg(item.time.date().day())
                               .arg(item.time.date().month())
                               .arg(item.time.time().hour(), 2, 10, QChar('0'))
                               .arg(item.time.time().minute(), 2, 10, QChar('0'));
    received_->Show(pager_.Label(count), header, item.text);
}

void CKeysetSMSDlg::RetranslateTexts() {
    smswidgets::Retranslate(this);
}

void CKeysetSMSDlg::Warn(const QString& key) {
    ShowMsgBoxKeys(key, ksd::kTitleWarning, kMsgBoxOk);
}

void CKeysetSMSDlg::ShowRecipients() {
    list_->clear();
    QStringList rows = recipients_.Rows();
    // Only this copy is sorted, so a row of the visible list need not have the same index in
    // recipients_. RemoveSelectedRecipients looks rows up by their text for that reason.
    rows.sort();
    list_->addItems(rows);
}

void CKeysetSMSDlg::AddTreeItem(const QString& text) {
    if (text.isEmpty()) {
        Warn("#:warning_not_exist_select_matchitem");
        return;
    }
    // One text can stand for a single entry, a department or the whole tree; Expand resolves it,
    // and entries already listed are skipped.
    for (const QString& entry : tree_->Groups().Expand(text, tree_->RootText()))
        recipients_.AddIfAbsent(entry);
    ShowRecipients();
}

void CKeysetSMSDlg::AddRecipient(const QString& station) {
    for (const QString& row : recipients_.Rows())
        if (row.section(QStringLiteral(" /"), 0, 0) == station)
            return;
    ContactInfo contact;
    QString name;
    // A station the phone book does not know is still added, with an empty name.
    if (host_.LookupPhoneBook(lookup::kStation, station, &contact, 1))
        name = JoinContactName(contact.firstName, contact.lastName, host_.Settings().nameOrder);
    recipients_.AddStation(station, name);
    ShowRecipients();
}

void CKeysetSMSDlg::SetRecipient(const QString& station, const QString& text) {
    // Replaces the recipients instead of adding to them; the list is redrawn by AddRecipient, and
    // a text already typed is overwritten.
    recipients_.Clear();
    AddRecipient(station);
    SetMessageText(text);
}

void CKeysetSMSDlg::SetMessageText(const QString& text) {
    sendPage_->SetMessage(text);
}

QString CKeysetSMSDlg::MessageText() const {
    return sendPage_->Message();
}

// Tries the meanings of the text from the most specific to the loosest and stops at the first that
// fits: the tree's root, a phone book station, a name, a department, and last a bare station
// number of this PBX.
void CKeysetSMSDlg::Search() {
    const QString text = search_->text().trimmed();
    if (text.isEmpty()) {
        search_->setFocus();
        search_->selectAll();
        return;
    }
    const int order = host_.Settings().nameOrder;
    if (text.compare(tree_->RootText(), Qt::CaseInsensitive) == 0) {
        AddTreeItem(text);
        return;
    }
    ContactInfo c;
    if (host_.LookupPhoneBook(lookup::kStation, text, &c, 1)) {
        AddRecipient(text);
        return;
    }
    // The first kind of name that matches ends the search, even when the contact has no station
    // and only a warning follows.
    for (int code : {lookup::kFirstName, lookup::kLastName, lookup::kName}) {
        if (host_.LookupPhoneBook(code, text, &c, 0)) {
            if (c.station.isEmpty())
                Warn("#:warning_not_exist_nameor_stn");
            else
                AddTreeItem(c.station + " /" + JoinContactName(c.firstName, c.lastName, order));
            return;
        }
    }
    if (host_.LookupPhoneBook(lookup::kDepartment, text, &c, 0)) {
        if (c.department.isEmpty())
            Warn("#:warning_dep_exist_no_stn");
        else
            AddTreeItem(text);
        return;
    }
    // Covers stations that the PBX knows but the phone book lacks; networked stations are turned
    // away as in the tree.
    const uint16_t port = host_.PortByNumber(text);
    if (port == ksd::kNoPort || host_.IsNetworkStation(port)) {
        Warn("#:warning_not_match_item");
        return;
    }
    AddRecipient(text);
}

void CKeysetSMSDlg::RemoveSelectedRecipients() {
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    if (selected.isEmpty())
        return;
    if (ShowMsgBoxKeys("#:confirm_msg_delete_item", "#:title_confirm") != IDOK)
        return;
    std::vector<int> rows;
    // All indexes are collected before anything is removed, since they refer to the unchanged
    // list; removing one by one would shift those that follow.
    for (QListWidgetItem* item : selected)
        rows.push_back(int(recipients_.Rows().indexOf(item->text())));
    recipients_.RemoveAt(rows);
    ShowRecipients();
}

// Runs its checks from the cheapest on: recipients, text, then the ports. Neither the recipients
// nor the message is cleared afterwards, so the operator can send again.
void CKeysetSMSDlg::Send() {
    if (recipients_.Rows().isEmpty()) {
        Warn("#:warning_select_member");
        return;
    }
    const QString message = MessageText();
    if (message.isEmpty()) {
        Warn("#:warning_input_sms_message");
        sendPage_->MessageEdit()->setFocus();
        return;
    }
    IRequestContext& context = host_.RequestContext();
    // The plan sorts the recipients into valid and invalid numbers and gathers the ports, asking
    // the host for port and status through the two callbacks.
    const KeysetSendPlan plan = PlanKeysetSend(
        recipients_.Rows(), context.SystemType(),
        [&](const QString& n) { return host_.PortByNumber(n); },
        [&](uint16_t port) { return host_.StationStatus(port); });
    // Invalid numbers are reported but do not stop the send; the remaining stations still get the
    // message.
    if (!plan.invalid.isEmpty())
        ShowMsgBox(ksd::bracketed(plan.invalid, "#:warning_exist_invalid_stn"),
                   TranslateKey(ksd::kTitleWarning), kMsgBoxOk);
    if (int(plan.ports.size()) > smsrules::kMaxKeysetPorts) {
        Warn("#:warning_max_range");
        return;
    }
    // Nothing is left to send to, for example when every recipient was named as invalid in the box
    // above.
    if (plan.ports.empty())
        return;
    const QString text =
        smsrules::KeysetDialogText(host_.SystemFamily(), context.OwnNumber(), message);
    // The PBX does not answer a key-set message: what can be told is whether it went out.
    const bool sent = CMsgPacket(context).ReqSmsToKeyset(
        context.OwnNumber(), 2, uint16_t(plan.ports.size()), plan.ports, text);
    if (sent)
        ShowMsgBox(ksd::bracketed(plan.valid, "#:error_msg_keyset_sms_send_success"),
                   TranslateKey("#:title_inform"), kMsgBoxOk);
    else
        ShowMsgBox(ksd::bracketed(plan.valid, "#:error_msg_keyset_sms_send_fail"),
                   TranslateKey("#:title_error"), kMsgBoxOk);
}

void CKeysetSMSDlg::AskClose() {
    msg::postMessage(&smsWindow_, msg::WM_SMS_KEYSET_DLG_CLOSE);
}

// QDialog::reject is not called, so the close buttons and Escape leave the dialog open until the
// SMS window acts on the posted message.
void CKeysetSMSDlg::reject() {
    AskClose();
}

void CKeysetSMSDlg::keyPressEvent(QKeyEvent* e) {
    // Enter belongs to the search box and the message; it never closes the dialog.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return;
    // Escape still reaches QDialog here, which calls reject and so ends in AskClose.
    QDialog::keyPressEvent(e);
}
