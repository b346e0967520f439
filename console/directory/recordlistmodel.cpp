/*
 * Serves a filtered, sorted table to a Qt view without holding all its texts. Refresh counts the
 * matches; a short list gets its row ids at once, a long one reads them in blocks as rows are
 * asked for. A row number leads to a row id, and the id to a page of texts. Both caches fit one
 * set of filters and one order, so Refresh and SortBy drop them inside a model reset. SetTable
 * comes first, then the filters, then Refresh, and SortBy last, because Refresh returns to the
 * natural order.
 */
#include "directory/recordlistmodel.h"

#include "db/database.h"
#include "db/jetsql.h"
#include "directory/directoryhost.h"
#include "directory/qvnschema.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cstdlib>

namespace recordlistmodel_detail {

Q_LOGGING_CATEGORY(lcList, "tarvo.directory.list")

// Pages kept before all are dropped: a few screens' worth either way of the visible rows.
constexpr size_t kMaxPages = 32;
// Blocks of keys kept; those farthest from the one read last go first.
constexpr size_t kMaxBlocks = 64;

// Page returns a reference, so a row without texts needs an empty list that outlives the call.
const QStringList kNoTexts;

} // namespace recordlistmodel_detail

using namespace recordlistmodel_detail;

CRecordListModel::CRecordListModel(IDirectoryHost& host, QObject* parent)
    : QAbstractTableModel(parent), host_(host) {}

CRecordListModel::~CRecordListModel() = default;

// Leaves the list empty until Refresh. Each field gets one filter text at its own index, which the
// loop in Where relies on; the first field is also the natural order's column.
void CRecordListModel::SetTable(const QString& table, const QStringList& fields) {
    beginResetModel();
    table_ = table;
    fields_ = fields;
    filters_.assign(size_t(fields.size()), QString());
    count_ = 0;
    complete_ = false;
    ids_.clear();
    blocks_.clear();
    pages_.clear();
    endResetModel();
}

// Stores the text alone. Refresh has to follow before further keys are read, because Where would
// build new blocks with this text while count_ and the loaded blocks still follow the earlier one.
void CRecordListModel::SetFilter(int column, const QString& text) {
    if (column >= 0 && size_t(column) < filters_.size())
        filters_[size_t(column)] = text;
}

QString CRecordListModel::Filter(int column) const {
    return column >= 0 && size_t(column) < filters_.size() ? filters_[size_t(column)] : QString();
}

void CRecordListModel::ClearFilters() {
    std::fill(filters_.begin(), filters_.end(), QString());
}

void CRecordListModel::SetTitles(const QStringList& titles) {
    titles_ = titles;
    if (!fields_.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, int(fields_.size()) - 1);
}

// Builds the filters' clause, empty when nothing restricts the list. The values go into params in
// the order of their placeholders; condition_ brings none, so a caller that adds terms behind the
// clause appends their values behind these.
QString CRecordListModel::Where(std::vector<QVariant>& params, bool ranged) const {
    QStringList terms;
    // Without ranges the rows are walked on the order's index: the condition is then tested on
    // the rows walked, not searched (a search on its own index would need every match sorted
    // again for each block).
    if (!condition_.isEmpty())
        terms << (ranged ? "(" + condition_ + ")" : "coalesce((" + condition_ + "), 0)");
    for (size_t i = 0; i < filters_.size(); ++i) {
        if (filters_[i].isEmpty())
            continue;
        const QString column = db::quoteIdentifier(fields_[qsizetype(i)]);
        const QString pattern = filters_[i] + "*";
        // The range holds every text the pattern matches, in the collation the pattern
        // matches by; the column's index (of that collation) finds it without a scan.
        const auto range = ranged ? db::jetLikeRange(pattern) : std::nullopt;
        if (range) {
            terms << QString("%1 COLLATE %2 >= ?").arg(column, db::kJetNoCase);
            params.push_back(range->lower);
            if (!range->upper.isNull()) {
                terms << QString("%1 COLLATE %2 < ?").arg(column, db::kJetNoCase);
                params.push_back(range->upper);
            }
        }
        // An exact range already says what the pattern says; otherwise the range narrows the
        // search and LIKE decides.
        if (!range || !range->exact) {
            terms << QString("%1 LIKE ?").arg(column);
            params.push_back(pattern);
        }
    }
    return terms.isEmpty() ? QString() : " WHERE " + terms.join(" AND ");
}

