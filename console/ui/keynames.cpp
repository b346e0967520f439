/*
 * Reduces a key event to one integer code and turns such codes into display names. KeyCode decides
 * whether the keypad flag stays, and LookupKeyName relies on that: digits, letters and function
 * keys are computed from their ranges, and the rest are found in a table by exact match.
 */
#include "ui/keynames.h"

#include <QKeyEvent>

#include <iterator>

namespace {

struct KeyName {
    int key;
    const char* name;
};

constexpr int kPad = int(Qt::KeypadModifier);

// The names of the console's key chords, in the order of its key-name table. Keys that no
// keyboard delivers to a Qt program (mouse buttons, terminal keys) have no entry.
constexpr KeyName kNames[] = {
    {Qt::Key_Cancel, "VK_CANCEL"},
    {Qt::Key_Backspace, "BACK"},
    {Qt::Key_Tab, "TAB"},
    {Qt::Key_Backtab, "TAB"},
    {Qt::Key_Clear, "VK_CLEAR"},
    {Qt::Key_Return, "RETURN"},
    {Qt::Key_Enter, "RETURN"},
    {Qt::Key_Shift, "SHIFT"},
    {Qt::Key_Control, "CONTROL"},
    {Qt::Key_Alt, "MENU"},
    {Qt::Key_Pause, "PAUSE"},
    {Qt::Key_CapsLock, "CAPITAL"},
    {Qt::Key_Escape, "ESCAPE"},
    {Qt::Key_Space, "SPACE"},
    {Qt::Key_PageUp, "PRIOR"},
    {Qt::Key_PageDown, "NEXT"},
    {Qt::Key_End, "END"},
    {Qt::Key_Home, "HOME"},
    {Qt::Key_Left, "LEFT"},
    {Qt::Key_Up, "UP"},
    {Qt::Key_Right, "RIGHT"},
    {Qt::Key_Down, "DOWN"},
    {Qt::Key_Select, "VK_SELECT"},
    {Qt::Key_Printer, "PRINT"},
    {Qt::Key_Execute, "EXECUTE"},
    {Qt::Key_Print, "SNAPSHOT"},
    {Qt::Key_Insert, "INSERT"},
    {Qt::Key_Delete, "DELETE"},
    {Qt::Key_Help, "VK_HELP"},
    {Qt::Key_Super_L, "VK_LWIN"},
    {Qt::Key_Meta, "VK_LWIN"},
    {Qt::Key_Super_R, "VK_RWIN"},
    {Qt::Key_Menu, "VK_APPS"},
    {kPad | Qt::Key_Asterisk, "MULTIPLY"},
    {kPad | Qt::Key_Plus, "ADD"},
    {kPad | Qt::Key_Comma, "SEPARATOR"},
    {kPad | Qt::Key_Minus, "SUBTRACT"},
    {kPad | Qt::Key_Period, "DECIMAL"},
    {kPad | Qt::Key_Slash, "DIVIDE"},
    {Qt::Key_NumLock, "NUMLOCK"},
    {Qt::Key_ScrollLock, "VK_SCROLL"},
    {Qt::Key_Play, "VK_PLAY"},
    {Qt::Key_Zoom, "VK_ZOOM"},
};

// Qt also marks keypad Enter and, with Num Lock off, the keypad's arrows and Home with the keypad
// flag. They are not accepted here, so they share the code and name of the ordinary keys.
bool isNamedPadKey(int key) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return true;
    for (int k : {Qt::Key_Asterisk, Qt::Key_Plus, Qt::Key_Comma, Qt::Key_Minus, Qt::Key_Period,
                  Qt::Key_Slash})
        if (key == k)
            return true;
    return false;
}

} // namespace

namespace keynames {

int KeyCode(const QKeyEvent& e) {
    const int key = e.key();
    if ((e.modifiers() & Qt::KeypadModifier) && isNamedPadKey(key))
        return key | kPad;
    return key;
}

QString LookupKeyName(int keyCode) {
    const int key = keyCode & ~kPad;
    if (keyCode & kPad) {
        // Keypad 5 arrives as Key_5 with the flag and gives "NUMPAD5"; without the flag the same
        // key gives "5".
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return QStringLiteral("NUMPAD%1").arg(key - Qt::Key_0);
    } else {
        if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
            return QString(QChar(key));
        // The F keys are consecutive: F5 is 4 past F1, and adding 1 gives "F5".
        if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
            return QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
    }
    // The whole code is compared, flag included: keypad plus matches "ADD", while the main
    // keyboard's plus has no entry and gives the empty text.
    for (const KeyName& k : kNames)
        if (k.key == keyCode)
            return QString::fromLatin1(k.name);
    return {};
}

} // namespace keynames
