/*
 * Opens and closes recordsets that the callers own through their unique_ptr, and counts the open
 * ones. Both open methods get the database from RequireQvnDatabase, build the recordset in a local
 * pointer and hand it over only once it is open, so a throw leaves the caller's pointer and the
 * open count as they were. A recordset has to be closed through the matching close method, or its
 * count stays too high.
 */
#include "directory/directorysets.h"

#include "common/framesettings.h"
#include "directory/directoryhost.h"
#include "directory/qvnschema.h"

db::Database& RequireQvnDatabase(IDirectoryHost& host) {
    db::Database* db = host.QvnDatabase();
    if (!db || !db->isOpen())
        throw db::Error(-1, "The database QVN.mdb is not available");
    return *db;
}

namespace directorysets_detail {

// Deletes an open recordset and counts it out; an empty pointer is left alone.
template <typename Set> int closeSet(std::unique_ptr<Set>& set, int& openCount) {
    // Closing the same pointer twice takes the count from 1 to 0 and leaves it there.
    if (set) {
        set.reset();
        --openCount;
    }
    return 1;
}

} // namespace directorysets_detail

using directorysets_detail::closeSet;

int CDirectorySets::OpenPhoneBookSet(std::unique_ptr<CPhonebookRecordset>& set) {
    if (set)
        return 0;
    auto rs = std::make_unique<CPhonebookRecordset>(RequireQvnDatabase(host_));
    rs->OpenDefault();
    // The full count, also beyond 65535 rows.
    phoneBookCount_ = rs->recordCount();
    set = std::move(rs);
    ++openPhoneBookSets_;
    return 1;
}

int CDirectorySets::ClosePhoneBookSet(std::unique_ptr<CPhonebookRecordset>& set) {
    return closeSet(set, openPhoneBookSets_);
}

int CDirectorySets::OpenSpeedSet(std::unique_ptr<CSpeedRecordSet>& set) {
    if (set)
        return 0;
    db::Database& db = RequireQvnDatabase(host_);
    const uint16_t type = host_.FrameSettings().systemType;
    qvn::EnsureShippedSpeedTable(db, type);
    auto rs = std::make_unique<CSpeedRecordSet>(db);
    rs->OpenDefault(type, {}, {}, "SPEEDNO ASC");
    set = std::move(rs);
    ++openSpeedSets_;
    return 1;
}

int CDirectorySets::CloseSpeedSet(std::unique_ptr<CSpeedRecordSet>& set) {
    return closeSet(set, openSpeedSets_);
}