// Next to filters the added terms are bracketed, so an OR within them cannot let rows past the
// filters.
QString CRecordListModel::WhereAnd(const QString& terms, std::vector<QVariant>& params) const {
    const QString where = Where(params);
    return where.isEmpty() ? " WHERE " + terms : where + " AND (" + terms + ")";
}

// The row id settles equal texts, so a key marks exactly one place. Both parts turn together,
// which makes the descending order the exact mirror that reading from the list's end depends on.
QString CRecordListModel::NaturalOrder(bool ascending) const {
    return QString("%1 %2, rowid %2")
        .arg(db::quoteIdentifier(fields_[0]), ascending ? QStringLiteral("ASC") : "DESC");
}

// Ties stay in ascending natural order even when the sort is descending, and ReadSortedBlock has
// to give the same order.
QString CRecordListModel::Order() const {
    if (sortColumn_ < 0)
        return NaturalOrder();
    return QString("%1 %2, %3")
        .arg(qvn::ListSortKey(fields_[sortColumn_], false), sortAscending_ ? "ASC" : "DESC",
             NaturalOrder());
}

QString CRecordListModel::SortKey() const {
    return qvn::ListSortKey(fields_[sortColumn_]);
}

// Compares in the list's direction: the texts after "M" are those above it in an ascending sort
// and those below it in a descending one.
QString CRecordListModel::SortCompare(bool after) const {
    return QString("%1 %2 ?").arg(SortKey(), after == sortAscending_ ? ">" : "<");
}

// The old keys are gone and complete_ is set before anything can throw, so callers catch db::Error
// and put the state right: Refresh empties the list, SortBy restores the former order.
void CRecordListModel::ReadAllKeys() {
    db::Database* db = host_.QvnDatabase();
    ids_.clear();
    blocks_.clear();
    complete_ = true;
    if (!db || !db->isOpen())
        throw db::Error(-1, "Database is not open");
    std::vector<QVariant> params;
    // The matches are found on the filters' indexes and put in order afterwards.
    const QString sql = QString("SELECT rowid FROM %1%2 ORDER BY %3")
                            .arg(db::quoteIdentifier(table_), Where(params), Order());
    db::Statement& st = db->cached(sql);
    st.bind(params);
    while (st.step())
        ids_.push_back(st.value(0).toLongLong());
    st.reset();
    count_ = int(ids_.size());
}

// A database that is closed or fails gives an empty list and false; the model reset is ended on
// either path.
bool CRecordListModel::Refresh() {
    beginResetModel();
    count_ = 0;
    complete_ = false;
    sortColumn_ = -1;
    ids_.clear();
    blocks_.clear();
    pages_.clear();
    bool ok = false;
    db::Database* db = host_.QvnDatabase();
    if (db && db->isOpen() && !fields_.isEmpty()) {
        try {
            if (table_ == QLatin1StringView(qvn::kPhoneBook)) {
                // The order's and the filters' indexes (a file of an earlier version lacks
                // those of the filters until they are first used); without them the list is
                // the same, only slower.
                for (size_t i = 0; i < filters_.size(); ++i) {
                    try {
                        if (i == 0 || !filters_[i].isEmpty())
                            qvn::EnsurePhoneBookIndex(*db, fields_[qsizetype(i)]);
                    } catch (const db::Error& e) {
                        qCWarning(lcList)
                            << "index of" << fields_[qsizetype(i)] << "not made:" << e.text();
                    }
                }
            }
            std::vector<QVariant> params;
            const QString where = Where(params);
            count_ =
                db->scalar(
                      QString("SELECT count(*) FROM %1%2").arg(db::quoteIdentifier(table_), where),
                      params)
                    .toInt();
            if (count_ <= keysAtOnce_)
                ReadAllKeys();
            ok = true;
        } catch (const db::Error& e) {
            count_ = 0;
            complete_ = false;
            ids_.clear();
            qCWarning(lcList) << "list of" << table_ << "not read:" << e.text();
        }
    }
    endResetModel();
    return ok;
}

