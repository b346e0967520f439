#pragma once
// The main frame's shared phone-book and speed-dial recordsets: each caller gets a recordset of
// its own, opened on the whole table, and the open ones are counted.

#include "directory/phonebookrecordset.h"
#include "directory/speedrecordset.h"

#include <memory>

class IDirectoryHost;

namespace db {
class Database;
}

// The open "QVN.mdb" of the host; throws db::Error when there is none.
db::Database& RequireQvnDatabase(IDirectoryHost& host);

class CDirectorySets {
public:
    explicit CDirectorySets(IDirectoryHost& host) : host_(host) {}

    // With `set` empty: makes a phone-book recordset on the whole PhoneBook table, standing on
    // its first row, keeps the table's row count and returns 1. With `set` already made: 0,
    // nothing done. Throws db::Error when the database or the table is not available.
    int OpenPhoneBookSet(std::unique_ptr<CPhonebookRecordset>& set);
    int ClosePhoneBookSet(std::unique_ptr<CPhonebookRecordset>& set);
    // The same for the speed-dial table of the configured system type, sorted by SPEEDNO (a
    // table that comes with the file is made first when it is missing).
    int OpenSpeedSet(std::unique_ptr<CSpeedRecordSet>& set);
    int CloseSpeedSet(std::unique_ptr<CSpeedRecordSet>& set);

    // The row count kept by the last OpenPhoneBookSet.
    int PhoneBookRecordCount() const { return phoneBookCount_; }
    int OpenPhoneBookSets() const { return openPhoneBookSets_; }
    int OpenSpeedSets() const { return openSpeedSets_; }

private:
    IDirectoryHost& host_;
    int phoneBookCount_ = 0;
    int openPhoneBookSets_ = 0;
    int openSpeedSets_ = 0;
};
