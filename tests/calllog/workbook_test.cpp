// The call log's workbooks: written, read back by the workbook reader, appended to when their
// layout checks out and refused (left byte for byte) when it does not.

#include "calllogfixture.h"

#include "calllog/calllogworkbook.h"
#include "common/workbookreader.h"
#include "zipfixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <xlsxwriter.h>

#include <cmath>
#include <functional>

namespace workbooktest {

using namespace calllogtest;

// Gives the same row for the same i, so a test can write a row and later rebuild it for
// comparison. Only the caller and the minutes vary: i = 7 gives 05550007 and 09:07:00. Minutes
// wrap at 60, so rows 0 and 60 share a time but keep different callers.
LogViewRow CallRow(int i) {
    LogViewRow r;
    r.status = "CO-IN";
    r.caller = QString::asprintf("0555%04d", i);
    // The apostrophe, ampersand and angle brackets are special in XML, so even the plain round
    // trips exercise escaping.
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

// Cuts the row to the 14 values the workbook has columns for, so a reread row can be compared as a
// whole. The count has to stay in step with the number of headings. Both iterators must come from
// the one container held in v.
QStringList Texts(const LogViewRow& r) {
    const auto v = r.Values();
    return QStringList(v.begin(), v.begin() + 14);
}

// Taken from the class's own table, so the tests follow a changed heading without being edited.
QStringList Headings() {
    QStringList h;
    for (const char* t : CCallLogWorkbook::kHeadings)
        h << QString::fromLatin1(t);
    return h;
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes a workbook of our own making through libxlsxwriter.
void MakeWorkbook(const QString& path, const std::function<void(lxw_workbook*)>& fill) {
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    // A fatal assertion returns from the function it stands in, which must be void. Here it ends
    // this helper, not the calling test.
    ASSERT_NE(wb, nullptr);
    fill(wb);
    // Closing is what writes the file and frees the workbook, so nothing can be read back before
    // this call.
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
}

// Fills columns from A onwards with one text each. Row and column count from 0, so row 5 here is
// the sheet's row 6.
void WriteRow(lxw_worksheet* ws, int row, const QStringList& texts) {
    for (int c = 0; c < texts.size(); ++c)
        worksheet_write_string(ws, lxw_row_t(row), lxw_col_t(c), texts[c].toUtf8().constData(),
                               nullptr);
}

// One complete export in the order the class needs: open, add, commit. Rows first to first + count
// - 1 are added, so (path, 0, 3) writes 0, 1 and 2. On a path that already holds a call log the
// rows are appended, which later tests rely on.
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
    // The heading row plus three calls. It is fatal because the lines below index into the result.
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
    // Carried rows are the old calls without the heading: two calls make 2, not 3.
    EXPECT_EQ(wb.RowsCarried(), 2);
    ASSERT_TRUE(wb.AddRow(CallRow(7)));
    ASSERT_TRUE(wb.Commit()) << wb.Error().toStdString();
    // Only the row added in this session counts here; the two carried ones do not.
    EXPECT_EQ(wb.RowsWritten(), 1);
    const auto rows = ReadRows(path);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1], Texts(CallRow(0)));
    EXPECT_EQ(rows[3], Texts(CallRow(7)));
    // The folder is listed to show that the append leaves no working file beside the workbook.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"log.xlsx"});

