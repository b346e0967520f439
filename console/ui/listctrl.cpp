/*
 * Presents a report list on Qt's tree widget, where every row is a top-level item found by its
 * index. Inserting or deleting a column shifts cell texts and icons between neighbouring columns,
 * while a row's integer and image index are data roles of column 0. Columns have to exist before
 * rows can be added. An edit starts in EditLabel, has its keys offered to FilterEditorKey by
 * eventFilter, and is reported through NotifyEndLabelEdit as a signal.
 */
#include "ui/listctrl.h"

#include "msg/msg.h"
#include "ui/inplaceedit.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QTableView>

#include <algorithm>

namespace {

constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kDataRole = Qt::UserRole;

// Moves only what a cell shows. The integer under kDataRole is not copied, so it stays with the
// row in column 0 when columns shift.
void copyCell(QTreeWidgetItem* item, int from, int to) {
    item->setText(to, item->text(from));
    item->setIcon(to, item->icon(from));
}

// The width a heading needs to show whole: its text and the header's margin on both sides.
int headingWidth(const QHeaderView& header, const QString& heading) {
    const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    return header.fontMetrics().horizontalAdvance(heading) + 2 * margin;
}

} // namespace

// The search starts at the parent, so a widget that is itself a message target does not find
// itself. A null `w` gives null.
msg::MessageTarget* MessageParent(const QWidget* w) {
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* target = dynamic_cast<msg::MessageTarget*>(p))
            return target;
    return nullptr;
}

void SetUpReportTable(QTableView& view, int rowHeight) {
    QHeaderView* rows = view.verticalHeader();
    rows->hide();
    // With a floor of 1 pixel, the header's own minimum cannot override a small `rowHeight`.
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(rowHeight);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    view.setShowGrid(true);
    view.setWordWrap(false);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view.setTextElideMode(Qt::ElideRight);
}

CListCtrl::CListCtrl(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(0);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // Qt then measures one row and uses its height for all, which keeps long lists quick. Rows of
    // differing heights would break this.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setStretchLastSection(false);
    // This stops only dragging by the operator; SetColumnOrderArray can still move the sections
    // from code.
    header()->setSectionsMovable(false);
}

CListCtrl::~CListCtrl() = default;

int CListCtrl::InsertColumn(int column, const QString& heading, int width) {
    const int count = columnCount();
    // An index out of range is moved to the nearest end: with 3 columns, 9 becomes 3 (append) and
    // -1 becomes 0.
    column = std::clamp(column, 0, count);
    setColumnCount(count + 1);
    QTreeWidgetItem* head = headerItem();
    // Runs from the right so each text is read before it is overwritten: inserting at 1 among 3
    // columns copies 1 to 2 only after 2 has gone to 3. The cells below shift in the same order.
    for (int c = count; c > column; --c)
        head->setText(c, head->text(c - 1));
    head->setText(column, heading);
    for (int r = 0; r < topLevelItemCount(); ++r) {
        QTreeWidgetItem* item = topLevelItem(r);
        for (int c = count; c > column; --c)
            copyCell(item, c - 1, c);
        item->setText(column, {});
        item->setIcon(column, {});
    }
    // The windows' widths suit the default font: a larger font widens a column to its heading
    // rather than cutting it. A column of width 0 stays hidden.
    if (width > 0 && !heading.isEmpty())
        width = std::max(width, headingWidth(*header(), heading));
    // The default width of -1 fails both tests, so the column keeps the width Qt gave it.
    if (width >= 0)
        setColumnWidth(column, width);
    return column;
}

bool CListCtrl::DeleteColumn(int column) {
    const int count = columnCount();
    if (column < 0 || column >= count)
        return false;
    QTreeWidgetItem* head = headerItem();
    // Runs from the left, the reverse of InsertColumn: deleting 1 of 4 columns copies 2 to 1, then
    // 3 to 2. The last column is then a spare, which the smaller column count cuts off.
    for (int c = column; c + 1 < count; ++c) {
        head->setText(c, head->text(c + 1));
        setColumnWidth(c, columnWidth(c + 1));
    }
    for (int r = 0; r < topLevelItemCount(); ++r)
        for (int c = column; c + 1 < count; ++c)
            copyCell(topLevelItem(r), c + 1, c);
    setColumnCount(count - 1);
    return true;
}

QTreeWidgetItem* CListCtrl::NewRow() {
    // The item has no owner yet; the list takes it over when it is inserted.
    return new QTreeWidgetItem;
}

int CListCtrl::InsertItem(int row, const QString& text, int image) {
    if (columnCount() == 0)
        return -1;
    row = std::clamp(row, 0, topLevelItemCount());
    QTreeWidgetItem* item = NewRow();
    item->setText(0, text);
    insertTopLevelItem(row, item);
    // The image is set after the insertion because SetItemImage finds the item by its row index.
    if (image >= 0)
        SetItemImage(row, image);
    return row;
}

