/*
 * Shows the log book's rows as a table whose header also carries one filter edit per column.
 * Typing in an edit restarts a timer in the header, and its timeout sends filtersChanged; the
 * filtering itself is left to whoever listens. A heading click goes to OnColumnClick(), which
 * picks the direction and lets SetSort() update the indicator and the model together. SelectRow()
 * and EnsureRowVisible() check the row against the model, so they do nothing before SetListModel()
 * has been called.
 */
#include "calllog/gui/loglistview.h"

#include "calllog/logbooklist.h"
#include "msg/messages.h"
#include "msg/msg.h"
#include "ui/listctrl.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

// ---- CLogFilterHeader ----

CLogFilterHeader::CLogFilterHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setSectionsMovable(true);
    setHighlightSections(false);
    setStretchLastSection(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A start() sets the running timer back to the full delay, so a burst of keystrokes gives one
    // signal.
    delay_.setSingleShot(true);
    delay_.setInterval(kFilterDelayMs);
    connect(&delay_, &QTimer::timeout, this, &CLogFilterHeader::filtersChanged);
    connect(this, &QHeaderView::sectionResized, this, &CLogFilterHeader::PlaceEdits);
    connect(this, &QHeaderView::sectionMoved, this, &CLogFilterHeader::PlaceEdits);
    connect(this, &QHeaderView::sectionCountChanged, this, &CLogFilterHeader::SyncEdits);
}

int CLogFilterHeader::HeadingHeight() const {
    // Calls the base class by name: the override of sizeHint() adds the filter bar, which must not
    // count as heading.
    return QHeaderView::sizeHint().height();
}

QSize CLogFilterHeader::sizeHint() const {
    QSize s = QHeaderView::sizeHint();
    s.setHeight(s.height() + fontMetrics().height() + 8);
    return s;
}

QLineEdit* CLogFilterHeader::FilterEdit(int logicalIndex) const {
    return logicalIndex >= 0 && size_t(logicalIndex) < edits_.size() ? edits_[size_t(logicalIndex)]
                                                                     : nullptr;
}

QString CLogFilterHeader::FilterText(int logicalIndex) const {
    const QLineEdit* e = FilterEdit(logicalIndex);
    return e ? e->text() : QString();
}

void CLogFilterHeader::SetFilterText(int logicalIndex, const QString& text) {
    if (QLineEdit* e = FilterEdit(logicalIndex)) {
        // setText() does not emit textEdited, so the delay is started by hand here.
        e->setText(text.left(kMaxFilterLength));
        delay_.start();
    }
}

std::vector<QString> CLogFilterHeader::FilterTexts() const {
    std::vector<QString> texts;
    for (int c = 0; c < count(); ++c)
        texts.push_back(FilterText(c));
    return texts;
}

// Brings the number of edits in line with the number of columns. Edits are kept by logical index,
// so extra ones go from the end and the texts of the remaining columns stay.
void CLogFilterHeader::SyncEdits() {
    while (int(edits_.size()) > count()) {
        delete edits_.back();
        edits_.pop_back();
    }
    while (int(edits_.size()) < count()) {
        auto* e = new QLineEdit(viewport());
        e->setObjectName(QStringLiteral("filter%1").arg(edits_.size()));
        e->setMaxLength(kMaxFilterLength);
        e->setFrame(true);
        connect(e, &QLineEdit::textEdited, this, [this] { delay_.start(); });
        edits_.push_back(e);
    }
    PlaceEdits();
}

// Puts the edits under their headings, one pixel in on every side. Positions are asked for by
// logical index, so an edit follows its column when that is moved. A section at x 100 and 80 wide
// gets an edit at 101, 78 wide; hidden or very narrow sections have theirs hidden.
void CLogFilterHeader::PlaceEdits() {
    const int top = HeadingHeight();
    const int h = height() - top;
    for (int c = 0; c < int(edits_.size()); ++c) {
        QLineEdit* e = edits_[size_t(c)];
        const int w = sectionSize(c);
        if (isSectionHidden(c) || w <= 2 || h <= 2) {
            e->hide();
            continue;
        }
        e->setGeometry(sectionViewportPosition(c) + 1, top + 1, w - 2, h - 2);
        e->show();
    }
}

void CLogFilterHeader::updateGeometries() {
    QHeaderView::updateGeometries();
    PlaceEdits();
}

void CLogFilterHeader::showEvent(QShowEvent* e) {
    QHeaderView::showEvent(e);
    SyncEdits();
}

void CLogFilterHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    // The heading in the upper part; the filter edits cover the lower part.
    QRect heading = rect;
    heading.setHeight(std::min(rect.height(), HeadingHeight()));
    QHeaderView::paintSection(painter, heading, logicalIndex);
    painter->fillRect(
        QRect(rect.left(), heading.bottom() + 1, rect.width(), rect.height() - heading.height()),
        palette().color(QPalette::Button));
}

// ---- CLogListView ----

CLogListView::CLogListView(QWidget* parent)
    : QTableView(parent), header_(new CLogFilterHeader(this)) {
    setHorizontalHeader(header_);
    SetUpReportTable(*this, kRowHeight);
    connect(header_, &QHeaderView::sectionClicked, this, &CLogListView::OnColumnClick);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, header_,
            [this] { header_->viewport()->update(); });
}

void CLogListView::SetListModel(CLogBookListModel* model) {
    model_ = model;
    setModel(model);
}

std::vector<int> CLogListView::SelectedRows() const {
    std::vector<int> rows;
    if (!selectionModel())
        return rows;
    for (const QModelIndex& i : selectionModel()->selectedRows())
        rows.push_back(i.row());
    // The selection model gives the rows in no promised order; FirstSelectedRow() relies on the
    // smallest being in front.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int CLogListView::FirstSelectedRow() const {
    const std::vector<int> rows = SelectedRows();
    return rows.empty() ? -1 : rows.front();
}

void CLogListView::SelectRow(int row, bool alone) {
    if (!model_ || row < 0 || row >= model_->RowCount())
        return;
    const QModelIndex index = model_->index(row, 0);
    auto flags = QItemSelectionModel::Rows |
                 (alone ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select);
    selectionModel()->setCurrentIndex(index, flags);
    EnsureRowVisible(row);
}

int CLogListView::TopRow() const {
    const int row = rowAt(0);
    return row < 0 ? 0 : row;
}

int CLogListView::RowsPerPage() const {
    // At least 1, even for a viewport lower than one row; 200 pixels give 200 / 18 = 11 whole
    // rows.
    return std::max(1, viewport()->height() / kRowHeight);
}

void CLogListView::EnsureRowVisible(int row) {
    if (model_ && row >= 0 && row < model_->RowCount())
        scrollTo(model_->index(row, 0), QAbstractItemView::EnsureVisible);
}

QList<int> CLogListView::ColumnOrder() const {
    QList<int> order;
    for (int v = 0; v < header_->count(); ++v)
        order << header_->logicalIndex(v);
    return order;
}

bool CLogListView::SetColumnOrder(const QList<int>& order) {
    if (order.size() != header_->count())
        return false;
    for (int v = 0; v < order.size(); ++v) {
        const int logical = order[v];
        if (logical < 0 || logical >= header_->count())
            return false;
        // Positions are filled from the left, so those before v are already settled and a move
        // from the right does not disturb them. For {2, 0, 1} the first step takes column 2 to the
        // front and the rest already fit.
        header_->moveSection(header_->visualIndex(logical), v);
    }
    return true;
}

void CLogListView::SetSort(int column, bool ascending) {
    sortColumn_ = column;
    ascending_ = ascending;
    header_->setSortIndicatorShown(column >= 0);
    header_->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    if (model_)
        model_->SortBy(column, ascending);
}

void CLogListView::Resort() {
    if (sortColumn_ < 0)
        SetSort(0, true);
    else
        SetSort(sortColumn_, ascending_);
}

void CLogListView::OnColumnClick(int column) {
    // A first click on column 3 sorts it ascending, the next one descending; another column starts
    // ascending again.
    SetSort(column, column == sortColumn_ ? !ascending_ : true);
}

void CLogListView::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Delete) {
        if (msg::MessageTarget* parent = MessageParent(this))
            msg::postMessage(parent, msg::WM_LIST_DELETE);
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        emit enterPressed();
    // Enter goes on to the table after the signal, unlike Delete.
    QTableView::keyPressEvent(e);
}

void CLogListView::mouseDoubleClickEvent(QMouseEvent* e) {
    QTableView::mouseDoubleClickEvent(e);
    const QModelIndex index = indexAt(e->position().toPoint());
    if (index.isValid())
        emit cellDoubleClicked(index.row(), index.column());
}

void CLogListView::contextMenuEvent(QContextMenuEvent* e) {
    // The row under the pointer joins the selection, as a right click on a report list does.
    const QModelIndex index = indexAt(e->pos());
    // A row already selected keeps the whole selection, so a menu can act on several rows; any
    // other row replaces it, since SelectRow() clears first by default.
    if (index.isValid() && !selectionModel()->isRowSelected(index.row(), {}))
        SelectRow(index.row());
    // Sent for a click on the empty area too, with the selection unchanged.
    emit rightClicked();
    e->accept();
}
