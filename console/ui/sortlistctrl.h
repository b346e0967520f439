#pragma once
// A report list that sorts itself when a column heading is clicked (the same heading again
// reverses the order), comparing cell texts as numbers when both are whole numbers and as text
// otherwise, and that reports the Delete key to its parent (list kinds 0, 1 and 3) with
// WM_LIST_DELETE. A sort uses the rows' item data: after it each row's item data is the index
// the row had just before the sort, so owners keep nothing of their own there.

#include "ui/listctrl.h"

class CSortListCtrl : public CListCtrl {
    Q_OBJECT
public:
    explicit CSortListCtrl(QWidget* parent = nullptr);

    // Sorts by the current column and order (nothing before a column was chosen).
    void Sort();
    // Sorts again; a list never sorted starts with column 0 ascending.
    void Resort();
    // Column 0 ascending, then sorts.
    void ResetSort();
    // Inserts a row at `row` with texts for columns 0 to texts.size() - 1, unselected; the new
    // row's index, or -1.
    int AddItem(int row, const QStringList& texts);

    // The click on a column heading.
    void OnColumnClick(int column);

    // -1, 0 or 1 as `a` sorts before, with or after `b`. Two whole numbers (digits after an
    // optional sign; the empty text and a lone sign are 0) compare by value, however long;
    // anything else compares as text in the user's locale, case-sensitively.
    static int CompareTexts(const QString& a, const QString& b, bool ascending = true);

    void SetListKind(int kind) { listKind_ = kind; }
    int ListKind() const { return listKind_; }
    bool IsAscending() const { return ascending_; }
    int SortColumn() const { return sortColumn_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool FilterEditorKey(QKeyEvent& e) override;

private:
    int listKind_ = 0;
    bool ascending_ = true;
    int sortColumn_ = -1;
};
