/*
 * Shows an alarm text in a modeless window and tells the PBX when the operator closes it.
 * ShowAlarm formats each alarm over the last one and keeps its code; reject later sends that code
 * back, frees the pop-up slot and leaves deletion to the frame. The pass-on buttons give the
 * displayed text to whatever SetPassOn supplied, and a missing receiver is handled like a refusal.
 */
#include "features/gui/alarmmessagedlg.h"

#include "common/appservices.h"
#include "common/langtable.h"
#include "common/msgbox.h"
#include "common/wndregistry.h"
#include "features/alarmtext.h"
#include "msg/messages.h"
#include "msg/msg.h"
#include "pbxlink/link/linkcontext.h"
#include "pbxlink/requests/msgpacket.h"
#include "ui/skinbutton.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>

#include <utility>

namespace {
constexpr int kWidth = 327;
constexpr int kHeight = 221;
constexpr int kTitleSubKind = 22;
constexpr int kKeysetIcon = 379;
constexpr int kMobileIcon = 371;
constexpr int kLargeIconKind = 37;
constexpr int kIdKeysetLabel = 1323;
constexpr int kIdMobileLabel = 1324;

// A pass-on button: a large icon with its label to the right.
void PlacePassOn(CSkinButton* button, QLabel* label, int icon, int left, int top) {
    button->kind = kLargeIconKind;
    button->SetIcon(icon, CSkinButton::kGreyIcon);
    button->setGeometry(left, top, 40, 40);
    label->setWordWrap(true);
    label->setGeometry(left + 46, top, 96, 40);
}
} // namespace

CAlarmMessageDlg::CAlarmMessageDlg(IRequestContext& requests, msg::MessageTarget* frame,
                                   CWndRegistry& registry, QWidget* parent)
    : CFeatureDlg(kTitleSubKind, kWidth, kHeight, parent), requests_(requests), frame_(frame),
      slot_(registry, wnd::kPopupAlarmMessage, this, requests.TraceSink()) {
    setObjectName(QStringLiteral("357"));
    setWindowTitle(TranslateKey(QStringLiteral("#:dlg_alarm_title")));
    setModal(false);
    Group(1035, "")->setGeometry(10, 32, 307, 140);
    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QString::number(kIdText));
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text_->setGeometry(20, 48, 287, 70);
    auto* toKeyset = Button(kIdToKeyset, "");
    PlacePassOn(toKeyset, Label(kIdKeysetLabel, "#:dlg_alarm_send_keyset"), kKeysetIcon, 20, 124);
    auto* toMobile = Button(kIdToMobile, "");
    PlacePassOn(toMobile, Label(kIdMobileLabel, "#:dlg_alarm_send_mobile"), kMobileIcon, 170, 124);
    connect(toKeyset, &QPushButton::clicked, this, &CAlarmMessageDlg::PassToKeyset);
    connect(toMobile, &QPushButton::clicked, this, &CAlarmMessageDlg::PassToMobile);
    auto* close = Button(kIdCancel, "#:dlg_close");
    close->setGeometry(232, 184, 85, 26);
    connect(close, &QPushButton::clicked, this, &CAlarmMessageDlg::reject);
    // The slot opens only once the controls exist, because ShowAlarm writes to the text box as
    // soon as the slot accepts an alarm.
    slot_.SetOpen(true);
}

CAlarmMessageDlg::~CAlarmMessageDlg() = default;

void CAlarmMessageDlg::ShowAlarm(int code, uintptr_t wParam, const QString& text) {
    // A refused alarm changes nothing: text and code stay those of the alarm before, so the two
    // keep matching when the window is closed.
    if (!slot_.Accepts(QStringLiteral("QVNI_ALARM_INFO")))
        return;
    code_ = uint16_t(code);
    // Only the low byte is the slot: a wParam of 0x000C0003 gives 3. The code is taken from its
    // own parameter, cut to 16 bits.
    slotNumber_ = uint8_t(wParam & 0xFF);
    text_->setPlainText(alarmtext::Format(requests_.SystemType(), code_, slotNumber_, text,
                                          AppLangMode(), TranslateKey));
}

QString CAlarmMessageDlg::AlarmText() const {
    return text_->toPlainText();
}

intptr_t CAlarmMessageDlg::onMessage(const msg::Message& m) {
    if (m.id != msg::WM_SETTINGS_CHANGED)
        return 0;
    // The labels are found again by object name, which is their control id as text; one that is
    // not found is passed over.
    for (const auto& [id, key] : {std::pair{kIdKeysetLabel, "#:dlg_alarm_send_keyset"},
                                  std::pair{kIdMobileLabel, "#:dlg_alarm_send_mobile"}})
        if (auto* label = findChild<QLabel*>(QString::number(id)))
            label->setText(TranslateKey(QString::fromLatin1(key)));
    repaint();
    return 0;
}

void CAlarmMessageDlg::PassToKeyset() {
    // Being logged off gets its own warning, and the receiver is not called at all.
    if (!requests_.IsLoggedOn()) {
        ShowMsgBoxKeys(QStringLiteral("#:warning_not_logon"), QStringLiteral("#:title_warning"),
                       kMsgBoxOk);
        return;
    }
    if (!passOn_ || !passOn_->ToKeyset(AlarmText()))
        PassOnFailed();
}

void CAlarmMessageDlg::PassToMobile() {
    if (!passOn_ || !passOn_->ToMobile(AlarmText()))
        PassOnFailed();
}

void CAlarmMessageDlg::PassOnFailed() {
    // The SMS window is not there to take the text: the operator may try once it is.
    ShowMsgBox(QStringLiteral("Try it again!"), TranslateKey(QStringLiteral("#:title_warning")),
               kMsgBoxOk);
}

void CAlarmMessageDlg::reject() {
    // The window lives on for a while after closing, so reject can be called again; the flag keeps
    // a second call from sending another acknowledgement or another close message.
    if (acknowledged_)
        return;
    acknowledged_ = true;
    slot_.SetOpen(false);
    // Only the last alarm shown is acknowledged.
    CMsgPacket(requests_).ReqAlarmClearInfo(requests_.OwnNumber(), code_);
    hide();
    // The window cannot be deleted here, since reject may be running from a click on its own close
    // button. With a frame, deletion is the frame's task; without one, deleteLater waits for the
    // event loop.
    if (frame_)
        msg::postMessage(frame_, msg::WM_ALARM_CLOSED);
    else
        deleteLater();
}
