#include "ui/textmetrics.h"

#include <QFontMetrics>

int CountTextLines(const QString& text, const QFontMetrics& metrics, int width) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || width <= 0)
        return 0;
    const int pixels = metrics.horizontalAdvance(trimmed);
    return (pixels + width - 1) / width;
}
