/*
 * Builds the scrolling grid of station buttons in slices, so that a long station list does not
 * hold up the console. Station ports are queued, a zero timer takes the next slice, and its
 * buttons are filled from their stations, filtered by the group and then placed; a full refresh
 * runs the same steps over all buttons. That order matters: placing skips hidden buttons and sorts
 * by the texts the update wrote. The last placed button and the measures used are remembered, so
 * that a slice can be appended without moving the buttons before it.
 */
#include "stations/gui/stabtnsubview.h"

#include "common/framesettings.h"
#include "common/langtable.h"
#include "common/shared.h"
#include "stations/gui/stationwindowhost.h"
#include "stations/stadoc.h"
#include "stations/stainfo.h"
#include "stations/stationgrid.h"
#include "stations/stationgroups.h"
#include "ui/resourceimage.h"
#include "ui/skinbutton.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QRegion>
#include <QScrollBar>

#include <algorithm>

namespace stabtnsubview_detail {

constexpr uint32_t kTransparent = 0xFFFFFF;
constexpr int kNameViewFull = 110;

QColor FaceColor() {
    const uint32_t c = CSTABtnSubView::kFace;
    // The colour is written as the console's colour values: blue in the high byte.
    return QColor(int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF));
}

// The part of `area` that none of `cells` covers. The cells lie in rows as the grid places
// them (a row's cells of one height side by side with gaps, rows apart); cells placed otherwise
// leave the whole area.
QRegion Uncovered(const QRegion& area, std::vector<QRect> cells) {
    std::sort(cells.begin(), cells.end(), [](const QRect& a, const QRect& b) {
        return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
    });
    // QRegion::setRects takes its rectangles unchecked and needs them sorted, apart and not
    // touching side by side. If a cell ends at x 99, a neighbour in its row must start at 101 or
    // later; one at 100 fails the test and the whole area is filled, which costs more painting but
    // leaves no gap.
    for (size_t i = 1; i < cells.size(); ++i) {
        const QRect& before = cells[i - 1];
        const QRect& cell = cells[i];
        const bool inRow = cell.top() == before.top() && cell.bottom() == before.bottom() &&
                           cell.left() > before.right() + 1;
        if (!inRow && cell.top() <= before.bottom() + 1)
            return area;
    }
    QRegion covered;
    covered.setRects(cells.data(), int(cells.size()));
    return area.subtracted(covered);
}

// The surface the buttons lie on. It paints its face colour only where no button lies: a
// station button paints every pixel of its own, and the face under a thousand buttons would
// be filled for nothing on every paint of the grid.
class GridSurface : public QWidget {
public:
    // Qt does not erase an opaque widget before painting, so paintEvent has to fill each exposed
    // pixel that no button covers.
    GridSurface() { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent* e) override {
        const QRect exposed = e->rect();
        std::vector<QRect> cells;
        for (QObject* child : children()) {
            // Only visible buttons that fill their whole rectangle count as cover; under the
            // others the face must be painted, or old pixels would show through.
            const auto* button = qobject_cast<CSkinButton*>(child);
            if (button && !button->isHidden() && button->PaintsItsWholeRect() &&
                button->geometry().intersects(exposed))
                cells.push_back(button->geometry());
        }
        QPainter p(this);
        const QBrush face = palette().brush(QPalette::Window);
        for (const QRect& r : Uncovered(e->region(), std::move(cells)))
            p.fillRect(r, face);
    }
};

} // namespace stabtnsubview_detail

namespace sbd = stabtnsubview_detail;

CSTABtnSubView::CSTABtnSubView(IStationWindowHost& host, QWidget* parent)
    : QScrollArea(parent), host_(host), orderByName_(host.OrderByName() == 1 ? 1 : 0) {
    setObjectName(QString::number(kControlId));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    grid_ = new sbd::GridSurface;
    grid_->setObjectName("grid");
    QPalette face = grid_->palette();
    face.setColor(QPalette::Window, sbd::FaceColor());
    grid_->setPalette(face);
    viewport()->setPalette(face);
    viewport()->setAutoFillBackground(true);
    setWidget(grid_);
    sliceTimer_ = new QTimer(this);
    sliceTimer_->setSingleShot(true);
    // With interval 0 the next slice runs once the event loop has handled what is waiting, which
    // lets input and painting in between slices.
    sliceTimer_->setInterval(0);
    connect(sliceTimer_, &QTimer::timeout, this, [this] { MakeSlice(); });
}

CSTABtnSubView::~CSTABtnSubView() {
    host_.SetOrderByName(orderByName_);
}

bool CSTABtnSubView::SmallButtons() const {
    return host_.Settings().listIcon == stationgrid::kSmallButtons;
}

