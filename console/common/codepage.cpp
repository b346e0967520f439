#include "common/codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {
constexpr const char* kPbxCodePage = "windows-1252";
}

QString DecodeCodePage(QByteArrayView bytes) {
    QStringDecoder decoder(kPbxCodePage);
    if (!decoder.isValid())
        return QString::fromLatin1(bytes); // a Qt without ICU: Latin-1 is 1252 but for 0x80-0x9F
    return decoder.decode(bytes);
}

QByteArray EncodeCodePage(const QString& text) {
    QStringEncoder encoder(kPbxCodePage);
    if (!encoder.isValid())
        return text.toLatin1();
    QByteArray out = encoder.encode(text);
    constexpr char kSubstitute = '\x1A';
    if (!out.contains(kSubstitute))
        return out;
    // The encoder marks a character it cannot map with the control byte 0x1A, which a PBX
    // field would carry as a control code: such a character becomes '?' (a real U+001A stays).
    out.clear();
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QStringView one = QStringView(text).mid(i, n);
        const QByteArray bytes = encoder.encode(one);
        out += bytes == QByteArrayView(&kSubstitute, 1) && one != QChar(0x1A) ? QByteArray("?")
                                                                              : bytes;
        i += n;
    }
    return out;
}

QByteArray EncodeCodePageFit(const QString& text, int maxBytes) {
    QByteArray out;
    // One code point at a time (a surrogate pair stays together).
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray bytes = EncodeCodePage(text.mid(i, n));
        if (out.size() + bytes.size() > maxBytes)
            break;
        out += bytes;
        i += n;
    }
    return out;
}
