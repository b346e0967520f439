/*
 * Draws the common look of dialogs, a face with a title band and raised edges, and lets a window
 * be dragged by its client area. SkinnedLook ties these together for one dialog: it removes the
 * system frame, sets the palette, paints through an event filter and holds a ClientDrag to replace
 * the lost title bar.
 */
#include "ui/dialogskin.h"

#include "gfx/colorref.h"
#include "ui/resourceimage.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

namespace dialogskin {

void Paint(QPainter& p, const QRect& all, int bandHeight, const QWidget& widget) {
    p.fillRect(all, gfx::fromColorRef(kFace));
    p.fillRect(QRect(all.left(), all.top(), all.width(), bandHeight),
               gfx::fromColorRef(kTitleBand));
    PaintEdges(p, all, widget);
}

void PaintEdges(QPainter& p, const QRect& all, const QWidget& widget) {
    p.setPen(gfx::fromColorRef(kDarkEdge));
    // drawRect's outline reaches one pixel past the rectangle's width and height, so without the
    // cut the right and bottom edges would fall outside.
    p.drawRect(all.adjusted(0, 0, -1, -1));
    const QRect inner = all.adjusted(1, 1, -2, -2);
    p.setPen(Qt::white);
    p.drawLine(inner.topLeft(), inner.topRight());
    p.drawLine(inner.topLeft(), inner.bottomLeft());
    // Drawn after the white lines, so the bottom left and top right corners end up dark.
    p.setPen(widget.palette().color(QPalette::Dark));
    p.drawLine(inner.bottomLeft(), inner.bottomRight());
    p.drawLine(inner.topRight(), inner.bottomRight());
}

void CentreOver(QWidget& window, const QWidget& over) {
    window.move(over.window()->geometry().center() - window.rect().center());
}

ClientDrag::ClientDrag(QWidget* window) : QObject(window), window_(window) {
    window->installEventFilter(this);
}

bool ClientDrag::eventFilter(QObject* watched, QEvent* e) {
    if (watched != window_)
        return false;
    if (e->type() == QEvent::MouseButtonPress) {
        const auto* m = static_cast<QMouseEvent*>(e);
        // The pointer's distance from the frame's corner, kept so that the window doesn't jump to
        // the pointer on the first move.
        if (m->button() == Qt::LeftButton)
            offset_ = m->globalPosition().toPoint() - window_->frameGeometry().topLeft();
    } else if (e->type() == QEvent::MouseMove) {
        const auto* m = static_cast<QMouseEvent*>(e);
        if (m->buttons() & Qt::LeftButton)
            window_->move(m->globalPosition().toPoint() - offset_);
    }
    // The event is only watched; the window still gets it.
    return false;
}

SkinnedLook::SkinnedLook(QWidget* dialog) : QObject(dialog), dialog_(dialog), drag_(dialog) {
    // Changing window flags hides a visible widget, so this belongs before the dialog is shown.
    dialog->setWindowFlag(Qt::FramelessWindowHint);
    QPalette p = dialog->palette();
    p.setColor(QPalette::Window, gfx::fromColorRef(kFace));
    // Black text while enabled; a disabled control keeps the style's grey, so it looks disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        p.setColor(group, QPalette::WindowText, Qt::black);
    dialog->setPalette(p);
    dialog->installEventFilter(this);
}

bool SkinnedLook::eventFilter(QObject* watched, QEvent* e) {
    if (watched == dialog_ && e->type() == QEvent::Paint) {
        // Painted before the dialog's own paint, which has nothing of its own to draw.
        QPainter p(dialog_);
        const QImage band = resourceImage(res::kDialogTitle);
        // Without the picture the band is 25 pixels high.
        Paint(p, dialog_->rect(), band.isNull() ? 25 : band.height() - 1, *dialog_);
    }
    return false;
}

} // namespace dialogskin