    // A sheet whose rows end after a gap, holding numbers another program wrote: the values are
    // carried as they were and the new rows go after the last one.
    const QString gaps = dir.filePath("gaps.xlsx");
    MakeWorkbook(gaps, [](lxw_workbook* w) {
        lxw_worksheet* ws = workbook_add_worksheet(w, "QVNLogSheet");
        WriteRow(ws, 0, Headings());
        WriteRow(ws, 1, {"CO-IN", "0555"});
        // Column 9 is J. Written as a number cell, it shows whether carrying a row keeps the
        // cell's kind as well as its value.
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
    // Indexes count from 0 and the gap at 2 to 4 survives. The new row goes to 6, after the last
    // used index; placing it by the number of rows found would have put it at 3, inside the gap.
    EXPECT_EQ(indexes, (std::vector<int>{0, 1, 5, 6}));
    // Filled only from a number cell, so a value carried over as text would leave this empty and
    // fail.
    EXPECT_EQ(number, "12.5");
}

TEST(CallLogWorkbook, WorkbookThatFailsTheLayoutCheckIsRefusedAndKept) {
    QTemporaryDir dir;
    QStringList wrongCase = Headings();
    wrongCase[0] = "STATUS";
    QStringList shorter = Headings();
    shorter.removeLast();
    // Each case spoils one thing in an otherwise acceptable layout, so a refusal can be traced to
    // it. Some of the lambdas hold references to the heading lists above, which must therefore
    // outlive this table.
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
             // Column index 14 is the 15th column, in the sheet's row 4. The headings are right,
             // so a check of the first row alone would accept this book.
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
             // The first sheet would pass by itself; the extra one is the reason for refusal.
             WriteRow(workbook_add_worksheet(w, "QVNLogSheet"), 0, Headings());
             workbook_add_worksheet(w, "Notes");
         }},
        {"an empty sheet",
         [](lxw_workbook* w) {
             // An existing sheet without a heading row is refused, whereas a path with no file yet
             // is accepted as a new workbook.
             workbook_add_worksheet(w, "QVNLogSheet");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const QString path = dir.filePath("book.xlsx");
        // Each case starts without the previous book, so the file found afterwards is this case's
        // own.
        QFile::remove(path);
        MakeWorkbook(path, c.fill);
        const QByteArray before = Bytes(path);
        CCallLogWorkbook wb;
        EXPECT_FALSE(wb.Open(path));
        // Tells a wrong layout apart from other reasons for which opening may fail.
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
    // One object serves the three files below, so the later attempts run on an object whose
    // earlier open has failed.
    CCallLogWorkbook wb;
    EXPECT_FALSE(wb.Open(text));
    EXPECT_EQ(Bytes(text), "mine");
    const QString cut = dir.filePath("cut.xlsx");
    ASSERT_TRUE(WriteLog(cut, 0, 50));
    QByteArray half = Bytes(cut);
    // A zip archive keeps its directory at the end, so the first half has lost the list of its
    // parts.
    half.truncate(half.size() / 2);
    {
        // The inner block closes the file, so the shortened bytes are on disk before the workbook
        // is opened.
        QFile f(cut);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(half);
    }
    EXPECT_FALSE(wb.Open(cut));
    EXPECT_EQ(Bytes(cut), half);
    // A hostile one: its relationship climbs out of the archive.
    const QString hostile = dir.filePath("hostile.xlsx");
    zipfixture::Workbook w;
    w.sheets = {{"QVNLogSheet", ""}};
    // Targets are resolved from the xl folder: the first step up reaches the archive's root and
    // the second already leaves it.
    w.relationships = QByteArray("<Relationship Id=\"rIdX\" Type=\"") + zipfixture::kRelNs +
                      "/worksheet\" Target=\"../../../../x.xml\"/>";
    ASSERT_TRUE(zipfixture::Write(hostile, w));
    const QByteArray before = Bytes(hostile);
    EXPECT_FALSE(wb.Open(hostile));
    // The text is checked too, since a failure for some unrelated reason would also return false.
    EXPECT_TRUE(wb.Error().contains("points outside the workbook")) << wb.Error().toStdString();
    EXPECT_EQ(Bytes(hostile), before);
}

TEST(CallLogWorkbook, UnfinishedAppendLeavesTheOldWorkbookWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath("log.xlsx");
    ASSERT_TRUE(WriteLog(path, 0, 5));
    const QByteArray before = Bytes(path);
    {
        // The block ends the object's life before the folder is checked, so its destructor has run
        // and any working file must be gone.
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
    // The replacement is itself a valid call log, so the refusal below cannot come from its
    // layout.
    ASSERT_TRUE(WriteLog(dir.filePath("other.xlsx"), 0, 1));
    // QFile::rename does not overwrite an existing file, so the old one has to go first. The swap
    // must come after Open, which saw the original.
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
    // Letters count in base 26 with A as 1: AB is 1 * 26 + 2 = 28, and less 1 gives 27. Row 12
    // likewise becomes 11.
    EXPECT_TRUE(CWorkbookReader::ParseCellReference(u"AB12", &column, &row));
    EXPECT_EQ(column, 27);
    EXPECT_EQ(row, 11);
    // The last cell of a sheet: 24 * 676 + 6 * 26 + 4 = 16384 columns, so index 16383.
    EXPECT_TRUE(CWorkbookReader::ParseCellReference(u"XFD1048576", &column, &row));
    EXPECT_EQ(column, 16383);
    // One column too far, row 0, one row too many, a missing half, nothing at all, and ten letters
    // whose base 26 value would overflow a 32-bit integer.
    for (const char16_t* bad : {u"XFE1", u"A0", u"A1048577", u"1", u"A", u"", u"AAAAAAAAAA1"})
        EXPECT_FALSE(CWorkbookReader::ParseCellReference(bad, &column, &row));
    // An escape needs exactly four hex digits between its marks: _x000D_ becomes a carriage
    // return, while _x00_ stays as text.
    EXPECT_EQ(CWorkbookReader::UnescapeText("a_x000D_b_x00_c"), QString("a\rb_x00_c"));
    // Text that already looks like an escape gets its first underscore escaped, or it would read
    // back as the letter A. The control character 1 is escaped; the carriage return and the
    // incomplete or non-hex look-alikes pass unchanged.
    EXPECT_EQ(CWorkbookReader::EscapeText("_x0041_ a\x01\rb_x00_c_xZZZZ_"),
              QString("_x005F_x0041_ a_x0001_\rb_x00_c_xZZZZ_"));
    // The names sit where the letters roll over: Z to AA is 25 to 26, AZ to BA is 51 to 52. Going
    // to an index and back must give the same name.
    for (const char* name : {"A", "Z", "AA", "AZ", "BA", "XFD"}) {
        int column = -1, row = -1;
        ASSERT_TRUE(CWorkbookReader::ParseCellReference(QString(name) + "1", &column, &row));
        EXPECT_EQ(CWorkbookReader::ColumnName(column), name);
    }

    // Control characters, markup and text that reads as an escape survive the round trip.
    QTemporaryDir dir;
    const QString path = dir.filePath("log.xlsx");
    LogViewRow odd = CallRow(0);
    odd.callerName = QString("line\rbreak <&> \"q\"");
    odd.calledName = "_x0041_ literal";
    CCallLogWorkbook wb;
    ASSERT_TRUE(wb.Open(path));
    ASSERT_TRUE(wb.AddRow(odd));
    ASSERT_TRUE(wb.Commit());
    EXPECT_EQ(ReadRows(path)[1], Texts(odd));
    // Carried over into the next export, as well.
    ASSERT_TRUE(WriteLog(path, 1, 1));
    // The row has now been written, read and written again, so an escape doubled or dropped on the
    // way would alter these texts.
    EXPECT_EQ(ReadRows(path)[1], Texts(odd));
}

// ---- workbooks from outside ----

// Opens the workbook and reads each of its sheets; the first error, or empty.
QString ReadError(const QString& path) {
    CWorkbookReader reader;
    if (!reader.Open(path))
        return reader.Error();
    // Opening does not read the rows, so faults inside a sheet appear only when it is read
    // through.
    for (const QString& sheet : reader.SheetNames())
        if (!reader.ReadSheet(sheet, [](const CWorkbookReader::Row&) { return true; }))
            return reader.Error();
    return {};
}

zipfixture::Workbook OneSheet(const QByteArray& rows) {
    zipfixture::Workbook w;
    w.sheets = {{"S", rows}};
    return w;
}

TEST(WorkbookReader, HostileWorkbooksStopWithAClearError) {
    QTemporaryDir dir;
    // Longer than the 32767 characters a cell may hold, yet far below the limit for a single text
    // or tag, so the cell limit is the one met.
    const QByteArray longText(40000, 'x');
    const QByteArray huge(3 * 1024 * 1024, 'x');
    // Repeated unchanged, every copy claims A1, so the limit on cells in a row has to count cells
    // and not look at the column named.
    const QByteArray cell = "<c r=\"A1\"><v>1</v></c>";
    struct Case {
        const char* why;
        std::vector<zipfixture::Part> parts;
        const char* error;
    };
    // Turns the workbook into its archive parts and lets a case alter them before they are
    // written, for instance to state a false size.
    const auto with = [](zipfixture::Workbook w,
                         const std::function<void(std::vector<zipfixture::Part>&)>& change = {}) {
        auto parts = zipfixture::Parts(w);
        if (change)
            change(parts);
        return parts;
    };
    const auto relationship = [&](const char* target) {
        zipfixture::Workbook w = OneSheet("");
        w.relationships = QByteArray("<Relationship Id=\"rIdX\" Type=\"") + zipfixture::kRelNs +
                          "/worksheet\" Target=\"" + target + "\"/>";
        return with(w);
    };
    // The workbook's relationships padded with comments, 1 KB each, to 100 KB.
    const auto bloatedRelationships = [&](int64_t stated) {
        return with(OneSheet(""), [&](auto& parts) {
            for (auto& p : parts) {
                if (p.name != "xl/_rels/workbook.xml.rels")
                    continue;
                const qsizetype end = p.data.lastIndexOf("</Relationships>");
                // The closing tag moves to the tail so that the padding comes before it.
                p.tail = p.data.mid(end);
                p.data.truncate(end);
                p.data += "<!--" + QByteArray(1000, 'c') + "-->";
                p.repeat = 100;
                // The stated size is set apart from the real content: 100 bytes claimed against
                // some 100,000 present, so a reader cannot rely on the claim.
                p.statedSize = stated;
            }
        });
    };
    zipfixture::Workbook sharedString = OneSheet("<row><c t=\"s\"><v>0</v></c></row>");
    sharedString.sharedStrings = "<si><t>" + longText + "</t></si>";
    // A sheet of 40 KB whose 4,200 cells each name one shared string of 32,767 characters: 137
    // million characters, more than the sheet's part may hold.
    zipfixture::Workbook namedOften =
        OneSheet("<row>" + QByteArray("<c t=\"s\"><v>0</v></c>").repeated(4200) + "</row>");
    // Exactly the longest text allowed, so the string itself passes and only the sum can fail.
    // 4,096 cells make 134,213,632 characters, just under the limit; the next one goes over.
    namedOften.sharedStrings = "<si><t>" + QByteArray(32767, 's') + "</t></si>";
    const Case cases[] = {
        {"a relationship that climbs above the archive", relationship("../../../../x.xml"),
         "points outside the workbook (../../../../x.xml)"},
        {"an absolute one above the root", relationship("/../x.xml"), "points outside"},
        {"a row of 16,385 cells", with(OneSheet("<row r=\"1\">" + cell.repeated(16385) + "</row>")),
         "has a row of more than 16384 cells"},
        {"1,048,577 rows", with(OneSheet(QByteArray("<row/>").repeated(1048577))),
         "has more than 1048576 rows"},
        {"a cell text of 40,000 characters",
         with(OneSheet("<row><c t=\"inlineStr\"><is><t>" + longText + "</t></is></c></row>")),
         "has a cell text longer than 32767 characters"},
        {"a shared string of 40,000 characters", with(sharedString),
         "a shared string is longer than 32767 characters"},
        {"one long shared string named by every cell", with(namedOften),
         "holds more than 134217728 characters of text in its cells"},
        {"a value of 3 MiB", with(OneSheet("<row><c><v>" + huge + "</v></c></row>")),
         "holds a text or tag of more than 1048576 characters"},
        {"a tag of 3 MiB", with(OneSheet("<row><c r=\"A1\" x=\"" + huge + "\"/></row>")),
         "holds a text or tag of more than"},
        {"a sheet that states it unpacks to 2 GiB",
         with(OneSheet(""),
              [](auto& parts) { parts[0].statedSize = int64_t(2) * 1024 * 1024 * 1024; }),
         "the part xl/worksheets/sheet1.xml unpacks to more than 128 MiB"},
        {"relationships of 100 KB stated as 100 bytes", bloatedRelationships(100),
         "the part xl/_rels/workbook.xml.rels of"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const QString path = dir.filePath("hostile.xlsx");
        QFile::remove(path);
        ASSERT_TRUE(zipfixture::Write(path, c.parts));
        const QString error = ReadError(path);
        EXPECT_TRUE(error.contains(c.error)) << error.toStdString();
        // The message must also name the file, so that a user with several workbooks knows which
        // one failed.
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
    }
}

TEST(WorkbookReader, DateCellsReadAsTheirDayAndTime) {
    // As Excel writes them: built-in formats by id (14 a day, 20 a time, 22 both) and custom
    // codes from 164, LibreOffice's escaped and upper-case ones too; an elapsed time and a
    // scientific format are numbers.
    zipfixture::Workbook w;
    // A cell's s attribute is an index into cellXfs: s=4 is the fifth entry, format 164. The date
    // format in cellStyleXfs is a decoy; counting it as well would shift every index by one.
    w.styles = QByteArray("<styleSheet xmlns=\"") + zipfixture::kMainNs +
               "\"><numFmts count=\"4\">"
               "<numFmt numFmtId=\"164\" formatCode=\"YYYY\\-MM\\-DD\"/>"
               "<numFmt numFmtId=\"165\" formatCode=\"[h]:mm:ss\"/>"
               "<numFmt numFmtId=\"166\" formatCode=\"0.00E+00\"/>"
               "<numFmt numFmtId=\"167\" formatCode=\"[$-409]d\\ mmmm\\ yyyy;@\"/>"
               "</numFmts><cellStyleXfs count=\"1\"><xf numFmtId=\"14\"/></cellStyleXfs>"
               "<cellXfs count=\"8\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/>"
               "<xf numFmtId=\"20\"/><xf numFmtId=\"22\"/><xf numFmtId=\"164\"/>"
               "<xf numFmtId=\"165\"/><xf numFmtId=\"166\"/><xf numFmtId=\"167\"/></cellXfs>"
               "</styleSheet>";
    // 45356 is 5 March 2024, 0.5208 of a day is 12:30 and .75 is 18:00. The last three cells are
    // edge cases: a style index beyond the list and a negative serial stay numbers, and a shared
    // string stays text despite its date style.
    w.sheets = {
        {"S", "<row r=\"1\"><c r=\"A1\"><v>45356</v></c><c r=\"B1\" s=\"1\"><v>45356</v></c>"
              "<c r=\"C1\" s=\"2\"><v>0.5208333333333334</v></c>"
              "<c r=\"D1\" s=\"3\"><v>45356.75</v></c><c r=\"E1\" s=\"4\"><v>45356</v></c>"
              "<c r=\"F1\" s=\"5\"><v>1.5</v></c><c r=\"G1\" s=\"6\"><v>45356</v></c>"
              "<c r=\"H1\" s=\"7\"><v>45356</v></c><c r=\"I1\" s=\"99\"><v>7</v></c>"
              "<c r=\"J1\" s=\"1\"><v>-3</v></c><c r=\"K1\" s=\"1\" t=\"s\"><v>0</v></c></row>"}};
    w.sharedStrings = "<si><t>text</t></si>";
    QTemporaryDir dir;
    const auto cells = [&](const zipfixture::Workbook& book) {
        const QString path = dir.filePath("dates.xlsx");
        QFile::remove(path);
        EXPECT_TRUE(zipfixture::Write(path, book));
        CWorkbookReader reader;
        EXPECT_TRUE(reader.Open(path)) << reader.Error().toStdString();
        std::vector<CWorkbookReader::Cell> out;
        EXPECT_TRUE(reader.ReadSheet("S", [&](const CWorkbookReader::Row& row) {
            // Copied so that the cells outlive the callback. Each row replaces the one before,
            // which suits these single-row sheets.
            out = row.cells;
            return true;
        })) << reader.Error().toStdString();
        return out;
    };
    using Kind = CWorkbookReader::CellKind;
    const auto found = cells(w);
    // Fatal, because the loop below uses the same index into the eleven expected entries.
    ASSERT_EQ(found.size(), 11u);
    const QDate day(2024, 3, 5);
    // In the order A1 to K1. An empty time is not midnight: a whole-day serial gives no time at
    // all, and a serial below 1 gives a time without a date.
    const struct {
        Kind kind;
        QDate date;
        QTime time;
    } expected[] = {
        {Kind::Number, {}, {}},          {Kind::Date, day, {}}, {Kind::Date, {}, QTime(12, 30)},
        {Kind::Date, day, QTime(18, 0)}, {Kind::Date, day, {}}, {Kind::Number, {}, {}},
        {Kind::Number, {}, {}},          {Kind::Date, day, {}}, {Kind::Number, {}, {}},
        {Kind::Number, {}, {}},          {Kind::Text, {}, {}}};
    for (size_t i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(found[i].kind, expected[i].kind);
        EXPECT_EQ(found[i].date, expected[i].date);
        EXPECT_EQ(found[i].time, expected[i].time);
    }
    EXPECT_EQ(found[1].text, "45356"); // the number stays as written

    // A workbook that counts from 1904 (as older Mac spreadsheets save): 43894 is the same day.
    w.workbookPr = "date1904=\"1\"";
    // The two counts lie 1462 days apart, and 45356 - 1462 = 43894. Serial 0 is a real day here,
    // the first of 1904.
    w.sheets = {{"S", "<row><c s=\"1\"><v>43894</v></c><c s=\"1\"><v>0</v></c></row>"}};
    const auto from1904 = cells(w);
    ASSERT_EQ(from1904.size(), 2u);
    EXPECT_EQ(from1904[0].date, day);
    EXPECT_EQ(from1904[1].date, QDate(1904, 1, 1));

    // The serials of 1900 count a 29 February that never was.
    QDate date;
    QTime time;
    // 59 and 61 are neighbouring days, since 60 stands for the day that did not exist; serials on
    // either side of it need a different offset. The last entry is the highest serial accepted.
    const std::pair<double, QDate> serials[] = {{1, QDate(1900, 1, 1)},
                                                {59, QDate(1900, 2, 28)},
                                                {61, QDate(1900, 3, 1)},
                                                {2958465, QDate(9999, 12, 31)}};
    for (const auto& [serial, want] : serials) {
        ASSERT_TRUE(CWorkbookReader::DateOfSerial(serial, false, &date, &time)) << serial;
        EXPECT_EQ(date, want) << serial;
    }
    EXPECT_FALSE(CWorkbookReader::DateOfSerial(2958466, false, &date, &time));
    // Comparisons with NaN are false, so a range check that only asks whether a serial is too
    // small or too large would let it through.
    EXPECT_FALSE(CWorkbookReader::DateOfSerial(std::nan(""), false, &date, &time));
}

} // namespace workbooktest
