#pragma once
// What the console's paged report list (ui/reportlistview.h) asks of the table model it shows,
// beyond Qt's item model: how many rows there are, a sort by a column, and each row's own key,
// so that the selection follows its rows through a sort. The log book's and the phone book's
// list models give it; they read their rows a page at a time.

#include <cstdint>

class IReportRows {
public:
    virtual ~IReportRows() = default;
    virtual int RowCount() const = 0;
    virtual void SortRows(int column, bool ascending) = 0;
    // The row's key, -1 when the rows have none (the selection then keeps its row numbers
    // through a sort); the row that shows a key, -1 when none does.
    virtual int64_t RowKey(int row) const = 0;
    virtual int RowOfKey(int64_t key) const = 0;
};
