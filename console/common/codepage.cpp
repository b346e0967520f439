#include "common/codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {
constexpr const char* kPbxCodePage = "windows-1252";
}

QString DecodeCodePage(QByteArrayView bytes) {
    return DecodeCodePage(bytes, kPbxCodePage);
}

QByteArray EncodeCodePage(const QString& text) {
    return EncodeCodePage(text, kPbxCodePage);
}

QString DecodeCodePage(QByteArrayView bytes, const char* codePage) {
    QStringDecoder decoder(codePage);
    if (!decoder.isValid())
        decoder = QStringDecoder(kPbxCodePage);
    if (!decoder.isValid())
        return QString::fromLatin1(bytes); // a Qt without ICU: Latin-1 is 1252 but for 0x80-0x9F
    return decoder.decode(bytes);
}

QByteArray EncodeCodePage(const QString& text, const char* codePage) {
    QStringEncoder encoder(codePage, QStringConverter::Flag::Stateless);
    QStringDecoder decoder(codePage, QStringConverter::Flag::Stateless);
    if (!encoder.isValid() || !decoder.isValid()) {
        encoder = QStringEncoder(kPbxCodePage, QStringConverter::Flag::Stateless);
        decoder = QStringDecoder(kPbxCodePage, QStringConverter::Flag::Stateless);
    }
    if (!encoder.isValid() || !decoder.isValid())
        return text.toLatin1();
    QByteArray out = encoder.encode(text);
    if (QString(decoder.decode(out)) == text)
        return out;
    // A character the code page cannot map comes out as the encoder's substitute (0x1A, 0x7F
    // or a double byte, by code page), which a fixed field would carry as a control code or
    // another character: such a character becomes '?'.
    out.clear();
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QStringView one = QStringView(text).mid(i, n);
        const QByteArray bytes = encoder.encode(one);
        out += QString(decoder.decode(bytes)) == one ? bytes : QByteArray("?");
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