QImage CSTABtnSubView::Picture(int id) {
    auto it = pictures_.find(id);
    if (it == pictures_.end())
        it = pictures_.emplace(id, resourceImage(id)).first;
    return it->second;
}

void CSTABtnSubView::CreateButtons(Names names) {
    DeleteButtons();
    names_ = names;
    for (const auto& station : host_.Stations().GetStationList())
        pending_.push_back(station->GetPort());
    MakeSlice();
}

void CSTABtnSubView::MakeSlice() {
    const size_t end = std::min(pending_.size(), nextPending_ + kButtonsPerSlice);
    // Index of the first button of this slice. It can lag behind nextPending_, as stations that do
    // not show get no button.
    const size_t made = buttons_.size();
    CSTADoc& doc = host_.Stations();
    if (names_ == Names::Loaded)
        doc.RefreshNames(std::vector<uint16_t>(pending_.begin() + std::ptrdiff_t(nextPending_),
                                               pending_.begin() + std::ptrdiff_t(end)));
    // Each button starts at the size of a cell, so showing it measures nothing.
    const QSize cell = stationgrid::CellRect(0, 1, ButtonWidth(), SmallButtons()).size();
    for (; nextPending_ < end; ++nextPending_) {
        // One button for every station that shows, whatever the PBX's counters say; the
        // station is looked up now: one that went meanwhile gets none.
        CSTAInfo* station = doc.FindStation(pending_[nextPending_]);
        if (!station || !station->IsDisplayable())
            continue;
        auto* button = new CSkinButton(grid_);
        button->setObjectName(QString::number(nextId_++));
        button->kind = kStationKind;
        button->SetStation(station);
        button->SetColorScheme(kColorScheme);
        button->EnableDrop();
        button->installEventFilter(this);
        button->resize(cell);
        // Hidden until ApplyGroup decides. UpdateButton also takes a hidden button as not yet
        // placed, so its first texts do not mark the order as broken.
        button->hide();
        buttons_.push_back(button);
        byPort_.emplace(station->GetPort(), button);
    }
    if (IsFilling()) {
        sliceTimer_->start();
    } else {
        pending_.clear();
        nextPending_ = 0;
    }
    // Only the slice's own buttons are updated, shown by the group and placed: the buttons made
    // before keep what their updates gave them. The last slice places the whole grid again if
    // anything moved a placed button in the order meanwhile.
    const bool added = buttons_.size() > made;
    for (size_t i = made; i < buttons_.size(); ++i)
        UpdateButton(*buttons_[i]);
    if (added)
        ApplyGroup(made);
    if (added || (!IsFilling() && !buttons_.empty()))
        PlaceAdded(made);
    if (!IsFilling() && names_ == Names::Loaded)
        emit namesLoaded();
}

void CSTABtnSubView::DeleteButtons() {
    sliceTimer_->stop();
    pending_.clear();
    nextPending_ = 0;
    nextId_ = kFirstButtonId;
    byPort_.clear();
    // The records are keyed by button address. A new button can get the address of a deleted one,
    // and with an old record left its icon and picture would be taken as already set.
    shown_.clear();
    placed_ = Placed{};
    placements_ = 0;
    std::vector<CSkinButton*> gone;
    // The list is emptied before the deletions, so code that Qt runs while a button dies, such as
    // a focus change, finds no pointer to a deleted button.
    gone.swap(buttons_);
    for (CSkinButton* button : gone)
        delete button;
    grid_->resize(0, 0);
}

// The column count later comes from the pane width stored here, not from the viewport. A pane 200
// wide gives a scroll area of 194, and sizes below the margins give 0. With no buttons yet, the
// sizes wait for the first slice.
void CSTABtnSubView::LayoutPane(int width, int height, int refill) {
    paneWidth_ = width;
    paneHeight_ = height;
    setGeometry(4, 2, std::max(0, width - 6), std::max(0, height - 7));
    if (!buttons_.empty())
        RefreshButtons(refill);
    update();
}

CSkinButton* CSTABtnSubView::ButtonOfPort(uint16_t port) const {
    const auto it = byPort_.find(port);
    return it == byPort_.end() ? nullptr : it->second;
}

int CSTABtnSubView::ShownBitmap(const CSkinButton* button) const {
    const auto it = shown_.find(button);
    return it == shown_.end() ? 0 : it->second.bitmap;
}

