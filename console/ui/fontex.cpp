/*
 * Turns an editable set of font attributes into a QFont and lends it to a painter. The setters
 * touch only the stored description; SelectInto builds a font from it and keeps the painter's old
 * one, which RestoreFrom hands back once.
 */
#include "ui/fontex.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace {

// The general-purpose font's character height, in pixels.
constexpr int kDefaultGuiHeight = 11;

} // namespace

FontDesc FontDesc::DefaultGui() {
    FontDesc d;
    d.height = -kDefaultGuiHeight;
    d.faceName =
        QFontDatabase::systemFont(QFontDatabase::GeneralFont).family().left(FontDesc::kMaxFaceName);
    return d;
}

QFont FontDesc::ToFont() const {
    QFont f;
    if (!faceName.isEmpty())
        f.setFamily(faceName);
    // Only the size of the height counts, not its sign: -11 and 11 both give 11 pixels, and 0
    // falls back to the default, since Qt rejects a pixel size of zero.
    f.setPixelSize(height != 0 ? std::abs(height) : kDefaultGuiHeight);
    // An unset weight (0 or less) becomes 400 before the clamp; a weight of 50 becomes 100.
    f.setWeight(static_cast<QFont::Weight>(std::clamp(weight <= 0 ? 400 : weight, 100, 900)));
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strikeOut);
    if (width != 0) {
        // A given average character width becomes a stretch of the face's own width.
        const int natural = QFontMetrics(f).averageCharWidth();
        // With a natural width of 6 and a width of -9 the stretch is 100 * 9 / 6 = 150; a natural
        // width of 0 is skipped to avoid dividing by it.
        if (natural > 0)
            f.setStretch(std::clamp(100 * std::abs(width) / natural, 1, 4000));
    }
    return f;
}

CFontEx::CFontEx() : description_(FontDesc::DefaultGui()) {}

int CFontEx::SetBold(bool bold) {
    description_.weight = bold ? 700 : 400;
    return description_.weight;
}

bool CFontEx::SetUnderline(bool underline) {
    description_.underline = underline;
    return underline;
}

bool CFontEx::SetItalic(bool italic) {
    description_.italic = italic;
    return italic;
}

int CFontEx::SetHeight(int pixels) {
    description_.height = -pixels;
    return description_.height;
}

int CFontEx::SetWidth(int pixels) {
    description_.width = -pixels;
    return description_.width;
}

int CFontEx::SetFaceName(const QString& face) {
    description_.faceName = face.left(FontDesc::kMaxFaceName);
    return int(description_.faceName.size());
}

QFont CFontEx::SelectInto(QPainter& painter) {
    const QFont replaced = painter.font();
    painter.setFont(description_.ToFont());
    previousFont_ = replaced;
    return replaced;
}

std::optional<QFont> CFontEx::RestoreFrom(QPainter& painter) {
    if (!previousFont_)
        return std::nullopt;
    const QFont replaced = painter.font();
    painter.setFont(*previousFont_);
    previousFont_.reset();
    return replaced;
}
