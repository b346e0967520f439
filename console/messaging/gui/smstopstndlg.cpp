/*
 * Sends one text to a list of outside numbers, one request at a time, and shows the messages the
 * PSTN store holds. Send checks the input and starts series_. SendCurrent then issues the request
 * for the current row and sets the reply timer, and the answer (through onMessage) or the timeout
 * (through onTimer) moves the series on or stops it. On the received page, records_ and the list
 * rows are filled together, so a row number is also an index into records_. The dialog never
 * closes itself: reject posts a message to the SMS window, which destroys it.
 */
#include "messaging/gui/smstopstndlg.h"

#include "common/langtable.h"
#include "common/msgbox.h"
#include "common/wndregistry.h"
#include "directory/phonebooklookup.h"
#include "messaging/gui/smscompose.h"
#include "messaging/gui/smswidgets.h"
#include "messaging/gui/smswindowshost.h"
#include "messaging/recipients.h"
#include "messaging/smsrules.h"
#include "msg/messages.h"
#include "pbxlink/requests/msgpacket.h"
#include "ui/skinbutton.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTreeWidget>

#include <algorithm>

namespace pstndlg_detail {

constexpr int kWidth = 406;
constexpr int kSendHeight = 470;
constexpr int kReceivedHeight = 400;
// Cuts only what the text box shows after a click; the list row and the record in records_ keep
// the whole message.
constexpr int kReceivedTextLimit = 180;
const QString kTitleError = QStringLiteral("#:title_error");

// Makes a flat list that allows several rows to be selected. Sorting is left off, and has to stay
// off, because the rows are matched by position with records_ in the received list and with the
// series in the phone list.
QTreeWidget* newList(QWidget* parent, const char* id, const QStringList& keys,
                     const std::vector<int>& widths) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(id);
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QStringList headers;
    for (const QString& k : keys)
        headers << TranslateKey(k);
    list->setHeaderLabels(headers);
    for (size_t i = 0; i < widths.size(); ++i)
        list->setColumnWidth(int(i), widths[i]);
    return list;
}

