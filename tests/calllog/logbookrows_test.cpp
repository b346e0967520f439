// The log book's rows: the row writer's choices and the row it writes, the row count, and the
// export of the whole log to a workbook followed by emptying the table.

#include "calllogfixture.h"

#include "calllog/calllogworkbook.h"
#include "calllog/logbookrows.h"
#include "msg/msg.h"
#include "paths/paths.h"
#include "serviceboxes.h"
#include "testenv.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace logbookrowstest {

using namespace calllogtest;

// A phone-book row with long texts (a few rows fill a page).
void addContactRow(db::Database& d, int i) {
    d.execute("INSERT INTO PhoneBook (FIRSTNAME, MEMO1, HOUSEPHONE) VALUES (?, ?, ?)",
              {QString::number(i), QString(200, 'm'), QString::asprintf("555%04d", i)});
}

struct LogBook {
    LogBook() { host.settings.logviewDisplay = 1; }
    // A finished call at the console, stored through the writer.
    void Finish(const CallLogEvent& e) {
        CCallLogRecord r(host, e);
        rows.AddLogRecord(r);
    }
    // `n` rows of outside calls from 0000 upwards.
    void Fill(int n) {
        db::Database& d = host.directory.db;
        db::Transaction t(d);
        for (int i = 0; i < n; ++i)
            d.execute("INSERT INTO LogView (STATUS, CALLER) VALUES ('CO-IN', ?)",
                      {QString::asprintf("%04d", i)});
        t.commit();
    }

    FakeCallLogHost host;
    CLogViewSets sets{host.directory};
    CLogBookRows rows{host, sets};
};

TEST(LogBookRowWriter, DisplaySettingAndLockDecideWhereTheCallGoes) {
    struct Case {
        int display;
        bool lock;
        int stored, listed;
    } cases[] = {{1, false, 1, 1}, {1, true, 1, 1}, {0, false, 0, 1}, {0, true, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("display %1 lock %2").arg(c.display).arg(c.lock).toStdString());
        LogBook b;
        b.host.settings.logviewDisplay = c.display;
        b.host.adminLock = c.lock;
        b.Finish(CoEvent(4, 1, 1, "", "100", "0555"));
        EXPECT_EQ(b.host.directory.Count(), c.stored);
        EXPECT_EQ(int(b.host.list.rows.size()), c.listed);
    }
}

TEST(LogBookRowWriter, RowOfAFinishedCall) {
    LogBook b;
    b.host.settings.nameViewType = 111;
    CCallLogRecord r(b.host, CoEvent(2, 1, 3, "", "100", "", "Unknown"));
    r.SetCallerPort(7); // a port no station has
    r.SetKind(1);
    b.host.Advance(12);
    r.SetKind(2);
    b.host.Advance(95);
    r.SetKind(3);
    b.rows.AddLogRecord(r);

    const LogViewRow want{"CO-IN", "Unknown",    "",         "QVN(100)", "CONSOLE", "",
                          "",      "2024-03-05", "09:07:00", "00:01:35", "00:12",   "I",
                          "CO",    "Ans",        "00007",    "00256"};
    ASSERT_EQ(b.host.directory.Rows().size(), 1u);
    EXPECT_EQ(b.host.directory.Rows()[0], want);
    ASSERT_EQ(b.host.list.rows.size(), 1u);
    EXPECT_EQ(b.host.list.rows[0], want);

    // An unknown port is empty text; calls are written in the order they end.
    b.Finish(IcmEvent(4, 1, "555", "201"));
    const std::vector<LogViewRow> rows = b.host.directory.Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].caller, "555");
    EXPECT_EQ(rows[1].callerPort, "");
    EXPECT_EQ(rows[1].calledPort, "00033");
    EXPECT_EQ(rows[1].extInt, "ICM");
    EXPECT_EQ(rows[1].ans, "Noans");
}

