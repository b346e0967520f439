#pragma once
// The log book's report list: the rows of a CLogBookListModel (read a page at a time; the
// list keeps nothing per row, so a million rows cost no more than a page), grid lines, rows 18
// pixels high, full-row selection of several rows, headings that can be dragged into another order,
// and a click on a heading sorting by that column (the same heading again: the other way). Under
// the headings a filter bar holds one text filter per column; 100 ms after the last change of a
// filter the list reports it.
//
// Keys: Delete posts WM_LIST_DELETE to the window that takes messages above the list; Enter,
// a double-click and the right mouse button are reported as signals.

#include <QHeaderView>
#include <QList>
#include <QTableView>
#include <QTimer>

#include <vector>

class CLogBookListModel;
class QLineEdit;

// The headings with the filter bar below them.
class CLogFilterHeader : public QHeaderView {
    Q_OBJECT
public:
    static constexpr int kFilterDelayMs = 100;
    // A filter text is at most this long.
    static constexpr int kMaxFilterLength = 127;

    explicit CLogFilterHeader(QWidget* parent = nullptr);

    QLineEdit* FilterEdit(int logicalIndex) const;
    QString FilterText(int logicalIndex) const;
    void SetFilterText(int logicalIndex, const QString& text);
    // Every column's filter text, by column.
    std::vector<QString> FilterTexts() const;
    QSize sizeHint() const override;

signals:
    // A filter changed, 100 ms after its last keystroke.
    void filtersChanged();

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void updateGeometries() override;
    void showEvent(QShowEvent* e) override;

private:
    void SyncEdits();
    void PlaceEdits();
    int HeadingHeight() const;

    std::vector<QLineEdit*> edits_;
    QTimer delay_;
};

class CLogListView : public QTableView {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 18;

    explicit CLogListView(QWidget* parent = nullptr);

    void SetListModel(CLogBookListModel* model);
    CLogBookListModel* ListModel() const { return model_; }
    CLogFilterHeader* FilterHeader() const { return header_; }

    // The selected rows, ascending; the first of them (-1 for none).
    std::vector<int> SelectedRows() const;
    int FirstSelectedRow() const;
    void SelectRow(int row, bool alone = true);
    int TopRow() const;
    int RowsPerPage() const;
    // Scrolls so that the row is visible (partly visible is enough).
    void EnsureRowVisible(int row);

    // The column shown at each position; a list of another length is ignored.
    QList<int> ColumnOrder() const;
    bool SetColumnOrder(const QList<int>& order);

    // The heading-click sort: the column (-1 none) and its direction.
    int SortColumn() const { return sortColumn_; }
    bool IsAscending() const { return ascending_; }
    // Sets the sort (shown by the list at once).
    void SetSort(int column, bool ascending);
    // Sorts again by the sort column, or by column 0 ascending when none was chosen.
    void Resort();
    void OnColumnClick(int column);

signals:
    void cellDoubleClicked(int row, int column);
    void enterPressed();
    void rightClicked();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    CLogFilterHeader* header_;
    CLogBookListModel* model_ = nullptr;
    int sortColumn_ = -1;
    bool ascending_ = true;
};
