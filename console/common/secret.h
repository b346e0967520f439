#pragma once
// Wiping a password once it was used: its characters are overwritten where they lie, then the
// text is emptied, so the typed secret does not linger in memory the program gives back.

#include <QByteArray>
#include <QChar>
#include <QString>

inline void WipeSecret(QString& text) {
    text.fill(QChar(u'\0'));
    text.clear();
}

inline void WipeSecret(QByteArray& bytes) {
    bytes.fill('\0');
    bytes.clear();
}
