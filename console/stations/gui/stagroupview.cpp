/*
 * Shows a strip of caption bars with which the operator chooses the stations to see: all, the
 * selected ones or one group. selection_ holds the chosen bar's sub-kind, and GetGroupTitle turns
 * it into the title. groups_ keeps a full-size rectangle for each group, which Scroll shifts and
 * PlaceStrips turns into shown, cut or hidden bars. A log-on or a changed selection builds the
 * groups anew, and a click goes through onMessage to Choose, which asks the station view to
 * refresh. Over the phone book and the log book the bars are hidden and paintEvent draws a title
 * instead.
 */
#include "stations/gui/stagroupview.h"

#include "common/framesettings.h"
#include "common/langtable.h"
#include "common/wndregistry.h"
#include "msg/messages.h"
#include "session/session.h"
#include "stations/gui/stationwindowhost.h"
#include "stations/stadoc.h"
#include "stations/stationgroups.h"
#include "stations/stationselection.h"
#include "ui/captionbar.h"

#include <QPainter>

#include <algorithm>

namespace stagroupview_detail {

constexpr char kAllKey[] = "#:group_title_allgroup";
constexpr char kSelectedKey[] = "#:group_title_selectstn";
constexpr int kMinLimit = 254;
constexpr int kLimitMargin = 40;

// Red 0xAD, green 0xA8, blue 0x94.
const QColor kBand(0xAD, 0xA8, 0x94);

} // namespace stagroupview_detail

namespace sgd = stagroupview_detail;

CSTAGroupView::CSTAGroupView(IStationWindowHost& host, CWndRegistry& registry, QWidget* parent)
    : QWidget(parent), host_(host), registry_(registry) {
    setObjectName("113");
    registry_.SetView(wnd::kViewStationGroup, this, wnd::offers<IStationGroupPane>);
    // This bar takes the same place as the first group's, right of the title; PlaceStrips shows
    // either it or the groups, depending on the mode.
    selected_ = NewStrip(kSelected, TranslateKey(sgd::kSelectedKey));
    selected_->setObjectName("1347");
    selected_->setGeometry(kStripWidth, 0, kStripWidth, kHeight);
    selected_->hide();
    forward_ = NewStrip(kForward, {});
    // The arrows' places here are provisional: PlaceStrips sets them from the limit once there are
    // groups.
    forward_->setObjectName("1109");
    forward_->setGeometry(634, 0, kArrowWidth, kHeight);
    back_ = NewStrip(kBack, {});
    back_->setObjectName("1108");
    back_->setGeometry(614, 0, kArrowWidth, kHeight);
    back_->hide();
    forward_->hide();
    title_ = NewStrip(kTitle, TranslateKey(sgd::kAllKey));
    title_->setObjectName("1097");
    title_->setGeometry(0, 0, kStripWidth, kHeight);
    MarkSelection();
}

CSTAGroupView::~CSTAGroupView() {
    // Withdraws the registration only if it is still this pane's own.
    if (registry_.GetView(wnd::kViewStationGroup) == this)
        registry_.SetView(wnd::kViewStationGroup, nullptr);
}

CCaptionBar* CSTAGroupView::NewStrip(int subKind, const QString& text) {
    auto* strip = new CCaptionBar(this);
    strip->captionKind = kCaptionKind;
    strip->subKind = subKind;
    strip->captionText = text;
    return strip;
}

// A group's sub-kind is kFirstGroup plus its index, so kFirstGroup + 2 gives groups_[2]. The lower
// bound is tested before the cast to size_t. An index past the end or an empty name falls back to
// the title for all stations, so the result does not depend on the groups being loaded.
QString CSTAGroupView::GetGroupTitle() const {
    QString title;
    if (selection_ == kTitle)
        title = TranslateKey(sgd::kAllKey);
    else if (selection_ == kSelected)
        title = TranslateKey(sgd::kSelectedKey);
    else if (selection_ >= kFirstGroup && size_t(selection_ - kFirstGroup) < groups_.size())
        title = groups_[size_t(selection_ - kFirstGroup)].name;
    return title.isEmpty() ? TranslateKey(sgd::kAllKey) : title;
}

