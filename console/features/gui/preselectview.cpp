/*
 * Shows a message text in a frameless, wrapping text field inside a painted frame, and publishes
 * itself in the window registry for as long as it lives. Text arrives through
 * ShowStationDetailText and replaces what was there. Size comes from LayoutPane or a Qt resize,
 * and both end in ResizeChild, whose margin leaves room for the edges that paintEvent draws.
 */
#include "features/gui/preselectview.h"

#include "common/wndregistry.h"
#include "gfx/colorref.h"
#include "ui/dialogskin.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QResizeEvent>

#include <algorithm>

namespace preselectview_detail {

constexpr uint32_t kBackground = gfx::rgb(190, 190, 190);
constexpr uint32_t kInnerEdge = gfx::rgb(116, 116, 116);
constexpr uint32_t kEditFace = gfx::rgb(208, 208, 209);

} // namespace preselectview_detail

namespace pvd = preselectview_detail;

CPreselectView::CPreselectView(CWndRegistry& registry, QWidget* parent)
    : QWidget(parent), registry_(registry), edit_(new QPlainTextEdit(this)) {
    registry_.SetView(wnd::kViewPreselect, this, wnd::offers<IStationDetailText>);
    edit_->setObjectName(QString::number(kEditId));
    edit_->setFrameShape(QFrame::NoFrame);
    edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // It scrolls with the caret and the wheel, without a bar, like the window it stands for.
    edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QPalette p = edit_->palette();
    p.setColor(QPalette::Base, gfx::fromColorRef(pvd::kEditFace));
    p.setColor(QPalette::Text, Qt::black);
    edit_->setPalette(p);
    // The field has no size until the first LayoutPane or resize event places it.
    edit_->setGeometry(0, 0, 0, 0);
}

CPreselectView::~CPreselectView() {
    // The entry is cleared only while it still names this view, so a view registered later under
    // the same id keeps its place.
    if (registry_.GetView(wnd::kViewPreselect) == this)
        registry_.SetView(wnd::kViewPreselect, nullptr);
}

void CPreselectView::ShowStationDetailText(const QString& text) {
    edit_->setPlainText(text);
}

QString CPreselectView::Text() const {
    return edit_->toPlainText();
}

void CPreselectView::ResizeChild(int width, int height) {
    // Twice the margin comes off each dimension, held at zero for a tiny pane: a width of 100
    // gives 86, a width of 10 gives 0 and not -4.
    edit_->setGeometry(kMargin, kMargin, std::max(0, width - 2 * kMargin),
                       std::max(0, height - 2 * kMargin));
}

void CPreselectView::LayoutPane(int width, int height, int) {
    resize(width, height);
    // Qt holds back the resize event of a hidden widget and sends none for an unchanged size, so
    // the field is placed here directly.
    ResizeChild(width, height);
}

void CPreselectView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    ResizeChild(e->size().width(), e->size().height());
}

void CPreselectView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect all = rect();
    p.fillRect(all, gfx::fromColorRef(pvd::kBackground));
    dialogskin::PaintEdges(p, all, *this);
    p.setPen(gfx::fromColorRef(pvd::kInnerEdge));
    // The line runs just outside the text field: in a pane 100 wide it covers columns 6 to 93,
    // while the field fills 7 to 92.
    p.drawRect(all.adjusted(6, 6, -7, -7));
}
