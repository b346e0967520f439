#pragma once
// Upkeep of a database file: the full integrity check, a byte copy of the file as it was at one
// moment, and the compaction through a scratch file.
//
// A damaged file is never rewritten by any of these: compacting it would carry only the rows
// that can still be read into the copy and lose the rest for good.

#include <QDateTime>
#include <QString>

#include <functional>
#include <mutex>

struct sqlite3;

namespace db {

struct IntegrityResult {
    enum class Verdict {
        Sound,    // the check found nothing
        Damaged,  // the check found faults, or the file is no database at all
        Unchecked // the check could not run (no file, no access, interrupted)
    };
    Verdict verdict = Verdict::Unchecked;
    QString detail; // the first faults found, or why the check could not run
};

// The full integrity check (every page, every index against its table) of a database file, on
// a connection of its own that only reads. run() may be on any thread; interrupt() from another
// thread ends it early as Unchecked.
class IntegrityCheck {
public:
    IntegrityResult run(const QString& path);
    void interrupt();
    bool interrupted();

private:
    std::mutex lock_;
    sqlite3* running_ = nullptr;
    bool interrupted_ = false;
};

// Copies the file's bytes to `copyPath` a slice at a time, each slice under a read lock on the
// file, so that a writer of the file waits for one slice at most, whatever the load. A commit
// between two slices starts the copy over after a pause: the copy is the file as it was at one
// moment (the background check's copy is the file as found), and a file written again and again
// is copied once its writes pause. A file that is no database is copied as it is. With `flush`
// the copy is made durable. `stopped`, when given, ends the copy early as a failure. On failure
// nothing is left at `copyPath`.
bool copyDatabaseFile(const QString& path, const QString& copyPath, QString* error = nullptr,
                      bool flush = true, const std::function<bool()>& stopped = {});

// Makes the copy at `copyPath` durable and gives it the name `keepPath` (atomically, in the same
// folder); false when that fails, and the copy stays where it was.
bool keepCopy(const QString& copyPath, const QString& keepPath, QString* error = nullptr);

// The name a copy of a damaged file gets beside it: "QVN.mdb" becomes
// "QVN-damaged-20250131-084502.mdb" (the time given), with "-2", "-3"... added when taken.
QString damagedCopyPath(const QString& path, const QDateTime& when);

// The share of the file's pages that are free (0 when it cannot be read).
double freePageShare(const QString& path);

// Removes a scratch database and the journal files the engine may have left beside it.
void removeScratch(const QString& scratchPath);
// Takes the group's and others' rights off a database file and its journals (see
// paths::narrowToOwner).
void narrowDatabaseFiles(const QString& path);

enum class Compaction { Compacted, NotNeeded, Damaged, Failed };
struct CompactionResult {
    Compaction outcome = Compaction::Failed;
    QString detail; // what the check found, or why the compaction failed
};

// Compacts the database file `path` through `scratchPath` when at least `minFreeShare` of its
// pages are free: the file passes the full integrity check first (a damaged file is left
// exactly as it is), the compacted copy passes it too, is flushed, and takes the file's place
// with one atomic rename. Every other outcome leaves the file as it was and removes the scratch
// file and its journal. Nothing else may use the file meanwhile.
CompactionResult compactDatabase(const QString& path, const QString& scratchPath,
                                 double minFreeShare);
// The same whatever the share of free pages; true when the file was replaced.
bool compactDatabase(const QString& path, const QString& scratchPath, QString* error = nullptr);

} // namespace db
