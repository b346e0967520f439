/*
 * Converts between QString and Windows-1252 through Qt's converters; where Qt offers none for that
 * code page, both directions use Latin-1, which differs from it in 0x80 to 0x9F.
 */
#include "relkan/ansitext.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace relkan {

namespace ansitext {
constexpr const char* kCodePage = "windows-1252";
}

QString DecodeAnsi(QByteArrayView bytes) {
    QStringDecoder decoder(ansitext::kCodePage);
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

QByteArray EncodeAnsi(const QString& text) {
    QStringEncoder encoder(ansitext::kCodePage);
    if (!encoder.isValid())
        return text.toLatin1();
    return encoder.encode(text);
}

} // namespace relkan
