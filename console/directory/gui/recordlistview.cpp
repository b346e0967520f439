/*
 * Shows records in a table whose header has a filter edit under each column caption, and keeps the
 * selection on the same records through a sort. The header filters nothing itself: typing restarts
 * a timer, and its timeout emits filtersChanged for the owner to act on. Column clicks, Resort and
 * ResetSort all set sortColumn_ and ascending_ and end in ApplySort, which lets the model sort and
 * then finds the rows again by their ids. Delete is posted as a message, while Enter,
 * double-clicks and right-clicks leave as signals. The model has to be set through SetRecordModel,
 * since the methods use the typed pointer kept there.
 */
#include "directory/gui/recordlistview.h"

#include "directory/recordlistmodel.h"
#include "msg/messages.h"
#include "msg/msg.h"
#include "ui/listctrl.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>

#include <algorithm>
#include <unordered_set>

namespace recordlistview_detail {

constexpr int kFilterMaxLength = 127;
// Selected rows that a sort finds one by one in the sorted list.
constexpr size_t kRowsFoundAlone = 64;

} // namespace recordlistview_detail

using namespace recordlistview_detail;

// ---- CFilterHeader ----

CFilterHeader::CFilterHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsMovable(true);
    setSectionsClickable(true);
    setStretchLastSection(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Each text change starts this timer anew, so a burst of typing ends in one filtersChanged,
    // kFilterDelayMs after the last change.
    delay_.setSingleShot(true);
    delay_.setInterval(kFilterDelayMs);
    connect(&delay_, &QTimer::timeout, this, &CFilterHeader::filtersChanged);
    connect(this, &QHeaderView::sectionCountChanged, this, [this] { SyncEdits(); });
    connect(this, &QHeaderView::sectionResized, this, [this] { PlaceEdits(); });
    connect(this, &QHeaderView::sectionMoved, this, [this] { PlaceEdits(); });
    connect(this, &QHeaderView::geometriesChanged, this, [this] { PlaceEdits(); });
}

int CFilterHeader::FilterHeight() const {
    return fontMetrics().height() + 6;
}

QSize CFilterHeader::sizeHint() const {
    QSize s = QHeaderView::sizeHint();
    // The extra height here and the strip cut off in paintSection must be the same, or the
    // captions would run under the edits.
    s.setHeight(s.height() + FilterHeight());
    return s;
}

void CFilterHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    QHeaderView::paintSection(painter, rect.adjusted(0, 0, 0, -FilterHeight()), logicalIndex);
}

void CFilterHeader::updateGeometries() {
    QHeaderView::updateGeometries();
    PlaceEdits();
}

bool CFilterHeader::viewportEvent(QEvent* e) {
    // A horizontal scroll moves the sections: the edits follow.
    const bool result = QHeaderView::viewportEvent(e);
    if (e->type() == QEvent::Paint)
        PlaceEdits();
    return result;
}

// Keeps one edit per section, with its index in edits_ equal to the logical column. Edits are
// added and removed at the end only, so the remaining columns keep their text: going from 15 to 12
// sections deletes edits 12 to 14.
void CFilterHeader::SyncEdits() {
    const size_t n = size_t(std::max(0, count()));
    while (edits_.size() > n) {
        delete edits_.back();
        edits_.pop_back();
    }
    while (edits_.size() < n) {
        auto* edit = new QLineEdit(this);
        edit->setMaxLength(kFilterMaxLength);
        edit->setObjectName(QString("filter%1").arg(edits_.size()));
        // textChanged also fires for text set by code, so SetFilterText and ClearFilters start the
        // delay too when they change something.
        connect(edit, &QLineEdit::textChanged, this, [this] { delay_.start(); });
        edit->show();
        edits_.push_back(edit);
    }
    PlaceEdits();
}

