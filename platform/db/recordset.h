#pragma once
// An updatable dynaset over one table: the rows of the table that satisfy a filter, in a sort
// order, fixed as a list of row keys when the recordset is opened or requeried. Moving reads
// the current row afresh, so changes made through other recordsets show; rows deleted meanwhile
// are skipped. Rows added through this recordset join the end of its list.
//
// Filter and find criteria are SQL conditions with `?` placeholders whose values are bound;
// the table name, the filter's and the sort's text come from the program, never from outside
// input. Database errors, and field access without a current row, throw db::Error.

#include "db/database.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace db {

class Recordset {
public:
    enum class EditMode { None, Edit, AddNew };

    explicit Recordset(Database& db);
    virtual ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    Database& database() const { return db_; }

    // Opens on the table's rows that satisfy `filter`, ordered by `sort`, and stands on the
    // first row. An empty filter or sort argument keeps the one given by setFilter()/setSort()
    // (none: all rows, in storage order). Throws when the table is missing.
    void open(const QString& table, const QString& filter = {}, const Params& params = {},
              const QString& sort = {});
    // The filter and sort the next requery() uses.
    void setFilter(const QString& filter, const Params& params = {});
    void setSort(const QString& sort);
    // At most this many rows (0: no limit), for look-ups that want the first row only.
    void setLimit(int maxRows) { limit_ = maxRows; }
    QString filter() const { return filter_; }
    QString sort() const { return sort_; }
    // Reads the row list again and stands on the first row.
    void requery();
    // Forgets the rows; filter, sort and limit are cleared (they apply to one opening).
    void close();
    bool isOpen() const { return open_; }
    QString table() const { return table_; }

    // Before the first row / after the last; both when there is no row.
    bool isBOF() const { return bof_; }
    bool isEOF() const { return eof_; }
    bool hasCurrent() const { return current_; }
    // The number of rows in the list.
    int recordCount() const { return int(keys_.size()); }
    // Position of the current row in the list (-1 without one).
    int position() const { return current_ ? int(pos_) : -1; }

    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrev();

    // Finds the first / next / previous / last row of the list (from the current row) that
    // satisfies the criteria and stands on it; false, and no move, when there is none.
    bool findFirst(const QString& criteria, const Params& params = {});
    bool findNext(const QString& criteria, const Params& params = {});
    bool findPrev(const QString& criteria, const Params& params = {});
    bool findLast(const QString& criteria, const Params& params = {});

    // Starts a new row (every field unset: the table's defaults apply) or an edit of the
    // current row; update() writes the fields set since, cancelUpdate() drops them. After an
    // added row is stored the current row is the one current before addNew().
    void addNew();
    void edit();
    void update();
    void cancelUpdate();
    EditMode editMode() const { return mode_; }
    // Deletes the current row; there is no current row until the next move.
    void deleteCurrent();

    int fieldCount() const { return int(columns_.size()); }
    QString fieldName(int i) const { return columns_.value(i); }
    // Index of a field by name (letter case ignored), -1 when there is none.
    int fieldIndex(const QString& name) const;
    // The field of the current row, or of the edit buffer while editing.
    QVariant value(const QString& name) const;
    QVariant value(int index) const;
    // As text; NULL reads as empty text.
    QString text(const QString& name) const { return value(name).toString(); }
    bool isNull(const QString& name) const { return !value(name).isValid(); }
    void setValue(const QString& name, const QVariant& v);
    void setNull(const QString& name) { setValue(name, QVariant()); }

private:
    void load();            // reads keys_ from the table
    bool fetch(size_t pos); // reads the row at pos; false when it is gone
    void settleForward(size_t from);
    void settleBackward(int64_t from);
    void requireOpen() const;
    int requireField(const QString& name) const;
    std::unordered_set<int64_t> matching(const QString& criteria, const Params& params);
    bool find(const QString& criteria, const Params& params, int64_t start, int step);

    Database& db_;
    bool open_ = false;
    QString table_;
    QString filter_;
    Params params_;
    QString sort_;
    int limit_ = 0;
    QStringList columns_;
    std::vector<int64_t> keys_;
    size_t pos_ = 0;
    bool current_ = false;
    bool bof_ = true;
    bool eof_ = true;
    Row row_;
    EditMode mode_ = EditMode::None;
    Row buffer_;
    std::vector<bool> dirty_;
    QString fetchSql_;
};

} // namespace db