// Qt does not promise the selected items in row order, so the rows are sorted ascending. Callers
// can then add in list order, or walk the result backwards to delete.
std::vector<int> selectedRows(QTreeWidget* list) {
    std::vector<int> rows;
    for (QTreeWidgetItem* item : list->selectedItems())
        rows.push_back(list->indexOfTopLevelItem(item));
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace pstndlg_detail

namespace psd = pstndlg_detail;

// The store pointer is taken once here and may be null. In that case the received page shows a
// notice instead of its list and its three buttons are disabled, while sending works as usual.
CSMSToPSTNDlg::CSMSToPSTNDlg(ISmsWindowsHost& host, CWndRegistry& registry,
                             msg::MessageTarget& smsWindow, QWidget* parent)
    : QDialog(parent), host_(host), registry_(registry), smsWindow_(smsWindow),
      store_(host.PstnStore()) {
    using namespace smswidgets;
    setObjectName("SMSToPSTNDlg");
    registry_.SetPopup(wnd::kPopupSMSToPSTN, this);
    // The frame's button takes the same way out as the Close button, so a running series is asked
    // about in both cases.
    connect(BuildDialogFrame(*this, 33, psd::kWidth), &CSkinButton::clicked, this,
            &CSMSToPSTNDlg::reject);
    sendRadio_ = Radio(this, "#:dlg_sms_to_pstn_send_win", {20, 36, 170, 20});
    receivedRadio_ = Radio(this, "#:dlg_sms_to_pstn_rcv_win", {210, 36, 170, 20});
    // The clicked signal comes only from the user, not from setChecked, so Layout can set the
    // radio buttons without calling these slots again.
    connect(sendRadio_, &QRadioButton::clicked, this, &CSMSToPSTNDlg::ShowSendPage);
    connect(receivedRadio_, &QRadioButton::clicked, this, &CSMSToPSTNDlg::ShowReceivedPage);

    // Limits from the PBX's system settings (the number edits by items 3 and 4).
    const int item2 = host_.SystemSettingItem(2);
    const int item3 = host_.SystemSettingItem(3);
    const int item4 = host_.SystemSettingItem(4);

    sendPage_ = new CSmsComposePage(this, 370);
    Label(sendPage_, "#:dlg_sms_to_pstn_sender_phoneno", {8, 2, 170, 18});
    sender_ = new QLineEdit(sendPage_);
    sender_->setObjectName("1373");
    // Items 3 and 4 count only as a pair: if either is 0, both edits fall back to
    // kPstnNumberLimit. With item 3 at 16 and item 4 at 12, the sender edit takes 12 characters
    // and the number edit 16; with item 4 at 0, both take the default.
    sender_->setMaxLength(item3 != 0 && item4 != 0 ? item4 : smsrules::kPstnNumberLimit);
    sender_->setGeometry(188, 0, 190, 22);
    Label(sendPage_, "#:dlg_sms_to_pstn_select_phonelist", {8, 28, 300, 16});
    phones_ = psd::newList(
        sendPage_, "1364",
        {"#:dlg_sms_to_pstn_phoneno", "#:dlg_sms_to_pstn_name", "#:dlg_sms_to_pstn_result"},
        {130, 150, 60});
    phones_->setGeometry(8, 46, 370, 140);
    number_ = new QLineEdit(sendPage_);
    number_->setObjectName("1005");
    number_->setMaxLength(item4 != 0 && item3 != 0 ? item3 : smsrules::kPstnNumberLimit);
    number_->setGeometry(8, 192, 260, 22);
    connect(number_, &QLineEdit::returnPressed, this, &CSMSToPSTNDlg::AddNumber);
    connect(TextButton(sendPage_, 1002, "#:dlg_sms_to_pstn_btn_insert", {278, 192, 100, 22}),
            &CSkinButton::clicked, this, &CSMSToPSTNDlg::AddNumber);
    const int textLimit = item2 != 0 ? item2 : smsrules::kPstnTextLimit;
    // The limit is captured by value, because the page keeps the function and calls it after this
    // constructor has returned.
    sendPage_->AddMessage("#:dlg_sms_to_pstn_input_msg", {8, 222, 300, 16}, "1365",
                          {8, 240, 370, 90}, [textLimit] { return textLimit; });
    sendPage_->AddSendButton(1362, "#:dlg_sms_to_pstn_btn_send", {278, 338, 100, 22});
    sendPage_->SetRecipientList(phones_);
    connect(sendPage_, &CSmsComposePage::sendClicked, this, &CSMSToPSTNDlg::Send);
    // The removal asks the operator and deletes rows, so it is posted and runs from the message
    // loop once the page has finished handling its own event.
    connect(sendPage_, &CSmsComposePage::removeRecipients, this,
            [this] { msg::postMessage(this, msg::WM_PSTN_REMOVE_PHONES); });

    receivedPage_ = new QWidget(this);
    receivedPage_->setGeometry(10, 62, 386, 300);
    Label(receivedPage_, "#:dlg_sms_to_pstn_rcv_msg_list", {8, 0, 300, 16});
    receivedList_ = psd::newList(receivedPage_, "1366",
                                 {"#:dlg_sms_to_pstn_phoneno", "#:dlg_sms_to_pstn_name",
                                  "#:dlg_sms_to_pstn_rcved_time", "#:dlg_sms_to_pstn_rcved_msg"},
                                 {90, 80, 105, 100});
    receivedList_->setGeometry(8, 18, 370, 140);
    // The range check keeps a click from reading past records_ if the row has no record behind it.
    connect(receivedList_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        const int row = receivedList_->indexOfTopLevelItem(item);
        if (row >= 0 && row < int(records_.size()))
            receivedText_->setPlainText(
                records_[size_t(row)].message.left(psd::kReceivedTextLimit));
    });
    noStore_ = new QLabel(TranslateKey("#:error_msg_pstn_store_unavailable"), receivedPage_);
    noStore_->setObjectName("noStore");
    noStore_->setWordWrap(true);
    noStore_->setGeometry(16, 60, 354, 60);
    noStore_->setVisible(store_ == nullptr);
    Label(receivedPage_, "#:dlg_sms_to_pstn_rcved_msg", {8, 164, 300, 16});
    receivedText_ = new QPlainTextEdit(receivedPage_);
    receivedText_->setObjectName("1367");
    receivedText_->setReadOnly(true);
    receivedText_->setGeometry(8, 182, 370, 70);
    auto* reply = TextButton(receivedPage_, 1006, "#:dlg_sms_to_pstn_btn_reply", {8, 260, 110, 22});
    auto* del =
        TextButton(receivedPage_, 1003, "#:dlg_sms_to_pstn_btn_delete", {138, 260, 110, 22});
    auto* all =
        TextButton(receivedPage_, 1007, "#:dlg_sms_to_pstn_btn_alldel", {268, 260, 110, 22});
    connect(reply, &CSkinButton::clicked, this, &CSMSToPSTNDlg::Reply);
    connect(del, &CSkinButton::clicked, this, &CSMSToPSTNDlg::DeleteSelected);
    connect(all, &CSkinButton::clicked, this, &CSMSToPSTNDlg::DeleteAll);
    for (CSkinButton* b : {reply, del, all})
        b->setEnabled(store_ != nullptr);
    receivedList_->setVisible(store_ != nullptr);

    closeButton_ = TextButton(this, 2, "#:dlg_sms_to_pstn_btn_close", {296, 0, 100, 22});
    connect(closeButton_, &CSkinButton::clicked, this, &CSMSToPSTNDlg::reject);

    if (store_)
        set_ = store_->CreateRecordset();
    // page_ starts at -1, so this first call differs from the current page and does run Layout. It
    // must come after every control is made, since Layout moves the Close button and shows or
    // hides both pages.
    ShowSendPage();
    ReloadReceived();
    // The dialog opens in its first field.
    sender_->setFocus();
}

