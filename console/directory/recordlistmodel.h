#pragma once
// The rows of one directory table as a list shows them: the phone book's and the speed-dial
// window's lists. The query (a fixed condition such as a tab's, and one "begins with" filter
// per column) counts the matching rows; their keys are read in the list's order only as far as
// the list shows them, a block at a time from the nearest block already read, and the texts of a
// row a page at a time. A table of any size opens in the time of one count and one block.
//
// A list of few rows (a narrow filter) reads its keys at once: the filter's text becomes a range
// of the filtered column's index, and the matches are put in the list's order afterwards, so a
// filter costs what it finds, not the table's size.
//
// Every value reaches SQL as a bound parameter. A filter keeps its wildcards ("*", "?", "#",
// "[...]"): it is matched by the database's LIKE, which takes a malformed pattern as matching
// nothing and never raises an error.
//
// The natural order is the first column's text (letter case ignored), rows with equal texts in
// the order they were stored. A sort by a column orders the rows in the list order
// (db/listorder.h: whole numbers by value before other texts, those in the user's locale),
// rows with equal texts in the natural order either way. A long phone book list reads a sorted
// block off the column's sort index, one run of equal texts after the other, so a sort costs
// what the list shows, not the book's size; a short list, or one whose table has no such index,
// is sorted whole by the database.

#include "common/reportrows.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

class IDirectoryHost;

class CRecordListModel : public QAbstractTableModel, public IReportRows {
    Q_OBJECT
public:
    explicit CRecordListModel(IDirectoryHost& host, QObject* parent = nullptr);
    ~CRecordListModel() override;

    // The table and the fields of its columns, in the list's column order (fixed names).
    void SetTable(const QString& table, const QStringList& fields);
    QString Table() const { return table_; }
    QStringList Fields() const { return fields_; }
    // A condition of the program's own (no values), ANDed with the filters; empty for none.
    void SetCondition(const QString& condition) { condition_ = condition; }
    // The column's filter text: its field begins with the text (empty: no filter).
    void SetFilter(int column, const QString& text);
    QString Filter(int column) const;
    void ClearFilters();
    // The header titles.
    void SetTitles(const QStringList& titles);

    // Runs the query again in the natural order; false (and no rows) when the database could
    // not be read. Rows read before are forgotten.
    bool Refresh();
    // Orders the rows by a column; equal texts in the natural order (also when descending).
    void SortBy(int column, bool ascending);

    // The key of a row (its row id in the table), -1 outside the list; the row that shows a key,
    // -1 when none does.
    int64_t RowId(int row) const;
    int RowOf(int64_t id) const;
    // A cell's text, and a row's texts in column order (empty texts for a row deleted since the
    // query ran).
    QString Text(int row, int column) const;
    QStringList RowTexts(int row) const;
    int RowCount() const override { return count_; }
    // ---- IReportRows: a row's key is its row id ----
    void SortRows(int column, bool ascending) override { SortBy(column, ascending); }
    int64_t RowKey(int row) const override { return RowId(row); }
    int RowOfKey(int64_t key) const override { return RowOf(key); }
    // The first row of the list (in its order) whose table row meets `condition`, a condition
    // of the program's own with `params` bound to its placeholders; -1 when none does.
    int FirstRowMatching(const QString& condition, const std::vector<QVariant>& params) const;

    // How many rows the list read from the table since it was made (a measure of the lazy read).
    int64_t RowsRead() const { return rowsRead_; }
    // The most rows a list may have to read its keys at once (kKeysAtOnce; tests set others).
    void SetKeysAtOnce(int rows) { keysAtOnce_ = rows; }

    // ---- QAbstractTableModel ----
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Rows read per page.
    static constexpr int kPageRows = 64;
    // Keys read per block of the natural order.
    static constexpr int kBlockRows = 256;
    // A list of at most this many rows reads its keys at once. Reading n keys at once costs
    // about n look-ups; a block of a list of n rows out of N walks about 256 * N / n rows: the
    // two meet near 10 * sqrt(N), some 3,000 rows for a table of 100,000 and 10,000 for a
    // million.
    static constexpr int kKeysAtOnce = 10000;

private:
    // The first column's value (null for NULL) and the row id of a row: its place in the
    // natural order.
    struct Key {
        bool null = true;
        QString text;
        int64_t rowid = 0;
        // A sorted list: the sort column's text (its run of equal texts).
        QString group;
    };
    struct Block {
        std::vector<int64_t> ids;
        Key last;
    };
    // The WHERE clause (with a leading " WHERE ") and its values; with `ranged`, each filter
    // that has a literal beginning also as a range of its column (for its index).
    QString Where(std::vector<QVariant>& params, bool ranged = true) const;
    // `terms` ANDed with the query's own WHERE clause.
    QString WhereAnd(const QString& terms, std::vector<QVariant>& params) const;
    QString NaturalOrder(bool ascending = true) const;
    // The list's order: natural, or sorted (the sort key written so that no index serves it).
    QString Order() const;
    // The sort column's key as its index holds it, and the comparison with a bound key that
    // holds for the rows after (or before) that key's run in the list.
    QString SortKey() const;
    QString SortCompare(bool after) const;
    // Reads every key of the list in its order into ids_.
    void ReadAllKeys();
    const Block* LoadBlock(int block) const;
    void ReadBlock(int block, Block& out) const;
    void ReadSortedBlock(int block, Block& out) const;
    // Appends rows in the natural order that meet `terms` (and, with a group, have the sort
    // column's text `group`): at most `limit`, skipping `offset`, read from the end when not
    // `ascending` (appended in the natural order all the same).
    void ReadRun(const QString& terms, const std::vector<QVariant>& termParams,
                 const QString* group, bool ascending, int limit, int64_t offset, Block& out) const;
    // Appends at most `limit` rows after `key` in the natural order (within its group).
    void ReadAfter(const Key& key, const QString* group, int limit, Block& out) const;
    const QStringList& Page(int row) const;

    IDirectoryHost& host_;
    QString table_;
    QStringList fields_;
    QStringList titles_;
    QString condition_;
    std::vector<QString> filters_;
    int count_ = 0;
    int keysAtOnce_ = kKeysAtOnce;
    // The sort: its column (-1 the natural order) and direction.
    int sortColumn_ = -1;
    bool sortAscending_ = true;
    // Every key of the list in its order (a short list, or a sorted one); otherwise the blocks
    // of the natural order read so far.
    mutable bool complete_ = false;
    mutable std::vector<int64_t> ids_;
    mutable std::map<int, Block> blocks_;
    // Read pages by first row; dropped when too many are kept.
    mutable std::unordered_map<int, std::vector<QStringList>> pages_;
    mutable int64_t rowsRead_ = 0;
};