// Copies the station's state into the button but does not show or move it; that is left to the
// callers. Icon and picture are set only when they differ from what was set last.
void CSTABtnSubView::UpdateButton(CSkinButton& button) {
    CSTAInfo* s = button.GetStation();
    if (!s)
        return;
    const CFrameSettings& settings = host_.Settings();
    QString number = IsLongIdSystem(settings.systemType) ? s->GetLinkNumber() : s->GetNumber();
    QString name = settings.nameViewType == sbd::kNameViewFull ? s->GetFullName() : s->GetName();
    // A placed button whose number or name changes may belong elsewhere in the order.
    if (!button.isHidden() && (number != button.numberText || name != button.nameText))
        placed_.inOrder = false;
    button.numberText = std::move(number);
    button.nameText = std::move(name);
    button.groupText = s->GetDepartment();
    button.detailText = s->GetMessageText();
    Shown& shown = shown_[&button];
    // A waiting message outranks the room status, so a station with both shows the message icon.
    const int icon = s->GetMessageWaiting() != 0 ? kMessageIcon
                     : s->GetRoomStatus() == 1   ? kRoomIcon
                                                 : kPlainIcon;
    if (icon != shown.icon) {
        shown.icon = icon;
        button.SetIcon(icon, icon);
    }
    // An invalid station keeps the picture it had.
    if (s->GetStatus() != StationStatus::Invalid) {
        const int bitmap = SmallButtons() ? s->GetSmallBitmap() : s->GetLargeBitmap();
        if (bitmap != shown.bitmap) {
            shown.bitmap = bitmap;
            button.SetBitmapHandles(Picture(bitmap), sbd::kTransparent);
        }
    }
}

void CSTABtnSubView::UpdateButtonByPort(uint16_t port) {
    CSkinButton* button = ButtonOfPort(port);
    if (!button || host_.Stations().GetStationStatus(port) == StationStatus::Invalid)
        return;
    UpdateButton(*button);
    button->update();
}

void CSTABtnSubView::UpdateAllButtons() {
    for (CSkinButton* button : buttons_) {
        UpdateButton(*button);
        button->update();
    }
}

// Touches only the names and leaves the buttons in their cells. The flag at the end makes a slice
// that is still to come place the whole grid again.
void CSTABtnSubView::RefreshButtonNames() {
    CSTADoc& doc = host_.Stations();
    const bool full = host_.Settings().nameViewType == sbd::kNameViewFull;
    for (CSkinButton* button : buttons_) {
        const uint16_t port = button->GetStation()->GetPort();
        button->nameText = full ? doc.GetFullName(port) : doc.GetStationDisplayName(port);
        button->update();
    }
    placed_.inOrder = false;
}

// Any value but 1 becomes 0. The 1 passed to RefreshButtons forces a new arrangement even in the
// selection mode, which would otherwise keep the cells.
void CSTABtnSubView::SetOrderByName(int byName) {
    byName = byName == 1 ? 1 : 0;
    if (byName == orderByName_)
        return;
    orderByName_ = byName;
    host_.SetOrderByName(byName);
    RefreshButtons(1);
}

std::vector<CSkinButton*> CSTABtnSubView::ShownButtons() const {
    return ShownInOrder(0);
}

// DisplayOrder returns indexes into the keys, which run parallel to the shown buttons: a result of
// 2, 0, 1 puts the third button first.
std::vector<CSkinButton*> CSTABtnSubView::ShownInOrder(size_t from) const {
    std::vector<CSkinButton*> shown;
    for (size_t i = from; i < buttons_.size(); ++i)
        if (!buttons_[i]->isHidden())
            shown.push_back(buttons_[i]);
    std::vector<stationgrid::OrderKey> keys;
    keys.reserve(shown.size());
    for (const CSkinButton* button : shown)
        keys.push_back({button->numberText, button->nameText});
    std::vector<CSkinButton*> ordered;
    ordered.reserve(shown.size());
    for (int i : stationgrid::DisplayOrder(keys, orderByName_ == 1))
        ordered.push_back(shown[size_t(i)]);
    return ordered;
}

// Outside the selection mode the grid is rearranged whatever the argument; in that mode only 1
// does so, and other values leave the buttons in their cells.
void CSTABtnSubView::RefreshButtons(int arrange) {
    if (buttons_.empty())
        return;
    for (CSkinButton* button : buttons_)
        UpdateButton(*button);
    const bool selectMode = ApplyGroup(0);
    if (arrange == 1 || !selectMode)
        Arrange();
}

bool CSTABtnSubView::ApplyGroup(size_t from) {
    QString title = host_.GroupTitle();
    if (title.isEmpty())
        title = TranslateKey("#:group_title_allgroup");
    const int viewMode = host_.Settings().groupOrSelectStn;
    const GroupTitles titles = GroupTitles::Load();
    const StationFilter filter(viewMode, title, titles);
    const bool selectMode = viewMode == StationFilter::kSelectMode;
    // In the selection mode a title that is neither "all" nor "selected" leaves every button as
    // it is.
    const bool keep = selectMode && !titles.IsAll(title) && !titles.IsSelected(title);
    // A pass over all buttons can hide placed ones or show ones without a cell, so the next
    // placement must start over. A later slice filters only its own buttons and leaves the placed
    // ones valid.
    if (!keep && from == 0)
        placed_.inOrder = false;
    if (!keep)
        for (size_t i = from; i < buttons_.size(); ++i)
            buttons_[i]->setVisible(filter.Shows(*buttons_[i]->GetStation()));
    return selectMode;
}

