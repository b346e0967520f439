#include "directory/recordlistmodel.h"

#include "common/textorder.h"
#include "db/database.h"
#include "directory/directoryhost.h"

#include <QCollatorSortKey>
#include <QLoggingCategory>

#include <algorithm>
#include <numeric>
#include <optional>

namespace recordlistmodel_detail {

Q_LOGGING_CATEGORY(lcList, "tarvo.directory.list")

// Pages kept before all are dropped: a few screens' worth either way of the visible rows.
constexpr size_t kMaxPages = 32;

const QStringList kNoTexts;

// The sort key of one cell: its value as a whole number, or its collation key.
struct CellKey {
    QString text;
    bool number = false;
    textorder::WholeNumber value;
    std::optional<QCollatorSortKey> key;
};

int compareKeys(const CellKey& a, const CellKey& b) {
    if (a.number && b.number)
        return textorder::CompareWholeNumbers(a.value, b.value);
    const int c = a.key->compare(*b.key);
    return (c > 0) - (c < 0);
}

} // namespace recordlistmodel_detail

using namespace recordlistmodel_detail;

CRecordListModel::CRecordListModel(IDirectoryHost& host, QObject* parent)
    : QAbstractTableModel(parent), host_(host) {}

CRecordListModel::~CRecordListModel() = default;

void CRecordListModel::SetTable(const QString& table, const QStringList& fields) {
    beginResetModel();
    table_ = table;
    fields_ = fields;
    filters_.assign(size_t(fields.size()), QString());
    ids_.clear();
    pages_.clear();
    endResetModel();
}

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

QString CRecordListModel::Where(std::vector<QVariant>& params) const {
    QStringList terms;
    if (!condition_.isEmpty())
        terms << "(" + condition_ + ")";
    for (size_t i = 0; i < filters_.size(); ++i) {
        if (filters_[i].isEmpty())
            continue;
        terms << QString("%1 LIKE ?").arg(db::quoteIdentifier(fields_[qsizetype(i)]));
        params.push_back(filters_[i] + "*");
    }
    return terms.isEmpty() ? QString() : " WHERE " + terms.join(" AND ");
}

bool CRecordListModel::Refresh() {
    beginResetModel();
    ids_.clear();
    pages_.clear();
    bool ok = false;
    db::Database* db = host_.QvnDatabase();
    if (db && db->isOpen() && !fields_.isEmpty()) {
        std::vector<QVariant> params;
        // The first column's index gives this order without a sort of its own.
        const QString sql =
            QString("SELECT rowid FROM %1%2 ORDER BY %3, rowid")
                .arg(db::quoteIdentifier(table_), Where(params), db::quoteIdentifier(fields_[0]));
        try {
            db::Statement& st = db->cached(sql);
            st.bind(params);
            while (st.step())
                ids_.push_back(st.value(0).toLongLong());
            st.reset();
            ok = true;
        } catch (const db::Error& e) {
            ids_.clear();
            qCWarning(lcList) << "list of" << table_ << "not read:" << e.text();
        }
    }
    endResetModel();
    return ok;
}

void CRecordListModel::SortBy(int column, bool ascending) {
    db::Database* db = host_.QvnDatabase();
    if (column < 0 || column >= fields_.size() || ids_.size() < 2 || !db || !db->isOpen())
        return;
    // The column's texts of every listed row, read in one pass.
    std::unordered_map<int64_t, size_t> position;
    position.reserve(ids_.size());
    for (size_t i = 0; i < ids_.size(); ++i)
        position.emplace(ids_[i], i);
    std::vector<CellKey> keys(ids_.size());
    try {
        std::vector<QVariant> params;
        db::Statement& st = db->cached(QString("SELECT rowid, %1 FROM %2%3")
                                           .arg(db::quoteIdentifier(fields_[column]),
                                                db::quoteIdentifier(table_), Where(params)));
        st.bind(params);
        while (st.step()) {
            const auto it = position.find(st.value(0).toLongLong());
            if (it != position.end())
                keys[it->second].text = st.value(1).toString();
        }
        st.reset();
    } catch (const db::Error& e) {
        qCWarning(lcList) << "sort of" << table_ << "not read:" << e.text();
        return;
    }
    const QCollator collator = textorder::ListCollator();
    // A number compared with a text compares as text: every cell gets its text key.
    for (CellKey& k : keys) {
        k.number = textorder::ParseWholeNumber(k.text, k.value);
        k.key = collator.sortKey(k.text);
    }
    std::vector<size_t> order(ids_.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const int c = compareKeys(keys[a], keys[b]);
        return ascending ? c < 0 : c > 0;
    });
    beginResetModel();
    std::vector<int64_t> sorted;
    sorted.reserve(ids_.size());
    for (size_t i : order)
        sorted.push_back(ids_[i]);
    ids_ = std::move(sorted);
    pages_.clear();
    endResetModel();
}

int64_t CRecordListModel::RowId(int row) const {
    return row >= 0 && size_t(row) < ids_.size() ? ids_[size_t(row)] : -1;
}

int CRecordListModel::FirstRowMatching(const QString& condition,
                                       const std::vector<QVariant>& params) const {
    db::Database* db = host_.QvnDatabase();
    if (!db || !db->isOpen() || ids_.empty())
        return -1;
    std::unordered_map<int64_t, size_t> position;
    position.reserve(ids_.size());
    for (size_t i = 0; i < ids_.size(); ++i)
        position.emplace(ids_[i], i);
    size_t first = ids_.size();
    try {
        db::Statement& st = db->cached(
            QString("SELECT rowid FROM %1 WHERE %2").arg(db::quoteIdentifier(table_), condition));
        st.bind(params);
        while (st.step()) {
            const auto it = position.find(st.value(0).toLongLong());
            if (it != position.end())
                first = std::min(first, it->second);
        }
        st.reset();
    } catch (const db::Error& e) {
        qCWarning(lcList) << "row of" << table_ << "not found:" << e.text();
        return -1;
    }
    return first < ids_.size() ? int(first) : -1;
}

int CRecordListModel::RowOf(int64_t id) const {
    const auto it = std::find(ids_.begin(), ids_.end(), id);
    return it == ids_.end() ? -1 : int(it - ids_.begin());
}

const QStringList& CRecordListModel::Page(int row) const {
    const int first = row / kPageRows * kPageRows;
    auto it = pages_.find(first);
    if (it == pages_.end()) {
        if (pages_.size() >= kMaxPages)
            pages_.clear();
        std::vector<QStringList> page;
        const int last = std::min<int>(first + kPageRows, int(ids_.size()));
        page.reserve(size_t(last - first));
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
                    st.bind({QVariant(qint64(ids_[size_t(r)]))});
                    if (st.step())
                        for (int c = 0; c < st.columnCount(); ++c)
                            texts << st.value(c).toString();
                    st.reset();
                    ++rowsRead_;
                }
                page.push_back(texts);
            }
        } catch (const db::Error& e) {
            qCWarning(lcList) << "rows of" << table_ << "not read:" << e.text();
            page.resize(size_t(last - first));
        }
        it = pages_.emplace(first, std::move(page)).first;
    }
    const size_t i = size_t(row - first);
    return i < it->second.size() ? it->second[i] : kNoTexts;
}

QString CRecordListModel::Text(int row, int column) const {
    if (row < 0 || size_t(row) >= ids_.size())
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
    return parent.isValid() ? 0 : int(ids_.size());
}

int CRecordListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(fields_.size());
}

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
