/*
 * Runs a query on LogView and hands out its rows by position, reading them a page at a time.
 * Open() fixes the list: the highest rowid, the number of rows and, when the order is not keyed,
 * the ids in order. Row() and RowId() then work from that, loading pages on demand; a keyed page
 * is found by its place in the order, any other by its ids. Each keyed page leaves the keys of its
 * first and last rows as anchors, from which later reads can start. Conditions and their values
 * travel separately and are matched by position.
 */
#include "calllog/logviewpager.h"

#include "directory/directoryhost.h"
#include "directory/qvnschema.h"

#include <QLoggingCategory>
#include <QStringList>

#include <algorithm>
#include <limits>

namespace logviewpager_detail {

Q_LOGGING_CATEGORY(lcPager, "tarvo.calllog.list")

// The list column that is the date: its order is the index's.
constexpr int kDateColumn = 7;

// ReadRow takes the values back by position, so the select list and LogViewRow::FromValues depend
// on the same column order.
QString Columns() {
    QStringList names;
    for (const char* c : qvn::kLogViewColumns)
        names << QString::fromLatin1(c);
    return names.join(u", ");
}

QString Direction(bool ascending) {
    return ascending ? QStringLiteral("ASC") : QStringLiteral("DESC");
}

// The date order in one direction.
QString DateOrder(bool ascending) {
    // Ascending gives "DATE ASC, TIME ASC, rowid ASC". The rowid settles calls of the same date
    // and time: without it their places could change between two reads, and a row could show on
    // two pages or on none.
    const QString d = Direction(ascending);
    return QStringLiteral("DATE %1, TIME %1, rowid %1").arg(d);
}

LogViewRow ReadRow(const db::Statement& st, int firstColumn) {
    // The statements select the rowid as column 0, so callers pass 1 as the first column.
    std::array<QString, 16> values;
    for (int i = 0; i < 16; ++i)
        values[size_t(i)] = st.value(firstColumn + i).toString();
    return LogViewRow::FromValues(values);
}

// Joins conditions with AND, each in parentheses.
QString JoinConditions(const QStringList& conditions) {
    // No conditions give an empty text, which the pager takes as the whole table.
    QStringList wrapped;
    for (const QString& c : conditions)
        wrapped << '(' + c + ')';
    return wrapped.join(QStringLiteral(" AND "));
}

} // namespace logviewpager_detail

namespace lvp = logviewpager_detail;

QString LogViewColumnField(int column) {
    // An empty name marks a column that does not exist; HeaderFilterQuery skips a filter on it.
    if (column < 0 || column >= int(qvn::kLogViewColumns.size()))
        return {};
    return QString::fromLatin1(qvn::kLogViewColumns[size_t(column)]);
}

LogViewQuery HeaderFilterQuery(const std::vector<QString>& filters) {
    LogViewQuery q;
    QStringList conditions;
    for (size_t i = 0; i < filters.size(); ++i) {
        const QString field = LogViewColumnField(int(i));
        if (filters[i].isEmpty() || field.isEmpty())
            continue;
        // The text keeps its wildcards: "#" any digit, "?" any character, "[" a list.
        conditions << field + QStringLiteral(" LIKE ?");
        // The added "*" makes the filter match from the start of the field: "20" is sent as "20*".
        // Values are pushed in the order of their conditions, since they are bound by position.
        q.params.push_back(filters[i] + u'*');
    }
    q.where = lvp::JoinConditions(conditions);
    return q;
}

LogViewQuery SearchQuery(const LogSearch& s) {
    LogViewQuery q;
    // The date and the time joined by a blank compare as text, byte by byte.
    QStringList conditions{QStringLiteral("(DATE || ' ' || TIME) >= ?"),
                           QStringLiteral("(DATE || ' ' || TIME) <= ?")};
    q.params = {s.from, s.to};
    // Adds a condition and its value together, which keeps the two lists in step. An incoming
    // search for caller 201 ends with the values from, to, "I", "201".
    auto add = [&](const char* condition, const QString& value) {
        conditions << QString::fromLatin1(condition);
        q.params.push_back(value);
    };
    // In this pair and the two below, the first box wins when both are set, and neither set means
    // no condition.
    if (s.outgoing)
        add("INOUT = ?", QStringLiteral("O"));
    else if (s.incoming)
        add("INOUT = ?", QStringLiteral("I"));
    if (s.external)
        add("EXTINT = ?", QStringLiteral("CO"));
    else if (s.internal)
        add("EXTINT = ?", QStringLiteral("ICM"));
    if (s.answered)
        add("ANS = ?", QStringLiteral("Ans"));
    else if (s.notAnswered)
        add("ANS = ?", QStringLiteral("Noans"));
    // A checked caller box decides, even with its edit empty (then no number condition).
    if (s.byCaller) {
        if (!s.callerNumber.isEmpty())
            add("CALLER = ?", s.callerNumber);
    } else if (s.byCalled && !s.calledNumber.isEmpty()) {
        add("CALLED = ?", s.calledNumber);
    }
    q.where = lvp::JoinConditions(conditions);
    return q;
}

