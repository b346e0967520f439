#pragma once
// The console's report list: rows of cell texts under a header of columns, addressed by row
// and column index as the windows of the console address them. The sortable, colour and report
// lists build on it. Each row may carry one integer of its owner's (its item data) and an image
// of the list's image set in column 0.

#include <QIcon>
#include <QList>
#include <QStringList>
#include <QTreeWidget>

#include <cstdint>
#include <vector>

class CInPlaceEdit;
class QTableView;
namespace msg {
class MessageTarget;
}

class CListCtrl : public QTreeWidget {
    Q_OBJECT
public:
    explicit CListCtrl(QWidget* parent = nullptr);
    ~CListCtrl() override;

    // Columns. InsertColumn returns the new column's index (at most the column count).
    virtual int InsertColumn(int column, const QString& heading, int width = -1);
    virtual bool DeleteColumn(int column);
    int GetColumnCount() const { return columnCount(); }

    // Rows. InsertItem returns the new row's index, or -1 when the list has no column.
    virtual int InsertItem(int row, const QString& text, int image = -1);
    virtual bool DeleteItem(int row);
    virtual void DeleteAllItems();
    int GetItemCount() const { return topLevelItemCount(); }
    bool SetItemText(int row, int column, const QString& text);
    // Rows appended at once, each with its texts for columns 0, 1, ... and its image (-1:
    // none): for many rows far cheaper than one InsertItem and its SetItemText calls a row.
    struct RowTexts {
        QStringList texts;
        int image = -1;
    };
    void AppendRows(const std::vector<RowTexts>& rows);
    QString GetItemText(int row, int column) const;
    virtual intptr_t GetItemData(int row) const;
    virtual bool SetItemData(int row, intptr_t value);

    // The images rows show in column 0, by index into the set.
    void SetImageList(const QList<QIcon>& images) { images_ = images; }
    bool SetItemImage(int row, int image);
    int GetItemImage(int row) const;

    void SetGridLines(bool on);
    // Shows the columns in the given order of column indexes; each keeps its texts and looks.
    bool SetColumnOrderArray(const QList<int>& order);
    QTreeWidgetItem* Row(int row) const { return topLevelItem(row); }
    // The cell's rectangle in the coordinates of viewport().
    QRect CellRect(int row, int column) const;

    // Opens a cell editor over the cell, showing its text; the end of the edit is reported by
    // labelEditEnded. Null for a cell that does not exist.
    CInPlaceEdit* EditLabel(int row, int column);
    // Called by a cell editor over this list when its edit ends.
    void NotifyEndLabelEdit(int row, int column, const QString& text, bool cancelled);

signals:
    // `cancelled`: the operator pressed Esc and `text` is to be ignored.
    void labelEditEnded(int row, int column, const QString& text, bool cancelled);

protected:
    // The row object of a new row (lists that keep more per row make their own).
    virtual QTreeWidgetItem* NewRow();
    // Keys typed in a cell editor of this list, before the editor sees them; true swallows.
    virtual bool FilterEditorKey(QKeyEvent& e);
    bool eventFilter(QObject* watched, QEvent* e) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;

private:
    QList<QIcon> images_;
    bool gridLines_ = false;
};

// The nearest window above `w` that takes the console's window messages, or null.
msg::MessageTarget* MessageParent(const QWidget* w);

// Gives a table view the looks of a report list of any length: rows `rowHeight` pixels high,
// placed by arithmetic (nothing is laid out per row), no row headings, grid lines, whole rows
// selected (several at once), no editing, no wrapping, texts cut with an ellipsis, and a
// horizontal scroll by pixels.
void SetUpReportTable(QTableView& view, int rowHeight);