// Null after a failed read, which is not cached, so the next request tries again. The pointer
// holds until the block is evicted or the list reset.
const CRecordListModel::Block* CRecordListModel::LoadBlock(int block) const {
    if (auto it = blocks_.find(block); it != blocks_.end())
        return &it->second;
    Block b;
    try {
        ReadBlock(block, b);
    } catch (const db::Error& e) {
        qCWarning(lcList) << "keys of" << table_ << "not read:" << e.text();
        return nullptr;
    }
    // Eviction goes by distance, not age: with blocks 0 to 63 held and 64 wanted, block 0 goes and
    // 63 stays.
    while (blocks_.size() >= kMaxBlocks) {
        auto farthest = std::max_element(blocks_.begin(), blocks_.end(), [block](auto& x, auto& y) {
            return std::abs(x.first - block) < std::abs(y.first - block);
        });
        blocks_.erase(farthest);
    }
    return &blocks_.emplace(block, std::move(b)).first->second;
}

// Appends up to limit rows to out, from the whole list or from one run of equal sort texts when
// group is given. The offset counts from the end where reading starts. Even a backward read is
// added in ascending order, so out.last is the key from which ReadAfter can carry on.
void CRecordListModel::ReadRun(const QString& terms, const std::vector<QVariant>& termParams,
                               const QString* group, bool ascending, int limit, int64_t offset,
                               Block& out) const {
    db::Database* db = host_.QvnDatabase();
    if (!db || !db->isOpen())
        throw db::Error(-1, "Database is not open");
    // Read in the natural order; the filters are tested on the rows walked (their ranges would
    // have the database read every match and sort it for each block).
    std::vector<QVariant> params;
    QStringList and_;
    if (group) {
        and_ << SortKey() + " = ?";
        params.push_back(*group);
    }
    if (!terms.isEmpty())
        and_ << "(" + terms + ")";
    params.insert(params.end(), termParams.begin(), termParams.end());
    std::vector<QVariant> whereParams;
    QString where = Where(whereParams, false);
    if (!and_.isEmpty())
        where = (where.isEmpty() ? " WHERE " : where + " AND ") + and_.join(" AND ");
    // Placeholders are bound by position: the filters' values, the group, the terms' values, the
    // limit, the offset.
    whereParams.insert(whereParams.end(), params.begin(), params.end());
    whereParams.push_back(limit);
    whereParams.push_back(qint64(offset));
    const QString column = db::quoteIdentifier(fields_[0]);
    db::Statement& st =
        db->cached(QString("SELECT rowid, %1 FROM %2%3 ORDER BY %4 LIMIT ? OFFSET ?")
                       .arg(column, db::quoteIdentifier(table_), where, NaturalOrder(ascending)));
    st.bind(whereParams);
    std::vector<std::pair<int64_t, Key>> rows;
    while (st.step()) {
        const QVariant v = st.value(1);
        const int64_t id = st.value(0).toLongLong();
        rows.emplace_back(id, Key{!v.isValid(), v.toString(), id, group ? *group : QString()});
    }
    st.reset();
    if (!ascending)
        std::reverse(rows.begin(), rows.end());
    for (auto& [id, key] : rows) {
        out.ids.push_back(id);
        out.last = std::move(key);
    }
}