TEST(LogBookRowWriter, HotelSuites) {
    LogBook b;
    b.host.AddStation(1, "301", "KING", "King", "Suite");
    b.host.AddStation(2, "302", "ROOM", "Room", "Two");
    b.host.AddSuite({0x3A1, 0x3A2}); // 301 the main room, 302 its member
    ASSERT_TRUE(b.host.stations.IsSuiteMember("302"));

    // An outside call to a member room is neither stored nor listed.
    b.Finish(CoEvent(4, 1, 1, "", "302", "0555"));
    EXPECT_EQ(b.host.directory.Count(), 0);
    EXPECT_TRUE(b.host.list.rows.empty());

    // Once suite rooms were found at log-on, member rooms are logged as their suite.
    b.host.suiteRooms = true;
    b.Finish(IcmEvent(4, 1, "302", "201"));
    ASSERT_EQ(b.host.directory.Rows().size(), 1u);
    EXPECT_EQ(b.host.directory.Rows()[0].caller, "301");
    EXPECT_EQ(b.host.list.rows[0].caller, "301");
}

// ---- calls that cannot be stored ----

TEST(LogBookWaitingRows, ReadOnlyDatabaseKeepsTheCallsUntilItCanBeWrittenAgain) {
    msg::ManualClockScope clock;
    testenv::ServiceBoxes services;
    LogBook b;
    b.host.directory.OpenReadOnly();
    for (const char* caller : {"201", "202", "100"})
        b.Finish(IcmEvent(4, 1, caller, "201"));
    EXPECT_EQ(b.host.directory.Count(), 0);
    EXPECT_EQ(b.rows.WaitingRows(), 3);
    EXPECT_EQ(b.host.list.rows.size(), 3u); // the operator still sees every call
    // Told once, after the work in hand, not per call and not inside it.
    EXPECT_TRUE(services.boxes.isEmpty());
    msg::dispatchPosted();
    ASSERT_EQ(services.boxes.size(), 1);
    EXPECT_TRUE(services.boxes[0].startsWith("Warning: Call records cannot be stored"));
    EXPECT_TRUE(services.boxes[0].contains("readonly")) << services.boxes[0].toStdString();
    EXPECT_TRUE(services.boxes[0].contains("Up to 1000 of them are kept"));

    // Retried on the timer and at the next call, still read-only: still waiting, no new box.
    clock.clock.advance(CLogBookRows::kRetryMs);
    b.Finish(IcmEvent(4, 1, "202", "100"));
    msg::dispatchPosted();
    EXPECT_EQ(services.boxes.size(), 1);
    EXPECT_EQ(b.rows.WaitingRows(), 4);
    EXPECT_GE(b.host.directory.reopens, 2);

    // The folder becomes writable: the next retry stores them all, in the order they ended.
    b.host.directory.writable = true;
    clock.clock.advance(CLogBookRows::kRetryMs);
    EXPECT_EQ(b.rows.WaitingRows(), 0);
    std::vector<LogViewRow> stored = b.host.directory.Rows();
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[0].caller, "201");
    EXPECT_EQ(stored[2].caller, "QVN(100)");
    EXPECT_EQ(stored[3].caller, "202");
    EXPECT_FALSE(b.rows.IsRetrying());
    b.Finish(IcmEvent(4, 1, "201", "202"));
    EXPECT_EQ(b.host.directory.Count(), 5);

    // A new spell of failures is told again.
    b.host.directory.available = false;
    b.Finish(IcmEvent(4, 1, "201", "202"));
    msg::dispatchPosted();
    EXPECT_EQ(services.boxes.size(), 2);
}

