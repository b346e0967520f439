#pragma once
// The tables of the local database "QVN.mdb", in one place: the phone book, the per-model
// speed-dial tables, the call log (LogView) and the received PSTN messages (PSTNSMS). The
// program creates every missing table when it opens the file, so a new data folder starts with
// an empty, complete database.
//
// Text columns compare without regard to letter case (the JETNOCASE collation of platform/db)
// and keep their length limits as errors: a longer value makes the write fail (db::Error), it
// is never cut.

#include "db/database.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace qvn {

inline constexpr char kPhoneBook[] = "PhoneBook";
inline constexpr char kLogView[] = "LogView";
// LogView's index on DATE and TIME, the log book's order.
inline constexpr char kLogViewDateTimeIndex[] = "LogView_DATE_TIME";
inline constexpr char kPSTNSMS[] = "PSTNSMS";
// The digits of the phone book's three phone columns, indexed for the number look-up; kept in
// step with PhoneBook by triggers.
inline constexpr char kPhoneBookNumbers[] = "PhoneBookNumbers";
// One row: how many PhoneBook rows the number index holds (kept by triggers).
inline constexpr char kPhoneBookNumbersCount[] = "PhoneBookNumbersCount";
// The stations of the phone book's network entries (a department that begins with "N_" in
// either letter case), an index of those rows alone; a query finds them through it when its
// condition holds this term word for word.
inline constexpr char kPhoneBookNetStationIndex[] = "PhoneBook_NetStation";
inline constexpr char kNetDepartmentTerm[] = "upper(substr(DEPARTMENT, 1, 2)) = 'N_'";
// The entries that know their station's port (PHYSICALSTATION not empty), an index of those
// rows alone, for the stations brought in line at each log-on.
inline constexpr char kPhoneBookPortIndex[] = "PhoneBook_PHYSICALSTATION";
inline constexpr char kHasPortTerm[] = "PHYSICALSTATION > ''";

// PhoneBook's 26 columns in their order ("SELECT *" returns them so).
inline constexpr std::array<const char*, 26> kPhoneBookColumns{
    "STATION",        "FIRSTNAME", "LASTNAME",  "COMPANY",      "HOUSEPHONE",
    "MOBILEPHONE",    "JOB",       "FAX",       "COMPANYPHONE", "ADDRESS1",
    "ADDRESS2",       "ADDRESS3",  "CITY",      "STATE",        "ZIP",
    "EMAIL",          "NICKNAME",  "SPEEDNO",   "COUNTRY",      "MEMO1",
    "DEPARTMENT",     "UNIQUE_ID", "ACCOUNTNO", "SCHEDULEDATE", "SCHEDULEMEMO",
    "PHYSICALSTATION"};

// Every speed-dial table's five columns.
inline constexpr std::array<const char*, 5> kSpeedColumns{"SPEEDNO", "SPEEDNAME", "COTYPE", "CONO",
                                                          "PHONENO"};

inline constexpr std::array<const char*, 16> kLogViewColumns{
    "STATUS",  "CALLER", "CALLERNAME",  "CALLED",     "CALLEDNAME", "DID",
    "DIDNAME", "DATE",   "TIME",        "DURATION",   "QUEUETIME",  "INOUT",
    "EXTINT",  "ANS",    "CALLER_PORT", "CALLED_PORT"};

// The longest text a PhoneBook, speed-dial or LogView column holds.
inline constexpr int kTextColumnLimit = 255;

// The speed-dial table of a system type (Speed300Office for any type without a table of its
// own). The only list of these names.
QString SpeedTableName(uint16_t systemType);

// The speed numbers a new speed-dial table of a system type is filled with: one row per number
// from `first` to `last`, COTYPE and CONO as given. None for the types whose tables come with
// the database file.
struct SpeedRange {
    int first;
    int last;
    const char* coType;
    const char* coNo;
};
std::optional<SpeedRange> SpeedTableRange(uint16_t systemType);

