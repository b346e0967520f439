#include "db/database.h"
#include "db/maintenance.h"

#include "filemodes.h"
#include "testenv.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include <sys/stat.h>

namespace db_database_test {

class DbDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testenv::root() + "/db-" +
              QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        file = dir + "/QVN.mdb";
        scratch = dir + "/QVNBackFile.mdb";
    }
    void TearDown() override { QDir(dir).removeRecursively(); }
    void makeDatabase(int rows) {
        db::Database d;
        d.open(file);
        d.executeScript("CREATE TABLE PhoneBook (STATION TEXT, LASTNAME TEXT COLLATE JETNOCASE);"
                        "CREATE INDEX pb_last ON PhoneBook(LASTNAME);");
        db::Transaction t(d);
        for (int i = 0; i < rows; ++i)
            d.execute("INSERT INTO PhoneBook VALUES (?, ?)",
                      {QString::number(100 + i), QString("Name %1").arg(i)});
        t.commit();
        // Holes for the compaction to squeeze out.
        d.execute("DELETE FROM PhoneBook WHERE CAST(STATION AS INTEGER) % 2 = 0");
    }
    QByteArray bytes(const QString& f) {
        QFile q(f);
        return q.open(QIODevice::ReadOnly) ? q.readAll() : QByteArray();
    }
    QString dir, file, scratch;
};

TEST_F(DbDatabaseTest, ValuesAreBoundNeverSpliced) {
    db::Database d;
    d.open(file);
    d.execute("CREATE TABLE t (a TEXT, b INTEGER, c BLOB, d REAL)");
    const QString hostile = "x'); DROP TABLE t; --";
    d.execute("INSERT INTO t VALUES (?, ?, ?, ?)", {hostile, 42, QByteArray("\0\1", 2), 1.5});
    d.execute("INSERT INTO t VALUES (?, ?, ?, ?)", {QString(), QVariant(), QVariant(), QVariant()});
    const auto rows = d.rows("SELECT a, b, c, d FROM t ORDER BY rowid");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0].toString(), hostile);
    EXPECT_EQ(rows[0][1].toLongLong(), 42);
    EXPECT_EQ(rows[0][2].toByteArray(), QByteArray("\0\1", 2));
    EXPECT_DOUBLE_EQ(rows[0][3].toDouble(), 1.5);
    // An empty text stays empty text; an invalid QVariant is NULL.
    EXPECT_TRUE(rows[1][0].isValid());
    EXPECT_EQ(rows[1][0].toString(), "");
    EXPECT_FALSE(rows[1][1].isValid());
    EXPECT_TRUE(d.tableExists("T"));
    EXPECT_EQ(d.columnNames("t"), QStringList({"a", "b", "c", "d"}));
    EXPECT_TRUE(d.columnNames("missing").isEmpty());
}

TEST_F(DbDatabaseTest, ErrorsAreThrown) {
    db::Database d;
    EXPECT_THROW(d.execute("SELECT 1"), db::Error); // not open
    EXPECT_THROW(d.open(dir + "/missing.mdb", db::Database::OpenMode::ReadWrite), db::Error);
    EXPECT_FALSE(QFileInfo::exists(dir + "/missing.mdb"));
    QFile junk(dir + "/junk.mdb");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'j'));
    junk.close();
    EXPECT_THROW(d.open(dir + "/junk.mdb"), db::Error);
    EXPECT_FALSE(d.isOpen());

    d.open(file);
    EXPECT_THROW(d.execute("SELECT * FROM nowhere"), db::Error);
    EXPECT_THROW(d.execute("SELECT ?", {}), db::Error); // parameter count
    d.execute("CREATE TABLE t (a TEXT CHECK (length(a) <= 3))");
    try {
        d.execute("INSERT INTO t VALUES ('abcd')");
        FAIL() << "a too long text must be refused";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.text().contains("CHECK")) << e.text().toStdString();
    }
}