CSMSToPSTNDlg::~CSMSToPSTNDlg() {
    // The entry is cleared only while it still points to this dialog, so that one registered later
    // under the same number is not removed.
    if (registry_.GetPopup(wnd::kPopupSMSToPSTN) == this)
        registry_.SetPopup(wnd::kPopupSMSToPSTN, nullptr);
    // The store outlives the dialog only while the main frame has one.
    if (store_ && set_ && host_.PstnStore() == store_)
        store_->ReleaseRecordset(set_);
}

QPlainTextEdit* CSMSToPSTNDlg::TextEdit() const {
    return sendPage_->MessageEdit();
}

// Brings the radio buttons, the pages and the window size in line with page_. The pages differ in
// height, so the Close button moves with the bottom edge: y is 470 - 32 = 438 on the send page and
// 400 - 32 = 368 on the received page.
void CSMSToPSTNDlg::Layout() {
    const bool send = page_ == 0;
    sendRadio_->setChecked(send);
    receivedRadio_->setChecked(!send);
    sendPage_->setVisible(send);
    receivedPage_->setVisible(!send);
    const int height = send ? psd::kSendHeight : psd::kReceivedHeight;
    closeButton_->move(296, height - 32);
    setFixedSize(psd::kWidth, height);
    update();
}

void CSMSToPSTNDlg::ShowSendPage() {
    if (page_ != 0) {
        page_ = 0;
        Layout();
    }
}

void CSMSToPSTNDlg::ShowReceivedPage() {
    if (page_ != 1) {
        page_ = 1;
        Layout();
    }
}

// Reads the records again and rebuilds the rows in the same order. Anything that changes the store
// has to call this afterwards, or the row numbers no longer fit records_. Without a store or a
// record set the list stays as it is.
void CSMSToPSTNDlg::ReloadReceived() {
    if (!store_ || !set_)
        return;
    records_ = store_->List(set_);
    receivedList_->clear();
    for (const PSTNSMSRecord& r : records_)
        receivedList_->addTopLevelItem(
            new QTreeWidgetItem(QStringList{r.phoneNo, r.name, r.rcvedTime, r.message}));
}

