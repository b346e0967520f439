#pragma once
// The call log as the log book lists it: the LogView rows that meet a query's conditions, in
// the list's order, read a page at a time when the list shows them. A log of a million rows
// opens in the time of one count and one page: nothing reads every row (or every row id) first.
//
// The pages are found on an index that keeps the list's order, each from the nearest page
// already read (keyset paging) or from the nearer end of the list: in date order (the log's own
// order, and the order of the date column either way) the table's index on DATE and TIME, in a
// column's order that column's sort index (qvn::LogViewSortKey). A file whose sort index is
// missing and cannot be made (one that can only be read) has the row ids ordered once, in the
// database, and its pages read by id.
//
// The rows are those the table held when the query ran: calls stored afterwards are not in it
// (the log book shows them at the end of its list until it is refilled). Every value reaches SQL
// as a bound parameter; the conditions' text comes from the query builders below, never from
// outside input.

#include "calllog/logviewrecordset.h"
#include "db/database.h"

#include <QString>

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

class IDirectoryHost;

// The rows a list shows and their order.
struct LogViewQuery {
    // A condition on LogView's columns with `?` placeholders; empty: every row.
    QString where;
    db::Params params;
    // The list column (0 to 15) the rows are sorted by; -1: date and time, oldest first.
    int sortColumn = -1;
    bool ascending = true;
};

// The search panel's choices (one of each pair at most; a number only with its box checked).
struct LogSearch {
    QString from; // "yyyy-MM-dd HH:mm:ss", compared as text with DATE + " " + TIME
    QString to;
    bool outgoing = false, incoming = false;
    bool external = false, internal = false;
    bool answered = false, notAnswered = false;
    bool byCaller = false, byCalled = false;
    QString callerNumber, calledNumber; // as typed
};

// The LogView field of a list column; empty outside 0 to 15.
QString LogViewColumnField(int column);
// The header filters: each non-empty text is a "begins with" condition on its column's field
// (the database's LIKE, its wildcards kept), all of them joined.
LogViewQuery HeaderFilterQuery(const std::vector<QString>& filters);
// The search panel's query.
LogViewQuery SearchQuery(const LogSearch& search);

class CLogViewPager {
public:
    static constexpr int kPageRows = 128;
    // Pages kept in memory; pages further from the one read last go first.
    static constexpr int kCachedPages = 64;

    explicit CLogViewPager(IDirectoryHost& host) : host_(host) {}

    // Runs the query; false (and no rows) when the database could not be read.
    bool Open(const LogViewQuery& query);
    const LogViewQuery& Query() const { return query_; }
    int RowCount() const { return count_; }
    // The row at a position (0 the first), read with its page; an empty row when the position
    // is outside the list or its page could not be read.
    const LogViewRow& Row(int position);
    // The row's id in the table, -1 when unknown.
    int64_t RowId(int position);
    // Rows read from the table and statements run since the query ran (for the benchmark and
    // the tests).
    int64_t RowsRead() const { return rowsRead_; }
    int64_t PagesRead() const { return pagesRead_; }
    QString Error() const { return error_; }

private:
    struct Key {
        QString sort; // the sort column's key (a column's order only)
        QString date, time;
        int64_t rowid = 0;
    };
    struct Page {
        std::vector<int64_t> ids;
        std::vector<LogViewRow> rows;
        std::vector<Key> keys;
    };
    bool IsDateOrder() const;
    // The pages are found on an index in the list's order.
    bool IsKeyed() const { return IsDateOrder() || sortIndexed_; }
    // The list's order in one direction (ORDER BY terms), and its key's terms.
    QString Order(bool ascending) const;
    QString KeyTerms() const;
    const Page* LoadPage(int page);
    bool ReadKeyedPage(int first, int count, Page& out);
    bool ReadIdPage(int first, int count, Page& out);
    void TrimCache(int keep);

    IDirectoryHost& host_;
    LogViewQuery query_;
    int count_ = 0;
    // A column's order, found on its sort index.
    bool sortIndexed_ = false;
    // The largest row id when the query ran: later rows are not in the list.
    int64_t maxRowId_ = 0;
    // An order found on an index: the keys of rows whose positions are known.
    std::map<int, Key> anchors_;
    // An order without its index: every row id of the list, in order.
    std::vector<int64_t> orderedIds_;
    std::unordered_map<int, Page> pages_;
    int64_t rowsRead_ = 0;
    int64_t pagesRead_ = 0;
    QString error_;
};
