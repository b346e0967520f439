/*
 * Records one key chord from raw key events instead of editing text. event() claims each key
 * before shortcuts, focus changes or the line edit's typing can use it, OnKey updates the chord
 * state, and ShowChord rewrites the text from that state.
 */
#include "ui/hotkeyedit.h"

#include "ui/keynames.h"

#include <QKeyEvent>
#include <QStringList>

CHotKeyEdit::CHotKeyEdit(QWidget* parent) : QLineEdit(parent) {
    setContextMenuPolicy(Qt::NoContextMenu); // nothing is pasted into a chord
    // Input method composition would bring text in without key events.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    Clear();
}

void CHotKeyEdit::Clear() {
    captured_ = false;
    key_ = 0;
    ctrlDown_ = altDown_ = shiftDown_ = false;
    clear();
}

bool CHotKeyEdit::GetHotKey(int& key, bool& ctrl, bool& alt, bool& shift) const {
    // The caller's variables stay untouched when there is no chord.
    if (!captured_)
        return false;
    key = key_;
    ctrl = ctrlDown_;
    alt = altDown_;
    shift = shiftDown_;
    return true;
}

bool CHotKeyEdit::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::ShortcutOverride:
        // The chord is for the edit, not for the window's shortcuts (nor Tab for the focus).
        e->accept();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        OnKey(*static_cast<QKeyEvent*>(e), e->type() == QEvent::KeyPress);
        return true;
    default:
        return QLineEdit::event(e);
    }
}

void CHotKeyEdit::OnKey(const QKeyEvent& e, bool down) {
    if (e.isAutoRepeat()) {
        // A key held down repeats: it neither starts a new chord nor releases anything.
        if (!down || captured_)
            return;
    } else if (down && captured_) {
        Clear();
    }
    // Ctrl down and then F5 down captures Ctrl+F5; the releases that follow are ignored here, so
    // the chord stays shown. Before a capture, releasing a modifier takes it out again.
    if (!captured_) {
        switch (e.key()) {
        case Qt::Key_Shift:
            shiftDown_ = down;
            break;
        case Qt::Key_Control:
            ctrlDown_ = down;
            break;
        case Qt::Key_Alt:
            altDown_ = down;
            break;
        default:
            key_ = keynames::KeyCode(e);
            if (down)
                captured_ = true;
            break;
        }
    }
    ShowChord();
}

void CHotKeyEdit::ShowChord() {
    QStringList parts;
    if (ctrlDown_)
        parts << QStringLiteral("Ctrl");
    if (altDown_)
        parts << QStringLiteral("Alt");
    if (shiftDown_)
        parts << QStringLiteral("Shift");
    // Key 0 has no name, so modifiers held alone show as "Ctrl+Shift".
    if (const QString name = keynames::LookupKeyName(key_); !name.isEmpty())
        parts << name;
    setText(parts.join(QLatin1Char('+')));
}
