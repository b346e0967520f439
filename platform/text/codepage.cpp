/*
 * Converts between Windows-1252 bytes and text through one table used in both directions, so
 * decoded bytes encode back unchanged.
 */
#include "codepage.h"

#include <array>

namespace text {

namespace {

// Windows-1252 bytes 0x80..0x9F; the undefined ones map to themselves (C1 controls).
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t ansiToUnicode(unsigned char b) {
    return b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : char16_t(b);
}

} // namespace

QString decodeAnsi(QByteArrayView bytes) {
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* dst = out.data();
    // The cast matters where char is signed: 0xE9 would otherwise be negative.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        dst[i] = QChar(ansiToUnicode(static_cast<unsigned char>(bytes[i])));
    return out;
}

QByteArray encodeAnsi(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // U+0080 to U+009F are left to the table search, since most of those bytes mean other
        // characters.
        if (u < 0x80 || (u >= 0xA0 && u < 0x100)) {
            out.append(static_cast<char>(u));
            continue;
        }
        char mapped = '?';
        for (int i = 0; i < 32; ++i) {
            if (kHighControls[i] == u) {
                mapped = static_cast<char>(0x80 + i);
                break;
            }
        }
        out.append(mapped);
    }
    return out;
}

} // namespace text
