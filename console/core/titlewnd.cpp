/*
 * Builds the two ends and three tabs as child strips, which Qt deletes with the view, and marks
 * the tab of the current layout. The constructor takes the first pressed tab from the layout mode;
 * later ones arrive as WM_VIEW_EVENT through onMessage and OnViewEvent. A layout pass moves only
 * the bottom end, as the other strips have fixed places.
 */
#include "core/titlewnd.h"

#include "gfx/colorref.h"
#include "msg/messages.h"
#include "ui/captionbar.h"

#include <QPainter>

#include <algorithm>

namespace titlewnd {

constexpr int kCaptionKind = 13;
constexpr int kFirstLayoutMode = 60;
// Control ids of the strips: top end, bottom end, and the three tabs.
constexpr int kTopId = 1005;
constexpr int kBottomId = 1004;
constexpr int kTabIds[] = {1098, 1002, 1003};
constexpr int kTopSubKind = 3;
constexpr int kBottomSubKind = 4;

// The edge columns, right to left: the darkest at the right.
constexpr uint32_t kRightEdge = 0x313032;
constexpr uint32_t kInnerEdge = 0x5F7076;
constexpr uint32_t kLeftEdge = 0x555555;

} // namespace titlewnd

CTitleView::CTitleView(int layoutMode, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TitleView"));
    top_ = MakeStrip(titlewnd::kTopId, titlewnd::kTopSubKind, QRect(0, 0, kWidth, kEndHeight));
    // The bottom end waits at (0, 0) without size until the layout places it.
    bottom_ = MakeStrip(titlewnd::kBottomId, titlewnd::kBottomSubKind, QRect(0, 0, 0, 0));
    // The tabs start at y 25, 135 and 245. The loop index becomes the strip's sub kind, which
    // OnViewEvent later compares with the event's index.
    for (int i = 0; i < 3; ++i)
        tabs_[i] = MakeStrip(titlewnd::kTabIds[i], i,
                             QRect(0, kEndHeight + i * kTabHeight, kWidth, kTabHeight));
    // Mode 61 gives index 1, the middle tab; a mode outside 60 to 62 matches none and leaves all
    // three released.
    const int index = layoutMode - titlewnd::kFirstLayoutMode;
    for (int i = 0; i < 3; ++i)
        tabs_[i]->SetPressed(i == index);
}

CTitleView::~CTitleView() = default;

CCaptionBar* CTitleView::MakeStrip(int id, int subKind, const QRect& place) {
    auto* strip = new CCaptionBar(this);
    strip->setObjectName(QString::number(id));
    strip->captionKind = titlewnd::kCaptionKind;
    strip->subKind = subKind;
    strip->setGeometry(place);
    strip->show();
    return strip;
}

CCaptionBar* CTitleView::LayoutButton(int index) const {
    return index >= 0 && index < 3 ? tabs_[index] : nullptr;
}

void CTitleView::PlaceBottomButton(int, int height) {
    // A height of 500 puts the end at y 475; a height of 300 counts as 381 and gives y 356, just
    // below the tabs, which end at 355.
    const int h = std::max(height, kMinPaneHeight);
    bottom_->setGeometry(0, h - kEndHeight, kWidth, kEndHeight);
}

void CTitleView::LayoutPane(int width, int height, int) {
    PlaceBottomButton(width, height);
}

intptr_t CTitleView::OnViewEvent(uintptr_t index) {
    // Stored unchecked: index 5 releases the tabs, and SelectedIndex() then returns 5.
    selected_ = int(index);
    for (CCaptionBar* tab : tabs_)
        tab->SetPressed(uintptr_t(tab->subKind) == index);
    return 0;
}

intptr_t CTitleView::onMessage(const msg::Message& m) {
    return m.id == msg::WM_VIEW_EVENT ? OnViewEvent(m.wParam) : 0;
}

void CTitleView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, gfx::fromColorRef(kFace));
    const auto column = [&](int x, uint32_t colour) {
        p.setPen(gfx::fromColorRef(colour));
        p.drawLine(x, r.top(), x, r.bottom());
    };
    // QRect::right() is the last column inside, so at width 27 these fall at x 26, 25, 0 and 1.
    column(r.right(), titlewnd::kRightEdge);
    column(r.right() - 1, titlewnd::kInnerEdge);
    column(r.left(), titlewnd::kLeftEdge);
    column(r.left() + 1, titlewnd::kLeftEdge);
}
