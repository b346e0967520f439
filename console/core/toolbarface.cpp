/*
 * Draws a toolbar's background with its frame, grips and separators, and sets the captions of its
 * buttons. Paint keeps no state, and its fill must come first because it covers the whole client
 * area.
 */
#include "core/toolbarface.h"

#include "gfx/colorref.h"
#include "gfx/draw3drect.h"
#include "ui/skinbutton.h"

#include <QPainter>

namespace toolbarface {

namespace {

constexpr int kGrips[] = {4, 10};
constexpr int kGripWidth = 3;

} // namespace

void Paint(QPainter& p, const QRect& client, int bottom, std::span<const int> separators) {
    p.fillRect(client, gfx::fromColorRef(kFace));
    gfx::Draw3dRect(p, client, Qt::white, Qt::black);
    const QColor shadow = gfx::fromColorRef(kGripShadow);
    // A QRect made from two points includes both, hence the - 1: the grip at 4 covers x 4 to 6.
    for (int x : kGrips)
        gfx::Draw3dRect(p, QRect(QPoint(x, kTop), QPoint(x + kGripWidth - 1, bottom - 1)),
                        Qt::white, shadow);
    // An etched line: shadow, then highlight, at the right edge of its three pixels.
    for (int x : separators) {
        p.setPen(shadow);
        p.drawLine(x, kTop, x, bottom - 1);
        p.setPen(Qt::white);
        p.drawLine(x + 1, kTop, x + 1, bottom - 1);
    }
}

void SetCaption(CSkinButton& button, const QString& text) {
    button.nameText = text;
    button.setAccessibleName(text);
    // The caption is a plain field, so the repaint has to be asked for.
    button.update();
}

} // namespace toolbarface
