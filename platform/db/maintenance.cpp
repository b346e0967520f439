/*
 * Checks, copies and compacts SQLite files, each job on connections it opens itself. integrityOf
 * gives the verdict both for IntegrityCheck, which shares its running connection with interrupt()
 * under a mutex, and for compactDatabase, which asks it about the source and again about the
 * result. New content goes to a separate path first, is flushed, and only then takes its final
 * name by a rename, in compactDatabase as in keepCopy after copyDatabaseFile. Errors thrown by the
 * database layer are turned into results or messages here.
 */
#include "db/maintenance.h"

#include "db/database.h"
#include "paths/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>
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
    // A file without faults gives exactly one row, `ok`; anything else, even no row at all, counts
    // as damage.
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
    // Declared outside the try so that the connection is still open while the catch block clears
    // running_; interrupt() must not find a pointer to a closed one.
    Database db;
    try {
        db.open(path, Database::OpenMode::ReadOnly);
        {
            std::lock_guard guard(lock_);
            // The flag is tested and the handle published under one lock: an interrupt() that came
            // earlier is seen here, a later one finds the handle.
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
    // Nothing sets this back, so an interrupted object answers Unchecked to every later run() that
    // gets past opening its file; a new check needs a new object.
    interrupted_ = true;
    if (running_)
        sqlite3_interrupt(running_);
}

bool IntegrityCheck::interrupted() {
    std::lock_guard guard(lock_);
    return interrupted_;
}

bool copyDatabaseFile(const QString& path, const QString& copyPath, QString* error, bool flush,
                      const std::function<bool()>& stopped) {
    // 512 KB a slice: a fraction of a millisecond of reading and writing the page cache.
    constexpr qint64 kSliceBytes = 512 * 1024;
    // The file header holds the change counter every commit moves.
    constexpr qint64 kHeaderBytes = 100;
    constexpr int kLongestPauseMs = 1000;
    // Removes whatever stands at copyPath, an older file included, even when the source could not
    // be opened.
    auto failed = [&](const QString& why) {
        QFile::remove(copyPath);
        if (error)
            *error = why;
        return false;
    };
    Database db;
    bool lockable = true;
    try {
        db.open(path, Database::OpenMode::ReadOnly);
    } catch (const Error& e) {
        if (!e.isDamage())
            return failed(e.text());
        lockable = false; // no database to lock: its bytes are what they are
    }
    QFile in(path);
    QFile out(copyPath);
    // Unbuffered, so that each turn of the loop reads the header from the file; a buffered one
    // could hide a commit made since the last slice.
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return failed(QString("cannot read %1").arg(path));
    // The copy is this user's alone, as the file should be.
    QFile::remove(copyPath);
    if (!paths::createPrivateFile(copyPath) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return failed(QString("cannot write %1").arg(copyPath));
    QByteArray header;
    qint64 size = 0;
    int pauseMs = 10;
    for (qint64 at = 0;;) {
        if (stopped && stopped())
            return failed("interrupted");
        QByteArray slice;
        bool changed = false;
        try {
            // A read transaction that has read a page holds the lock writers wait for.
            if (lockable) {
                db.execute("BEGIN");
                db.scalar("SELECT count(*) FROM sqlite_master");
            }
            in.seek(0);
            const QByteArray now = in.read(kHeaderBytes);
            // The first slice of each attempt sets the header and size that the later ones must
            // still find. A file of 1,200,000 bytes is copied as 524,288, 524,288 and 151,424.
            if (at == 0) {
                header = now;
                size = in.size();
            }
            changed = now != header || in.size() != size;
            if (!changed && in.seek(at))
                slice = in.read(std::min(kSliceBytes, size - at));
            // The lock ends before the slice is written out, so a slow disk under the copy does
            // not hold up writers of the source.
            if (lockable)
                db.execute("COMMIT");
        } catch (const Error& e) {
            const QString why = e.text();
            try {
                db.rollback();
            } catch (const Error&) {
                // The lock goes with the connection.
            }
            return failed(why);
        }
        if (changed) {
            // Written meanwhile: over again once the writes pause.
            for (int waited = 0; waited < pauseMs && !(stopped && stopped()); waited += 10)
                QThread::msleep(10);
            pauseMs = std::min(2 * pauseMs, kLongestPauseMs);
            at = 0;
            // The slices already written belong to an older state and must not mix with the new
            // attempt.
            if (!out.resize(0) || !out.seek(0))
                return failed(QString("cannot write %1").arg(copyPath));
            continue;
        }
        // Also catches a failed seek, which leaves the slice empty. An empty source expects 0
        // bytes here and ends as an empty copy.
        if (slice.size() != std::min(kSliceBytes, size - at))
            return failed(QString("cannot read %1").arg(path));
        if (out.write(slice) != slice.size())
            return failed(QString("cannot write %1").arg(copyPath));
        at += slice.size();
        if (at >= size)
            break;
    }
    in.close();
    if (!out.flush())
        return failed(QString("cannot write %1").arg(copyPath));
    out.close();
    if (flush) {
        if (!paths::syncFile(copyPath))
            return failed(QString("cannot flush %1").arg(copyPath));
        paths::syncFolder(QFileInfo(copyPath).absolutePath());
    }
    return true;
}

bool keepCopy(const QString& copyPath, const QString& keepPath, QString* error) {
    // The contents are flushed before the rename, otherwise a crash could leave the final name on
    // a file whose data never reached the disk.
    if (!paths::syncFile(copyPath)) {
        if (error)
            *error = QString("cannot flush %1").arg(copyPath);
        return false;
    }
    if (std::rename(QFile::encodeName(copyPath).constData(),
                    QFile::encodeName(keepPath).constData()) != 0) {
        if (error)
            *error = QString("cannot rename %1: %2")
                         .arg(copyPath, QString::fromUtf8(std::strerror(errno)));
        return false;
    }
    paths::syncFolder(QFileInfo(keepPath).absolutePath());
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
        // 250 free pages of 1000 give 0.25; an empty file gives 0 instead of a division by zero.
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
        // The cheap test comes before the full check: 150 free pages of 1000 with a minimum of 0.2
        // stop here. A file without pages stops here even with a minimum of 0. The scratch files
        // are already gone, so failed() is not needed.
        if (pages <= 0 || free / pages < minFreeShare)
            return {Compaction::NotNeeded, {}};
        const IntegrityResult source = integrityOf(src);
        if (source.verdict != IntegrityResult::Verdict::Sound)
            return failed(Compaction::Damaged, source.detail);
        // The engine would make the copy with the umask's rights; an empty file is taken as it is.
        if (!paths::createPrivateFile(scratchPath))
            return failed(Compaction::Failed, QString("cannot make %1").arg(scratchPath));
        src.execute("VACUUM INTO ?", {scratchPath});
        // Closed before the rename, since a connection left open would go on using the replaced
        // file.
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
    // The message is put together before failed() runs, so its file removals cannot change errno
    // first.
    if (std::rename(QFile::encodeName(scratchPath).constData(),
                    QFile::encodeName(path).constData()) != 0)
        return failed(Compaction::Failed,
                      QString("cannot rename %1: %2")
                          .arg(scratchPath, QString::fromUtf8(std::strerror(errno))));
    // The scratch file itself has moved to `path` by now, so this reaches only leftovers beside
    // its old name.
    removeScratch(scratchPath); // a journal the copy may have left
    paths::syncFolder(QFileInfo(path).absolutePath());
    return {Compaction::Compacted, {}};
}

bool compactDatabase(const QString& path, const QString& scratchPath, QString* error) {
    // No share is below 0.0, so only a file without pages is NotNeeded; that returns false with an
    // empty error text. Success empties *error too.
    const CompactionResult r = compactDatabase(path, scratchPath, 0.0);
    if (error)
        *error = r.detail;
    return r.outcome == Compaction::Compacted;
}

} // namespace db