bool CSTAGroupView::StationsShown() const {
    const int main = host_.Settings().layoutMode;
    return main != kLayoutPhoneBook && main != kLayoutLogBook;
}

void CSTAGroupView::FreeGroups() {
    // The bars are deleted at once instead of waiting for the parent, and the list is emptied with
    // them so that no entry points to a deleted bar.
    for (GroupButton& g : groups_)
        delete g.strip;
    groups_.clear();
}

// Starts from the unscrolled position: the rectangles stand side by side from kStripWidth on.
// Callers follow with RecalcLayout, which shows the bars, and MarkSelection, which presses the
// chosen one.
void CSTAGroupView::BuildGroupButtons() {
    FreeGroups();
    const QStringList names = BuildStationGroups(host_.Stations().GetStationList());
    for (int i = 0; i < names.size(); ++i) {
        GroupButton g;
        g.name = names[i];
        g.rect = QRect(kStripWidth + kGroupWidth * i, 0, kGroupWidth, kHeight);
        g.strip = NewStrip(kFirstGroup + i, g.name);
        g.strip->setObjectName(QString::number(kFirstGroupId + i));
        g.strip->setGeometry(g.rect);
        groups_.push_back(g);
    }
}

int CSTAGroupView::Limit() const {
    // The right end of the room for groups; the arrows stand from here on. A width of 700 gives
    // 660, while 200 gives 254, because the minimum wins.
    return std::max(width() - sgd::kLimitMargin, sgd::kMinLimit);
}

void CSTAGroupView::RecalcLayout(int cx, int cy) {
    if (cx != width() || cy != height())
        resize(cx, cy);
    // Logged off, just the title for all stations remains, and the choice returns to it because
    // the groups are gone.
    if (!host_.Session().IsLoggedOn()) {
        title_->captionText = TranslateKey(sgd::kAllKey);
        title_->show();
        back_->hide();
        forward_->hide();
        FreeGroups();
        update();
        selection_ = kTitle;
        MarkSelection();
    } else {
        PlaceStrips();
    }
    // Over the phone book and the log book the strip shows that window's title, whatever
    // asked for the layout (the frame's, a log-on, a rebuilt group list).
    if (!StationsShown())
        ShowGroups(0);
}

void CSTAGroupView::PlaceStrips() {
    title_->show();
    // Outside the group mode the title and the bar for the selected stations are the whole choice,
    // so groups and arrows are hidden.
    if (host_.Settings().groupOrSelectStn != StationFilter::kGroupMode) {
        selected_->show();
        back_->hide();
        forward_->hide();
        for (GroupButton& g : groups_)
            g.strip->hide();
        return;
    }
    selected_->hide();
    const int limit = Limit();
    // g.rect stays uncut; only the bar's geometry is shortened, so a wider pane or a scroll brings
    // the full bar back. With a limit of 660, a bar at 500 that is 100 wide shows whole, one at
    // 600 is cut to 60, and one at 660 is hidden.
    for (GroupButton& g : groups_) {
        const QRect& r = g.rect;
        if (r.left() < kStripWidth) {
            g.strip->hide();
        } else if (r.left() + r.width() <= limit) {
            g.strip->setGeometry(r);
            g.strip->show();
        } else if (r.left() > kStripWidth && r.left() < limit) {
            // Cut off at the limit.
            g.strip->setGeometry(r.left(), r.top(), limit - r.left(), r.height());
            g.strip->show();
        } else {
            g.strip->hide();
        }
    }
    if (groups_.empty()) {
        back_->hide();
        forward_->hide();
        return;
    }
    back_->setGeometry(limit, 0, kArrowWidth, kHeight);
    // The first rectangle lies left of its starting place only after a scroll forward, so this
    // arrow shows when there is something to go back to.
    back_->setVisible(groups_.front().rect.left() < kStripWidth);
    forward_->setGeometry(limit + kArrowWidth, 0, kArrowWidth, kHeight);
    const QRect& last = groups_.back().rect;
    forward_->setVisible(last.left() + last.width() >= limit);
}

void CSTAGroupView::LayoutPane(int width, int height, int) {
    RecalcLayout(width, height);
}

