/*
 * Shows a list through two views of the same rows: a Qt item model for display, and IReportRows
 * for the row count, sorting and row keys. SetListModel must supply both before rows can be
 * selected or sorted. A heading click goes through OnColumnClick to SetSort, which has the rows
 * reordered and then rebuilds the selection from their keys. The header keeps one edit per column,
 * indexed by model column rather than by display position, and moves the edits whenever sections
 * move, resize or scroll. Typing restarts a single timer whose end emits filtersChanged.
 */
#include "ui/reportlistview.h"

#include "common/reportrows.h"
#include "msg/messages.h"
#include "msg/msg.h"
#include "ui/listctrl.h"

#include <QAbstractItemModel>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <unordered_set>

namespace reportlistview_detail {

// Selected rows that a sort finds one by one in the sorted list.
constexpr size_t kRowsFoundAlone = 64;

} // namespace reportlistview_detail

// ---- CReportFilterHeader ----

CReportFilterHeader::CReportFilterHeader(const ReportListStyle& style, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), style_(style) {
    setSectionsClickable(true);
    setSectionsMovable(true);
    setHighlightSections(false);
    setStretchLastSection(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Each change restarts the timer, so a burst of typing, or several filters changed together,
    // ends in one signal.
    delay_.setSingleShot(true);
    delay_.setInterval(kFilterDelayMs);
    connect(&delay_, &QTimer::timeout, this, &CReportFilterHeader::filtersChanged);
    connect(this, &QHeaderView::sectionCountChanged, this, [this] { SyncEdits(); });
    connect(this, &QHeaderView::sectionResized, this, [this] { PlaceEdits(); });
    connect(this, &QHeaderView::sectionMoved, this, [this] { PlaceEdits(); });
    connect(this, &QHeaderView::geometriesChanged, this, [this] { PlaceEdits(); });
}

// sizeHint, paintSection and PlaceEdits all split the header by this height, so they must share
// it. A font 16 high with margin 6 gives 22.
int CReportFilterHeader::FilterHeight() const {
    return fontMetrics().height() + style_.filterMargin;
}

QSize CReportFilterHeader::sizeHint() const {
    QSize s = QHeaderView::sizeHint();
    s.setHeight(s.height() + FilterHeight());
    return s;
}

void CReportFilterHeader::paintSection(QPainter* painter, const QRect& rect,
                                       int logicalIndex) const {
    // The heading in the upper part; the filter edits cover the lower part.
    const QRect heading = rect.adjusted(0, 0, 0, -FilterHeight());
    QHeaderView::paintSection(painter, heading, logicalIndex);
    // With a section 40 high and a filter part of 22, the heading takes the upper 18 and the band
    // covers the rest.
    if (style_.filterFace)
        painter->fillRect(QRect(rect.left(), heading.bottom() + 1, rect.width(),
                                rect.height() - heading.height()),
                          palette().color(QPalette::Button));
}

void CReportFilterHeader::updateGeometries() {
    QHeaderView::updateGeometries();
    PlaceEdits();
}

bool CReportFilterHeader::viewportEvent(QEvent* e) {
    // A horizontal scroll moves the sections: the edits follow.
    const bool result = QHeaderView::viewportEvent(e);
    // Safe from a repaint loop because PlaceEdits leaves an edit alone when its geometry is
    // already right.
    if (e->type() == QEvent::Paint)
        PlaceEdits();
    return result;
}

void CReportFilterHeader::showEvent(QShowEvent* e) {
    QHeaderView::showEvent(e);
    SyncEdits();
}

// Adds and removes edits at the end only, so a filter text stays with its column index, even if
// the model puts another column there.
void CReportFilterHeader::SyncEdits() {
    const size_t n = size_t(std::max(0, count()));
    while (edits_.size() > n) {
        delete edits_.back();
        edits_.pop_back();
    }
    while (edits_.size() < n) {
        // A child of the viewport, so that it is clipped to the header and shares the coordinates
        // of sectionViewportPosition.
        auto* edit = new QLineEdit(viewport());
        edit->setObjectName(QStringLiteral("filter%1").arg(edits_.size()));
        edit->setMaxLength(kMaxFilterLength);
        connect(edit, &QLineEdit::textChanged, this, [this] { delay_.start(); });
        edits_.push_back(edit);
    }
    PlaceEdits();
}

// Looks up each edit's section by model column; sectionViewportPosition accounts for the display
// order and the scroll offset. A section 100 wide at 200, in a header 40 high with a filter part
// of 22, gets an edit at (201, 19), 98 by 20.
void CReportFilterHeader::PlaceEdits() {
    const int h = FilterHeight();
    const int top = height() - h;
    for (size_t i = 0; i < edits_.size(); ++i) {
        QLineEdit* edit = edits_[i];
        const int logical = int(i);
        const int w = sectionSize(logical);
        // The one-pixel border on each side would leave no room for an edit in a section this
        // small.
        if (isSectionHidden(logical) || w <= 2 || h <= 2) {
            edit->hide();
            continue;
        }
        const QRect r(sectionViewportPosition(logical) + 1, top + 1, w - 2, h - 2);
        if (edit->geometry() != r)
            edit->setGeometry(r);
        edit->show();
    }
}

QLineEdit* CReportFilterHeader::FilterEdit(int logicalIndex) const {
    return logicalIndex >= 0 && size_t(logicalIndex) < edits_.size() ? edits_[size_t(logicalIndex)]
                                                                     : nullptr;
}

QString CReportFilterHeader::FilterText(int logicalIndex) const {
    const QLineEdit* edit = FilterEdit(logicalIndex);
    return edit ? edit->text() : QString();
}

void CReportFilterHeader::SetFilterText(int logicalIndex, const QString& text) {
    if (QLineEdit* edit = FilterEdit(logicalIndex)) {
        edit->setText(text.left(kMaxFilterLength));
        // setText reports only a real change; starting the timer here makes filtersChanged follow
        // even when the text is the same.
        delay_.start();
    }
}

std::vector<QString> CReportFilterHeader::FilterTexts() const {
    std::vector<QString> texts;
    // One entry per section, whatever the number of edits: a column without an edit gives an empty
    // text.
    for (int c = 0; c < count(); ++c)
        texts.push_back(FilterText(c));
    return texts;
}

// Relies on textChanged to start the timer, so clearing filters that are already empty reports
// nothing.
void CReportFilterHeader::ClearFilters() {
    for (QLineEdit* edit : edits_)
        edit->clear();
}

// ---- CReportListView ----

CReportListView::CReportListView(QWidget* parent, const ReportListStyle& style)
    : QTableView(parent), style_(style), header_(new CReportFilterHeader(style, this)) {
    // A table view places its rows by arithmetic on one fixed height; it lays out nothing per
    // row.
    setHorizontalHeader(header_);
    SetUpReportTable(*this, kRowHeight);
    setCornerButtonEnabled(false);
    connect(header_, &QHeaderView::sectionClicked, this, &CReportListView::OnColumnClick);
    // The last link in making the edits follow a horizontal scroll: the update causes a Paint
    // event, on which the header places them anew.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, header_,
            [this] { header_->viewport()->update(); });
}

