#pragma once
// The rows of one directory table as a list shows them: the phone book's and the speed-dial
// window's lists. The query (a fixed condition such as a tab's, and one "begins with" filter
// per column) yields the keys of the matching rows in the list's order; the texts of a row are
// read when the list asks for them, a page at a time, so a table of any size opens and filters
// in the time of one index walk, not of reading every row.
//
// Every value reaches SQL as a bound parameter. A filter keeps its wildcards ("*", "?", "#",
// "[...]"): it is matched by the database's LIKE, which takes a malformed pattern as matching
// nothing and never raises an error.
//
// The natural order is the first column's text (letter case ignored), rows with equal texts in
// the order they were stored. A sort by a column orders the rows as the sortable list does:
// two whole numbers by value, anything else as text in the user's locale.

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <unordered_map>
#include <vector>

class IDirectoryHost;

class CRecordListModel : public QAbstractTableModel {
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
    // Orders the rows by a column; equal rows keep their order.
    void SortBy(int column, bool ascending);

    // The key of a row (its row id in the table), -1 outside the list; the row that shows a key,
    // -1 when none does.
    int64_t RowId(int row) const;
    int RowOf(int64_t id) const;
    // A cell's text, and a row's texts in column order (empty texts for a row deleted since the
    // query ran).
    QString Text(int row, int column) const;
    QStringList RowTexts(int row) const;
    int RowCount() const { return int(ids_.size()); }
    // The first row of the list (in its order) whose table row meets `condition`, a condition
    // of the program's own with `params` bound to its placeholders; -1 when none does.
    int FirstRowMatching(const QString& condition, const std::vector<QVariant>& params) const;

    // How many rows the list read from the table since it was made (a measure of the lazy read).
    int64_t RowsRead() const { return rowsRead_; }

    // ---- QAbstractTableModel ----
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Rows read per page.
    static constexpr int kPageRows = 64;

private:
    // The WHERE clause (with a leading " WHERE ") and its values.
    QString Where(std::vector<QVariant>& params) const;
    const QStringList& Page(int row) const;

    IDirectoryHost& host_;
    QString table_;
    QStringList fields_;
    QStringList titles_;
    QString condition_;
    std::vector<QString> filters_;
    std::vector<int64_t> ids_;
    // Read pages by first row; dropped when too many are kept.
    mutable std::unordered_map<int, std::vector<QStringList>> pages_;
    mutable int64_t rowsRead_ = 0;
};