// The system types whose speed-dial tables the speed-dial window provisions, in its order.
inline constexpr std::array<uint16_t, 19> kProvisionedSpeedTypes{
    80, 83, 82, 81, 65, 64, 84, 85, 86, 96, 97, 105, 98, 99, 100, 101, 102, 103, 104};

// Creates every missing table: PhoneBook (with its number index), LogView, PSTNSMS and, for a
// configured system type without a range, its speed-dial table (EnsureShippedSpeedTable). No
// rows are written: the provisioned types' tables are the provisioning run's. Throws db::Error.
void EnsureTables(db::Database& db, uint16_t systemType);
// The parts of EnsureTables, for callers that need one table.
void EnsurePhoneBook(db::Database& db);
// The index of a PhoneBook column ("PhoneBook_STATION"): a new phone book has one for every
// column its window lists. EnsurePhoneBookIndex makes it when missing (a file of an earlier
// version); false when it is missing and cannot be made (a file that can only be read, a
// column the table lacks). Throws db::Error.
QString PhoneBookIndex(const QString& field);
bool EnsurePhoneBookIndex(db::Database& db, const QString& field);
// A list's order by a column, as one expression of the column `field`: its text (NULL as empty)
// in the list order's collation (db/listorder.h). With `indexed` false the same order, written
// so that no index serves it (the database sorts the rows it found).
QString ListSortKey(const QString& field, bool indexed = true);
// The index that keeps the phone book in a column's list order, rows of equal texts by `tie`
// (the list's natural order, then the row id), so that a sorted list reads a page without
// sorting the book. Its name carries the collator's tag (db::listOrderIndexName); one of
// another collator is dropped at open. EnsurePhoneBookSortIndex makes it when missing: once per
// column and collator, a pass over the book; false when it cannot be made (a file that can only
// be read, a column the table lacks). Throws db::Error.
QString PhoneBookSortIndex(const QString& field, const QString& tie);
bool EnsurePhoneBookSortIndex(db::Database& db, const QString& field, const QString& tie);
// LogView: made when missing; an older table without one or both port columns gets them
// appended; its index on DATE and TIME is made when missing.
void EnsureLogView(db::Database& db);
// The order of a LogView column as the log book sorts it, as one expression of the column
// `field`: whole numbers (digits only) first, by value (then as written: "007" before "7"),
// then any other text without regard to letter case, then NULLs. The index on it, DATE and
// TIME keeps the log in that order (dates and times break ties), so the log book reads a page
// of a million rows sorted by any column without sorting them.
QString LogViewSortKey(const QString& field);
QString LogViewSortIndex(const QString& field);
// Makes the column's index when missing (a file of an earlier version); false when it is
// missing and cannot be made (a file that can only be read). Throws db::Error.
bool EnsureLogViewSortIndex(db::Database& db, const QString& field);
void EnsurePSTNSMS(db::Database& db);
// The type's speed-dial table, empty (no index). Throws db::Error (also when it exists).
void CreateSpeedTable(db::Database& db, uint16_t systemType);
// A type without a range keeps its speed-dial table with the file's other tables: made, empty,
// when missing; true when it was made. A provisioned type's table is left to the provisioning
// run (directory/speedprovisioning.h), which makes and fills it off the operator's way.
bool EnsureShippedSpeedTable(db::Database& db, uint16_t systemType);
// The speed numbers of the type that its existing table lacks (a table filled only in part,
// or left empty), ascending; none for a type without a range or without a table. Throws
// db::Error.
std::vector<int32_t> MissingSpeedNumbers(db::Database& db, uint16_t systemType);
// Adds rows for the speed numbers (COTYPE and CONO of the type's range) in one transaction.
// Throws db::Error.
void AddSpeedRows(db::Database& db, uint16_t systemType, std::span<const int32_t> numbers);

// The page cache of the console's connection, in KiB.
inline constexpr int kPageCacheKiB = 64 * 1024;

// Opens (creating when missing) the database file at `path` and makes sure its tables exist.
// False, with the database closed and the reason in `error`, when that fails.
bool OpenQvnDatabase(db::Database& db, const QString& path, uint16_t systemType,
                     QString* error = nullptr);

} // namespace qvn