// Both pointers must describe the same rows, as row numbers from one are used in the other. rows_
// is set first, so whatever setModel triggers already gets the new row count.
void CReportListView::SetListModel(QAbstractItemModel* items, IReportRows* rows) {
    rows_ = rows;
    setModel(items);
}

int CReportListView::RowCount() const {
    return rows_ ? rows_->RowCount() : 0;
}

std::vector<int> CReportListView::SelectedRows() const {
    std::vector<int> rows;
    if (!selectionModel())
        return rows;
    for (const QModelIndex& i : selectionModel()->selectedRows())
        rows.push_back(i.row());
    // The selection model gives the rows in no promised order; FirstSelectedRow depends on this
    // sort.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int CReportListView::FirstSelectedRow() const {
    const std::vector<int> rows = SelectedRows();
    return rows.empty() ? -1 : rows.front();
}

void CReportListView::SelectRow(int row, bool alone) {
    // The row count comes from rows_, so before SetListModel no row is accepted.
    if (!model() || row < 0 || row >= RowCount())
        return;
    const auto flags = (alone ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select) |
                       QItemSelectionModel::Rows;
    selectionModel()->setCurrentIndex(model()->index(row, 0), flags);
    EnsureRowVisible(row);
}

int CReportListView::TopRow() const {
    // rowAt gives -1 when no row lies at the top, as in an empty list.
    const int row = rowAt(0);
    return row < 0 ? 0 : row;
}

int CReportListView::RowsPerPage() const {
    // Counts whole rows only: a viewport 200 high gives 11. The minimum of 1 keeps a very low
    // window from giving a page of no rows.
    return std::max(1, viewport()->height() / kRowHeight);
}

void CReportListView::EnsureRowVisible(int row) {
    if (model() && row >= 0 && row < RowCount())
        scrollTo(model()->index(row, 0), QAbstractItemView::EnsureVisible);
}

QList<int> CReportListView::ColumnOrder() const {
    QList<int> order;
    for (int v = 0; v < header_->count(); ++v)
        order << header_->logicalIndex(v);
    return order;
}

