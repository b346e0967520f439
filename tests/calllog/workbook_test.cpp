// The call log's workbooks: written, read back by the workbook reader, appended to when their
// layout checks out and refused (left byte for byte) when it does not.

#include "calllogfixture.h"

#include "calllog/calllogworkbook.h"
#include "calllog/workbookreader.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <xlsxwriter.h>

#include <functional>

namespace workbooktest {

using namespace calllogtest;

LogViewRow CallRow(int i) {
    LogViewRow r;
    r.status = "CO-IN";
    r.caller = QString::asprintf("0555%04d", i);
    r.callerName = "O'Brien & <Sons>";
    r.called = "QVN(100)";
    r.date = "2024-03-05";
    r.time = QString::asprintf("09:%02d:00", i % 60);
    r.duration = "00:01:00";
    r.queueTime = "00:05";
    r.inOut = "I";
    r.extInt = "CO";
    r.ans = "Ans";
    r.callerPort = "00007"; // not exported
    return r;
}

QStringList Texts(const LogViewRow& r) {
    const auto v = r.Values();
    return QStringList(v.begin(), v.begin() + 14);
}

QStringList Headings() {
    QStringList h;
    for (const char* t : CCallLogWorkbook::kHeadings)
        h << QString::fromLatin1(t);
    return h;
}

QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes a workbook of our own making through libxlsxwriter.
void MakeWorkbook(const QString& path, const std::function<void(lxw_workbook*)>& fill) {
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    ASSERT_NE(wb, nullptr);
    fill(wb);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
}

void WriteRow(lxw_worksheet* ws, int row, const QStringList& texts) {
    for (int c = 0; c < texts.size(); ++c)
        worksheet_write_string(ws, lxw_row_t(row), lxw_col_t(c), texts[c].toUtf8().constData(),
                               nullptr);
}

bool WriteLog(const QString& path, int first, int count) {
    CCallLogWorkbook wb;
    if (!wb.Open(path))
        return false;
    for (int i = first; i < first + count; ++i)
        if (!wb.AddRow(CallRow(i)))
            return false;
    return wb.Commit();
}

TEST(CallLogWorkbook, NewWorkbookReadsBackAsWritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath("log.xlsx");
    ASSERT_TRUE(WriteLog(path, 0, 3));
    CWorkbookReader reader;
    ASSERT_TRUE(reader.Open(path));
    EXPECT_EQ(reader.SheetNames(), QStringList{"QVNLogSheet"});
    const auto rows = ReadRows(path);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], Headings());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(rows[size_t(i) + 1], Texts(CallRow(i)));
}

TEST(CallLogWorkbook, ExistingCallLogWorkbookIsAppendedToAfterItsLastRow) {
    QTemporaryDir dir;
    const QString path = dir.filePath("log.xlsx");
    ASSERT_TRUE(WriteLog(path, 0, 2));
    CCallLogWorkbook wb;
    ASSERT_TRUE(wb.Open(path)) << wb.Error().toStdString();
    EXPECT_EQ(wb.RowsCarried(), 2);
    ASSERT_TRUE(wb.AddRow(CallRow(7)));
    ASSERT_TRUE(wb.Commit()) << wb.Error().toStdString();
    EXPECT_EQ(wb.RowsWritten(), 1);
    const auto rows = ReadRows(path);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1], Texts(CallRow(0)));
    EXPECT_EQ(rows[3], Texts(CallRow(7)));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"log.xlsx"});

    // A sheet whose rows end after a gap, holding numbers another program wrote: the values are
    // carried as they were and the new rows go after the last one.
    const QString gaps = dir.filePath("gaps.xlsx");
    MakeWorkbook(gaps, [](lxw_workbook* w) {
        lxw_worksheet* ws = workbook_add_worksheet(w, "QVNLogSheet");
        WriteRow(ws, 0, Headings());
        WriteRow(ws, 1, {"CO-IN", "0555"});
        worksheet_write_number(ws, 1, 9, 12.5, nullptr);
        WriteRow(ws, 5, {"ICM-IN", "201"});
    });
    CCallLogWorkbook more;
    ASSERT_TRUE(more.Open(gaps)) << more.Error().toStdString();
    ASSERT_TRUE(more.AddRow(CallRow(1)));
    ASSERT_TRUE(more.Commit());
    CWorkbookReader reader;
    ASSERT_TRUE(reader.Open(gaps));
    std::vector<int> indexes;
    QString number;
    ASSERT_TRUE(reader.ReadSheet("QVNLogSheet", [&](const CWorkbookReader::Row& row) {
        indexes.push_back(row.index);
        for (const auto& c : row.cells)
            if (c.kind == CWorkbookReader::CellKind::Number)
                number = c.text;
        return true;
    }));
    EXPECT_EQ(indexes, (std::vector<int>{0, 1, 5, 6}));
    EXPECT_EQ(number, "12.5");
}

