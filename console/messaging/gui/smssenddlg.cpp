/*
 * Builds and runs the mobile SMS dialog. Recipients reach recipients_ from the department tree,
 * the search box or an outside caller, and the visible list is redrawn from it after each change,
 * so a list row and a recipient row share one index. Send turns those rows into numbers and hands
 * them with the text to the relay. The received page shows one message at a time, with pager_
 * holding the position and the SMS document the messages. Closing is only a request posted to the
 * SMS window, which owns the dialog's lifetime.
 */
#include "messaging/gui/smssenddlg.h"

#include "common/langtable.h"
#include "common/msgbox.h"
#include "common/wndregistry.h"
#include "directory/phonebooklookup.h"
#include "messaging/gui/smscompose.h"
#include "messaging/gui/smswidgets.h"
#include "messaging/gui/smswindowshost.h"
#include "messaging/mobileroad.h"
#include "messaging/smsdoc.h"
#include "messaging/smsrules.h"
#include "msg/messages.h"
#include "msg/msg.h"
#include "ui/skinbutton.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTreeWidget>

#include <algorithm>

namespace senddlg_detail {

constexpr int kWidth = 406;
// Height of the whole dialog on the received page. The send page has no fixed height of its own:
// Layout works it out from the Send button.
constexpr int kReceivedHeight = 300;
// Close stands this far below the send page's last button, and the dialog ends as far below.
constexpr int kCloseGap = 10;
constexpr int kCloseHeight = 22;
const QString kTitleWarning = QStringLiteral("#:title_warning");
// Characters a typed recipient may consist of: digits, hash and the usual separators. There is no
// letter among them, so a misspelt name is not taken for a number.
const QString kNumberChars = QStringLiteral("1234567890#-+() ");

} // namespace senddlg_detail

namespace snd = senddlg_detail;

