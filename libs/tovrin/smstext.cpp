/*
 * Converts message texts between their plain and their escaped form, and strips separators from
 * phone numbers.
 */
#include "tovrin/smstext.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcTovrinText, "tarvo.tovrin.text")

namespace tovrin {

QByteArray EscapeSmsText(QByteArrayView text) {
    QByteArray out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ',' || c == ';' || c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\r' || c == '\n') {
            // A CR LF pair is one line end, so its LF is skipped; a lone CR or a lone LF gives the
            // same escape.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

QByteArray UnescapeSmsText(QByteArrayView text) {
    // The cut is made on the escaped bytes, before decoding. A backslash left as the last byte has
    // no partner and is kept as it is.
    const QByteArrayView in = text.first(std::min<qsizetype>(text.size(), 160));
    QByteArray out;
    out.reserve(in.size() + 8);
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c == '\\' && i + 1 < in.size()) {
            const char next = in[i + 1];
            if (next == '\\' || next == ',' || next == ';' || next == '"') {
                out += next;
                ++i;
            } else if (next == 'n') {
                // An escaped line end comes back as CR LF whatever it was before escaping, so a
                // lone LF does not survive a round trip unchanged.
                out += "\r\n";
                ++i;
            } else {
                // The index is not moved past next, so that character is handled as ordinary input
                // in the following pass.
                qCDebug(lcTovrinText) << "unknown escape dropped before" << next;
            }
        } else if (c == '\r' && i + 1 < in.size() && in[i + 1] == '\n') {
            out += '\n';
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

QByteArray NormaliseNumber(QByteArrayView number) {
    QByteArray out;
    for (const char c : number)
        if (c != ' ' && c != '-')
            out += c;
    return out;
}

} // namespace tovrin