TEST(CallLogWorkbook, WorkbookThatFailsTheLayoutCheckIsRefusedAndKept) {
    QTemporaryDir dir;
    QStringList wrongCase = Headings();
    wrongCase[0] = "STATUS";
    QStringList shorter = Headings();
    shorter.removeLast();
    const struct Case {
        const char* why;
        std::function<void(lxw_workbook*)> fill;
    } cases[] = {
        {"another sheet name",
         [](lxw_workbook* w) {
             WriteRow(workbook_add_worksheet(w, "Sheet1"), 0, Headings());
         }},
        {"a heading in another case",
         [&](lxw_workbook* w) {
             WriteRow(workbook_add_worksheet(w, "QVNLogSheet"), 0, wrongCase);
         }},
        {"13 columns",
         [&](lxw_workbook* w) {
             WriteRow(workbook_add_worksheet(w, "QVNLogSheet"), 0, shorter);
         }},
        {"a 15th column in a later row",
         [](lxw_workbook* w) {
             lxw_worksheet* ws = workbook_add_worksheet(w, "QVNLogSheet");
             WriteRow(ws, 0, Headings());
             worksheet_write_string(ws, 3, 14, "x", nullptr);
         }},
        {"a formula",
         [](lxw_workbook* w) {
             lxw_worksheet* ws = workbook_add_worksheet(w, "QVNLogSheet");
             WriteRow(ws, 0, Headings());
             worksheet_write_formula(ws, 1, 0, "=1+1", nullptr);
         }},
        {"a second sheet",
         [](lxw_workbook* w) {
             WriteRow(workbook_add_worksheet(w, "QVNLogSheet"), 0, Headings());
             workbook_add_worksheet(w, "Notes");
         }},
        {"an empty sheet",
         [](lxw_workbook* w) {
             workbook_add_worksheet(w, "QVNLogSheet");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const QString path = dir.filePath("book.xlsx");
        QFile::remove(path);
        MakeWorkbook(path, c.fill);
        const QByteArray before = Bytes(path);
        CCallLogWorkbook wb;
        EXPECT_FALSE(wb.Open(path));
        EXPECT_TRUE(wb.LayoutMismatch());
        EXPECT_EQ(Bytes(path), before);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"book.xlsx"});
    }

    // Not a workbook at all: a text file, a damaged archive.
    const QString text = dir.filePath("notes.xlsx");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("mine");
    }
    CCallLogWorkbook wb;
    EXPECT_FALSE(wb.Open(text));
    EXPECT_EQ(Bytes(text), "mine");
    const QString cut = dir.filePath("cut.xlsx");
    ASSERT_TRUE(WriteLog(cut, 0, 50));
    QByteArray half = Bytes(cut);
    half.truncate(half.size() / 2);
    {
        QFile f(cut);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(half);
    }
    EXPECT_FALSE(wb.Open(cut));
    EXPECT_EQ(Bytes(cut), half);
}

TEST(CallLogWorkbook, UnfinishedAppendLeavesTheOldWorkbookWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath("log.xlsx");
    ASSERT_TRUE(WriteLog(path, 0, 5));
    const QByteArray before = Bytes(path);
    {
        CCallLogWorkbook wb;
        ASSERT_TRUE(wb.Open(path));
        ASSERT_TRUE(wb.AddRow(CallRow(9)));
        // Given up (the export was cancelled): never committed.
    }
    EXPECT_EQ(Bytes(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"log.xlsx"});

    // Changed by someone else while it was extended: the new workbook does not replace it.
    CCallLogWorkbook wb;
    ASSERT_TRUE(wb.Open(path));
    ASSERT_TRUE(wb.AddRow(CallRow(9)));
    ASSERT_TRUE(WriteLog(dir.filePath("other.xlsx"), 0, 1));
    QFile::remove(path);
    ASSERT_TRUE(QFile::rename(dir.filePath("other.xlsx"), path));
    const QByteArray theirs = Bytes(path);
    EXPECT_FALSE(wb.Commit());
    EXPECT_EQ(Bytes(path), theirs);
}

TEST(WorkbookReader, CellReferencesAndEscapes) {
    int column = -1, row = -1;
    EXPECT_TRUE(CWorkbookReader::ParseCellReference(u"A1", &column, &row));
    EXPECT_EQ(column, 0);
    EXPECT_EQ(row, 0);
    EXPECT_TRUE(CWorkbookReader::ParseCellReference(u"AB12", &column, &row));
    EXPECT_EQ(column, 27);
    EXPECT_EQ(row, 11);
    EXPECT_TRUE(CWorkbookReader::ParseCellReference(u"XFD1048576", &column, &row));
    EXPECT_EQ(column, 16383);
    for (const char16_t* bad : {u"XFE1", u"A0", u"A1048577", u"1", u"A", u"", u"AAAAAAAAAA1"})
        EXPECT_FALSE(CWorkbookReader::ParseCellReference(bad, &column, &row));
    EXPECT_EQ(CWorkbookReader::UnescapeText("a_x000D_b_x00_c"), QString("a\rb_x00_c"));

    // Control characters and markup survive the round trip.
    QTemporaryDir dir;
    const QString path = dir.filePath("log.xlsx");
    LogViewRow odd = CallRow(0);
    odd.callerName = QString("line\rbreak <&> \"q\"");
    CCallLogWorkbook wb;
    ASSERT_TRUE(wb.Open(path));
    ASSERT_TRUE(wb.AddRow(odd));
    ASSERT_TRUE(wb.Commit());
    EXPECT_EQ(ReadRows(path)[1], Texts(odd));
}

} // namespace workbooktest