// Continues right behind a known key, so no rows are skipped by offset. A key with a NULL text may
// need two reads: with a limit of 100 and 30 NULL rows left, those 30 come first, then the first
// 70 rows that have a text.
void CRecordListModel::ReadAfter(const Key& k, const QString* group, int limit, Block& out) const {
    const QString column = db::quoteIdentifier(fields_[0]);
    const size_t had = out.ids.size();
    // NULLs come first, in the order stored.
    if (k.null) {
        ReadRun(QString("%1 IS NULL AND rowid > ?").arg(column), {qint64(k.rowid)}, group, true,
                limit, 0, out);
        const int got = int(out.ids.size() - had);
        if (got < limit)
            ReadRun(QString("%1 IS NOT NULL").arg(column), {}, group, true, limit - got, 0, out);
    } else {
        ReadRun(QString("(%1, rowid) > (?, ?)").arg(column), {k.text, qint64(k.rowid)}, group, true,
                limit, 0, out);
    }
}

void CRecordListModel::ReadBlock(int block, Block& out) const {
    if (sortColumn_ >= 0) {
        ReadSortedBlock(block, out);
        return;
    }
    const int first = block * kBlockRows;
    const int wanted = std::min(kBlockRows, count_ - first);
    // A full block just before gives the key to continue from. A short one found fewer rows than
    // were counted, so its last key need not be the row ahead of this block.
    if (auto before = blocks_.find(block - 1);
        before != blocks_.end() && int(before->second.ids.size()) == kBlockRows) {
        ReadAfter(before->second.last, nullptr, wanted, out);
        return;
    }
    // From the nearer end of the list.
    const int64_t after = int64_t(count_) - first - wanted;
    // Here after counts the rows behind the block. Were blocks 100 rows long, block 8 of a
    // 1000-row list would start at 800 with 100 rows behind it, so it would be read backwards
    // skipping 100 instead of forwards skipping 800.
    if (first <= after)
        ReadRun({}, {}, nullptr, true, wanted, first, out);
    else
        ReadRun({}, {}, nullptr, false, wanted, after, out);
}

