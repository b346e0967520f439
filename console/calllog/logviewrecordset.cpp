/*
 * Moves call log rows between LogViewRow and the table, and opens and counts recordsets on it. One
 * array of member pointers pairs each member with its column by index, so reading, writing and the
 * array conversions run the same loop. OpenLogViewSet gets the database through LogViewDatabase,
 * which throws when there is none, and raises the open count that CloseLogViewSet lowers.
 */
#include "calllog/logviewrecordset.h"

#include "directory/directoryhost.h"
#include "directory/qvnschema.h"

namespace logviewrecordset_detail {

// The members of a row in the order of the table's columns.
constexpr std::array<QString LogViewRow::*, 16> kMembers{
    &LogViewRow::status,    &LogViewRow::caller,     &LogViewRow::callerName,
    &LogViewRow::called,    &LogViewRow::calledName, &LogViewRow::did,
    &LogViewRow::didName,   &LogViewRow::date,       &LogViewRow::time,
    &LogViewRow::duration,  &LogViewRow::queueTime,  &LogViewRow::inOut,
    &LogViewRow::extInt,    &LogViewRow::ans,        &LogViewRow::callerPort,
    &LogViewRow::calledPort};

} // namespace logviewrecordset_detail

using logviewrecordset_detail::kMembers;

std::array<QString, 16> LogViewRow::Values() const {
    std::array<QString, 16> values;
    for (size_t i = 0; i < kMembers.size(); ++i)
        values[i] = this->*kMembers[i];
    return values;
}

LogViewRow LogViewRow::FromValues(const std::array<QString, 16>& values) {
    LogViewRow row;
    for (size_t i = 0; i < kMembers.size(); ++i)
        row.*kMembers[i] = values[i];
    return row;
}

void CLogViewRecordSet::OpenDefault(const QString& filter, const db::Params& params,
                                    const QString& sort) {
    open(qvn::kLogView, filter, params, sort);
}

LogViewRow CLogViewRecordSet::Row() const {
    LogViewRow row;
    // Columns are read by name, so index i must mean the same field in kMembers and in
    // kLogViewColumns; kMembers[7], for one, is the date.
    for (size_t i = 0; i < kMembers.size(); ++i)
        row.*kMembers[i] = text(qvn::kLogViewColumns[i]);
    return row;
}

void CLogViewRecordSet::SetRow(const LogViewRow& row) {
    for (size_t i = 0; i < kMembers.size(); ++i)
        setValue(qvn::kLogViewColumns[i], row.*kMembers[i]);
}

db::Database& LogViewDatabase(IDirectoryHost& host) {
    db::Database* db = host.QvnDatabase();
    if (!db || !db->isOpen())
        throw db::Error(-1, "The database QVN.mdb is not available");
    return *db;
}

int CLogViewSets::OpenLogViewSet(std::unique_ptr<CLogViewRecordSet>& set) {
    if (set)
        return 0;
    // The recordset is handed over and counted only after OpenDefault succeeds, so a throw leaves
    // `set` empty and the count unchanged.
    auto rs = std::make_unique<CLogViewRecordSet>(LogViewDatabase(host_));
    rs->OpenDefault();
    set = std::move(rs);
    ++open_;
    return 1;
}

int CLogViewSets::CloseLogViewSet(std::unique_ptr<CLogViewRecordSet>& set) {
    // An empty set is not counted, so closing twice lowers the count once.
    if (set) {
        set.reset();
        --open_;
    }
    return 1;
}

int GetLogViewRecordCount(CLogViewSets& sets) {
    std::unique_ptr<CLogViewRecordSet> set;
    sets.OpenLogViewSet(set);
    const int count = set->recordCount();
    sets.CloseLogViewSet(set);
    return count;
}