int CSTABtnSubView::ButtonWidth() const {
    return stationgrid::ButtonWidth(CSTAInfo::GetMaxNumberLength());
}

CSTABtnSubView::Placed CSTABtnSubView::Measures() const {
    Placed measures;
    measures.width = ButtonWidth();
    measures.columns = stationgrid::Columns(paneWidth_, measures.width);
    measures.small = SmallButtons();
    measures.byName = orderByName_;
    return measures;
}

void CSTABtnSubView::Arrange() {
    // The fresh measures also reset the count, the last button and the bottom edge, so placing
    // starts again at the first cell.
    placed_ = Measures();
    placed_.inOrder = true;
    Place(ShownButtons());
}

// Say the order is by number and the last placed button is 105: added 106 and 107 take the next
// cells, while an added 103 has every shown button placed again. Comparing the first added button
// is enough, since the added ones are already sorted.
void CSTABtnSubView::PlaceAdded(size_t from) {
    const std::vector<CSkinButton*> added = ShownInOrder(from);
    const Placed now = Measures();
    const bool sameGrid = placed_.width == now.width && placed_.columns == now.columns &&
                          placed_.small == now.small && placed_.byName == now.byName;
    // The key of b stands first and that of a second, so index 1 in front means that a comes
    // earlier.
    const auto before = [this](const CSkinButton* a, const CSkinButton* b) {
        const std::vector<stationgrid::OrderKey> keys{{b->numberText, b->nameText},
                                                      {a->numberText, a->nameText}};
        return stationgrid::DisplayOrder(keys, orderByName_ == 1).front() == 1;
    };
    // The added buttons go after the placed ones when none of them comes earlier in the order;
    // the placed ones then keep their cells. Else every shown button is placed again.
    if (!placed_.inOrder || !sameGrid ||
        (placed_.last && !added.empty() && before(added.front(), placed_.last))) {
        Arrange();
        return;
    }
    if (!added.empty())
        Place(added);
}

void CSTABtnSubView::Place(const std::vector<CSkinButton*>& buttons) {
    for (CSkinButton* button : buttons) {
        const QRect cell =
            stationgrid::CellRect(placed_.count++, placed_.columns, placed_.width, placed_.small);
        button->setGeometry(cell);
        ++placements_;
        placed_.last = button;
        // QRect::bottom is the last pixel row inside the cell, so a cell at top 50 with height 20
        // ends at 69 and the edge is 70.
        placed_.bottom = cell.bottom() + 1;
    }
    const QSize area = stationgrid::ScrollSize(paneWidth_, placed_.bottom);
    grid_->resize(area.isEmpty() ? QSize(std::max(0, paneWidth_ - 25), 0) : area);
    grid_->update();
}

// MakeSlice installs this filter on each button. Keys handled here are consumed, so neither the
// button nor the scroll area acts on them; other keys pass on.
bool CSTABtnSubView::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::KeyPress)
        return QScrollArea::eventFilter(watched, e);
    auto* button = qobject_cast<CSkinButton*>(watched);
    // The arrow keys move the focus through the grid in the order it shows.
    const std::vector<CSkinButton*> shown = ShownButtons();
    const auto at = std::find(shown.begin(), shown.end(), button);
    if (!button || at == shown.end())
        return QScrollArea::eventFilter(watched, e);
    const int columns = stationgrid::Columns(paneWidth_, ButtonWidth());
    int i = int(at - shown.begin());
    switch (static_cast<QKeyEvent*>(e)->key()) {
    case Qt::Key_Left:
        --i;
        break;
    case Qt::Key_Right:
        ++i;
        break;
    case Qt::Key_Up:
        i -= columns;
        break;
    case Qt::Key_Down:
        i += columns;
        break;
    case Qt::Key_Home:
        i = 0;
        break;
    case Qt::Key_End:
        i = int(shown.size()) - 1;
        break;
    default:
        return QScrollArea::eventFilter(watched, e);
    }
    // With 4 columns and 10 buttons, Down from index 8 gives 12 and ends at 9; Up from 2 gives -2
    // and ends at 0. The list holds at least the watched button, so the upper bound is never below
    // 0.
    i = std::clamp(i, 0, int(shown.size()) - 1);
    shown[size_t(i)]->setFocus(Qt::OtherFocusReason);
    ensureWidgetVisible(shown[size_t(i)], 0, 3);
    return true;
}