void CFilterHeader::PlaceEdits() {
    const int h = FilterHeight();
    const int top = height() - h;
    for (size_t i = 0; i < edits_.size(); ++i) {
        const int logical = int(i);
        // Hiding the edit doesn't clear it: FilterText still returns the text of a hidden column.
        if (isSectionHidden(logical)) {
            edits_[i]->hide();
            continue;
        }
        // The section position takes account of scrolling and of moved columns. With a header 44
        // high and a filter height of 22, a section at 100 that is 80 wide gets an edit at (101,
        // 23) of 78 x 20.
        const QRect r = QRect(sectionViewportPosition(logical), top, sectionSize(logical), h)
                            .adjusted(1, 1, -1, -1);
        // This runs on every paint of the header, so an edit that is already in place is left
        // alone.
        if (edits_[i]->geometry() != r)
            edits_[i]->setGeometry(r);
        edits_[i]->show();
    }
}

// An index without an edit gives null, which FilterText turns into an empty string and
// SetFilterText ignores.
QLineEdit* CFilterHeader::FilterEdit(int logicalIndex) const {
    return logicalIndex >= 0 && size_t(logicalIndex) < edits_.size() ? edits_[size_t(logicalIndex)]
                                                                     : nullptr;
}

QString CFilterHeader::FilterText(int logicalIndex) const {
    const QLineEdit* edit = FilterEdit(logicalIndex);
    return edit ? edit->text() : QString();
}

void CFilterHeader::SetFilterText(int logicalIndex, const QString& text) {
    if (QLineEdit* edit = FilterEdit(logicalIndex))
        edit->setText(text);
}

void CFilterHeader::ClearFilters() {
    for (QLineEdit* edit : edits_)
        edit->clear();
}

// ---- CRecordListView ----

CRecordListView::CRecordListView(QWidget* parent)
    : QTableView(parent), header_(new CFilterHeader(this)) {
    // A table view places its rows by arithmetic on one fixed height; it lays out nothing per
    // row, so a million rows open as fast as a hundred.
    setHorizontalHeader(header_);
    SetUpReportTable(*this, kRowHeight);
    setCornerButtonEnabled(false);
    connect(header_, &QHeaderView::sectionClicked, this, &CRecordListView::OnColumnClick);
}

void CRecordListView::SetRecordModel(CRecordListModel* model) {
    // The sort column and direction stay as they were; the next Resort applies them to the new
    // model.
    model_ = model;
    setModel(model);
}

