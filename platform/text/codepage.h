#pragma once
// Text that crosses the program's edge as bytes (PBX payloads, the language file, text files)
// is in the ANSI code page of the console's users: Windows-1252. These two functions are the
// one place where such bytes become text and back.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace text {

// Each byte is one character; the five bytes Windows-1252 leaves undefined keep their value.
QString decodeAnsi(QByteArrayView bytes);
// Characters the code page cannot hold become '?'.
QByteArray encodeAnsi(const QString& text);

} // namespace text