// Since ties ascend in both sort directions, a descending list is not one straight walk of the
// index; the runs are found one by one and each is read in natural order. The key turns NULL into
// an empty text, so an invalid value from a lookup means that no row was found.
void CRecordListModel::ReadSortedBlock(int block, Block& out) const {
    db::Database* db = host_.QvnDatabase();
    if (!db || !db->isOpen())
        throw db::Error(-1, "Database is not open");
    const int first = block * kBlockRows;
    const int wanted = std::min(kBlockRows, count_ - first);
    const QString table = db::quoteIdentifier(table_);
    const QString key = SortKey();
    // The sort key's runs of equal texts, in the list's order, each read in the natural order
    // on the sort index (its key, then the natural order's column and the row id).
    auto scalar = [&](const QString& select, const QString& terms, const QVariant& value,
                      const QString& tail, std::vector<QVariant> tailParams) {
        std::vector<QVariant> params;
        QString where = Where(params, false);
        if (!terms.isEmpty()) {
            where = (where.isEmpty() ? " WHERE " : where + " AND ") + terms;
            params.push_back(value);
        }
        params.insert(params.end(), tailParams.begin(), tailParams.end());
        db::Statement& st =
            db->cached(QString("SELECT %1 FROM %2%3%4").arg(select, table, where, tail));
        st.bind(params);
        const QVariant v = st.step() ? st.value(0) : QVariant();
        st.reset();
        return v;
    };
    const QString ascending = sortAscending_ ? "ASC" : "DESC";
    auto nextGroup = [&](const QString& group) {
        return scalar(key, SortCompare(true), group,
                      QString(" ORDER BY %1 %2 LIMIT 1").arg(key, ascending), {});
    };
    QString group;
    if (auto before = blocks_.find(block - 1);
        before != blocks_.end() && int(before->second.ids.size()) == kBlockRows) {
        group = before->second.last.group;
        ReadAfter(before->second.last, &group, wanted, out);
    } else {
        // The run that holds the block's first row, found from the nearer end of the list, and
        // the rows of the list before that run.
        const int64_t fromEnd = int64_t(count_) - 1 - first;
        // Only the text at this place is needed, so the order among ties does not matter. In an
        // ascending list of 1000 rows, row 800 is found in descending order at offset 199.
        const bool fromStart = first <= fromEnd;
        const QVariant found = scalar(key, {}, {},
                                      QString(" ORDER BY %1 %2 LIMIT 1 OFFSET ?")
                                          .arg(key, fromStart == sortAscending_ ? "ASC" : "DESC"),
                                      {fromStart ? qint64(first) : fromEnd});
        if (!found.isValid())
            return;
        group = found.toString();
        if (fromStart) {
            // With 180 rows ahead of the run and the block starting at row 200, the run's first 20
            // rows belong to earlier blocks and are skipped. The floor of zero covers a table
            // changed since it was counted.
            const int64_t ahead =
                scalar("count(*)", SortCompare(false), group, {}, {}).toLongLong();
            ReadRun({}, {}, &group, true, wanted, std::max<int64_t>(0, first - ahead), out);
        } else {
            // The run's rows from the block's first on, read from the run's end.
            const int64_t after = scalar("count(*)", SortCompare(true), group, {}, {}).toLongLong();
            // With 1000 rows, 50 of them after the run, and the block starting at 800, the run has
            // 150 rows from there on; a block of 100 takes 100 and skips the last 50.
            const int64_t rest = std::max<int64_t>(0, int64_t(count_) - after - first);
            const int take = int(std::min<int64_t>(wanted, rest));
            ReadRun({}, {}, &group, false, take, rest - take, out);
        }
    }
    // Short runs fill the block one after another. If the texts end early, the block stays short
    // and RowId answers -1 for the missing rows.
    while (int(out.ids.size()) < wanted) {
        const QVariant next = nextGroup(group);
        if (!next.isValid())
            break;
        group = next.toString();
        ReadRun({}, {}, &group, true, wanted - int(out.ids.size()), 0, out);
    }
}

// Reorders the matches of the last Refresh. With fewer than two rows, an unknown column or no open
// database, the list and its order stay untouched.
void CRecordListModel::SortBy(int column, bool ascending) {
    db::Database* db = host_.QvnDatabase();
    if (column < 0 || column >= fields_.size() || count_ < 2 || !db || !db->isOpen())
        return;
    // A long phone book list reads its blocks off the column's sort index; anything else has
    // its keys sorted at once.
    bool indexed = false;
    if (count_ > keysAtOnce_ && table_ == QLatin1StringView(qvn::kPhoneBook)) {
        try {
            indexed = qvn::EnsurePhoneBookSortIndex(*db, fields_[column], fields_[0]);
        } catch (const db::Error& e) {
            qCWarning(lcList) << "sort index of" << fields_[column] << "not made:" << e.text();
        }
    }
    beginResetModel();
    const int oldColumn = sortColumn_;
    const bool oldAscending = sortAscending_;
    const bool oldComplete = complete_;
    std::vector<int64_t> oldIds = ids_;
    sortColumn_ = column;
    sortAscending_ = ascending;
    blocks_.clear();
    pages_.clear();
    if (indexed) {
        complete_ = false;
        ids_.clear();
    } else {
        try {
            ReadAllKeys();
        } catch (const db::Error& e) {
            qCWarning(lcList) << "sort of" << table_ << "not read:" << e.text();
            // ReadAllKeys may have emptied ids_ by now, so the copy brings the former order back;
            // a list read in blocks loads them again when asked.
            sortColumn_ = oldColumn;
            sortAscending_ = oldAscending;
            complete_ = oldComplete;
            ids_ = std::move(oldIds);
            count_ = complete_ ? int(ids_.size()) : count_;
        }
    }
    endResetModel();
}

