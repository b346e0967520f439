#pragma once
// Key codes of key chords and their display names. A key code is a Qt key (Qt::Key_F5,
// Qt::Key_A, ...); the keys of the numeric keypad that have names of their own (digits and
// operators) carry Qt::KeypadModifier as well, as Qt's key sequences write them.

#include <QString>

class QKeyEvent;

namespace keynames {

// The key code of a key event: the keypad flag kept only for the named keypad keys, the other
// modifiers dropped.
int KeyCode(const QKeyEvent& e);
// The key's display name ("F5", "RETURN", "NUMPAD5", "A"), or the empty text for a key that
// has none.
QString LookupKeyName(int keyCode);

} // namespace keynames
