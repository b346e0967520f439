#pragma once
// The paged report list of the log book, the phone book and the speed dial: the rows of a table
// model read a page at a time (the list keeps nothing per row, so a million rows open as fast as a
// hundred), grid lines, rows 18 pixels high, full-row selection of several rows, headings that
// can be dragged into another order, and a click on a heading sorting by that column (the same
// heading again: the other way). Under the headings a filter bar holds one text filter per
// column; 100 ms after the last change of a filter the list reports it.
//
// Keys: Delete posts WM_LIST_DELETE to the window that takes messages above the list; Enter,
// a double-click and the right mouse button are reported as signals.

#include <QHeaderView>
#include <QList>
#include <QTableView>
#include <QTimer>

#include <vector>

class IReportRows;
class QAbstractItemModel;
class QLineEdit;

// How a report list looks and acts where its windows differ.
struct ReportListStyle {
    // The filter bar's height beyond a line of text.
    int filterMargin = 6;
    // The band behind the filter edits is painted as a button face.
    bool filterFace = false;
    // Home and End go to the first and the last row (a table's own go to the row's first and
    // last cell).
    bool homeEndRows = true;
    // A right click on a row that is not selected selects it alone first.
    bool rightClickSelects = false;
};

// The headings with the filter bar below them.
class CReportFilterHeader : public QHeaderView {
    Q_OBJECT
public:
    static constexpr int kFilterDelayMs = 100;
    // A filter text is at most this long.
    static constexpr int kMaxFilterLength = 127;

    explicit CReportFilterHeader(const ReportListStyle& style, QWidget* parent = nullptr);

    // The filter edit of a column (by its index in the model), or null.
    QLineEdit* FilterEdit(int logicalIndex) const;
    QString FilterText(int logicalIndex) const;
    void SetFilterText(int logicalIndex, const QString& text);
    // Every column's filter text, by column.
    std::vector<QString> FilterTexts() const;
    void ClearFilters();

    QSize sizeHint() const override;

signals:
    // A filter changed, 100 ms after its last keystroke.
    void filtersChanged();

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void updateGeometries() override;
    bool viewportEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void SyncEdits();
    void PlaceEdits();
    int FilterHeight() const;

    ReportListStyle style_;
    std::vector<QLineEdit*> edits_;
    QTimer delay_;
};

class CReportListView : public QTableView {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 18;

    explicit CReportListView(QWidget* parent = nullptr, const ReportListStyle& style = {});

    // The model the list shows: a table model that gives IReportRows too.
    template <typename Model> void SetListModel(Model* model) { SetListModel(model, model); }
    void SetListModel(QAbstractItemModel* items, IReportRows* rows);
    CReportFilterHeader* FilterHeader() const { return header_; }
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
    // of another length, or naming a column that is not there, is ignored.
    QList<int> ColumnOrder() const;
    bool SetColumnOrder(const QList<int>& order);

    // The heading-click sort: the column (-1 none) and its direction.
    int SortColumn() const { return sortColumn_; }
    bool IsAscending() const { return ascending_; }
    // Sorts by the column (shown by the list at once); the selection follows its rows when
    // they have keys.
    void SetSort(int column, bool ascending);
    // Sorts again by the sort column, or by column 0 ascending when none was chosen.
    void Resort();
    // Column 0 ascending.
    void ResetSort() { SetSort(0, true); }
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
    int RowCount() const;

    ReportListStyle style_;
    CReportFilterHeader* header_;
    IReportRows* rows_ = nullptr;
    int sortColumn_ = -1;
    bool ascending_ = true;
};