// Gives -1 for a row outside the list or a key that could not be read. Were blocks 100 rows long,
// row 250 would be entry 50 of block 2.
int64_t CRecordListModel::RowId(int row) const {
    if (row < 0 || row >= count_)
        return -1;
    if (complete_)
        return size_t(row) < ids_.size() ? ids_[size_t(row)] : -1;
    const Block* b = LoadBlock(row / kBlockRows);
    const size_t i = size_t(row % kBlockRows);
    return b && i < b->ids.size() ? b->ids[i] : -1;
}

// The values in params fill the condition's own placeholders. The result is -1 when no row of the
// current list matches or the read fails.
int CRecordListModel::FirstRowMatching(const QString& condition,
                                       const std::vector<QVariant>& params) const {
    db::Database* db = host_.QvnDatabase();
    if (!db || !db->isOpen() || count_ == 0)
        return -1;
    try {
        if (!complete_) {
            // The first match in the list's order, found by the database.
            std::vector<QVariant> all;
            const QString where = WhereAnd(condition, all);
            all.insert(all.end(), params.begin(), params.end());
            const QVariant id = db->scalar(QString("SELECT rowid FROM %1%2 ORDER BY %3 LIMIT 1")
                                               .arg(db::quoteIdentifier(table_), where, Order()),
                                           all);
            return id.isValid() ? RowOf(id.toLongLong()) : -1;
        }
        std::unordered_map<int64_t, size_t> position;
        position.reserve(ids_.size());
        for (size_t i = 0; i < ids_.size(); ++i)
            position.emplace(ids_[i], i);
        size_t first = ids_.size();
        // This query has neither filters nor order: matches outside the list are missing from the
        // map, and the lowest position among the rest wins.
        db::Statement& st = db->cached(
            QString("SELECT rowid FROM %1 WHERE %2").arg(db::quoteIdentifier(table_), condition));
        st.bind(params);
        while (st.step()) {
            const auto it = position.find(st.value(0).toLongLong());
            if (it != position.end())
                first = std::min(first, it->second);
        }
        st.reset();
        return first < ids_.size() ? int(first) : -1;
    } catch (const db::Error& e) {
        qCWarning(lcList) << "row of" << table_ << "not found:" << e.text();
        return -1;
    }
}

// The reverse of RowId, with -1 for a row the filters leave out. Keys in memory are searched
// first; otherwise the place is computed by counting, and no block is loaded for it.
int CRecordListModel::RowOf(int64_t id) const {
    if (complete_) {
        const auto it = std::find(ids_.begin(), ids_.end(), id);
        return it == ids_.end() ? -1 : int(it - ids_.begin());
    }
    for (const auto& [block, b] : blocks_)
        if (const auto it = std::find(b.ids.begin(), b.ids.end(), id); it != b.ids.end())
            return block * kBlockRows + int(it - b.ids.begin());
    // Its place: the rows of the list before it (in a sorted list: those of the runs before
    // its run, and those of its run before it in the natural order).
    db::Database* db = host_.QvnDatabase();
    if (!db || !db->isOpen())
        return -1;
    const QString table = db::quoteIdentifier(table_);
    const QString column = db::quoteIdentifier(fields_[0]);
    const bool sorted = sortColumn_ >= 0;
    try {
        std::vector<QVariant> params;
        QString where = WhereAnd("rowid = ?", params);
        params.push_back(qint64(id));
        db::Statement& st =
            db->cached(QString("SELECT %1, %2 FROM %3%4")
                           .arg(column, sorted ? SortKey() : QString("NULL"), table, where));
        st.bind(params);
        if (!st.step()) {
            st.reset();
            return -1;
        }
        const QVariant key = st.value(0);
        const QString group = st.value(1).toString();
        st.reset();
        int before = 0;
        QString terms;
        std::vector<QVariant> termParams;
        if (sorted) {
            params.clear();
            where = WhereAnd(SortCompare(false), params);
            params.push_back(group);
            before =
                db->scalar(QString("SELECT count(*) FROM %1%2").arg(table, where), params).toInt();
            terms = SortKey() + " = ? AND ";
            termParams.push_back(group);
        }
        if (!key.isValid()) {
            terms += QString("%1 IS NULL AND rowid < ?").arg(column);
        } else {
            // NULL texts sort first but never satisfy the row comparison, so they need a term of
            // their own.
            terms += QString("(%1 IS NULL OR (%1, rowid) < (?, ?))").arg(column);
            termParams.push_back(key.toString());
        }
        termParams.push_back(qint64(id));
        params.clear();
        where = WhereAnd(terms, params);
        params.insert(params.end(), termParams.begin(), termParams.end());
        // Rows are numbered from 0, so the count of rows ahead is the row number: 120 in earlier
        // runs and 5 earlier in its own make row 125.
        return before +
               db->scalar(QString("SELECT count(*) FROM %1%2").arg(table, where), params).toInt();
    } catch (const db::Error& e) {
        qCWarning(lcList) << "row of" << table_ << "not found:" << e.text();
        return -1;
    }
}

