/*
 * Offers the ring modes of the system's family and a Forward box, and sends mode and forward state
 * together after one click. Choose is the slot of all the buttons: it checks the forward number,
 * sends, and starts one of two timers, which onTimer works through until the window closes.
 * closing_ is set by the first click and not cleared again, so one window takes a single choice
 * and the pointer leaving it no longer cancels.
 */
#include "features/gui/mystatusdlg.h"

#include "common/langtable.h"
#include "common/msgbox.h"
#include "common/shared.h"
#include "features/ringmode.h"
#include "pbxlink/replies/replyhandler.h"
#include "session/session.h"
#include "ui/dialogskin.h"

#include <QCheckBox>
#include <QFrame>
#include <QPalette>
#include <QRadioButton>

namespace mystatus {
constexpr int kCloseTimer = 1;
constexpr int kDetailTimer = 2;
constexpr int kWidth = 140;
constexpr int kRow = 25;
constexpr int kTop = 8;
} // namespace mystatus

CMyStatusDlg::CMyStatusDlg(CSession& session, int code, bool forward, const QString& forwardNumber,
                           QWidget* parent)
    : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint), session_(session),
      family_(SystemFamilyOf(session.SystemType())), forwardNumber_(forwardNumber.trimmed()) {
    setObjectName(QStringLiteral("320"));
    setWindowTitle(TranslateKey(QStringLiteral("#:dlg_mystatus_title")));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xE3, 0xE1, 0xDA));
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
    const auto modes = ringmode::ModesOf(family_);
    const int selected = ringmode::IndexOfCode(family_, code);
    int y = mystatus::kTop;
    for (size_t i = 0; i < modes.size(); ++i) {
        auto* radio = new QRadioButton(TranslateKey(QString::fromLatin1(modes[i].key)), this);
        radio->setObjectName(QString::number(modes[i].id));
        radio->setGeometry(12, y, mystatus::kWidth - 20, 20);
        radio->setChecked(int(i) == selected);
        // Qt emits clicked for clicks and not for setChecked, so showing the reported state sends
        // nothing. A click on the mode already chosen does count and sends it again.
        connect(radio, &QRadioButton::clicked, this, &CMyStatusDlg::Choose);
        y += mystatus::kRow;
    }
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(8, y + 2, mystatus::kWidth - 16, 4);
    forward_ = new QCheckBox(TranslateKey(QStringLiteral("#:dlg_mystatus_fwd")), this);
    forward_->setObjectName(QString::number(kIdForward));
    forward_->setGeometry(12, y + 12, mystatus::kWidth - 20, 20);
    forward_->setChecked(forward);
    connect(forward_, &QCheckBox::clicked, this, &CMyStatusDlg::Choose);
    // Four modes bring y to 8 + 4 * 25 = 108 and put the Forward box at 120 to 140, which fits
    // 160. The height of 200 has room for at most six modes, whose box ends at 190.
    setFixedSize(mystatus::kWidth, modes.size() == 4 ? 160 : 200);
}

QRadioButton* CMyStatusDlg::ModeButton(int id) const {
    return findChild<QRadioButton*>(QString::number(id));
}

void CMyStatusDlg::Choose() {
    if (closing_)
        return;
    // Set before the message box below can open, as that lets events through and a second click or
    // a leave event must not start another ending.
    closing_ = true;
    const bool forward = forward_->isChecked();
    bool refused = false;
    if (forward) {
        QString titleKey;
        const QString key = ringmode::ForwardRefusal(forwardNumber_, session_.StationDoc(),
                                                     session_.OwnNumber(), titleKey);
        if (!key.isEmpty()) {
            busy_ = true;
            ShowMsgBoxKeys(key, titleKey, kMsgBoxOk);
            busy_ = false;
            refused = true;
        }
    }
    if (!refused) {
        const auto modes = ringmode::ModesOf(family_);
        // If no radio button is checked, a click on Forward sends the family's first mode. The
        // list of modes must therefore not be empty.
        uint8_t code = modes.front().code;
        for (const auto& mode : modes)
            if (const QRadioButton* radio = ModeButton(mode.id); radio && radio->isChecked())
                code = mode.code;
        // The tool bar's forward button sends the same mode later.
        session_.ReplyHandler().SetRingMode(code);
        sent_ = ringmode::Send(session_.RequestContext(), code, forward, forwardNumber_);
    }
    // A sent choice is followed, once the PBX had time to apply it, by a read of the console's
    // own station; the window closes a moment after that, or after the click when nothing went.
    if (sent_)
        msg::MessageTarget::setTimer(mystatus::kDetailTimer, kDetailDelayMs);
    else
        msg::MessageTarget::setTimer(mystatus::kCloseTimer, kCloseDelayMs);
}

// Runs the ending that Choose started: the detail timer sends the read and hands over to the close
// timer, so a sent choice closes after about 1000 + 300 ms and an unsent one after 300.
void CMyStatusDlg::onTimer(int id) {
    if (id == mystatus::kDetailTimer) {
        // The qualified name is needed because QObject, reached through the other base, has a
        // killTimer too.
        msg::MessageTarget::killTimer(mystatus::kDetailTimer);
        ringmode::SendOwnDetail(session_.RequestContext(), session_.StationDoc());
        msg::MessageTarget::setTimer(mystatus::kCloseTimer, kCloseDelayMs);
        return;
    }
    if (id != mystatus::kCloseTimer)
        return;
    msg::MessageTarget::killTimer(mystatus::kCloseTimer);
    accept();
}

void CMyStatusDlg::leaveEvent(QEvent* e) {
    QDialog::leaveEvent(e);
    if (!busy_ && !closing_)
        reject();
}