CSMSSendDlg::CSMSSendDlg(ISmsWindowsHost& host, CWndRegistry& registry,
                         msg::MessageTarget& smsWindow, QWidget* parent)
    : QDialog(parent), host_(host), registry_(registry), smsWindow_(smsWindow) {
    using namespace smswidgets;
    setObjectName("SMSSendDlg");
    registry_.SetPopup(wnd::kPopupSMSSend, this);
    connect(BuildDialogFrame(*this, 19, snd::kWidth), &CSkinButton::clicked, this,
            &CSMSSendDlg::reject);
    sendRadio_ = Radio(this, "#:dlg_sms_send_win", {20, 36, 170, 20});
    receivedRadio_ = Radio(this, "#:dlg_sms_rec_win", {210, 36, 170, 20});
    connect(sendRadio_, &QRadioButton::clicked, this, &CSMSSendDlg::ShowSendPage);
    connect(receivedRadio_, &QRadioButton::clicked, this, &CSMSSendDlg::ShowReceivedPage);

    sendPage_ = new CSmsComposePage(this, 400);
    Label(sendPage_, "#:dlg_smstm_category", {8, 0, 150, 16});
    Label(sendPage_, "#:dlg_smstm_select", {178, 0, 200, 16});
    tree_ = new CDepartmentTree(sendPage_);
    tree_->setObjectName("1113");
    tree_->setGeometry(8, 18, 160, 180);
    connect(tree_, &CDepartmentTree::itemChosen, this, &CSMSSendDlg::AddTreeItem);
    list_ = new QTreeWidget(sendPage_);
    list_->setObjectName("1114");
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setColumnWidth(0, 96);
    list_->setGeometry(178, 18, 200, 180);
    list_->header()->setSectionsClickable(true);
    // Clicking the sorted column again turns the order round, and another column starts ascending:
    // name, name, number gives ascending, descending, ascending. The direction has to be settled
    // before sortColumn_ is overwritten. The recipients themselves are sorted, not just the list,
    // because removal goes by row index. Both comparisons are strict, so equal rows keep their
    // order.
    connect(list_->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        ascending_ = column == sortColumn_ ? !ascending_ : true;
        sortColumn_ = column;
        std::vector<CMobileRecipients::Row> rows = recipients_.Rows();
        std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
            const QString& x = column == 0 ? a.first : a.second;
            const QString& y = column == 0 ? b.first : b.second;
            return ascending_ ? QString::localeAwareCompare(x, y) < 0
                              : QString::localeAwareCompare(x, y) > 0;
        });
        recipients_.SetRows(std::move(rows));
        ShowRecipients();
    });
    search_ = new QLineEdit(sendPage_);
    search_->setObjectName("1005");
    search_->setGeometry(8, 204, 160, 22);
    connect(search_, &QLineEdit::returnPressed, this, &CSMSSendDlg::Search);
    connect(TextButton(sendPage_, 1107, "#:dlg_smstm_btn_Insert", {178, 204, 100, 22}),
            &CSkinButton::clicked, this, [this] {
                // The button has the focus by now: what had it before decides.
                if (lastFocus_ == LastFocus::Search)
                    Search();
                else
                    AddTreeItem(tree_->SelectedText());
            });
    // The filter on these two records which lost the focus last. Insert depends on it, since
    // clicking the button has already moved the focus away.
    tree_->installEventFilter(this);
    search_->installEventFilter(this);
    sendPage_->AddMessage("#:dlg_smstm_message", {8, 232, 300, 16}, "1115", {8, 250, 370, 90},
                          [] { return smsrules::kMobileTextLimit; });
    returnLabel_ = Label(sendPage_, "#:dlg_smstm_return_num", {8, 350, 160, 18});
    returnNumber_ = new QLineEdit(sendPage_);
    returnNumber_->setObjectName("1315");
    returnNumber_->setGeometry(178, 348, 200, 22);
    // Read once, when the dialog is made: the return number row is there only for send type 0.
    // Without it the Send button moves up from 378 to 348 into the free space.
    showReturn_ = host_.RelaySettings().inForce.sendType == 0;
    returnLabel_->setVisible(showReturn_);
    returnNumber_->setVisible(showReturn_);
    sendPage_->AddSendButton(1112, "#:dlg_smstm_btn_send", {278, showReturn_ ? 378 : 348, 100, 22});
    sendPage_->SetRecipientList(list_);
    connect(sendPage_, &CSmsComposePage::sendClicked, this, &CSMSSendDlg::Send);
    connect(sendPage_, &CSmsComposePage::removeRecipients, this,
            &CSMSSendDlg::RemoveSelectedRecipients);

    received_ = new CReceivedPage(this);
    received_->move(18, 66);
    // The pager gets its count through a callback, so it follows the document as messages come and
    // go. Minus one stands for no document at all, as distinct from an empty one.
    received_->ConnectPager(
        pager_,
        [this] {
            const CSMSDoc* doc = host_.SmsDoc();
            return doc ? doc->GetMobileSMSCount() : -1;
        },
        [this](int shown) { host_.SmsDoc()->RemoveMobileSMSAt(shown); }, [this] { ShowMessage(); },
        [this] { ShowLastMessage(); });
    auto* toKeyset = toKeyset_ = new CSkinButton(received_);
    toKeyset->setObjectName("1314");
    toKeyset->kind = 35;
    toKeyset->SetIcon(358);
    toKeyset->setGeometry(0, 160, 24, 24);
    connect(toKeyset, &CSkinButton::clicked, this, &CSMSSendDlg::PassOnToKeyset);
    auto* toMobile = toMobile_ = new CSkinButton(received_);
    toMobile->setObjectName("1004");
    toMobile->kind = 35;
    toMobile->SetIcon(359);
    toMobile->setGeometry(30, 160, 24, 24);
    connect(toMobile, &CSkinButton::clicked, this, &CSMSSendDlg::PassOnToMobile);
    // Tab reads the received page's last row left to right: the two hand-on buttons, Delete.
    QWidget::setTabOrder(received_->findChild<QWidget*>(QStringLiteral("1006")), toKeyset);
    QWidget::setTabOrder(toKeyset, toMobile);
    QWidget::setTabOrder(toMobile, received_->findChild<QWidget*>(QStringLiteral("1247")));

    closeButton_ = TextButton(this, 2, "#:dlg_close", {296, 0, 100, 22});
    connect(closeButton_, &CSkinButton::clicked, this, &CSMSSendDlg::reject);

    const QString company = host_.Settings().companyName.isEmpty() ? QStringLiteral("Company")
                                                                   : host_.Settings().companyName;
    // The root's text is the company name or, when none is set, a fixed word. Search compares
    // against this same text to recognise a request for everyone.
    tree_->SetGroups(
        CDepartmentGroups::ForMobiles(host_.DirectoryRows(), host_.Settings().nameOrder), company);
    // These calls need every widget above to exist. page_ starts at -1, so ShowSendPage gets past
    // its guard and does the first layout.
    RetranslateTexts();
    ShowSendPage();
    ShowLastMessage();
    // The dialog opens in its first field.
    search_->setFocus();
}

