#pragma once
// What the reply handler's parsers share: the text fields of the replies. Every read stays
// inside the message's own bytes.

#include "common/codepage.h"
#include "pbxlink/receive/bytereader.h"
#include "pbxlink/replies/replytargets.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace replyparse {

// The bytes [at, at + count) cut at the message end; a zero byte ends the text, as it ends a
// C string.
inline QByteArray TextBytes(const pbx::ByteReader& m, size_t at, size_t count) {
    QByteArray bytes;
    for (size_t i = at; i < m.size() && i - at < count; ++i) {
        const uint8_t byte = m.data()[i];
        if (byte == 0)
            break;
        bytes.append(char(byte));
    }
    return bytes;
}

inline QString Text(const pbx::ByteReader& m, size_t at, size_t count) {
    return DecodeCodePage(TextBytes(m, at, count));
}

// Every byte from `at` to the message end.
inline QString Rest(const pbx::ByteReader& m, size_t at) {
    return at < m.size() ? Text(m, at, m.size() - at) : QString();
}

// A fixed text of `width` characters at `at` (cut at the message end); `at` moves past it.
inline QString Fixed(const pbx::ByteReader& m, size_t& at, size_t width) {
    QString text = Text(m, at, width);
    at += width;
    return text;
}

// A counted text at `at`: a length byte and that many characters, cut at the message end. `at`
// moves past the announced length, so the next field starts where the PBX put it.
inline QString Counted(const pbx::ByteReader& m, size_t& at) {
    if (!m.has(at, 1)) {
        at = m.size();
        return {};
    }
    const size_t n = m.data()[at];
    QString text = Text(m, at + 1, n);
    at += 1 + n;
    return text;
}

// A 16-bit field after a variable text: `absent` when the message ends before it.
inline uint16_t WordOr(const pbx::ByteReader& m, size_t at, uint16_t absent) {
    return m.has(at, 2) ? uint16_t(m.data()[at] << 8 | m.data()[at + 1]) : absent;
}
inline uint8_t ByteOr(const pbx::ByteReader& m, size_t at, uint8_t absent) {
    return m.has(at, 1) ? m.data()[at] : absent;
}

// The result box of a write: an information box on success, an error box otherwise.
inline void ShowOutcome(IReplyDialogs& dialogs, bool success, const char* successKey,
                        const char* failureKey) {
    if (success)
        dialogs.ShowMessage(QString::fromLatin1(successKey), QStringLiteral("#:title_inform"));
    else
        dialogs.ShowMessage(QString::fromLatin1(failureKey), QStringLiteral("#:title_error"));
}

} // namespace replyparse
