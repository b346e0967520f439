#pragma once

#include <QColor>
#include <QPainter>
#include <QRect>

namespace gfx {

// A rectangle's one-pixel outline, top and left edges in one colour, bottom and right in the
// other, as the raised and sunken faces of the skinned windows are drawn. A rectangle with no
// area has no outline.
inline void Draw3dRect(QPainter& p, const QRect& r, const QColor& topLeft,
                       const QColor& bottomRight) {
    if (r.width() <= 0 || r.height() <= 0)
        return;
    p.setPen(topLeft);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(bottomRight);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

} // namespace gfx