CSMSSendDlg::~CSMSSendDlg() {
    // The pop-up slot is cleared only while it still names this dialog, so a successor already
    // registered there keeps its entry.
    if (registry_.GetPopup(wnd::kPopupSMSSend) == this)
        registry_.SetPopup(wnd::kPopupSMSSend, nullptr);
}

// Sizes the dialog to the page on show. With the return number the Send button ends at 400, so
// Close stands at 62 + 400 + 10 = 472 and the dialog is 504 high; without it the figures are 442
// and 474. On the received page Close stands at 300 - 22 - 10 = 268.
void CSMSSendDlg::Layout() {
    const bool send = page_ == 0;
    sendRadio_->setChecked(send);
    receivedRadio_->setChecked(!send);
    sendPage_->setVisible(send);
    received_->setVisible(!send);
    // The send page ends at its Send button (lower with the return number); Close goes below.
    const int pageEnd = sendPage_->SendButton()->geometry().bottom() + 1;
    sendPage_->resize(sendPage_->width(), pageEnd);
    const int closeTop = send ? sendPage_->y() + pageEnd + snd::kCloseGap
                              : snd::kReceivedHeight - snd::kCloseHeight - snd::kCloseGap;
    const int height = closeTop + snd::kCloseHeight + snd::kCloseGap;
    closeButton_->move(296, closeTop);
    setFixedSize(snd::kWidth, height);
    update();
}

// Does nothing when the page is already up, so what the user has entered and the focus stay as
// they are.
void CSMSSendDlg::ShowSendPage() {
    if (page_ != 0) {
        page_ = 0;
        Layout();
    }
}

void CSMSSendDlg::ShowReceivedPage() {
    if (page_ != 1) {
        page_ = 1;
        Layout();
    }
}

// Moves the pager to the newest position before drawing. A missing document counts as zero
// messages here.
void CSMSSendDlg::ShowLastMessage() {
    CSMSDoc* doc = host_.SmsDoc();
    pager_.Last(doc ? doc->GetMobileSMSCount() : 0);
    ShowMessage();
}

void CSMSSendDlg::ShowMessage() {
    CSMSDoc* doc = host_.SmsDoc();
    const int count = doc ? doc->GetMobileSMSCount() : 0;
    CMobileSMSItem item;
    // With no document, or no message at the pager's position, the page is blanked so that a
    // deleted message does not stay on show.
    if (!doc || !doc->GetMobileSMSAt(pager_.Shown(count), item)) {
        received_->Show({}, {}, {});
        return;
    }
    // Hour and minute are padded to two digits: five past nine reads ( 09:05 ) after the label.
    const QString header = QStringLiteral("%1  ( %2:%3 )")
                               .arg(item.label)
                               .arg(item.time.time().hour(), 2, 10, QChar('0'))
                               .arg(item.time.time().minute(), 2, 10, QChar('0'));
    received_->Show(pager_.Label(count), header, item.text);
}