bool CLogViewPager::IsDateOrder() const {
    return query_.sortColumn < 0 || query_.sortColumn == lvp::kDateColumn;
}

// Many rows can share a column's value, so the date order follows it. All terms run in one
// direction: that lets ReadKeyedPage turn the whole order round and compare the terms as one row
// value.
QString CLogViewPager::Order(bool ascending) const {
    if (IsDateOrder())
        return lvp::DateOrder(ascending);
    return QStringLiteral("%1 %2, %3")
        .arg(qvn::LogViewSortKey(LogViewColumnField(query_.sortColumn)), lvp::Direction(ascending),
             lvp::DateOrder(ascending));
}

// The terms of Order() without their directions, for comparing with a known row's key. The two
// must list the same terms in the same sequence.
QString CLogViewPager::KeyTerms() const {
    if (IsDateOrder())
        return QStringLiteral("DATE, TIME, rowid");
    return qvn::LogViewSortKey(LogViewColumnField(query_.sortColumn)) +
           QStringLiteral(", DATE, TIME, rowid");
}

bool CLogViewPager::Open(const LogViewQuery& query) {
    // Kept before anything is read, so Query() gives the new query even when the log cannot be
    // read. Pages, anchors and ids belong to positions of the old list and are dropped with it.
    query_ = query;
    count_ = 0;
    maxRowId_ = 0;
    anchors_.clear();
    orderedIds_.clear();
    pages_.clear();
    rowsRead_ = pagesRead_ = 0;
    sortIndexed_ = false;
    error_.clear();
    // From here on the sort column is either negative, the log's own order, or the index of a real
    // column.
    if (query_.sortColumn >= int(qvn::kLogViewColumns.size()))
        query_.sortColumn = -1;
    try {
        db::Database& db = LogViewDatabase(host_);
        if (!IsDateOrder()) {
            // A log of an earlier version gets the column's index the first time it is sorted
            // by it; without one it is sorted all the same.
            try {
                sortIndexed_ =
                    qvn::EnsureLogViewSortIndex(db, LogViewColumnField(query_.sortColumn));
            } catch (const db::Error& e) {
                qCWarning(lvp::lcPager) << "sort index not made:" << e.text();
            }
        }
        // Reads stop at this rowid, so calls stored above it later do not shift the positions of
        // the list. An empty table gives 0.
        maxRowId_ =
            db.scalar(QStringLiteral("SELECT ifnull(max(rowid), 0) FROM LogView")).toLongLong();
        db::Params params = query_.params;
        if (!IsKeyed()) {
            // The ids in the column's order, once: whole numbers by value before other texts,
            // texts without regard to letter case; equal texts in date order.
            const QString field = LogViewColumnField(query_.sortColumn);
            // True for a text of digits only: "0042" counts as a number, "12a" and an empty text
            // do not.
            const QString number =
                QStringLiteral("(%1 <> '' AND %1 NOT GLOB '*[^0-9]*')").arg(field);
            const QString d = lvp::Direction(query_.ascending);
            const QString rd = lvp::Direction(!query_.ascending);
            // Numbers are compared without converting them, so their length does not matter:
            // leading zeros are stripped, then the shorter comes first, then the text decides.
            // Ascending, 9 comes before 10 because 1 digit is less than 2, and "007" ties with "7"
            // until the full field puts "007" first. The number test sorts in the opposite
            // direction because true is 1: ascending needs DESC to put numbers ahead of other
            // texts.
            const QString sql =
                QStringLiteral("SELECT rowid FROM LogView WHERE rowid <= ?%1 ORDER BY %2 %3, "
                               "CASE WHEN %2 THEN length(ltrim(%4, '0')) END %5, "
                               "CASE WHEN %2 THEN ltrim(%4, '0') END %5, %4 %5, %6")
                    .arg(query_.where.isEmpty() ? QString() : " AND (" + query_.where + ')', number,
                         rd, field, d, lvp::DateOrder(query_.ascending));
            // The rowid limit is the first "?" in the statement, so its value goes ahead of those
            // of the conditions.
            params.insert(params.begin(), qint64(maxRowId_));
            db::Statement& st = db.cached(sql);
            st.bind(params);
            while (st.step())
                orderedIds_.push_back(st.value(0).toLongLong());
            st.reset();
            count_ = int(orderedIds_.size());
            return true;
        }
        if (query_.where.isEmpty()) {
            // Nothing was stored between the two statements: the whole table is the list.
            count_ = db.scalar(QStringLiteral("SELECT count(*) FROM LogView")).toInt();
        } else {
            params.insert(params.begin(), qint64(maxRowId_));
            count_ = db.scalar("SELECT count(*) FROM LogView WHERE rowid <= ? AND (" +
                                   query_.where + ')',
                               params)
                         .toInt();
        }
        return true;
    } catch (const db::Error& e) {
        error_ = e.text();
        qCWarning(lvp::lcPager) << "call log not readable:" << error_;
        // With a count of 0, Row() answers each position with the empty row and RowId() with -1.
        count_ = 0;
        orderedIds_.clear();
        return false;
    }
}

