#pragma once
// The escaping of message texts on both agent paths: ",", ";" and '"' get a backslash, a
// backslash doubles, and a line end becomes backslash and "n".

#include <QByteArray>
#include <QByteArrayView>

namespace tovrin {

QByteArray EscapeSmsText(QByteArrayView text);
// Undoes EscapeSmsText over the first 160 characters; a backslash before any other character
// is dropped (and traced).
QByteArray UnescapeSmsText(QByteArrayView text);

// A destination or callback number without its blanks and dashes.
QByteArray NormaliseNumber(QByteArrayView number);

} // namespace tovrin
