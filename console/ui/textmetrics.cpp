#include "ui/textmetrics.h"

#include "common/codepage.h"

#include <QByteArray>
#include <QFontMetrics>

#include <vector>

TextWidthFn WidthIn(const QFontMetrics& metrics) {
    return [metrics](const QString& text) {
        return metrics.horizontalAdvance(text);
    };
}

int CountTextLines(const QString& text, const QFontMetrics& metrics, int width) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || width <= 0)
        return 0;
    const int pixels = metrics.horizontalAdvance(trimmed);
    return (pixels + width - 1) / width;
}

int CharBytes(QChar ch) {
    if (ch.unicode() < 0x80)
        return 1;
    // A character the code page holds comes back from a round trip; any other is a
    // double-byte character.
    const QByteArray encoded = EncodeCodePage(QString(ch));
    return encoded.size() == 1 && DecodeCodePage(encoded) == QString(ch) ? 1 : 2;
}

namespace {

// Walks the characters of a text (a surrogate pair is one two-byte character) while `keep`
// accepts the byte count so far; returns the length of the accepted prefix in QChars.
template <typename Keep> qsizetype walkBytes(const QString& text, int* total, Keep keep) {
    int used = 0;
    qsizetype chars = 0;
    while (chars < text.size()) {
        const bool pair = text[chars].isHighSurrogate() && chars + 1 < text.size();
        const int size = pair ? 2 : CharBytes(text[chars]);
        if (!keep(used + size))
            break;
        used += size;
        chars += pair ? 2 : 1;
    }
    *total = used;
    return chars;
}

} // namespace

int ByteLength(const QString& text) {
    int n = 0;
    walkBytes(text, &n, [](int) { return true; });
    return n;
}

QString TruncateDbcs(const QString& text, int bytes) {
    int used = 0;
    return text.left(walkBytes(text, &used, [bytes](int next) { return next <= bytes; }));
}

QString FitTextToWidth(const QString& text, const TextWidthFn& widthOf, int width) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || widthOf(trimmed) <= width)
        return trimmed;
    // The longest prefix (whole characters) that still fits. A prefix is never narrower than a
    // shorter one, so the first cut that does not fit is found by halving: a few measurements
    // of the text in place of one per character.
    std::vector<qsizetype> cuts;
    for (qsizetype n = 1; n < trimmed.size(); ++n)
        if (!trimmed[n - 1].isHighSurrogate())
            cuts.push_back(n);
    size_t low = 0, high = cuts.size(); // cuts below `low` fit; `high` and above do not
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (widthOf(trimmed.left(cuts[middle])) > width)
            high = middle;
        else
            low = middle + 1;
    }
    return low == 0 ? QString() : trimmed.left(cuts[low - 1]);
}