// Pages start at multiples of kPageRows: if a page held 50 rows, row 130 would bring in rows 100
// to 149. The reference points into the cache and ends when the pages are dropped, which a later
// call may do.
const QStringList& CRecordListModel::Page(int row) const {
    const int first = row / kPageRows * kPageRows;
    auto it = pages_.find(first);
    if (it == pages_.end()) {
        if (pages_.size() >= kMaxPages)
            pages_.clear();
        std::vector<QStringList> page;
        const int last = std::min<int>(first + kPageRows, count_);
        page.reserve(size_t(last - first));
        std::vector<int64_t> ids;
        for (int r = first; r < last; ++r)
            ids.push_back(RowId(r));
        db::Database* db = host_.QvnDatabase();
        try {
            QStringList quoted;
            for (const QString& f : fields_)
                quoted << db::quoteIdentifier(f);
            const QString sql = QString("SELECT %1 FROM %2 WHERE rowid = ?")
                                    .arg(quoted.join(", "), db::quoteIdentifier(table_));
            for (int r = first; r < last; ++r) {
                QStringList texts;
                if (db && db->isOpen()) {
                    db::Statement& st = db->cached(sql);
                    st.bind({QVariant(qint64(ids[size_t(r - first)]))});
                    if (st.step())
                        for (int c = 0; c < st.columnCount(); ++c)
                            texts << st.value(c).toString();
                    st.reset();
                    ++rowsRead_;
                }
                // A row deleted since its key was read adds an empty list, so later rows keep
                // their places in the page.
                page.push_back(texts);
            }
        } catch (const db::Error& e) {
            qCWarning(lcList) << "rows of" << table_ << "not read:" << e.text();
            // Rows not reached get empty lists, and the page is kept, so they stay blank until the
            // pages are dropped.
            page.resize(size_t(last - first));
        }
        it = pages_.emplace(first, std::move(page)).first;
    }
    const size_t i = size_t(row - first);
    return i < it->second.size() ? it->second[i] : kNoTexts;
}

QString CRecordListModel::Text(int row, int column) const {
    if (row < 0 || row >= count_)
        return {};
    return Page(row).value(column);
}

QStringList CRecordListModel::RowTexts(int row) const {
    QStringList texts;
    for (int c = 0; c < fields_.size(); ++c)
        texts << Text(row, c);
    return texts;
}

int CRecordListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count_;
}

int CRecordListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(fields_.size());
}

// A row whose page is not held is read from the database during this call.
QVariant CRecordListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    return Text(index.row(), index.column());
}

QVariant CRecordListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return titles_.value(section);
}