TEST(LogBookWaitingRows, AtMostAThousandWaitAndTheRestGoToTheSaveLogFolderAtClose) {
    const QString file = paths::dataPath("savelog/log20240305090700-unstored.xlsx");
    QFile::remove(file);
    {
        LogBook b;
        b.host.directory.available = false;
        for (int i = 0; i < CLogBookRows::kMaxWaitingRows + 5; ++i)
            b.Finish(CoEvent(4, 1, 1, "", "100", QString::asprintf("%04d", i)));
        EXPECT_EQ(b.rows.WaitingRows(), CLogBookRows::kMaxWaitingRows);
        EXPECT_EQ(b.rows.DroppedRows(), 5); // the oldest gave way
        EXPECT_FALSE(QFileInfo::exists(file));
    }
    // The program closed with calls still waiting: they are in a workbook beside the archives.
    const std::vector<QStringList> sheet = SheetRows(file);
    ASSERT_EQ(int(sheet.size()), CLogBookRows::kMaxWaitingRows + 1);
    EXPECT_EQ(sheet[1].value(1), "0005");
    EXPECT_EQ(sheet.back().value(1), "1004");
}

TEST(LogBookWaitingRows, WithoutAWritableDataFolderTheyGoToTheStateFolderAndTheOperatorIsTold) {
    // A data folder whose savelog cannot be made (a file in its place stops root as well).
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    {
        QFile blocker(home.filePath(CLogBookRows::kSaveLogFolder));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    const QByteArray savedHome = qgetenv("TARVO_HOME");
    qputenv("TARVO_HOME", home.path().toUtf8());
    const QString fallback = paths::stateDir() + "/savelog/log20240305090700-unstored.xlsx";
    QFile::remove(fallback);
    testenv::ServiceBoxes services;
    {
        LogBook b;
        b.host.directory.available = false;
        for (const char* caller : {"0101", "0102", "0103"})
            b.Finish(CoEvent(4, 1, 1, "", "100", caller));
    }
    qputenv("TARVO_HOME", savedHome);
    const std::vector<QStringList> sheet = SheetRows(fallback);
    ASSERT_EQ(sheet.size(), 4u);
    EXPECT_EQ(sheet[3].value(1), "0103");
    ASSERT_EQ(services.boxes.size(), 1);
    EXPECT_TRUE(services.boxes[0].startsWith("Warning: 3 call records could not be stored"));
    EXPECT_TRUE(services.boxes[0].contains(fallback)) << services.boxes[0].toStdString();
}

TEST(LogBookWaitingRows, DamagedFileGetsNoMoreCallRows) {
    testenv::ServiceBoxes services;
    for (const char* damaged : {"LogView", "PhoneBook"}) {
        SCOPED_TRACE(damaged);
        LogBook b;
        FakeDirectory& d = b.host.directory;
        qvn::EnsurePhoneBook(d.db);
        b.Fill(300); // more than one page: the root page is an inner page
        {
            db::Transaction t(d.db);
            for (int i = 0; i < 300; ++i)
                addContactRow(d.db, i);
            t.commit();
        }
        d.db.close();
        testenv::damageTable(d.Path(), damaged);
        d.db.open(d.Path());
        // The phone book's damage shows in a look-up (of a column without an index, so that
        // the table itself is read); the call log's in its own write.
        if (QString(damaged) == "PhoneBook") {
            EXPECT_THROW(d.db.scalar("SELECT max(SCHEDULEMEMO) FROM PhoneBook"), db::Error);
        }
        const QByteArray before = d.FileBytes();
        b.Finish(IcmEvent(4, 1, "201", "202"));
        b.Finish(IcmEvent(4, 1, "202", "201"));
        EXPECT_TRUE(d.db.isDamaged());
        EXPECT_EQ(b.rows.WaitingRows(), 2);
        EXPECT_EQ(d.FileBytes(), before); // byte for byte
        EXPECT_EQ(b.host.list.rows.size(), 2u);
        // No retries into the damaged file; the database's owner tells the operator.
        EXPECT_FALSE(b.rows.IsRetrying());
        msg::dispatchPosted();
        EXPECT_TRUE(services.boxes.isEmpty());
    }
}

TEST(LogBookRowWriter, OlderTablesGetTheirPortColumns) {
    const QString fourteen = "STATUS TEXT, CALLER TEXT, CALLERNAME TEXT, CALLED TEXT, CALLEDNAME "
                             "TEXT, DID TEXT, DIDNAME TEXT, DATE TEXT, TIME TEXT, DURATION TEXT, "
                             "QUEUETIME TEXT, INOUT TEXT, EXTINT TEXT, ANS TEXT";
    // With 14 fields both port columns are added; with 15 the missing CALLED_PORT (every row
    // write failed on such a table).
    for (const QString& columns : {fourteen, fourteen + ", CALLER_PORT TEXT"}) {
        SCOPED_TRACE(columns.right(20).toStdString());
        LogBook b;
        db::Database& d = b.host.directory.db;
        d.execute("DROP TABLE LogView");
        d.execute("CREATE TABLE LogView (" + columns + ")");
        d.execute("INSERT INTO LogView (STATUS) VALUES ('CO-IN')");
        qvn::EnsureLogView(d);
        EXPECT_EQ(d.columnNames("LogView"),
                  (QStringList{"STATUS", "CALLER", "CALLERNAME", "CALLED", "CALLEDNAME", "DID",
                               "DIDNAME", "DATE", "TIME", "DURATION", "QUEUETIME", "INOUT",
                               "EXTINT", "ANS", "CALLER_PORT", "CALLED_PORT"}));
        // The old row's missing date and time read as empty texts and are stored so.
        EXPECT_EQ(d.scalar("SELECT count(*) FROM LogView WHERE DATE = '' AND TIME = ''").toInt(),
                  1);
        b.Finish(IcmEvent(4, 1, "201", "202"));
        ASSERT_EQ(b.host.directory.Count(), 2);
        EXPECT_EQ(b.host.directory.Rows()[1].calledPort, "00034");
        EXPECT_EQ(b.rows.WaitingRows(), 0);
    }
}

// ---- export ----

TEST(LogBookExport, WholeLogGoesToTheWorkbookAndTheTableIsEmptied) {
    LogBook b;
    b.Finish(CoEvent(4, 1, 1, "", "100", "0555'1", "O'Brien"));
    b.Finish(IcmEvent(4, 0, "100", "201"));
    const QString path = b.host.directory.folder.filePath("log.xlsx");

    EXPECT_EQ(b.rows.ExportLogToExcel(path), CLogBookRows::kExportDone);
    EXPECT_EQ(b.host.directory.Count(), 0);
    EXPECT_EQ(b.host.list.cleans, 1);
    EXPECT_EQ(b.sets.OpenLogViewSets(), 0);
    EXPECT_TRUE(ZipMember(path, "xl/workbook.xml").contains("name=\"QVNLogSheet\""));
    const std::vector<QStringList> sheet = SheetRows(path);
    ASSERT_EQ(sheet.size(), 3u);
    EXPECT_EQ(sheet[0], (QStringList{"Status", "Caller", "Caller Name", "Called", "Called Name",
                                     "DID", "DID Name", "Date", "Time", "Duration", "Queue Time",
                                     "I/O", "Ext/Int", "Ans/Noans"}));
    EXPECT_EQ(sheet[1],
              (QStringList{"CO-IN", "0555'1", "O'Brien", "QVN(100)", "Front Desk", "", "",
                           "2024-03-05", "09:07:00", "00:00:00", "00:00", "I", "CO", "Noans"}));
    EXPECT_EQ(sheet[2].value(0), "ICM-OUT");
    EXPECT_EQ(sheet[2].value(3), "201");
    EXPECT_EQ(sheet[2].size(), 14); // the port columns are not exported

    // An empty log makes a workbook with the headings only and stays empty.
    const QString empty = b.host.directory.folder.filePath("empty.xlsx");
    EXPECT_EQ(b.rows.ExportLogToExcel(empty), CLogBookRows::kExportDone);
    EXPECT_EQ(SheetRows(empty).size(), 1u);
}

TEST(LogBookExport, FailureKeepsTheTableAndTheFilesAsTheyWere) {
    LogBook b;
    b.Fill(3);
    QDir folder(b.host.directory.folder.path());

    // A file of that name exists: it is not touched.
    const QString existing = folder.filePath("taken.xlsx");
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("mine");
    }
    EXPECT_EQ(b.rows.ExportLogToExcel(existing), CLogBookRows::kExportFailed);
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "mine");

    // A folder that does not exist.
    EXPECT_EQ(b.rows.ExportLogToExcel(folder.filePath("none/log.xlsx")),
              CLogBookRows::kExportFailed);

    // Cancelled after the first row: no workbook is left behind.
    int steps = 0;
    EXPECT_EQ(b.rows.ExportLogToExcel(folder.filePath("cancelled.xlsx"),
                                      [&](int written, int total) {
                                          EXPECT_EQ(total, 3);
                                          EXPECT_EQ(written, ++steps);
                                          return written < 1;
                                      }),
              CLogBookRows::kExportFailed);
    EXPECT_EQ(steps, 1);

    // The database cannot be read.
    b.host.directory.available = false;
    EXPECT_EQ(b.rows.ExportLogToExcel(folder.filePath("nodb.xlsx")), CLogBookRows::kExportFailed);
    b.host.directory.available = true;

    EXPECT_EQ(b.host.directory.Count(), 3);
    EXPECT_EQ(b.host.list.cleans, 0);
    EXPECT_EQ(b.sets.OpenLogViewSets(), 0);
    EXPECT_EQ(folder.entryList({"*.xlsx*"}, QDir::Files), QStringList{"taken.xlsx"});
}

