/*
 * Feeds a Qt table view with call log rows from two sources: the pager's query result first, then
 * rows appended since the last refill. Row() joins both into one numbering, and cell text reaches
 * the view through data(), Text() and Row(). A refill or sort reopens the query and drops the
 * appended rows.
 */
#include "calllog/logbooklist.h"

CLogBookListModel::CLogBookListModel(IDirectoryHost& host, QObject* parent)
    : QAbstractTableModel(parent), pager_(host) {
    for (int c = 0; c < kColumns; ++c)
        titles_ << LogViewColumnField(c);
}

bool CLogBookListModel::Refill(const LogViewQuery& query) {
    beginResetModel();
    // Cleared inside the reset, so views never see old appended rows behind a new result; this
    // happens even when Open() fails.
    appended_.clear();
    const bool ok = pager_.Open(query);
    endResetModel();
    return ok;
}

bool CLogBookListModel::SortBy(int column, bool ascending) {
    LogViewQuery query = pager_.Query();
    query.sortColumn = column;
    query.ascending = ascending;
    return Refill(query);
}

void CLogBookListModel::AppendRow(const LogViewRow& row) {
    const int at = RowCount();
    beginInsertRows({}, at, at);
    appended_.push_back(row);
    endInsertRows();
}

const LogViewRow& CLogBookListModel::Row(int row) {
    static const LogViewRow kEmpty;
    if (row < pager_.RowCount())
        return pager_.Row(row);
    // Appended rows are numbered after the paged ones: with 200 paged rows, row 203 is
    // appended_[3]. Past the end, the shared empty row is returned.
    const size_t i = size_t(row - pager_.RowCount());
    return row >= 0 && i < appended_.size() ? appended_[i] : kEmpty;
}

QString CLogBookListModel::Text(int row, int column) {
    if (column < 0 || column >= kColumns)
        return {};
    return Row(row).Values()[size_t(column)];
}

void CLogBookListModel::SetTitles(const QStringList& titles) {
    // A shorter list leaves the remaining titles as they were; surplus entries are ignored.
    for (int c = 0; c < kColumns && c < titles.size(); ++c)
        titles_[c] = titles[c];
    emit headerDataChanged(Qt::Horizontal, 0, kColumns - 1);
}

int CLogBookListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : RowCount();
}

int CLogBookListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant CLogBookListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    return const_cast<CLogBookListModel*>(this)->Text(index.row(), index.column());
}

QVariant CLogBookListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= kColumns)
        return {};
    return titles_[section];
}