// The list headings and the tool tips are set by hand here, and the remaining texts are left to
// the shared helper.
void CSMSSendDlg::RetranslateTexts() {
    list_->setHeaderLabels({TranslateKey("#:dlg_smstm_name"), TranslateKey("#:dlg_smstm_mobile")});
    toKeyset_->setToolTip(TranslateKey("#:dlg_alarm_send_keyset"));
    toMobile_->setToolTip(TranslateKey("#:dlg_alarm_send_mobile"));
    smswidgets::Retranslate(this);
}

void CSMSSendDlg::Warn(const QString& key) {
    ShowMsgBoxKeys(key, snd::kTitleWarning, kMsgBoxOk);
}

QString CSMSSendDlg::NameOf(const ContactInfo& c) const {
    return JoinContactName(c.firstName, c.lastName, host_.Settings().nameOrder);
}

// Rebuilds the list in the order of recipients_, which drops any selection.
// RemoveSelectedRecipients relies on the two orders being the same.
void CSMSSendDlg::ShowRecipients() {
    list_->clear();
    for (const auto& [name, number] : recipients_.Rows())
        list_->addTopLevelItem(new QTreeWidgetItem(QStringList{name, number}));
}

void CSMSSendDlg::AddTreeItem(const QString& text) {
    if (text.isEmpty()) {
        Warn("#:warning_not_exist_select_matchitem");
        return;
    }
    // A chosen text may stand for many entries, as the root or a department does. Each is added on
    // its own and the list is redrawn once at the end.
    for (const QString& entry : tree_->Groups().Expand(text, tree_->RootText()))
        recipients_.AddTreeText(entry);
    ShowRecipients();
}

// The phone book supplies the name for the number. An unknown number is still added, with an empty
// name.
void CSMSSendDlg::AddRecipient(const QString& number) {
    ContactInfo c;
    const QString name =
        host_.LookupPhoneBook(lookup::kMobilePhone, number, &c, 0) ? NameOf(c) : QString();
    recipients_.AddNumber(number, name);
    ShowRecipients();
}

// Replaces all recipients and the message text, unlike AddRecipient, which adds to what is there.
void CSMSSendDlg::SetRecipient(const QString& number, const QString& text) {
    recipients_.Clear();
    AddRecipient(number);
    SetMessageText(text);
}

void CSMSSendDlg::SetMessageText(const QString& text) {
    sendPage_->SetMessage(text);
}

QString CSMSSendDlg::MessageText() const {
    return sendPage_->Message();
}

// Tries the meanings of the text in a fixed order and stops at the first that fits: the root, a
// mobile number, a first name, last name or full name, a department, and last a bare number. The
// order matters where a text could be several of these; a name that is also a department's is
// taken as the name.
void CSMSSendDlg::Search() {
    const QString text = search_->text().trimmed();
    if (text.isEmpty()) {
        search_->setFocus();
        search_->selectAll();
        return;
    }
    if (text.compare(tree_->RootText(), Qt::CaseInsensitive) == 0) {
        AddTreeItem(text);
        return;
    }
    ContactInfo c;
    if (host_.LookupPhoneBook(lookup::kMobilePhone, text, &c, 0) && !c.mobilePhone.isEmpty()) {
        AddRecipient(c.mobilePhone);
        return;
    }
    for (int code : {lookup::kFirstName, lookup::kLastName, lookup::kName}) {
        if (host_.LookupPhoneBook(code, text, &c, 0)) {
            // A person found without a mobile number ends the search with a warning; the later
            // lookups are not tried.
            if (c.mobilePhone.isEmpty())
                Warn("#:warning_not_exist_nameor_mobile");
            else
                AddTreeItem(NameOf(c) + " /" + c.mobilePhone);
            return;
        }
    }
    if (host_.LookupPhoneBook(lookup::kDepartment, text, &c, 0)) {
        if (c.mobilePhone.isEmpty())
            Warn("#:warning_dep_exist_no_mobile");
        else
            AddTreeItem(text);
        return;
    }
    // A number nobody has is added as typed; a text that is no number is never added.
    if (smsrules::ConsistsOf(text, snd::kNumberChars))
        AddRecipient(text);
    else
        Warn("#:warning_not_match_item");
}