TEST_F(DbDatabaseTest, TransactionRollsBackUnlessCommitted) {
    db::Database d;
    d.open(file);
    d.execute("CREATE TABLE t (a TEXT)");
    try {
        db::Transaction t(d);
        d.execute("INSERT INTO t VALUES ('lost')");
        throw std::runtime_error("interrupted");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(d.inTransaction());
    {
        db::Transaction t(d);
        d.execute("INSERT INTO t VALUES ('kept')");
        t.commit();
    }
    EXPECT_EQ(d.scalar("SELECT group_concat(a) FROM t").toString(), "kept");

    // Nested: an inner rollback loses only the inner work.
    {
        db::Transaction outer(d);
        d.execute("INSERT INTO t VALUES ('a')");
        {
            db::Transaction inner(d);
            d.execute("INSERT INTO t VALUES ('b')");
        }
        {
            db::Transaction inner(d);
            d.execute("INSERT INTO t VALUES ('c')");
            inner.commit();
        }
        outer.commit();
    }
    EXPECT_EQ(d.scalar("SELECT group_concat(a) FROM t").toString(), "kept,a,c");
    EXPECT_FALSE(d.inTransaction());
}

TEST_F(DbDatabaseTest, KeptStatementsFollowSchemaChanges) {
    db::Database d;
    d.open(file);
    d.execute("CREATE TABLE t (a TEXT)");
    d.execute("INSERT INTO t VALUES ('x')");
    EXPECT_EQ(d.rows("SELECT * FROM t")[0].size(), 1u);
    d.execute("ALTER TABLE t ADD COLUMN b TEXT DEFAULT 'y'");
    EXPECT_EQ(d.rows("SELECT * FROM t")[0], db::Row({"x", "y"}));
    d.execute("DROP TABLE t");
    EXPECT_THROW(d.rows("SELECT * FROM t"), db::Error);
    EXPECT_FALSE(d.tableExists("t"));
    for (int i = 0; i < 200; ++i) // more texts than are kept
        EXPECT_EQ(d.scalar(QString("SELECT %1").arg(i)).toInt(), i);
}

TEST_F(DbDatabaseTest, CompactionKeepsEveryRowAndRowKeys) {
    makeDatabase(2000);
    db::Database before;
    before.open(file);
    const auto rowsBefore = before.rows("SELECT rowid, * FROM PhoneBook ORDER BY rowid");
    before.close();
    const qint64 sizeBefore = QFileInfo(file).size();

    QString error;
    ASSERT_TRUE(db::compactDatabase(file, scratch, &error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(scratch));
    EXPECT_LT(QFileInfo(file).size(), sizeBefore);

    db::Database after;
    after.open(file);
    // Row keys survive too: the phone book's number index refers to them.
    EXPECT_EQ(after.rows("SELECT rowid, * FROM PhoneBook ORDER BY rowid"), rowsBefore);
    EXPECT_EQ(after.scalar("SELECT count(*) FROM PhoneBook WHERE LASTNAME = 'NAME 1'").toInt(), 1);
}

TEST_F(DbDatabaseTest, FailedCompactionKeepsTheOriginal) {
    // No database at all: nothing is created.
    EXPECT_FALSE(db::compactDatabase(file, scratch));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(QFileInfo::exists(scratch));

    // A file that is no database stays as it was.
    QFile junk(file);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(5000, 'j'));
    junk.close();
    const QByteArray junkBytes = bytes(file);
    QString error;
    EXPECT_FALSE(db::compactDatabase(file, scratch, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(bytes(file), junkBytes);
    EXPECT_FALSE(QFileInfo::exists(scratch));

    // A scratch file that cannot be written: the database stays whole.
    QFile::remove(file);
    makeDatabase(50);
    const QByteArray original = bytes(file);
    EXPECT_FALSE(db::compactDatabase(file, dir + "/no/such/folder/QVNBackFile.mdb"));
    EXPECT_EQ(bytes(file), original);

    // A stale scratch file left by an earlier run is replaced, not trusted.
    QFile stale(scratch);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("stale");
    stale.close();
    EXPECT_TRUE(db::compactDatabase(file, scratch));
    db::Database d;
    d.open(file);
    EXPECT_EQ(d.scalar("SELECT count(*) FROM PhoneBook").toInt(), 25);
}

// Rows with an index, then the last `freed` of them deleted: their pages go to the free list.
void fillAndFree(const QString& file, int rows, int freed) {
    db::Database d;
    d.open(file);
    d.executeScript("CREATE TABLE Log (ID INTEGER PRIMARY KEY, NUMBER TEXT, NAME TEXT);"
                    "CREATE INDEX log_number ON Log(NUMBER);");
    db::Transaction t(d);
    for (int i = 0; i < rows; ++i)
        d.execute("INSERT INTO Log (NUMBER, NAME) VALUES (?, ?)",
                  {QString::number(5550000 + i), QString("Caller %1").arg(i).leftJustified(80)});
    t.commit();
    d.execute("DELETE FROM Log WHERE ID > ?", {rows - freed});
}

TEST_F(DbDatabaseTest, CompactionOnlyWhenAnEighthOfThePagesIsFree) {
    fillAndFree(file, 2000, 100); // about a twentieth free
    EXPECT_LT(db::freePageShare(file), 0.125);
    const QByteArray untouched = bytes(file);
    db::CompactionResult r = db::compactDatabase(file, scratch, 0.125);
    EXPECT_EQ(r.outcome, db::Compaction::NotNeeded);
    EXPECT_EQ(bytes(file), untouched);

    {
        db::Database d;
        d.open(file);
        d.execute("DELETE FROM Log WHERE ID > 1000");
    }
    EXPECT_GE(db::freePageShare(file), 0.125);
    r = db::compactDatabase(file, scratch, 0.125);
    EXPECT_EQ(r.outcome, db::Compaction::Compacted) << r.detail.toStdString();
    EXPECT_LT(db::freePageShare(file), 0.01);
    EXPECT_FALSE(QFileInfo::exists(scratch));
    db::Database d;
    d.open(file, db::Database::OpenMode::ReadOnly);
    EXPECT_EQ(d.scalar("SELECT count(*) FROM Log").toInt(), 1000);
    EXPECT_EQ(db::IntegrityCheck().run(file).verdict, db::IntegrityResult::Verdict::Sound);
}

// Compacting a file that lost rows quietly would make the loss final: it is kept byte for byte.
TEST_F(DbDatabaseTest, DamagedFileIsNeverCompacted) {
    fillAndFree(file, 2000, 1000);
    testenv::hideRows(file, "Log");
    const QByteArray damaged = bytes(file);
    // What the damage does: rows are gone from queries, and no query says so.
    {
        db::Database d;
        d.open(file, db::Database::OpenMode::ReadOnly);
        EXPECT_LT(d.scalar("SELECT count(*) FROM Log NOT INDEXED").toInt(), 1000);
    }
    const db::IntegrityResult check = db::IntegrityCheck().run(file);
    EXPECT_EQ(check.verdict, db::IntegrityResult::Verdict::Damaged);
    EXPECT_FALSE(check.detail.isEmpty());

    const db::CompactionResult r = db::compactDatabase(file, scratch, 0.125);
    EXPECT_EQ(r.outcome, db::Compaction::Damaged);
    EXPECT_EQ(bytes(file), damaged);
    for (const char* end : {"", "-journal", "-wal", "-shm"})
        EXPECT_FALSE(QFileInfo::exists(scratch + end)) << end;

    // Its copy is the file as it is, under a name that says what it is.
    const QDateTime when(QDate(2025, 1, 31), QTime(8, 45, 2));
    const QString copy = db::damagedCopyPath(file, when);
    EXPECT_EQ(copy, dir + "/QVN-damaged-20250131-084502.mdb");
    ASSERT_TRUE(db::copyDatabaseFile(file, copy));
    EXPECT_EQ(bytes(copy), damaged);
    EXPECT_EQ(db::damagedCopyPath(file, when), dir + "/QVN-damaged-20250131-084502-2.mdb");
}

// The background check's copy is the file's bytes as they were at one moment. Each slice of it
// holds the file for a moment only, and a commit between two slices starts it over, however often
// that happens: the copy ends once the writes pause, never by holding the file until it is done.
TEST_F(DbDatabaseTest, CopyIsTheFileAtOneMomentTakenASliceAtATime) {
    fillAndFree(file, 20000, 1000);
    ASSERT_GT(QFileInfo(file).size(), 4 * 512 * 1024); // several slices
    db::Database console;
    console.open(file);
    int slices = 0, writes = 0;
    // Between two slices the file is free: a write goes in at once (a lock still held would
    // make it wait and fail). More writes than the copy is started over for in a row.
    const auto betweenSlices = [&] {
        if (++slices % 2 == 0 && writes < 8) {
            console.execute("INSERT INTO Log (NUMBER, NAME) VALUES ('1', 'between two slices')");
            ++writes;
        }
        return false;
    };
    ASSERT_TRUE(db::copyDatabaseFile(file, scratch, nullptr, false, betweenSlices));
    EXPECT_EQ(writes, 8);
    EXPECT_EQ(bytes(scratch), bytes(file));
    EXPECT_EQ(db::IntegrityCheck().run(scratch).verdict, db::IntegrityResult::Verdict::Sound);

    // Stopped, or nothing to copy: no copy is left.
    EXPECT_FALSE(db::copyDatabaseFile(file, scratch, nullptr, false, [] { return true; }));
    EXPECT_FALSE(QFileInfo::exists(scratch));
    EXPECT_FALSE(db::copyDatabaseFile(dir + "/missing.mdb", scratch));
    EXPECT_FALSE(QFileInfo::exists(scratch));
}

// The background check reads the file on a connection of its own; on a loaded machine one of
// its steps can hold the file far longer than a moment. A write of the console then waits for
// it instead of failing with "database is locked".
TEST_F(DbDatabaseTest, WriteWaitsForAnotherConnectionsRead) {
    makeDatabase(10);
    std::promise<void> holding;
    std::thread reader([&] {
        db::Database other;
        other.open(file, db::Database::OpenMode::ReadOnly);
        other.execute("BEGIN");
        other.scalar("SELECT count(*) FROM PhoneBook");
        holding.set_value();
        // A step held up well past the moment it should take.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        other.execute("COMMIT");
    });
    holding.get_future().wait();
    db::Database console;
    console.open(file);
    EXPECT_NO_THROW(console.execute("INSERT INTO PhoneBook VALUES ('999', 'Late')"));
    reader.join();
    EXPECT_EQ(console.scalar("SELECT count(*) FROM PhoneBook WHERE STATION = '999'").toInt(), 1);
}

// The database worker writes on a connection of its own. A transaction of the console that reads
// before it writes waits for the worker's transaction to end instead of failing ("database is
// locked": a connection that has read cannot wait for the write lock).
TEST_F(DbDatabaseTest, TransactionThatReadsFirstWaitsForAnotherConnectionsWrite) {
    makeDatabase(10);
    std::promise<void> writing;
    std::thread worker([&] {
        db::Database other;
        other.open(file);
        other.execute("BEGIN IMMEDIATE");
        other.execute("INSERT INTO PhoneBook VALUES ('500', 'Worker')");
        writing.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other.execute("COMMIT");
    });
    writing.get_future().wait();
    db::Database console;
    console.open(file);
    EXPECT_NO_THROW({
        db::Transaction t(console);
        const int rows = console.scalar("SELECT count(*) FROM PhoneBook").toInt();
        console.execute("INSERT INTO PhoneBook VALUES (?, 'Console')", {QString::number(rows)});
        t.commit();
    });
    worker.join();
    EXPECT_EQ(console.scalar("SELECT count(*) FROM PhoneBook").toInt(), 7);
}

TEST_F(DbDatabaseTest, IntegrityCheckVerdicts) {
    EXPECT_EQ(db::IntegrityCheck().run(file).verdict, db::IntegrityResult::Verdict::Unchecked);
    fillAndFree(file, 100, 10);
    EXPECT_EQ(db::IntegrityCheck().run(file).verdict, db::IntegrityResult::Verdict::Sound);
    QFile junk(dir + "/junk.mdb");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(5000, 'j'));
    junk.close();
    EXPECT_EQ(db::IntegrityCheck().run(junk.fileName()).verdict,
              db::IntegrityResult::Verdict::Damaged);
    db::IntegrityCheck interrupted;
    interrupted.interrupt();
    EXPECT_EQ(interrupted.run(file).verdict, db::IntegrityResult::Verdict::Unchecked);
}

// What a compaction that failed half-way left (a full disk leaves the scratch file's journal) is
// gone after the next attempt, whatever its outcome.
TEST_F(DbDatabaseTest, NoScratchOrJournalOutlivesACompaction) {
    fillAndFree(file, 200, 10);
    for (const char* end : {"", "-journal"}) {
        QFile left(scratch + end);
        ASSERT_TRUE(left.open(QIODevice::WriteOnly));
        left.write("left behind");
    }
    EXPECT_EQ(db::compactDatabase(file, scratch, 0.125).outcome, db::Compaction::NotNeeded);
    for (const char* end : {"", "-journal"})
        EXPECT_FALSE(QFileInfo::exists(scratch + end)) << end;
}

// Whatever the umask, a database's files are the user's alone: a new file and its journal, the
// background check's copy, a damaged file's set-aside copy and the compacted file, also of a file
// an earlier version left open to others.
TEST_F(DbDatabaseTest, TheFilesAreTheUsersAloneWhateverTheUmask) {
    const testenv::UmaskScope umask(022);
    fillAndFree(file, 400, 200);
    EXPECT_EQ(testenv::ModeOf(file), 0600);
    {
        db::Database d;
        d.open(file);
        d.execute("BEGIN");
        d.execute("DELETE FROM Log WHERE ID < 10");
        EXPECT_EQ(testenv::ModeOf(file + "-journal"), 0600);
        d.execute("ROLLBACK");
    }
    ::chmod(QFile::encodeName(file).constData(), 0644);
    ASSERT_TRUE(db::copyDatabaseFile(file, scratch, nullptr, false));
    EXPECT_EQ(testenv::ModeOf(scratch), 0600);
    const QString kept = db::damagedCopyPath(file, QDateTime::currentDateTime());
    ASSERT_TRUE(db::keepCopy(scratch, kept));
    EXPECT_EQ(testenv::ModeOf(kept), 0600);
    const QString copy = db::damagedCopyPath(file, QDateTime::currentDateTime());
    ASSERT_TRUE(db::copyDatabaseFile(file, copy));
    EXPECT_EQ(testenv::ModeOf(copy), 0600);
    ASSERT_EQ(db::compactDatabase(file, scratch, 0.125).outcome, db::Compaction::Compacted);
    EXPECT_EQ(testenv::ModeOf(file), 0600);
}

} // namespace db_database_test