TEST(LogBookExport, RowsWrittenDuringTheExportStay) {
    LogBook b;
    b.Fill(2);
    const QString path = b.host.directory.folder.filePath("log.xlsx");
    EXPECT_EQ(b.rows.ExportLogToExcel(path,
                                      [&](int written, int) {
                                          if (written == 2) // a call ends meanwhile
                                              b.Finish(IcmEvent(4, 1, "201", "202"));
                                          return true;
                                      }),
              CLogBookRows::kExportDone);
    EXPECT_EQ(SheetRows(path).size(), 3u);
    ASSERT_EQ(b.host.directory.Count(), 1);
    EXPECT_EQ(b.host.directory.Rows()[0].caller, "201");
    EXPECT_EQ(SheetRows(path)[2].value(1), "0001");
}

TEST(LogBookExport, AutomaticExportToTheSaveLogFolder) {
    LogBook b;
    b.Fill(2000);
    EXPECT_EQ(b.rows.RecordCount(), 2000);
    b.host.now = QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3));
    b.rows.SaveLogToExcel();
    const QString file = paths::dataPath("savelog/log20240305090703.xlsx");
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(SheetRows(file).size(), 2001u);
    EXPECT_EQ(b.rows.RecordCount(), 0);
    EXPECT_TRUE(b.host.boxes.isEmpty());

    // A second export within the same second appends to the workbook the first one wrote.
    b.Fill(1);
    b.rows.SaveLogToExcel();
    EXPECT_EQ(b.rows.RecordCount(), 0);
    EXPECT_TRUE(b.host.boxes.isEmpty());
    const std::vector<QStringList> sheet = SheetRows(file);
    ASSERT_EQ(sheet.size(), 2002u);
    EXPECT_EQ(sheet[2001].value(1), "0000");

    // A file there that is not a call-log workbook: the log is kept and the operator told.
    QFile::remove(file);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("mine");
    }
    b.Fill(1);
    b.rows.SaveLogToExcel();
    EXPECT_EQ(b.rows.RecordCount(), 1);
    EXPECT_EQ(b.host.boxes,
              QStringList{"#:title_file_creation_fail #:error_msg_create_excel_file"});
}

} // namespace logbookrowstest
