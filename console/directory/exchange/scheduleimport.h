#pragma once
// The schedule import's work, apart from any window: today's appointments of a calendar folder
// of the contact store and of the calendar folders below it are read once; each phone-book row
// is matched with them by name (the chosen folder with the name forms A, B and C, the folders
// below with A and B); and only the rows whose SCHEDULEDATE or SCHEDULEMEMO change are written,
// a bounded batch of rows per transaction.
//
// What a row is given: the day as "%4d/%2d/%2d" and its lines, one per appointment of the day
// that names the row's person, each "hh:mm ~ hh:mm => subject\r\n" put in front of the lines
// found before it (the folders below come after the chosen one, so their lines stand first); a
// memo longer than the column keeps the whole lines that fit and is counted. A row without an
// appointment today holds a single blank in both columns.
//
// Safe on any thread: the phone book is reached only through the IScheduleBook given.

#include "contactstore/calendar.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace db {
class Database;
}

namespace schedule {

// An appointment of the day with its attendee names split once.
struct Entry {
    store::Appointment appointment;
    QStringList names;
};

// The day's appointments of the chosen folder and of the folders below it.
struct Appointments {
    std::vector<Entry> chosen, below;
    int skippedEvents = 0; // events left out by the calendar reader's limits
};

// One phone-book row as the import reads it, and what the import writes into one.
struct BookRow {
    int64_t rowid = 0;
    QString firstName, lastName, date, memo;
};
struct RowChange {
    int64_t rowid = 0;
    QString date, memo;
};

// The attendee names of an appointment: the required ones (the organizer when both lists are
// empty; a name's "(...)" part dropped) then the optional ones, split at ";".
QStringList SplitAttendees(const QString& organizer, const QString& required,
                           const QString& optional);

// The changes the appointments make to the rows (in the rows' order); `cut` counts the memos
// cut to the column.
std::vector<RowChange> Changes(const std::vector<BookRow>& rows, const Appointments& appointments,
                               QDate day, int* cut);

// The phone book as the import reads and writes it, from the thread the import runs on.
class IScheduleBook {
public:
    virtual ~IScheduleBook() = default;
    // Every row, in the table's order. Throws db::Error.
    virtual std::vector<BookRow> ReadRows() = 0;
    // Writes the changes in one transaction. Throws db::Error (nothing of the batch is kept).
    virtual void Write(std::span<const RowChange> changes) = 0;
};

// The phone book of an open connection, used only from the thread the connection is used on.
class CScheduleBook : public IScheduleBook {
public:
    explicit CScheduleBook(db::Database& db) : db_(db) {}
    std::vector<BookRow> ReadRows() override;
    void Write(std::span<const RowChange> changes) override;

private:
    db::Database& db_;
};

// The rows one transaction writes at most: its lock on the file is short.
inline constexpr std::size_t kRowsPerTransaction = 500;

struct Request {
    QString storeRoot; // the contact store's root folder
    QString path;      // the calendar folder's path in the store ("Mail\Calendar")
    QDate day;
};

struct Outcome {
    // 1 when the folder was found (the import ran, to its end or to a stop), 0 when the store or
    // the folder is not there or a database error ended it.
    int result = 0;
    bool stopped = false;
    int skippedEvents = 0;
    int cutValues = 0;
    int rowsWritten = 0;
    QString error;        // the database error's text
    bool damaged = false; // the error shows the file damaged
};

// Follows a run: asked before each calendar file (`total` 0) and before each batch of rows with
// the rows written so far and the rows to write in all; false stops the run there.
using Progress = std::function<bool(int written, int total)>;

// The whole import: the appointments read, the rows matched and the changes written.
Outcome Run(const Request& request, IScheduleBook& book, const Progress& progress);

} // namespace schedule