void CSMSToPSTNDlg::Error(const QString& key) {
    ShowMsgBoxKeys(key, psd::kTitleError, kMsgBoxOk);
}

// Refused while a series runs, because the series was started with the row count of that moment
// and finds its numbers by row. A number that is already listed gets a second row, and so a second
// message.
void CSMSToPSTNDlg::AddNumber() {
    if (series_.Running())
        return;
    const QString number = number_->text().trimmed();
    if (number.isEmpty() || !smsrules::CheckNumberChars(number, 1)) {
        Error("#:warning_msg_pstn_input_valid_phoneno");
        return;
    }
    QString name;
    ContactInfo c;
    // The first kind of phone that matches wins, in this order. The station lookup below runs when
    // none matched, and also when the match had no name to show.
    for (int code : {lookup::kMobilePhone, lookup::kCompanyPhone, lookup::kHomePhone}) {
        if (host_.LookupPhoneBook(code, number, &c, 0)) {
            name = JoinContactName(c.firstName, c.lastName, host_.Settings().nameOrder);
            break;
        }
    }
    if (name.isEmpty() && host_.LookupPhoneBook(lookup::kStation, number, &c, 1))
        name = JoinContactName(c.firstName, c.lastName, host_.Settings().nameOrder);
    phones_->addTopLevelItem(new QTreeWidgetItem(QStringList{number, name, QString()}));
}

// Checks the list, then the text, then the sender number, and reports only the first problem it
// meets. Nothing is sent or marked until all three pass and the series agrees to start.
void CSMSToPSTNDlg::Send() {
    if (phones_->topLevelItemCount() == 0) {
        Error("#:warning_msg_pstn_phoneno_empty");
        return;
    }
    if (sendPage_->Message().trimmed().isEmpty()) {
        Error("#:error_msg_pstn_msg_empty");
        return;
    }
    if (!smsrules::CheckNumberChars(sender_->text(), 3)) {
        Error("#:error_msg_pstn_invalid_phoneno");
        return;
    }
    if (!series_.Start(phones_->topLevelItemCount()))
        return;
    // The sender is copied at the start, so each message of the series carries the same one even
    // if the edit is changed while answers are awaited.
    seriesSender_ = sender_->text();
    ShowMarks();
    SendCurrent();
}

// Sends to the row at the series' position. The number goes out in the form PstnNumberToSend gives
// it for the configured country code, while the list keeps it as typed. The timer is set for each
// message, so each number has its own full waiting time.
void CSMSToPSTNDlg::SendCurrent() {
    const QTreeWidgetItem* row = phones_->topLevelItem(series_.Position());
    if (!row)
        return;
    const QString number = smsrules::PstnNumberToSend(row->text(0), host_.Settings().countryCode);
    IRequestContext& context = host_.RequestContext();
    CMsgPacket(context).ReqSendPstnMsg(context.OwnNumber(), 1, number,
                                       sendPage_->Message().trimmed(), seriesSender_);
    setTimer(kReplyTimer, CPstnSmsSeries::kReplyTimeoutMs);
}

void CSMSToPSTNDlg::ShowMarks() {
    for (int i = 0; i < phones_->topLevelItemCount(); ++i)
        phones_->topLevelItem(i)->setText(2, series_.Mark(i));
}

// Marks are refreshed before any message box opens, so the operator sees each number's result
// behind it. The timer is stopped before the box too, since a timeout must not arrive while the
// box waits. For the next message it is left alone because SendCurrent sets it again, and an
// ignored answer leaves the current wait untouched.
void CSMSToPSTNDlg::OnResult(bool accepted) {
    const CPstnSmsSeries::Step step = series_.OnResult(accepted);
    ShowMarks();
    switch (step) {
    case CPstnSmsSeries::kSendNext:
        SendCurrent();
        break;
    case CPstnSmsSeries::kDone:
        msg::MessageTarget::killTimer(kReplyTimer);
        ShowMsgBoxKeys("#:error_msg_pstn_msg_send_success", "#:title_inform", kMsgBoxOk);
        break;
    case CPstnSmsSeries::kStopped:
        msg::MessageTarget::killTimer(kReplyTimer);
        Error("#:error_msg_pstn_msg_send_fail");
        break;
    case CPstnSmsSeries::kIgnored:
        break;
    }
}