// The reference points into a cached page, or to a shared empty row when there is nothing to show.
// Loading another page may drop that page and Open() clears them all, so copy a row that has to
// last.
const LogViewRow& CLogViewPager::Row(int position) {
    static const LogViewRow kEmpty;
    if (position < 0 || position >= count_)
        return kEmpty;
    const Page* page = LoadPage(position / kPageRows);
    const size_t i = size_t(position % kPageRows);
    // A page can hold fewer rows than asked for when rows were deleted after the count was taken.
    return page && i < page->rows.size() ? page->rows[i] : kEmpty;
}

int64_t CLogViewPager::RowId(int position) {
    if (position < 0 || position >= count_)
        return -1;
    // The ids are already in memory in this order, so no page is read.
    if (!IsKeyed())
        return orderedIds_[size_t(position)];
    const Page* page = LoadPage(position / kPageRows);
    const size_t i = size_t(position % kPageRows);
    return page && i < page->ids.size() ? page->ids[i] : -1;
}

const CLogViewPager::Page* CLogViewPager::LoadPage(int page) {
    if (auto it = pages_.find(page); it != pages_.end())
        return &it->second;
    const int first = page * kPageRows;
    // The last page is usually short: if a page held 100 rows, page 2 of a list of 250 would start
    // at 200 and ask for 50.
    const int n = std::min(kPageRows, count_ - first);
    if (n <= 0)
        return nullptr;
    Page p;
    try {
        // A page that cannot be read is not cached, so the next request for one of its rows tries
        // again.
        if (!(IsKeyed() ? ReadKeyedPage(first, n, p) : ReadIdPage(first, n, p)))
            return nullptr;
    } catch (const db::Error& e) {
        error_ = e.text();
        qCWarning(lvp::lcPager) << "call log page not readable:" << error_;
        return nullptr;
    }
    ++pagesRead_;
    rowsRead_ += int64_t(p.rows.size());
    if (IsKeyed() && !p.keys.empty()) {
        // Anchors are kept when their page leaves the cache, so going back to that part of the
        // list stays cheap.
        anchors_[first] = p.keys.front();
        anchors_[first + int(p.keys.size()) - 1] = p.keys.back();
    }
    // Trimmed before the new page goes in: it cannot be the one dropped, and the cache never
    // exceeds kCachedPages.
    TrimCache(page);
    return &pages_.emplace(page, std::move(p)).first->second;
}

