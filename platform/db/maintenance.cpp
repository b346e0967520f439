#include "db/maintenance.h"

#include "db/database.h"
#include "paths/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace db {

namespace maintenance_detail {

// A database file and the journals the engine may keep beside it, by the ends of their names.
constexpr const char* kFileAndJournals[] = {"", "-journal", "-wal", "-shm"};

// The verdict of PRAGMA integrity_check on an open connection; throws db::Error when it cannot
// run.
IntegrityResult integrityOf(Database& db) {
    // The first few findings are enough to say what is wrong.
    const std::vector<Row> rows = db.rows("PRAGMA integrity_check(5)");
    QStringList findings;
    for (const Row& r : rows)
        if (!r.empty())
            findings << r[0].toString();
    if (findings == QStringList{"ok"})
        return {IntegrityResult::Verdict::Sound, {}};
    return {IntegrityResult::Verdict::Damaged, findings.join("; ")};
}

IntegrityResult fromError(const Error& e) {
    return {e.isDamage() ? IntegrityResult::Verdict::Damaged : IntegrityResult::Verdict::Unchecked,
            e.text()};
}

} // namespace maintenance_detail

using namespace maintenance_detail;

IntegrityResult IntegrityCheck::run(const QString& path) {
    if (!QFileInfo(path).isFile())
        return {IntegrityResult::Verdict::Unchecked, QString("%1 does not exist").arg(path)};
    Database db;
    try {
        db.open(path, Database::OpenMode::ReadOnly);
        {
            std::lock_guard guard(lock_);
            if (interrupted_)
                return {IntegrityResult::Verdict::Unchecked, "interrupted"};
            running_ = db.handle();
        }
        IntegrityResult result = integrityOf(db);
        std::lock_guard guard(lock_);
        running_ = nullptr;
        return result;
    } catch (const Error& e) {
        std::lock_guard guard(lock_);
        running_ = nullptr;
        return fromError(e);
    }
}

void IntegrityCheck::interrupt() {
    std::lock_guard guard(lock_);
    interrupted_ = true;
    if (running_)
        sqlite3_interrupt(running_);
}

bool copyDatabaseFile(const QString& path, const QString& copyPath, QString* error, bool flush) {
    auto failed = [&](const QString& why) {
        QFile::remove(copyPath);
        if (error)
            *error = why;
        return false;
    };
    {
        Database db;
        try {
            db.open(path, Database::OpenMode::ReadOnly);
            // A read transaction that has read a page holds the lock writers wait for.
            db.execute("BEGIN");
            db.scalar("SELECT count(*) FROM sqlite_master");
        } catch (const Error& e) {
            if (!e.isDamage())
                return failed(e.text());
            db.close(); // no database to lock: its bytes are what they are
        }
        if (!QFile::copy(path, copyPath))
            return failed(QString("cannot copy %1 to %2").arg(path, copyPath));
        // The copy takes the file's rights: it is this user's alone, as the file should be.
        paths::narrowToOwner(copyPath);
    } // the lock goes with the connection: writers wait for the copy only, not for the flush
    if (flush) {
        if (!paths::syncFile(copyPath))
            return failed(QString("cannot flush %1").arg(copyPath));
        paths::syncFolder(QFileInfo(copyPath).absolutePath());
    }
    return true;
}

bool snapshotDatabase(const QString& path, const QString& copyPath, QString* error) {
    // Pages per step (512 KB of 4 KB pages): a writer of the file waits for one step at most,
    // a fraction of a millisecond when the caller's thread is not held back.
    constexpr int kPagesPerStep = 128;
    constexpr int kRestarts = 5;
    auto failed = [&](const QString& why) {
        removeScratch(copyPath);
        if (error)
            *error = why;
        return false;
    };
    removeScratch(copyPath);
    try {
        Database src, dst;
        src.open(path, Database::OpenMode::ReadOnly);
        dst.open(copyPath, Database::OpenMode::ReadWriteCreate);
        // A scratch copy: no journal, no flushes.
        dst.execute("PRAGMA journal_mode = OFF");
        dst.execute("PRAGMA synchronous = OFF");
        sqlite3_backup* backup = sqlite3_backup_init(dst.handle(), "main", src.handle(), "main");
        if (!backup)
            return failed(QString::fromUtf8(sqlite3_errmsg(dst.handle())));
        int rc = SQLITE_OK;
        int lastRemaining = -1, restarts = 0;
        while (restarts <= 4 * kRestarts) {
            // A file written again and again (by slices of the console's own work) would start
            // the copy over for good: after a few restarts the rest is copied in one step, which
            // writers wait for (the file itself is never checked while it is written).
            rc = sqlite3_backup_step(backup, restarts < kRestarts ? kPagesPerStep : -1);
            if (rc == SQLITE_DONE)
                break;
            if (rc != SQLITE_OK && rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
                break;
            const int remaining = sqlite3_backup_remaining(backup);
            restarts += lastRemaining >= 0 && remaining > lastRemaining; // started over
            lastRemaining = remaining;
            if (rc != SQLITE_OK)
                sqlite3_sleep(1);
        }
        sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE)
            return failed(QString::fromUtf8(sqlite3_errstr(rc)));
    } catch (const Error& e) {
        return failed(e.text());
    }
    return true;
}