// 1 lays the strip out again, any other value hides all bars. RecalcLayout calls this with 0 when
// no stations are shown; that branch does not lay out, so the two do not call each other
// endlessly.
void CSTAGroupView::ShowGroups(int show) {
    if (show == 1) {
        RecalcLayout(width(), height());
        return;
    }
    for (CCaptionBar* strip : {title_, back_, forward_, selected_})
        strip->hide();
    for (GroupButton& g : groups_)
        g.strip->hide();
}

// Has to run after selection_ changes or the group bars are rebuilt, since new bars know nothing
// of the choice.
void CSTAGroupView::MarkSelection() {
    title_->SetPressed(selection_ == kTitle);
    selected_->SetPressed(selection_ == kSelected);
    for (size_t i = 0; i < groups_.size(); ++i)
        groups_[i].strip->SetPressed(selection_ == kFirstGroup + int(i));
}

// All rectangles move by the same step, so their spacing and order stay; the new layout then
// decides which are seen.
void CSTAGroupView::Scroll(int by) {
    for (GroupButton& g : groups_)
        g.rect.translate(by, 0);
    RecalcLayout(width(), height());
}

void CSTAGroupView::Choose(int subKind) {
    // Choosing the same bar again posts nothing. Otherwise selection_ is set before the refresh is
    // posted, so whoever handles it and asks for the group title gets the new one.
    if (subKind == selection_)
        return;
    selection_ = subKind;
    host_.PostToView(wnd::kViewStation, msg::WM_STA_REFRESH, 0, 0);
    MarkSelection();
}

intptr_t CSTAGroupView::onMessage(const msg::Message& m) {
    switch (m.id) {
    case msg::WM_VIEW_EVENT:
        // wParam carries a bar's sub-kind: the two arrows scroll, any other value is a choice. The
        // test on the first rectangle stops the groups from moving right past their starting
        // place.
        if (m.wParam == kBack) {
            if (!groups_.empty() && groups_.front().rect.left() < kStripWidth)
                Scroll(kGroupWidth);
        } else if (m.wParam == kForward) {
            if (!groups_.empty() &&
                groups_.back().rect.left() + groups_.back().rect.width() > Limit())
                Scroll(-kGroupWidth);
        } else {
            Choose(int(m.wParam));
        }
        break;
    case msg::WM_CAPTION_CLICK:
        ShowGroups(StationsShown() ? 1 : 0);
        // The band is repainted because paintEvent draws a title or leaves it out by the layout
        // mode, which may have changed.
        update();
        break;
    case msg::WM_LOGON:
    case msg::WM_GROUP_SELECTION_CHANGED:
        // A log-on loads the stored station selection before the groups are built; a changed
        // selection needs no loading. Both then go back to all stations.
        if (m.id == msg::WM_LOGON)
            stationselection::Load(host_.Stations());
        BuildGroupButtons();
        RecalcLayout(width(), height());
        selection_ = kTitle;
        MarkSelection();
        break;
    case msg::WM_LOGOFF:
        FreeGroups();
        selection_ = kTitle;
        MarkSelection();
        break;
    default:
        break;
    }
    return 0;
}

void CSTAGroupView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, sgd::kBand);
    p.setPen(Qt::black);
    p.drawLine(r.left(), r.top(), r.right(), r.top());
    p.drawLine(r.left(), r.top(), r.left(), r.bottom());
    // The white lines begin one pixel in, so the black edge at the top and left stays visible and
    // the band looks sunken.
    p.setPen(Qt::white);
    p.drawLine(r.left() + 1, r.top() + 1, r.right(), r.top() + 1);
    p.drawLine(r.left() + 1, r.bottom(), r.right(), r.bottom());
    if (StationsShown())
        return;
    // The phone book's or the call log's title in place of the groups.
    const bool book = host_.Settings().layoutMode == kLayoutPhoneBook;
    QFont font = p.font();
    font.setPixelSize(14);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::black);
    // The title is centred in the left 120 pixels for the phone book and in 160 for the call log.
    p.drawText(QRect(0, 0, book ? 120 : 160, kHeight), Qt::AlignCenter | Qt::TextSingleLine,
               TranslateKey(book ? "#:group_title_phonebook" : "#:group_title_logview"));
}
