/*
 * Handles keys and focus for a single-line field, used in a dialog or as a list's cell editor, and
 * for a multi-line field. Both pass events through keepInField first and key presses through
 * handleCommonKey next, so shortcuts and focus moves are settled before any text is edited. A cell
 * edit ends through the loss of focus, Escape included: focusOutEvent calls EndEdit, which reports
 * to the list, and then schedules the deletion.
 */
#include "ui/inplaceedit.h"

#include "msg/messages.h"
#include "msg/msg.h"
#include "ui/listctrl.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QTextCursor>

#include <algorithm>

namespace {

// Keys the field keeps from the window's shortcuts and the dialog's buttons.
bool keptFromWindow(const QKeyEvent& e) {
    switch (e.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Delete:
        return true;
    default:
        return (e.modifiers() & Qt::ControlModifier) != 0;
    }
}

bool isEnter(const QKeyEvent& e) {
    return e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter;
}

bool isEscape(const QEvent& e) {
    // Qt sends ShortcutOverride ahead of the KeyPress, so both must be recognised for Escape to
    // pass through.
    return (e.type() == QEvent::ShortcutOverride || e.type() == QEvent::KeyPress) &&
           static_cast<const QKeyEvent&>(e).key() == Qt::Key_Escape;
}

bool isTab(const QKeyEvent& e) {
    return e.key() == Qt::Key_Tab || e.key() == Qt::Key_Backtab;
}

// Events a field takes before the window sees them: its kept keys' shortcut check, and Tab,
// which stays in the field rather than moving the focus.
bool keepInField(QEvent& e) {
    // Accepting the ShortcutOverride makes Qt deliver the key as an ordinary KeyPress. Tab's
    // KeyPress is taken here because QWidget::event would move the focus with it.
    const bool kept =
        (e.type() == QEvent::ShortcutOverride && keptFromWindow(static_cast<QKeyEvent&>(e))) ||
        (e.type() == QEvent::KeyPress && isTab(static_cast<QKeyEvent&>(e)));
    if (kept)
        e.accept();
    return kept;
}

// The common key handling of both fields: true when the key was dealt with.
bool handleCommonKey(QWidget& field, QKeyEvent& e, bool& cancelled) {
    const bool ctrl = (e.modifiers() & Qt::ControlModifier) != 0;
    switch (e.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    case Qt::Key_Escape:
        // Set before the focus moves: setFocus can run focusOutEvent at once, and EndEdit reads
        // the flag there.
        cancelled = true;
        if (QWidget* parent = field.parentWidget())
            parent->setFocus(Qt::OtherFocusReason);
        return true;
    case Qt::Key_Home:
    case Qt::Key_End:
        return ctrl;
    default:
        return false;
    }
}

uint32_t enterMessage(int kind) {
    switch (kind) {
    case 24:
    case 25:
    case 26:
        return msg::WM_EDIT_ENTER;
    case 27:
        return msg::WM_GROUP_MEMBER_ENTER;
    case 28:
        return msg::WM_GROUP_NAME_ENTER;
    default:
        return 0;
    }
}

} // namespace

CInPlaceEdit::CInPlaceEdit(QWidget* parent) : QLineEdit(parent) {}

CInPlaceEdit::CInPlaceEdit(int item, int subItem, const QString& initialText)
    : QLineEdit(nullptr), item_(item), subItem_(subItem), initialText_(initialText) {}

bool CInPlaceEdit::Create(QWidget* parent, const QRect& rect) {
    if (!parent)
        return false;
    // setParent hides the widget, so show comes after it, and the focus is asked for once the
    // editor is visible.
    setParent(parent);
    setFont(parent->font());
    setGeometry(rect);
    setText(initialText_);
    show();
    setFocus(Qt::OtherFocusReason);
    selectAll();
    return true;
}

bool CInPlaceEdit::event(QEvent* e) {
    if (!IsCellEditor() && isEscape(*e))
        return QLineEdit::event(e);
    return keepInField(*e) || QLineEdit::event(e);
}

void CInPlaceEdit::keyPressEvent(QKeyEvent* e) {
    // A dialog's field leaves Escape to the dialog: one press closes it.
    if (!IsCellEditor() && e->key() == Qt::Key_Escape) {
        // An ignored key event goes on to the parent widget.
        e->ignore();
        return;
    }
    e->accept();
    if (handleCommonKey(*this, *e, cancelled_))
        return;
    if (isEnter(*e)) {
        if (const uint32_t message = enterMessage(editKind_)) {
            if (msg::MessageTarget* parent = MessageParent(this))
                msg::postMessage(parent, message);
            setFocus(Qt::OtherFocusReason);
            selectAll();
        }
        return; // a cell editor goes on until it loses the focus
    }
    if (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down)
        return;
    QLineEdit::keyPressEvent(e);
    if (IsCellEditor() && !e->text().isEmpty())
        Grow();
}

void CInPlaceEdit::Grow() {
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    // The field needs the text width plus 5. With left 20, width 80 and a text of 100, 80 is under
    // 105, so the right edge moves from 99 to 125, or to the parent's right edge if that comes
    // first. It never shrinks.
    const int textWidth = QFontMetrics(parent->font()).horizontalAdvance(text());
    QRect r = geometry();
    if (r.width() >= textWidth + 5)
        return;
    const int right = std::min(r.left() + textWidth + 5, parent->rect().right());
    if (right > r.right()) {
        r.setRight(right);
        setGeometry(r);
    }
}

void CInPlaceEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // A menu opened over the editor does not end the edit.
    if (!IsCellEditor() || e->reason() == Qt::PopupFocusReason)
        return;
    // The report comes first; hiding can cause another focus change, which ended_ keeps from
    // reporting twice. deleteLater is used because this handler is still running on the object.
    EndEdit();
    hide();
    deleteLater();
}

void CInPlaceEdit::EndEdit() {
    if (ended_)
        return;
    // Set before the call, so a focus loss caused by the list's own handling does not report
    // again.
    ended_ = true;
    // The parent is the list's viewport, so the list itself is found further up.
    for (QWidget* p = parentWidget(); p; p = p->parentWidget())
        if (auto* list = qobject_cast<CListCtrl*>(p)) {
            list->NotifyEndLabelEdit(item_, subItem_, cancelled_ ? QString() : text(), cancelled_);
            return;
        }
}

// ---- kind 29 ----

CInPlaceTextEdit::CInPlaceTextEdit(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(false);
}

QString CInPlaceTextEdit::text() const {
    QString t = toPlainText();
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t;
}

void CInPlaceTextEdit::setText(const QString& text) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    setPlainText(t);
}

bool CInPlaceTextEdit::event(QEvent* e) {
    return keepInField(*e) || QPlainTextEdit::event(e);
}

void CInPlaceTextEdit::keyPressEvent(QKeyEvent* e) {
    e->accept();
    bool cancelled = false;
    if (handleCommonKey(*this, *e, cancelled))
        return;
    if (isEnter(*e)) {
        // The break goes after the selection, which stays text.
        QTextCursor c = textCursor();
        // Setting the position drops the selection; insertBlock would otherwise replace the
        // selected text.
        c.setPosition(c.selectionEnd());
        c.insertBlock();
        setTextCursor(c);
        ensureCursorVisible();
        return;
    }
    if (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down)
        return;
    QPlainTextEdit::keyPressEvent(e);
}