QString damagedCopyPath(const QString& path, const QDateTime& when) {
    const QFileInfo file(path);
    const QString stem =
        QString("%1/%2-damaged-%3")
            .arg(file.absolutePath(), file.completeBaseName(), when.toString("yyyyMMdd-HHmmss"));
    const QString suffix = file.suffix().isEmpty() ? QString() : "." + file.suffix();
    QString name = stem + suffix;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = QString("%1-%2%3").arg(stem).arg(n).arg(suffix);
    return name;
}

double freePageShare(const QString& path) {
    try {
        Database db;
        db.open(path, Database::OpenMode::ReadOnly);
        const double pages = db.scalar("PRAGMA page_count").toDouble();
        const double free = db.scalar("PRAGMA freelist_count").toDouble();
        return pages > 0 ? free / pages : 0;
    } catch (const Error&) {
        return 0;
    }
}

void removeScratch(const QString& scratchPath) {
    for (const char* end : kFileAndJournals)
        QFile::remove(scratchPath + QLatin1StringView(end));
}

void narrowDatabaseFiles(const QString& path) {
    for (const char* end : kFileAndJournals)
        paths::narrowToOwner(path + QLatin1StringView(end));
}

CompactionResult compactDatabase(const QString& path, const QString& scratchPath,
                                 double minFreeShare) {
    auto failed = [&](Compaction outcome, const QString& why) {
        removeScratch(scratchPath);
        return CompactionResult{outcome, why};
    };
    if (!QFileInfo(path).isFile())
        return failed(Compaction::Failed, QString("%1 does not exist").arg(path));
    removeScratch(scratchPath);
    try {
        Database src;
        // Read-write, so that a journal left by a crash is rolled back before anything is read.
        src.open(path, Database::OpenMode::ReadWrite);
        const double pages = src.scalar("PRAGMA page_count").toDouble();
        const double free = src.scalar("PRAGMA freelist_count").toDouble();
        if (pages <= 0 || free / pages < minFreeShare)
            return {Compaction::NotNeeded, {}};
        const IntegrityResult source = integrityOf(src);
        if (source.verdict != IntegrityResult::Verdict::Sound)
            return failed(Compaction::Damaged, source.detail);
        // The engine would make the copy with the umask's rights; an empty file is taken as it is.
        if (!paths::createPrivateFile(scratchPath))
            return failed(Compaction::Failed, QString("cannot make %1").arg(scratchPath));
        src.execute("VACUUM INTO ?", {scratchPath});
        src.close();

        Database copy;
        copy.open(scratchPath, Database::OpenMode::ReadOnly);
        const IntegrityResult compacted = integrityOf(copy);
        copy.close();
        if (compacted.verdict != IntegrityResult::Verdict::Sound)
            return failed(Compaction::Failed,
                          QString("the compacted copy failed its check: %1").arg(compacted.detail));
    } catch (const Error& e) {
        return failed(e.isDamage() ? Compaction::Damaged : Compaction::Failed, e.text());
    }
    if (!paths::syncFile(scratchPath))
        return failed(Compaction::Failed, QString("cannot flush %1").arg(scratchPath));
    if (std::rename(QFile::encodeName(scratchPath).constData(),
                    QFile::encodeName(path).constData()) != 0)
        return failed(Compaction::Failed,
                      QString("cannot rename %1: %2")
                          .arg(scratchPath, QString::fromUtf8(std::strerror(errno))));
    removeScratch(scratchPath); // a journal the copy may have left
    paths::syncFolder(QFileInfo(path).absolutePath());
    return {Compaction::Compacted, {}};
}

bool compactDatabase(const QString& path, const QString& scratchPath, QString* error) {
    const CompactionResult r = compactDatabase(path, scratchPath, 0.0);
    if (error)
        *error = r.detail;
    return r.outcome == Compaction::Compacted;
}

} // namespace db