bool CReportListView::SetColumnOrder(const QList<int>& order) {
    if (order.size() != header_->count())
        return false;
    // The whole list is checked before the first move, so an order with an unknown column leaves
    // the headings as they were.
    for (int v = 0; v < order.size(); ++v) {
        if (order[v] < 0 || order[v] >= header_->count())
            return false;
    }
    // Fills the positions from the left; those before v are final. Each move shifts other
    // sections, so visualIndex is asked anew. From 0, 1, 2 to the order 2, 0, 1, the first move
    // brings column 2 to the front and the rest already fits.
    for (int v = 0; v < order.size(); ++v)
        header_->moveSection(header_->visualIndex(order[v]), v);
    viewport()->update();
    return true;
}

void CReportListView::SetSort(int column, bool ascending) {
    sortColumn_ = column;
    ascending_ = ascending;
    header_->setSortIndicatorShown(column >= 0);
    header_->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    // A column of -1 only hides the sort indicator; the rows keep their present order.
    if (!rows_ || column < 0)
        return;
    // The selection follows its rows, where they have keys.
    std::unordered_set<int64_t> selected;
    // Keys must be collected before SortRows, after which the same row numbers stand for other
    // rows. A negative key means the row has none, and it is left out.
    for (int row : SelectedRows())
        if (const int64_t key = rows_->RowKey(row); key >= 0)
            selected.insert(key);
    const int64_t current = rows_->RowKey(currentIndex().row());
    rows_->SortRows(column, ascending);
    // Nothing can be traced by key, so the selection model is left untouched.
    if (selected.empty() && current < 0)
        return;
    QItemSelection selection;
    auto select = [&](int r) {
        selection.select(model()->index(r, 0), model()->index(r, model()->columnCount() - 1));
    };
    // A few rows are found where they went; many are looked for row by row (which reads the
    // whole list's keys).
    if (selected.size() <= reportlistview_detail::kRowsFoundAlone) {
        for (int64_t key : selected)
            if (const int r = rows_->RowOfKey(key); r >= 0)
                select(r);
    } else {
        for (int r = 0; r < rows_->RowCount(); ++r)
            if (selected.count(rows_->RowKey(r)))
                select(r);
    }
    // The ranges go in with one call, which replaces the old selection as a whole.
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // NoUpdate moves the current row without disturbing the selection just restored.
    if (const int row = rows_->RowOfKey(current); row >= 0)
        selectionModel()->setCurrentIndex(model()->index(row, 0), QItemSelectionModel::NoUpdate);
}

void CReportListView::Resort() {
    if (sortColumn_ < 0)
        SetSort(0, true);
    else
        SetSort(sortColumn_, ascending_);
}

void CReportListView::OnColumnClick(int column) {
    // A first click on column 2 sorts ascending, a second descending; a click on column 3 then
    // starts ascending again.
    SetSort(column, column == sortColumn_ ? !ascending_ : true);
}

void CReportListView::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Delete) {
        if (msg::MessageTarget* parent = MessageParent(this))
            msg::postMessage(parent, msg::WM_LIST_DELETE);
        // Delete ends here even when no window takes the message, so the table never handles it.
        e->accept();
        return;
    }
    // Enter is signalled and then still goes to the table's own key handling.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        emit enterPressed();
    QTableView::keyPressEvent(e);
}

void CReportListView::mouseDoubleClickEvent(QMouseEvent* e) {
    QTableView::mouseDoubleClickEvent(e);
    const QModelIndex index = indexAt(e->position().toPoint());
    // A double-click on the empty space below the rows or beside the columns gives no valid index
    // and no signal.
    if (index.isValid())
        emit cellDoubleClicked(index.row(), index.column());
}

void CReportListView::contextMenuEvent(QContextMenuEvent* e) {
    if (style_.rightClickSelects) {
        // The row under the pointer joins the selection, as a right click on a report list
        // does.
        const QModelIndex index = indexAt(e->pos());
        // A click inside the selection keeps it: with rows 3 to 5 selected, a right click on 4
        // leaves all three, while one on 8 selects 8 alone. This comes before the signal, so its
        // receiver sees the final selection.
        if (index.isValid() && !selectionModel()->isRowSelected(index.row(), {}))
            SelectRow(index.row());
    }
    // Also emitted for a click on empty space, where the selection stays as it is.
    emit rightClicked();
    e->accept();
}

// Only names the target cell; the item view then moves there and applies the modifiers to the
// selection. The current column is kept, or column 0 is taken when there is no current cell. An
// empty list falls through to the table's own handling.
QModelIndex CReportListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    if (style_.homeEndRows && (action == MoveHome || action == MoveEnd) && model() &&
        RowCount() > 0) {
        const int row = action == MoveHome ? 0 : RowCount() - 1;
        return model()->index(row, std::max(0, currentIndex().column()));
    }
    return QTableView::moveCursor(action, modifiers);
}