// Needs a selection and the user's consent. The indexes are taken from the list and used on
// recipients_, which holds only while both have the same order.
void CSMSSendDlg::RemoveSelectedRecipients() {
    std::vector<int> rows;
    for (QTreeWidgetItem* item : list_->selectedItems())
        rows.push_back(list_->indexOfTopLevelItem(item));
    if (rows.empty())
        return;
    if (ShowMsgBoxKeys("#:confirm_msg_delete_item", "#:title_confirm") != IDOK)
        return;
    recipients_.RemoveAt(rows);
    ShowRecipients();
}

// Checks run from the general to the particular, and each failure leaves the dialog as it was.
// Nothing is cleared after sending either, so the same text can go to further recipients.
void CSMSSendDlg::Send() {
    if (host_.Settings().sms.sendType == 2) {
        ShowMsgBoxKeys("#:error_msg_sms_current_notuse_state", "#:title_error", kMsgBoxOk);
        return;
    }
    if (recipients_.Rows().empty()) {
        Warn("#:warning_select_member");
        return;
    }
    const QString message = MessageText();
    if (message.isEmpty()) {
        Warn("#:warning_input_sms_message");
        sendPage_->MessageEdit()->setFocus();
        return;
    }
    const mobileroad::Settings relay = host_.RelaySettings();
    const QString country = host_.Settings().countryCode;
    QStringList numbers;
    for (const auto& row : recipients_.Rows()) {
        // Rows without a number are passed over. If no number is left after this, nothing is sent.
        if (row.second.trimmed().isEmpty())
            continue;
        numbers << smsrules::ComposeMobileNumber(
            row.second, country, [this](const QString& w) { return host_.NationCode(w); });
    }
    if (numbers.isEmpty())
        return;
    // The callback number goes along only for send type 0; otherwise it is empty, whatever the
    // field holds.
    const QString callback =
        relay.inForce.sendType == 0 ? returnNumber_->text().trimmed() : QString();
    switch (mobileroad::Send(host_.MobileRelay(), relay, mobileroad::kDialog, numbers, message,
                             callback)) {
    case mobileroad::kNeedId:
        Warn("#:warning_need_id_code");
        break;
    case mobileroad::kStartFailed:
        ShowMsgBoxKeys("#:error_msg_proxysms_initdll_fail", "#:title_error", kMsgBoxOk);
        break;
    case mobileroad::kHandedOver:
    case mobileroad::kNoOutlet:
        break;
    }
}

void CSMSSendDlg::PassOnToKeyset() {
    if (!host_.IsLoggedOn()) {
        Warn("#:warning_not_logon");
        return;
    }
    // The body goes to the opener as the message text. Until SetKeysetOpener has been called there
    // is no opener, and the button has no effect.
    const QString body = received_->Body();
    if (openKeyset_)
        openKeyset_(body);
}

// The received text replaces any draft on the send page and is cut there if it exceeds the mobile
// limit. The recipients stay, and the search box is made ready for a new one.
void CSMSSendDlg::PassOnToMobile() {
    SetMessageText(received_->Body());
    ShowSendPage();
    search_->setFocus();
    search_->selectAll();
}

// Escape, Close and the title bar button all end up here. The base class is not called, so the
// dialog stays up until the SMS window handles the posted message.
void CSMSSendDlg::reject() {
    msg::postMessage(&smsWindow_, msg::WM_SMS_MOBILE_DLG_CLOSE);
}

// Only takes note of the focus change; the event always goes on to the base class.
bool CSMSSendDlg::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusOut) {
        if (watched == tree_)
            lastFocus_ = LastFocus::Tree;
        else if (watched == search_)
            lastFocus_ = LastFocus::Search;
    }
    return QDialog::eventFilter(watched, e);
}

void CSMSSendDlg::keyPressEvent(QKeyEvent* e) {
    // Enter belongs to the search box and the message; it never closes the dialog.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(e);
}