bool CLogViewPager::ReadKeyedPage(int first, int count, Page& out) {
    // The log's own order is always read oldest first, whatever the query's direction flag says.
    const bool ascending = query_.sortColumn < 0 || query_.ascending;
    // Where to start: the nearer end of the list, or the nearest row whose key is known; the
    // database steps over as few index entries as that leaves.
    const Key* from = nullptr;
    bool forward = true;
    int64_t offset = first;
    // The rows behind this page are what a read from the end must skip. For the last 100 of 1000
    // rows that is 0, against 900 from the start.
    if (int64_t back = int64_t(count_) - (first + count); back < offset) {
        offset = back;
        forward = false;
    }
    // The last anchor at or before the page. With rows 0 to 99 read, row 99 is one, so the page at
    // 100 starts from it with an offset of 1 instead of 100.
    if (auto after = anchors_.upper_bound(first); after != anchors_.begin()) {
        const auto before = std::prev(after);
        if (first - before->first < offset) {
            offset = first - before->first;
            from = &before->second;
            forward = true;
        }
    }
    // The first anchor at or behind the page's end. If row 300 is known, the page 200 to 299 is
    // read backward from it with an offset of 0, as that row itself is left out.
    if (auto next = anchors_.lower_bound(first + count); next != anchors_.end()) {
        if (next->first - (first + count) < offset) {
            offset = next->first - (first + count);
            from = &next->second;
            forward = false;
        }
    }

    // Reading backward, the list's order is turned round and the rows come last first.
    const bool sqlAscending = forward ? ascending : !ascending;
    const bool byColumn = !IsDateOrder();
    const QString sortKey =
        byColumn ? qvn::LogViewSortKey(LogViewColumnField(query_.sortColumn)) : QString();
    // The rowid is column 0, the sixteen log columns are 1 to 16, and the sort key, when there is
    // one, is 17.
    QString sql = QStringLiteral("SELECT rowid, %1%2 FROM LogView WHERE rowid <= ?")
                      .arg(lvp::Columns(), byColumn ? ", " + sortKey : QString());
    db::Params params{qint64(maxRowId_)};
    if (!query_.where.isEmpty()) {
        sql += " AND (" + query_.where + ')';
        params.insert(params.end(), query_.params.begin(), query_.params.end());
    }
    if (from) {
        // From the known row on (itself included) going forward; before it going backward.
        const char* op = forward ? (sqlAscending ? ">=" : "<=") : (sqlAscending ? ">" : "<");
        if (byColumn) {
            // The index is searched from the key's first row (a row value of expressions is
            // tested on the rows, not searched).
            sql += QStringLiteral(" AND %1 %2 ?").arg(sortKey, sqlAscending ? ">=" : "<=");
            // This bound includes equal keys even when the row value below is strict: rows with
            // the same key but another date or rowid may still belong to the page.
            params.push_back(from->sort);
        }
        sql += QStringLiteral(" AND (%1) %2 (?, ?, ?%3)")
                   .arg(KeyTerms(), QLatin1String(op), byColumn ? ", ?" : "");
        if (byColumn)
            params.push_back(from->sort);
        // Bound in the sequence of KeyTerms(); a column's sort key is bound twice, once for each
        // condition.
        params.insert(params.end(), {from->date, from->time, qint64(from->rowid)});
    }
    sql += " ORDER BY " + Order(sqlAscending) + QStringLiteral(" LIMIT ? OFFSET ?");
    params.insert(params.end(), {count, qint64(offset)});

    db::Database& db = LogViewDatabase(host_);
    db::Statement& st = db.cached(sql);
    st.bind(params);
    while (st.step()) {
        out.ids.push_back(st.value(0).toLongLong());
        out.rows.push_back(lvp::ReadRow(st, 1));
        out.keys.push_back({byColumn ? st.value(17).toString() : QString(), out.rows.back().date,
                            out.rows.back().time, out.ids.back()});
    }
    st.reset();
    // All three lists are turned round together, as the same index has to mean the same row in
    // each.
    if (!forward) {
        std::reverse(out.ids.begin(), out.ids.end());
        std::reverse(out.rows.begin(), out.rows.end());
        std::reverse(out.keys.begin(), out.keys.end());
    }
    return true;
}

bool CLogViewPager::ReadIdPage(int first, int count, Page& out) {
    // One statement text for every page: the ids of a short page are padded with -1.
    static const QString sql = [] {
        QStringList marks;
        for (int i = 0; i < kPageRows; ++i)
            marks << QStringLiteral("?");
        return QStringLiteral("SELECT rowid, %1 FROM LogView WHERE rowid IN (%2)")
            .arg(lvp::Columns(), marks.join(u','));
    }();
    db::Params params;
    params.reserve(kPageRows);
    for (int i = 0; i < kPageRows; ++i)
        params.push_back(i < count ? qint64(orderedIds_[size_t(first + i)]) : qint64(-1));
    // IN need not return the rows in the list's order, so they are collected by id and then laid
    // out by orderedIds_.
    std::unordered_map<int64_t, LogViewRow> found;
    db::Database& db = LogViewDatabase(host_);
    db::Statement& st = db.cached(sql);
    st.bind(params);
    while (st.step())
        found.emplace(st.value(0).toLongLong(), lvp::ReadRow(st, 1));
    st.reset();
    for (int i = 0; i < count; ++i) {
        const int64_t id = orderedIds_[size_t(first + i)];
        out.ids.push_back(id);
        auto it = found.find(id);
        // A row deleted since the query ran shows empty.
        out.rows.push_back(it == found.end() ? LogViewRow{} : std::move(it->second));
    }
    return true;
}

// Drops the pages farthest from the one about to be added, as the view is likely to stay near it:
// around page 10, page 2 goes before 14 and 14 before 9.
void CLogViewPager::TrimCache(int keep) {
    while (int(pages_.size()) >= kCachedPages) {
        auto farthest = std::max_element(pages_.begin(), pages_.end(), [keep](auto& a, auto& b) {
            return std::abs(a.first - keep) < std::abs(b.first - keep);
        });
        pages_.erase(farthest);
    }
}
