// The paged report list: a saved column order is taken whole or not at all, and a sort keeps the
// selection on its rows where the rows have keys.

#include "common/reportrows.h"
#include "ui/reportlistview.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// A namespace of its own: the suite is compiled as one unity file.
namespace reportlisttest {

// Rows of one number each, keyed by that number (or keyless), sorted by it.
class NumberRows : public QStandardItemModel, public IReportRows {
public:
    NumberRows(std::vector<int> numbers, bool keyed) : keyed_(keyed) {
        setColumnCount(3);
        for (int n : numbers)
            appendRow({new QStandardItem(QString::number(n)), new QStandardItem("b"),
                       new QStandardItem("c")});
    }
    int RowCount() const override { return rowCount(); }
    void SortRows(int column, bool ascending) override {
        sort(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
    int64_t RowKey(int row) const override {
        return keyed_ && row >= 0 && row < rowCount() ? item(row, 0)->text().toLongLong() : -1;
    }
    int RowOfKey(int64_t key) const override {
        for (int r = 0; keyed_ && r < rowCount(); ++r)
            if (item(r, 0)->text().toLongLong() == key)
                return r;
        return -1;
    }

private:
    bool keyed_;
};

TEST(ReportList, AColumnOrderIsTakenWholeOrNotAtAll) {
    for (const ReportListStyle style : {ReportListStyle{}, ReportListStyle{.filterMargin = 8,
                                                           .filterFace = true,
                                                           .homeEndRows = false,
                                                           .rightClickSelects = true}}) {
        NumberRows rows({1, 2}, true);
        CReportListView list(nullptr, style);
        list.SetListModel(&rows);
        EXPECT_FALSE(list.SetColumnOrder({2, 9, 0})); // a column that is not there
        EXPECT_FALSE(list.SetColumnOrder({2, 0}));    // too short
        EXPECT_EQ(list.ColumnOrder(), (QList<int>{0, 1, 2}));
        EXPECT_TRUE(list.SetColumnOrder({2, 0, 1}));
        EXPECT_EQ(list.ColumnOrder(), (QList<int>{2, 0, 1}));
    }
}

TEST(ReportList, ASortKeepsTheSelectionOnItsRowsWhereTheyHaveKeys) {
    for (const bool keyed : {true, false}) {
        NumberRows rows({30, 10, 20}, keyed);
        CReportListView list;
        list.SetListModel(&rows);
        list.SelectRow(0); // 30
        list.SetSort(0, true);
        // Keyed rows: 30 is now the last row; keyless rows are never all taken for the one.
        if (keyed)
            EXPECT_EQ(list.SelectedRows(), std::vector<int>{2});
        else
            EXPECT_LE(list.SelectedRows().size(), 1u);
        EXPECT_TRUE(list.header()->isSortIndicatorShown());
    }
}

} // namespace reportlisttest