std::vector<int> CRecordListView::SelectedRows() const {
    std::vector<int> rows;
    if (!selectionModel())
        return rows;
    // selectedRows returns only rows selected across all columns, and in no row order, hence the
    // sort below.
    for (const QModelIndex& i : selectionModel()->selectedRows())
        rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

int CRecordListView::FirstSelectedRow() const {
    const std::vector<int> rows = SelectedRows();
    return rows.empty() ? -1 : rows.front();
}

void CRecordListView::SelectRow(int row, bool alone) {
    if (!model_ || row < 0 || row >= model_->RowCount())
        return;
    const QModelIndex index = model_->index(row, 0);
    // Without alone the row is added to the selection; either way it becomes the current row, from
    // which the keyboard moves on.
    const auto flags = (alone ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select) |
                       QItemSelectionModel::Rows;
    selectionModel()->setCurrentIndex(index, flags);
    scrollTo(index, QAbstractItemView::EnsureVisible);
}

int CRecordListView::TopRow() const {
    const QModelIndex top = indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() : 0;
}

int CRecordListView::RowsPerPage() const {
    // Only whole rows count: with rows of 20 pixels, a height of 205 gives 10. The minimum of 1
    // holds even for a viewport lower than one row.
    return std::max(1, viewport()->height() / kRowHeight);
}

void CRecordListView::EnsureRowVisible(int row) {
    if (model_ && row >= 0 && row < model_->RowCount())
        scrollTo(model_->index(row, 0), QAbstractItemView::EnsureVisible);
}

QList<int> CRecordListView::ColumnOrder() const {
    QList<int> order;
    for (int v = 0; v < header_->count(); ++v)
        order << header_->logicalIndex(v);
    return order;
}

bool CRecordListView::SetColumnOrder(const QList<int>& order) {
    if (order.size() != header_->count())
        return false;
    // Length and range are checked before the first move, so a list refused here leaves the header
    // untouched.
    for (int v = 0; v < order.size(); ++v) {
        if (order[v] < 0 || order[v] >= header_->count())
            return false;
    }
    // Columns are settled from the left, and a later move doesn't disturb those already placed.
    // From 0, 1, 2 the order {2, 0, 1} needs just one move, column 2 to the front.
    for (int v = 0; v < order.size(); ++v)
        header_->moveSection(header_->visualIndex(order[v]), v);
    viewport()->update();
    return true;
}

void CRecordListView::OnColumnClick(int column) {
    // Clicking columns 3, 3 and 5 in turn sorts by 3 ascending, 3 descending, then 5 ascending.
    if (column == sortColumn_) {
        ascending_ = !ascending_;
    } else {
        sortColumn_ = column;
        ascending_ = true;
    }
    ApplySort();
}

void CRecordListView::Resort() {
    // -1 means that no sort was chosen yet; otherwise the column and direction in use are kept,
    // unlike in ResetSort.
    if (sortColumn_ == -1) {
        sortColumn_ = 0;
        ascending_ = true;
    }
    ApplySort();
}

void CRecordListView::ResetSort() {
    sortColumn_ = 0;
    ascending_ = true;
    ApplySort();
}

void CRecordListView::ApplySort() {
    if (!model_ || sortColumn_ < 0)
        return;
    // The selection follows its rows.
    std::unordered_set<int64_t> selected;
    for (int row : SelectedRows())
        selected.insert(model_->RowId(row));
    // The ids must be read before SortBy, because row numbers mean other records afterwards. A
    // negative id counts as no current row.
    const int64_t current = model_->RowId(currentIndex().row());
    model_->SortBy(sortColumn_, ascending_);
    header_->setSortIndicatorShown(true);
    header_->setSortIndicator(sortColumn_, ascending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
    if (selected.empty() && current < 0)
        return;
    QItemSelection selection;
    auto select = [&](int r) {
        // The range spans all columns, or SelectedRows wouldn't report the row next time.
        selection.select(model_->index(r, 0), model_->index(r, model_->columnCount() - 1));
    };
    // A few rows are found where they went; many are looked for row by row (which reads the
    // whole list's keys).
    if (selected.size() <= kRowsFoundAlone) {
        for (int64_t id : selected)
            if (const int r = model_->RowOf(id); r >= 0)
                select(r);
    } else {
        // From 65 selected rows on, one pass over the list replaces a RowOf call for each id.
        for (int r = 0; r < model_->RowCount(); ++r)
            if (selected.count(model_->RowId(r)))
                select(r);
    }
    // The whole selection is set in one call, so listeners don't see it grow row by row.
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // NoUpdate moves the current cell without touching the selection just restored. It comes back
    // in column 0, whichever column it was in.
    if (const int row = model_->RowOf(current); row >= 0)
        selectionModel()->setCurrentIndex(model_->index(row, 0), QItemSelectionModel::NoUpdate);
}

void CRecordListView::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Delete) {
        if (msg::MessageTarget* parent = MessageParent(this))
            msg::postMessage(parent, msg::WM_LIST_DELETE);
        e->accept();
        return;
    }
    // Return is the main key and Enter the keypad's. Unlike Delete, the event still goes on to the
    // table after the signal.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        emit enterPressed();
    QTableView::keyPressEvent(e);
}

void CRecordListView::mouseDoubleClickEvent(QMouseEvent* e) {
    // The base handler isn't called, so the table's own doubleClicked signal and edit trigger
    // don't occur. A double-click below the last row is swallowed.
    const QModelIndex index = indexAt(e->position().toPoint());
    e->accept();
    if (index.isValid())
        emit cellDoubleClicked(index.row(), index.column());
}

void CRecordListView::contextMenuEvent(QContextMenuEvent* e) {
    e->accept();
    emit rightClicked();
}

QModelIndex CRecordListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    // Home and End go to the first and the last row, as in a report list (a table's own go to
    // the first and the last cell of the row).
    if ((action == MoveHome || action == MoveEnd) && model_ && model_->RowCount() > 0) {
        // The row count test above keeps End from giving row -1 in an empty list; with no current
        // cell the column falls back to 0.
        const int row = action == MoveHome ? 0 : model_->RowCount() - 1;
        return model_->index(row, std::max(0, currentIndex().column()));
    }
    return QTableView::moveCursor(action, modifiers);
}
