#pragma once
// The report list of the phone book and speed-dial windows: the rows of a CRecordListModel
// (read a page at a time, and the list keeps nothing per row, so a phone book of any size opens
// at once), grid lines, rows 18 pixels high, several rows selectable, the columns' order changed by
// dragging their headings and a click on a heading sorting by that column (again: the other way).
// Under the headings a filter bar holds one filter edit per column; 100 ms after the last change of
// a filter the list reports it.
//
// Keys: Delete posts WM_LIST_DELETE to the window that takes messages above the list; Enter
// and a double-click are reported as signals, and so is the right mouse button.

#include <QHeaderView>
#include <QList>
#include <QTableView>
#include <QTimer>

#include <vector>

class CRecordListModel;
class QLineEdit;

// The headings with their filter bar below them.
class CFilterHeader : public QHeaderView {
    Q_OBJECT
public:
    static constexpr int kFilterDelayMs = 100;

    explicit CFilterHeader(QWidget* parent = nullptr);

    // The filter edit of a column (by its index in the model), or null.
    QLineEdit* FilterEdit(int logicalIndex) const;
    QString FilterText(int logicalIndex) const;
    void SetFilterText(int logicalIndex, const QString& text);
    void ClearFilters();

    QSize sizeHint() const override;

signals:
    // A filter changed, 100 ms after its last keystroke.
    void filtersChanged();

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void updateGeometries() override;
    bool viewportEvent(QEvent* e) override;

private:
    void SyncEdits();
    void PlaceEdits();
    int FilterHeight() const;

    std::vector<QLineEdit*> edits_;
    QTimer delay_;
};

class CRecordListView : public QTableView {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 18;

    explicit CRecordListView(QWidget* parent = nullptr);

    void SetRecordModel(CRecordListModel* model);
    CRecordListModel* RecordModel() const { return model_; }
    CFilterHeader* FilterHeader() const { return header_; }
    // The headings (the same header as FilterHeader()).
    QHeaderView* header() const { return header_; }

    // The selected rows, ascending; the first of them (-1 for none).
    std::vector<int> SelectedRows() const;
    int FirstSelectedRow() const;
    // Selects the row alone (or adds it) and makes it visible.
    void SelectRow(int row, bool alone = true);
    // The first visible row, and how many rows a page shows.
    int TopRow() const;
    int RowsPerPage() const;
    // Scrolls so that the row is visible (partly visible is enough).
    void EnsureRowVisible(int row);

    // The order of the columns (column index at each display position), and a new one; a list
    // of another length is ignored.
    QList<int> ColumnOrder() const;
    bool SetColumnOrder(const QList<int>& order);
    // The heading-click sort: the column (-1 none) and its direction.
    int SortColumn() const { return sortColumn_; }
    bool IsAscending() const { return ascending_; }
    // Sorts again by the sort column, or by column 0 ascending when none was chosen.
    void Resort();
    // Column 0 ascending.
    void ResetSort();
    void OnColumnClick(int column);

signals:
    void cellDoubleClicked(int row, int column);
    void enterPressed();
    void rightClicked();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    void ApplySort();

    CFilterHeader* header_;
    CRecordListModel* model_ = nullptr;
    int sortColumn_ = -1;
    bool ascending_ = true;
};
