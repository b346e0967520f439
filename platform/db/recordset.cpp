/*
 * Keeps a table's matching rows as a list of rowids and reads one full row at a time by key.
 * open() and requery() build the list through load(); the two settle functions then do the moving,
 * fetching the row at a position and dropping keys whose row is gone. pos_, current_, bof_ and
 * eof_ together describe the place in the list, even when it is a gap between rows. Edits collect
 * in buffer_ and dirty_ until update() writes them; moving to another row abandons them.
 */
#include "db/recordset.h"

#include <algorithm>

namespace db {

Recordset::Recordset(Database& db) : db_(db) {}

Recordset::~Recordset() = default;

void Recordset::requireOpen() const {
    if (!open_)
        throw Error(-1, "Recordset is not open");
}

int Recordset::fieldIndex(const QString& name) const {
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int Recordset::requireField(const QString& name) const {
    const int i = fieldIndex(name);
    if (i < 0)
        throw Error(-1, QString("Item not found in this collection: %1").arg(name));
    return i;
}

void Recordset::open(const QString& table, const QString& filter, const Params& params,
                     const QString& sort) {
    // Filter and sort given by setFilter()/setSort() before the opening still apply.
    QString pendingFilter = filter.isEmpty() ? filter_ : filter;
    // The parameters belong to the filter they came with: without a filter argument, params is
    // ignored and the stored ones are kept.
    Params pendingParams = filter.isEmpty() ? params_ : params;
    QString pendingSort = sort.isEmpty() ? sort_ : sort;
    // close() resets the limit as well, so it is carried across like the filter and sort.
    const int pendingLimit = limit_;
    close();
    limit_ = pendingLimit;
    filter_ = std::move(pendingFilter);
    params_ = std::move(pendingParams);
    sort_ = std::move(pendingSort);
    fetchSql_ = QString("SELECT * FROM %1 WHERE rowid = ?").arg(quoteIdentifier(table));
    Statement& fetch = db_.cached(fetchSql_); // throws for a missing table
    columns_.clear();
    for (int i = 0; i < fetch.columnCount(); ++i)
        columns_ << fetch.columnName(i);
    table_ = table;
    load();
    // Set only once the statement and the list are there; if either throws, the recordset stays
    // closed.
    open_ = true;
    settleForward(0);
}

void Recordset::setFilter(const QString& filter, const Params& params) {
    filter_ = filter;
    params_ = params;
}

void Recordset::setSort(const QString& sort) {
    sort_ = sort;
}

void Recordset::requery() {
    requireOpen();
    mode_ = EditMode::None;
    load();
    settleForward(0);
}

void Recordset::close() {
    open_ = false;
    keys_.clear();
    row_.clear();
    buffer_.clear();
    mode_ = EditMode::None;
    current_ = false;
    bof_ = eof_ = true;
    filter_.clear();
    params_.clear();
    sort_.clear();
    limit_ = 0;
}

void Recordset::load() {
    QString sql = QString("SELECT rowid FROM %1").arg(quoteIdentifier(table_));
    if (!filter_.isEmpty())
        sql += " WHERE (" + filter_ + ")";
    // Storage order. With a filter the order term is an expression ("+rowid"), so that the
    // planner looks rows up through the filter's indexes and sorts the few it finds, instead
    // of walking the whole table in key order to save that sort.
    if (!sort_.isEmpty())
        sql += " ORDER BY " + sort_;
    else
        sql += filter_.isEmpty() ? " ORDER BY rowid" : " ORDER BY +rowid";
    // Follows the order term, so the limit keeps the first rows of the sort: with filter a = ?, no
    // sort and limit 1 the text ends in WHERE (a = ?) ORDER BY +rowid LIMIT 1.
    if (limit_ > 0)
        sql += QString(" LIMIT %1").arg(limit_);
    keys_.clear();
    for (const Row& r : db_.rows(sql, params_))
        keys_.push_back(r[0].toLongLong());
}

// pos must lie inside keys_. row_ changes only when the row is found, so a failed read leaves the
// previous row's values in place.
bool Recordset::fetch(size_t pos) {
    Statement& fetch = db_.cached(fetchSql_);
    fetch.bind({QVariant(qint64(keys_[pos]))});
    const bool found = fetch.step();
    if (found)
        row_ = fetch.row();
    fetch.reset();
    return found;
}

void Recordset::settleForward(size_t from) {
    mode_ = EditMode::None;
    size_t p = from;
    while (p < keys_.size()) {
        if (fetch(p)) {
            pos_ = p;
            current_ = true;
            bof_ = eof_ = false;
            return;
        }
        // p stays put, since the next key slides into its place.
        keys_.erase(keys_.begin() + std::ptrdiff_t(p)); // deleted meanwhile
    }
    current_ = false;
    pos_ = keys_.size();
    eof_ = true;
    bof_ = keys_.empty();
}

void Recordset::settleBackward(int64_t from) {
    mode_ = EditMode::None;
    int64_t p = std::min<int64_t>(from, int64_t(keys_.size()) - 1);
    while (p >= 0) {
        if (fetch(size_t(p))) {
            pos_ = size_t(p);
            current_ = true;
            bof_ = eof_ = false;
            return;
        }
        keys_.erase(keys_.begin() + std::ptrdiff_t(p));
        // Going backward the step is needed after an erase: with keys {5, 8, 9}, from 2 and row 9
        // gone, the list becomes {5, 8} and p 1.
        --p;
    }
    current_ = false;
    pos_ = 0;
    bof_ = true;
    eof_ = keys_.empty();
}

void Recordset::moveFirst() {
    requireOpen();
    settleForward(0);
}

void Recordset::moveLast() {
    requireOpen();
    settleBackward(int64_t(keys_.size()) - 1);
}

// Without a current row pos_ names the row after the gap: the row after a deleted one, 0
// before the first row, the count after the last.
void Recordset::moveNext() {
    requireOpen();
    // With keys {10, 20, 30} and 20 just deleted, pos_ is 1 and names 30, so the step goes to pos_
    // itself, not past it. After the last row nothing happens.
    if (current_)
        settleForward(pos_ + 1);
    else if (bof_ && !eof_)
        settleForward(0);
    else if (!eof_)
        settleForward(pos_);
}

void Recordset::movePrev() {
    requireOpen();
    if (current_)
        settleBackward(int64_t(pos_) - 1);
    else if (eof_ && !bof_)
        settleBackward(int64_t(keys_.size()) - 1);
    else if (!bof_)
        settleBackward(int64_t(pos_) - 1);
}

std::unordered_set<int64_t> Recordset::matching(const QString& criteria, const Params& params) {
    std::unordered_set<int64_t> keys;
    // Both texts go in by one arg() call, so a %1 or %2 within the criteria is left as it is.
    for (const Row& r :
         db_.rows(QString("SELECT rowid FROM %1 WHERE (%2)").arg(quoteIdentifier(table_), criteria),
                  params))
        keys.insert(r[0].toLongLong());
    return keys;
}

// Asks the database once for the matching keys, then walks keys_ from start, so hits come in the
// recordset's own order and rows outside its list are passed over. Position and edit mode stay
// untouched until a hit has been read. A start outside the list finds nothing.
bool Recordset::find(const QString& criteria, const Params& params, int64_t start, int step) {
    requireOpen();
    const std::unordered_set<int64_t> hits = matching(criteria, params);
    for (int64_t p = start; !hits.empty() && p >= 0 && p < int64_t(keys_.size()); p += step) {
        if (!hits.count(keys_[size_t(p)]))
            continue;
        if (fetch(size_t(p))) {
            mode_ = EditMode::None;
            pos_ = size_t(p);
            current_ = true;
            bof_ = eof_ = false;
            return true;
        }
    }
    return false;
}

bool Recordset::findFirst(const QString& criteria, const Params& params) {
    return find(criteria, params, 0, 1);
}

bool Recordset::findLast(const QString& criteria, const Params& params) {
    return find(criteria, params, int64_t(keys_.size()) - 1, -1);
}

bool Recordset::findNext(const QString& criteria, const Params& params) {
    // In the gap after a deletion pos_ already names the following row, so that row is searched
    // too.
    const int64_t start = current_ ? int64_t(pos_) + 1 : (bof_ ? 0 : int64_t(pos_));
    return find(criteria, params, start, 1);
}

bool Recordset::findPrev(const QString& criteria, const Params& params) {
    // Before the first row pos_ is 0, which gives -1 and no search.
    const int64_t start = (current_ || !eof_) ? int64_t(pos_) - 1 : int64_t(keys_.size()) - 1;
    return find(criteria, params, start, -1);
}

void Recordset::addNew() {
    requireOpen();
    mode_ = EditMode::AddNew;
    buffer_.assign(size_t(columns_.size()), QVariant());
    dirty_.assign(size_t(columns_.size()), false);
}

void Recordset::edit() {
    requireOpen();
    if (!current_)
        throw Error(-1, "No current record");
    mode_ = EditMode::Edit;
    buffer_ = row_;
    dirty_.assign(size_t(columns_.size()), false);
}

void Recordset::cancelUpdate() {
    // The buffer may keep its contents: value() reads row_ again in this mode, and addNew() and
    // edit() refill it.
    mode_ = EditMode::None;
}

// Writes only fields marked dirty, so one set to NULL is stored as NULL, while an untouched one
// takes its default in a new row or keeps its value in an old one. When the statement throws, mode
// and buffer are still in place and the update can be tried again.
void Recordset::update() {
    requireOpen();
    if (mode_ == EditMode::None)
        throw Error(-1, "Update without AddNew or Edit");
    QStringList names;
    Params values;
    for (int i = 0; i < columns_.size(); ++i) {
        if (dirty_[size_t(i)]) {
            names << quoteIdentifier(columns_[i]);
            values.push_back(buffer_[size_t(i)]);
        }
    }
    const QString table = quoteIdentifier(table_);
    if (mode_ == EditMode::AddNew) {
        if (names.isEmpty()) {
            db_.execute(QString("INSERT INTO %1 DEFAULT VALUES").arg(table));
        } else {
            QStringList marks;
            for (qsizetype i = 0; i < names.size(); ++i)
                marks << "?";
            db_.execute(QString("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(table, names.join(", "), marks.join(", ")),
                        values);
        }
        keys_.push_back(db_.lastInsertRowId());
        // With three rows pos_ was 3, which would now name the added row; it becomes 4.
        if (!current_ && eof_ && !bof_)
            pos_ = keys_.size(); // still after the last row
        mode_ = EditMode::None;
        return;
    }
    if (!names.isEmpty()) {
        for (QString& n : names)
            n += " = ?";
        // The key goes last to match the last placeholder: SET a = ?, b = ? WHERE rowid = ?.
        values.push_back(QVariant(qint64(keys_[pos_])));
        db_.execute(QString("UPDATE %1 SET %2 WHERE rowid = ?").arg(table, names.join(", ")),
                    values);
    }
    mode_ = EditMode::None;
    // Reads the stored row back into row_. If its rowid no longer exists, the key is dropped and
    // pos_ names the row that followed, as after deleteCurrent().
    if (!fetch(pos_)) {
        current_ = false;
        keys_.erase(keys_.begin() + std::ptrdiff_t(pos_));
    }
}

void Recordset::deleteCurrent() {
    requireOpen();
    if (!current_)
        throw Error(-1, "No current record");
    mode_ = EditMode::None;
    db_.execute(QString("DELETE FROM %1 WHERE rowid = ?").arg(quoteIdentifier(table_)),
                {QVariant(qint64(keys_[pos_]))});
    keys_.erase(keys_.begin() + std::ptrdiff_t(pos_));
    current_ = false;
    // pos_ now names the row that followed the deleted one.
}

QVariant Recordset::value(int index) const {
    requireOpen();
    if (index < 0 || index >= columns_.size())
        throw Error(-1, QString("Field index %1 out of range").arg(index));
    // The buffer comes first, so a new row can be read while there is no current one.
    if (mode_ != EditMode::None)
        return buffer_[size_t(index)];
    if (!current_)
        throw Error(-1, "No current record");
    return row_[size_t(index)];
}

QVariant Recordset::value(const QString& name) const {
    return value(requireField(name));
}

void Recordset::setValue(const QString& name, const QVariant& v) {
    requireOpen();
    if (mode_ == EditMode::None)
        throw Error(-1, "Field set without AddNew or Edit");
    const int i = requireField(name);
    buffer_[size_t(i)] = v;
    dirty_[size_t(i)] = true;
}

} // namespace db
