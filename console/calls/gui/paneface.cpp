/*
 * Fills a pane's rectangle, frames it and draws a white and a shadow edge inside the frame.
 */
#include "calls/gui/paneface.h"

#include "gfx/colorref.h"

#include <QPainter>

namespace paneface_detail {

constexpr uint32_t kFace = 0xDAE1E3;
constexpr uint32_t kEdge = 0x313032;

} // namespace paneface_detail

namespace pnf = paneface_detail;

void PaintPaneFace(QPainter& p, const QRect& r, const QColor& shadow) {
    p.fillRect(r, gfx::fromColorRef(pnf::kFace));
    p.setPen(gfx::fromColorRef(pnf::kEdge));
    // A one-pixel pen draws one pixel beyond the rectangle's width and height, so both shrink by
    // one to keep the frame inside r.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    const QRect inner = r.adjusted(1, 1, -2, -2);
    p.setPen(Qt::white);
    p.drawLine(inner.topLeft(), inner.topRight());
    p.drawLine(inner.topLeft(), inner.bottomLeft());
    p.setPen(shadow);
    p.drawLine(inner.bottomLeft(), inner.bottomRight());
    p.drawLine(inner.topRight(), inner.bottomRight());
}
