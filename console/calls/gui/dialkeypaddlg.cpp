/*
 * Lays a set of keys over a face picture and passes on the keyboard input that reaches the window.
 * The constructor sizes the window to the picture, places the keys at fixed spots on it and moves
 * the window beside the call information pane. Escape is handled here, while other key presses and
 * releases are posted to the parent as copies.
 */
#include "calls/gui/dialkeypaddlg.h"

#include "calls/gui/informhost.h"
#include "calls/gui/keypadkeys.h"
#include "common/framesettings.h"
#include "common/langtable.h"
#include "msg/messages.h"
#include "msg/msg.h"
#include "ui/dialogskin.h"
#include "ui/resourceimage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

namespace dialkeypaddlg_detail {

constexpr int kKeyColumns[] = {23, 60, 97};
constexpr int kKeyRows[] = {23, 59, 95, 131};
constexpr int kCommandLeft = 149;
constexpr int kCommandRight = 300;
constexpr int kCommandTops[] = {21, 47, 73, 99}; // Call, Redial, Clean, Cancel
constexpr int kCommandHeight = 22;

} // namespace dialkeypaddlg_detail

using namespace dialkeypaddlg_detail;

CDialKeypadDlg::CDialKeypadDlg(IInformHost& host, QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Tool | Qt::FramelessWindowHint), host_(host) {
    setObjectName(QString::number(kDialogId));
    setWindowTitle(TranslateKey(QStringLiteral("#:dlg_option_keypad_display")));
    setModal(false);
    const QImage face = resourceImage(kFaceBitmap);
    setFixedSize(face.size());
    // The count runs through Cancel, which the keypad inside the call information window leaves
    // out.
    keys_ = std::make_unique<CKeypadKeys>(this, CKeypadKeys::kCancelKey + 1, true);
    for (int key = 0; key < CKeypadKeys::kDialKeys; ++key) {
        const QPoint cell = CKeypadKeys::Cell(key);
        keys_->Move(key, QRect(kKeyColumns[cell.x()], kKeyRows[cell.y()], 34, 33));
    }
    for (int i = 0; i < 4; ++i)
        keys_->Move(CKeypadKeys::kCallKey + i, QRect(kCommandLeft, kCommandTops[i],
                                                     kCommandRight - kCommandLeft, kCommandHeight));
    new dialogskin::ClientDrag(this);
    PlaceBesideInformPane();
}

CDialKeypadDlg::~CDialKeypadDlg() = default;

void CDialKeypadDlg::PlaceBesideInformPane() {
    const QRect pane = host_.InformPaneOnScreen();
    // A pane at x 10 that is 300 wide puts the window at x 312.
    move(pane.x() + pane.width() + 2, pane.y() + 1);
}

int CDialKeypadDlg::FlashKey(QChar ch) {
    return keys_->Flash(ch);
}

void CDialKeypadDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, resourceImage(kFaceBitmap));
    keys_->SetCommandTexts();
}

void CDialKeypadDlg::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        host_.Settings().keypad = keypadmode::kHidden;
        // The mode is written first, so it already reads hidden when the message arrives. Posting
        // lets this handler return before the main window acts, since the main window destroys
        // this dialog.
        if (auto* main = dynamic_cast<msg::MessageTarget*>(parentWidget()))
            msg::postMessage(main, msg::WM_KEYPAD_CLOSE);
        return;
    }
    // Every other key is the main window's.
    if (QWidget* main = parentWidget())
        QApplication::postEvent(main, new QKeyEvent(e->type(), e->key(), e->modifiers(), e->text(),
                                                    e->isAutoRepeat(), e->count()));
}

void CDialKeypadDlg::keyReleaseEvent(QKeyEvent* e) {
    // The main window never got the press, so it does not get the release either.
    if (e->key() == Qt::Key_Escape)
        return;
    // The event queue takes ownership of a posted event and deletes it, so it needs a heap copy
    // and not the event passed in.
    if (QWidget* main = parentWidget())
        QApplication::postEvent(main, new QKeyEvent(e->type(), e->key(), e->modifiers(), e->text(),
                                                    e->isAutoRepeat(), e->count()));
}
