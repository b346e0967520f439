#pragma once
// The rows of the log book list: those of the last query (read a page at a time, see
// CLogViewPager) followed by the calls that ended since and were appended to the list. A query
// replaces them all; a sort runs the last query again in the column's order.

#include "calllog/logviewpager.h"
#include "common/reportrows.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

class IDirectoryHost;

class CLogBookListModel : public QAbstractTableModel, public IReportRows {
    Q_OBJECT
public:
    static constexpr int kColumns = 16;

    explicit CLogBookListModel(IDirectoryHost& host, QObject* parent = nullptr);

    // Runs the query (its sort included) and shows its rows; false (and no rows) when the log
    // could not be read.
    bool Refill(const LogViewQuery& query);
    // The last query again in a column's order; -1 the log's own order.
    bool SortBy(int column, bool ascending);
    const LogViewQuery& Query() const { return pager_.Query(); }
    // A call that ended: shown after the rows of the query.
    void AppendRow(const LogViewRow& row);

    int RowCount() const override { return pager_.RowCount() + int(appended_.size()); }
    // ---- IReportRows: the rows have no keys of their own ----
    void SortRows(int column, bool ascending) override { SortBy(column, ascending); }
    int64_t RowKey(int) const override { return -1; }
    int RowOfKey(int64_t) const override { return -1; }
    const LogViewRow& Row(int row);
    QString Text(int row, int column);
    void SetTitles(const QStringList& titles);
    CLogViewPager& Pager() { return pager_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    // data() is const for the view; reading a page fills the pager's cache.
    mutable CLogViewPager pager_;
    std::vector<LogViewRow> appended_;
    QStringList titles_;
};
