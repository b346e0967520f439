/*
 * Splits a memo text at a separator into the rows of a sorted list and paints the bevelled frame
 * around that list. The constructor enters the view in the registry and the destructor takes it
 * out again. ShowScheduleText replaces the rows, while LayoutPane and resizeEvent both end in
 * ResizeList, so the list follows the pane whichever way its size is set.
 */
#include "directory/gui/scheduleview.h"

#include "common/wndregistry.h"
#include "gfx/colorref.h"

#include <QListWidget>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

namespace scheduleview_detail {

constexpr uint32_t kBackground = gfx::rgb(190, 190, 190);
constexpr uint32_t kOuterEdge = gfx::rgb(50, 48, 49);
constexpr uint32_t kInnerEdge = gfx::rgb(116, 116, 116);
constexpr uint32_t kListFace = gfx::rgb(208, 208, 209);

} // namespace scheduleview_detail

namespace sv = scheduleview_detail;

CScheduleView::CScheduleView(CWndRegistry& registry, QWidget* parent)
    : QWidget(parent), registry_(registry), list_(new QListWidget(this)) {
    registry_.SetView(wnd::kViewSchedule, this, wnd::offers<IScheduleText>);
    list_->setObjectName(QString::number(kListId));
    list_->setSortingEnabled(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list_->setFrameShape(QFrame::NoFrame);
    QPalette p = list_->palette();
    p.setColor(QPalette::Base, gfx::fromColorRef(sv::kListFace));
    p.setColor(QPalette::Text, Qt::black);
    list_->setPalette(p);
    list_->setGeometry(0, 0, 0, 0);
}

CScheduleView::~CScheduleView() {
    // The slot is emptied only while it still holds this view; a view registered later under the
    // same number keeps its place.
    if (registry_.GetView(wnd::kViewSchedule) == this)
        registry_.SetView(wnd::kViewSchedule, nullptr);
}

QString CScheduleView::ShowScheduleText(const QString& text, const QString& separator) {
    list_->clear();
    // An empty separator has to stop here: indexOf would find it at `from` each time without
    // moving on, and the loop would add 1000 empty rows.
    if (separator.isEmpty() || !text.contains(separator))
        return text;
    qsizetype from = 0;
    for (int lines = 0; lines < kMaxLines; ++lines) {
        const qsizetype at = text.indexOf(separator, from);
        if (at < 0)
            break;
        // With ";" the text "b;a;rest" adds b and a, which the list sorts to a, b; "rest" has no
        // separator after it and is left out.
        list_->addItem(text.mid(from, at - from));
        from = at + separator.size();
    }
    // The list scrolls sideways as far as its widest line by itself.
    return {};
}

void CScheduleView::ResizeList(int cx, int cy) {
    // A pane of 200 x 100 gives a list of 186 x 88; a pane smaller than the margins gives size 0,
    // not a negative one.
    list_->setGeometry(7, 7, std::max(0, cx - 14), std::max(0, cy - 12));
}

void CScheduleView::LayoutPane(int width, int height, int) {
    resize(width, height);
    ResizeList(width, height);
}

void CScheduleView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    ResizeList(e->size().width(), e->size().height());
}

void CScheduleView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect all = rect();
    p.fillRect(all, gfx::fromColorRef(sv::kBackground));
    p.setPen(gfx::fromColorRef(sv::kOuterEdge));
    // A one-pixel pen draws the right and bottom sides one pixel outside the rectangle, hence the
    // -1.
    p.drawRect(all.adjusted(0, 0, -1, -1));
    const QRect raised = all.adjusted(1, 1, -2, -2);
    p.setPen(Qt::white);
    p.drawLine(raised.topLeft(), raised.topRight());
    p.drawLine(raised.topLeft(), raised.bottomLeft());
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(raised.bottomLeft(), raised.bottomRight());
    p.drawLine(raised.topRight(), raised.bottomRight());
    p.setPen(gfx::fromColorRef(sv::kInnerEdge));
    p.drawRect(all.adjusted(6, 6, -7, -7));
}