void CListCtrl::AppendRows(const std::vector<RowTexts>& rows) {
    if (columnCount() == 0 || rows.empty())
        return;
    // The rows are filled before they join the list, so the list hears of them once.
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(rows.size()));
    for (const RowTexts& row : rows) {
        QTreeWidgetItem* item = NewRow();
        // Texts beyond the last column are dropped, and a row with too few texts leaves its
        // remaining cells empty.
        for (int c = 0; c < row.texts.size() && c < columnCount(); ++c)
            item->setText(c, row.texts[c]);
        // Does the work of SetItemImage by hand, since these items are not in the list yet and
        // have no row index to be found by.
        if (row.image >= 0) {
            item->setData(0, kImageRole, row.image);
            item->setIcon(0, row.image < images_.size() ? images_[row.image] : QIcon());
        }
        items << item;
    }
    addTopLevelItems(items);
}

bool CListCtrl::DeleteItem(int row) {
    // Taking the item out ends the list's ownership, so it must be deleted here. A row out of
    // range gives null, which delete ignores and the result reports as false.
    QTreeWidgetItem* item = takeTopLevelItem(row);
    delete item;
    return item != nullptr;
}

void CListCtrl::DeleteAllItems() {
    clear();
}

bool CListCtrl::SetItemText(int row, int column, const QString& text) {
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item || column < 0 || column >= columnCount())
        return false;
    item->setText(column, text);
    return true;
}

QString CListCtrl::GetItemText(int row, int column) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    // The column needs no upper test, because Qt returns an empty text for a column the item does
    // not have.
    return item && column >= 0 ? item->text(column) : QString();
}

intptr_t CListCtrl::GetItemData(int row) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    // A row that was never given data also reads as 0, so 0 cannot tell "unset" from a stored
    // zero.
    return item ? intptr_t(item->data(0, kDataRole).toLongLong()) : 0;
}

bool CListCtrl::SetItemData(int row, intptr_t value) {
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item)
        return false;
    item->setData(0, kDataRole, qint64(value));
    return true;
}

bool CListCtrl::SetItemImage(int row, int image) {
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item)
        return false;
    // The index is stored as given, even when the set has no such image, and GetItemImage returns
    // it although no icon shows. The icon is looked up now, so the image set has to be in place
    // before the rows' images are.
    item->setData(0, kImageRole, image);
    item->setIcon(0, image >= 0 && image < images_.size() ? images_[image] : QIcon());
    return true;
}

int CListCtrl::GetItemImage(int row) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    if (!item)
        return -1;
    const QVariant v = item->data(0, kImageRole);
    return v.isValid() ? v.toInt() : -1;
}

void CListCtrl::SetGridLines(bool on) {
    gridLines_ = on;
    viewport()->update();
}

bool CListCtrl::SetColumnOrderArray(const QList<int>& order) {
    if (order.size() != columnCount())
        return false;
    // With the size already checked, in-range indexes that occur once each form a full
    // permutation. An order such as {0, 0, 2} is refused before any section moves.
    for (int c : order)
        if (c < 0 || c >= columnCount() || order.count(c) != 1)
            return false;
    // Places are filled from the left, and each column comes from its place or further right, so
    // those already placed stay put. For {2, 0, 1}, moving column 2 to the front gives the whole
    // order and the later moves change nothing.
    for (int visual = 0; visual < order.size(); ++visual)
        header()->moveSection(header()->visualIndex(order[visual]), visual);
    return true;
}

QRect CListCtrl::CellRect(int row, int column) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    if (!item || column < 0 || column >= columnCount())
        return {};
    return visualRect(indexFromItem(item, column));
}

CInPlaceEdit* CListCtrl::EditLabel(int row, int column) {
    const QRect cell = CellRect(row, column);
    if (cell.isNull())
        return nullptr;
    auto* edit = new CInPlaceEdit(row, column, GetItemText(row, column));
    // The filter is installed before the editor is placed, so its keys reach eventFilter from the
    // start.
    edit->installEventFilter(this);
    edit->Create(viewport(), cell);
    return edit;
}

void CListCtrl::NotifyEndLabelEdit(int row, int column, const QString& text, bool cancelled) {
    emit labelEditEnded(row, column, text, cancelled);
}

bool CListCtrl::FilterEditorKey(QKeyEvent&) {
    return false;
}

bool CListCtrl::eventFilter(QObject* watched, QEvent* e) {
    // Qt sends ShortcutOverride before KeyPress to ask whether the widget wants the key itself.
    // Claiming it here keeps a shortcut on the same key from firing, but it also means
    // FilterEditorKey can be asked twice for one key press.
    if ((e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride) &&
        qobject_cast<CInPlaceEdit*>(watched) && FilterEditorKey(*static_cast<QKeyEvent*>(e))) {
        e->accept();
        return true;
    }
    return QTreeWidget::eventFilter(watched, e);
}

void CListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const {
    // The row is painted first so that its background and selection do not cover the lines.
    QTreeWidget::drawRow(painter, option, index);
    if (!gridLines_)
        return;
    painter->save();
    painter->setPen(palette().color(QPalette::Mid));
    const QRect r = option.rect;
    painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    for (int c = 0; c < columnCount(); ++c) {
        // The position follows scrolling and the shown column order. The line takes the column's
        // last pixel: a column at 40 that is 100 wide gets it at 139.
        const int x = columnViewportPosition(c) + columnWidth(c) - 1;
        painter->drawLine(x, r.top(), x, r.bottom());
    }
    painter->restore();
}