// The timer is killed first, which makes it fire once per wait. A timeout that does not stop the
// series shows nothing.
void CSMSToPSTNDlg::onTimer(int id) {
    if (id != kReplyTimer)
        return;
    msg::MessageTarget::killTimer(kReplyTimer);
    if (series_.OnTimeout() == CPstnSmsSeries::kStopped) {
        ShowMarks();
        Error("#:error_msg_pstn_msg_no_answer");
    }
}

intptr_t CSMSToPSTNDlg::onMessage(const msg::Message& m) {
    switch (m.id) {
    case msg::WM_PSTN_SMS_RESULT:
        // Only 1 counts as accepted; any other value is treated as a refusal.
        OnResult(m.wParam == 1);
        return 1;
    case msg::WM_PSTN_REMOVE_PHONES:
        RemoveSelectedPhones();
        return 1;
    default:
        return 0;
    }
}

// Copies number and name of each selected message to the end of the phone list, with an empty
// result column. With nothing selected it just changes to the send page.
void CSMSToPSTNDlg::Reply() {
    for (int row : psd::selectedRows(receivedList_)) {
        const PSTNSMSRecord& r = records_[size_t(row)];
        phones_->addTopLevelItem(new QTreeWidgetItem(QStringList{r.phoneNo, r.name, QString()}));
    }
    ShowSendPage();
}

void CSMSToPSTNDlg::DeleteSelected() {
    const std::vector<int> rows = psd::selectedRows(receivedList_);
    if (rows.empty() || !store_)
        return;
    if (ShowMsgBoxKeys("#:confirm_msg_delete_item", "#:title_confirm") != IDOK)
        return;
    // records_ is not touched until the reload below, so the row numbers stay valid through the
    // whole loop.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        store_->DeleteRecord(set_, records_[size_t(*it)]);
    receivedText_->clear();
    ReloadReceived();
}

// Empties the store regardless of the selection and asks no question first. The text box is
// cleared as well, because ReloadReceived refreshes only the list.
void CSMSToPSTNDlg::DeleteAll() {
    if (!store_)
        return;
    store_->DeleteAll(set_);
    receivedText_->clear();
    ReloadReceived();
}

void CSMSToPSTNDlg::RemoveSelectedPhones() {
    const std::vector<int> rows = psd::selectedRows(phones_);
    if (rows.empty() || series_.Running())
        return;
    if (ShowMsgBoxKeys("#:confirm_msg_delete_item", "#:title_confirm") != IDOK)
        return;
    // Rows go from the bottom up so the remaining numbers stay right: for rows 1 and 3, taking 1
    // first would turn row 3 into row 2. takeTopLevelItem hands the item over to the caller, which
    // therefore deletes it.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        delete phones_->takeTopLevelItem(*it);
}

// Also reached by Escape. During a series the operator must confirm, and any other answer keeps
// the dialog and the series going. The close request is posted, not called, because the SMS window
// deletes this object on receiving it and that must not happen inside one of its own methods.
void CSMSToPSTNDlg::reject() {
    if (series_.Running()) {
        if (ShowMsgBoxKeys("#:confirm_msg_cancel_send_pstnsms", "#:title_confirm") != IDOK)
            return;
        series_.Stop();
        msg::MessageTarget::killTimer(kReplyTimer);
    }
    msg::postMessage(&smsWindow_, msg::WM_SMS_PSTN_DLG_CLOSE);
}

void CSMSToPSTNDlg::keyPressEvent(QKeyEvent* e) {
    if (e->key() >= Qt::Key_F1 && e->key() <= Qt::Key_F24)
        return;
    // QDialog would press its default button on Enter. The number edit has already sent
    // returnPressed when the key gets here, so Enter there adds the number and does nothing more.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(e);
}
