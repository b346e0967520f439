// The phone book's exchange with workbooks made here with libxlsxwriter or by hand, and one
// that LibreOffice Calc 7.4 saved.
#include "common/workbookreader.h"
#include "directory/exchange/phonebookworkbook.h"
#include "exchangefixture.h"
#include "zipfixture.h"

#include <xlsxwriter.h>

#include <map>

namespace {

using Cells = std::map<QString, QString>; // column name -> text

// A workbook with a phone-book sheet of these rows (and the headings given), and a sheet
// "Notes" holding a number.
void MakeWorkbook(const QString& path, const std::vector<Cells>& rows,
                  std::vector<const char*> headings = {}) {
    if (headings.empty())
        headings.assign(CPhoneBookWorkbook::kColumns.begin(), CPhoneBookWorkbook::kColumns.end());
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "QVNSheet");
    for (size_t c = 0; c < headings.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), headings[c], nullptr);
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < headings.size(); ++c) {
            auto it = rows[r].find(headings[c]);
            if (it != rows[r].end())
                worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c),
                                       it->second.toUtf8().constData(), nullptr);
        }
    lxw_worksheet* notes = workbook_add_worksheet(book, "Notes");
    worksheet_write_number(notes, 2, 1, 42.5, nullptr);
    workbook_close(book);
}

// The rows of a sheet by column name (the first row names the columns).
std::vector<Cells> ReadSheet(const QString& path, const QString& name) {
    CWorkbookReader reader;
    std::vector<Cells> rows;
    if (!reader.Open(path))
        return rows;
    QStringList headings;
    reader.ReadSheet(name, [&](const CWorkbookReader::Row& row) {
        if (row.index == 0) {
            for (const auto& c : row.cells)
                headings << c.text;
            return true;
        }
        Cells cells;
        for (const auto& c : row.cells)
            cells[headings.value(c.column)] = c.text;
        rows.push_back(cells);
        return true;
    });
    return rows;
}

class ExcelTest : public ExchangeTest {
protected:
    void run(int direction) {
        CContactConverter converter(ui);
        converter.m_nKind = CContactConverter::kExcel;
        converter.m_nDirection = direction;
        converter.m_strExcelFile = file;
        converter.Convert();
    }
    QString file = storeDir.path() + "/book.xlsx";
};

TEST_F(ExcelTest, ExportUpdatesTheRowTheKeyNamesAppendsTheRestAndKeepsTheOtherSheets) {
    MakeWorkbook(file, {{{"FIRSTNAME", "Jo"},
                         {"LASTNAME", "Smith"},
                         {"COMPANYPHONE", "111"},
                         {"UNIQUE_ID", "u1"},
                         {"ACCOUNTNO", "A1"}},
                        {{"FIRSTNAME", "Jo"}, {"LASTNAME", "Smith"}, {"COMPANYPHONE", "999"}}});
    addContact({{"FIRSTNAME", "Jo"},
                {"LASTNAME", "Smith"},
                {"COMPANYPHONE", "111"},
                {"COMPANY", "Acme"},
                {"ADDRESS1", "1 High St\r\nLondon"}});
    addContact({{"FIRSTNAME", "Ann"}, {"MOBILEPHONE", "0700"}, {"UNIQUE_ID", "u2"}});
    run(CContactConverter::kExport);
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join("|").toStdString();
    auto rows = ReadSheet(file, "QVNSheet");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]["COMPANY"], "Acme");
    EXPECT_EQ(rows[0]["ADDRESS1"], "1 High St\nLondon");
    EXPECT_EQ(rows[0]["UNIQUE_ID"], "u1"); // kept: the phone book has none
    EXPECT_EQ(rows[0]["ACCOUNTNO"], "A1");
    EXPECT_EQ(rows[1]["COMPANY"], "");      // the other Jo Smith is left alone
    EXPECT_EQ(rows[2]["FIRSTNAME"], "Ann"); // appended after the last row
    EXPECT_EQ(rows[2]["UNIQUE_ID"], "u2");
    CWorkbookReader reader;
    ASSERT_TRUE(reader.Open(file));
    EXPECT_EQ(reader.SheetNames(), (QStringList{"QVNSheet", "Notes"}));
    QString note;
    reader.ReadSheet("Notes", [&](const CWorkbookReader::Row& row) {
        for (const auto& c : row.cells)
            note = QString("%1,%2:%3").arg(row.index).arg(c.column).arg(c.text);
        return true;
    });
    EXPECT_EQ(note, "2,1:42.5"); // the other sheet's number, where it was

    run(CContactConverter::kExport); // again: nothing new
    EXPECT_EQ(ReadSheet(file, "QVNSheet").size(), 3u);
}

TEST_F(ExcelTest, ASheetOfAnotherLayoutGetsASecondSheetAndRefusesTheImport) {
    MakeWorkbook(file, {}, {"Station", "FIRSTNAME"});
    addContact({{"FIRSTNAME", "Jo"}});
    run(CContactConverter::kImport);
    EXPECT_EQ(ui.messages, QStringList{"#:title_warning/#:warning_import_excel_nodata"});
    run(CContactConverter::kExport);
    CWorkbookReader reader;
    ASSERT_TRUE(reader.Open(file));
    const QStringList names = reader.SheetNames();
    ASSERT_EQ(names.size(), 3);
    EXPECT_TRUE(names[2].startsWith("QVNSheet"));
    EXPECT_EQ(names[2].size(), 14);
}

TEST_F(ExcelTest, ImportStoresKeyedRowsWithoutEmptyingFields) {
    MakeWorkbook(file, {{{"FIRSTNAME", "Jo"},
                         {"LASTNAME", "Smith"},
                         {"COMPANYPHONE", "111"},
                         {"MEMO1", "a\nb"},
                         {"ACCOUNTNO", "A1"}},
                        {{"FIRSTNAME", "Jo"}}, // sparse: another contact
                        {{"CITY", "keyless"}}});
    addContact({{"FIRSTNAME", "Jo"},
                {"LASTNAME", "Smith"},
                {"COMPANYPHONE", "111"},
                {"COMPANY", "Acme"},
                {"PHYSICALSTATION", "201"},
                {"SCHEDULEMEMO", "m"}});
    run(CContactConverter::kImport);
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(column("COMPANY", "COMPANYPHONE = '111'"), "Acme");
    EXPECT_EQ(column("MEMO1", "COMPANYPHONE = '111'"), "a\r\nb");
    EXPECT_EQ(column("ACCOUNTNO", "COMPANYPHONE = '111'"), "A1");
    EXPECT_EQ(column("PHYSICALSTATION", "COMPANYPHONE = '111'"), "");
    EXPECT_EQ(column("SCHEDULEMEMO", "COMPANYPHONE = '111'"), "m");
    EXPECT_EQ(ui.reloads, 1);
    run(CContactConverter::kImport);
    EXPECT_EQ(rows(), 2);
}

TEST_F(ExcelTest, ANewWorkbookHoldsAnEmptyPhoneBookSheetAndIsNeverWrittenOverAnother) {
    CContactConverter converter(ui);
    ASSERT_TRUE(converter.CreateExcelFile(storeDir.path() + "/new"));
    EXPECT_TRUE(QFile::exists(storeDir.path() + "/new.xlsx"));
    EXPECT_FALSE(converter.CreateExcelFile(storeDir.path() + "/new.xlsx"));
    converter.m_nKind = CContactConverter::kExcel;
    converter.m_nDirection = CContactConverter::kImport;
    converter.m_strExcelFile = storeDir.path() + "/new.xlsx";
    converter.Convert();
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(rows(), 0);
}

// A workbook LibreOffice Calc 7.4 saved from a spreadsheet counting its dates from 1904: a sheet
// "Notes" with merged, bold and filled cells, a comment and a date; and the phone-book sheet, whose
// Jo Smith has a time in JOB and a date in MEMO1, each in its number format.
const QString kCalcWorkbook =
    TARVO_SOURCE_DIR "/tests/directory/data/libreoffice-phonebook-1904.xlsx";

// The parts of a workbook other than those named, unpacked.
std::map<QString, QByteArray> PartsBut(const QString& path, const QStringList& but) {
    std::map<QString, QByteArray> parts;
    for (auto& [name, data] : zipfixture::ReadAll(path))
        if (!but.contains(name))
            parts[name] = data;
    return parts;
}

TEST_F(ExcelTest, DateCellsImportAsDatesAndTheExportKeepsWhatItDoesNotOwn) {
    ASSERT_TRUE(QFile::copy(kCalcWorkbook, file));
    run(CContactConverter::kImport);
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join("|").toStdString();
    ASSERT_EQ(rows(), 1);
    EXPECT_EQ(column("MEMO1", "FIRSTNAME = 'Jo'"), "2024/ 3/ 5");
    EXPECT_EQ(column("JOB", "FIRSTNAME = 'Jo'"), "14:30");

    // Exported back with a new company and a new contact: the other sheet, the formats, the
    // comment and the merged cells stay as they were, part for part; in the phone-book sheet the
    // date and time stay numbers in their formats, the changed cell keeps its format too.
    const auto before = PartsBut(file, {"xl/worksheets/sheet2.xml"});
    database.execute("UPDATE PhoneBook SET COMPANY = 'Acme'");
    addContact({{"FIRSTNAME", "Ann"}, {"MOBILEPHONE", "0700"}});
    run(CContactConverter::kExport);
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join("|").toStdString();
    EXPECT_EQ(PartsBut(file, {"xl/worksheets/sheet2.xml"}), before);
    std::vector<CWorkbookReader::Row> sheet;
    CWorkbookReader reader;
    ASSERT_TRUE(reader.Open(file));
    ASSERT_TRUE(reader.ReadSheet("QVNSheet", [&](const CWorkbookReader::Row& row) {
        sheet.push_back(row);
        return true;
    }));
    ASSERT_EQ(sheet.size(), 3u);
    std::map<int, CWorkbookReader::Cell> jo;
    for (const auto& c : sheet[1].cells)
        jo[c.column] = c;
    EXPECT_EQ(jo[19].kind, CWorkbookReader::CellKind::Date); // MEMO1
    EXPECT_EQ(jo[19].date, QDate(2024, 3, 5));
    EXPECT_EQ(jo[19].style, 2);
    EXPECT_EQ(jo[6].time, QTime(14, 30)); // JOB
    EXPECT_EQ(jo[3].text, "Acme");
    EXPECT_EQ(jo[3].kind, CWorkbookReader::CellKind::Text);
    EXPECT_EQ(sheet[1].attributes, sheet[0].attributes); // the row's height and flags
    EXPECT_EQ(sheet[2].index, 2);
    EXPECT_EQ(ReadSheet(file, "QVNSheet")[1]["FIRSTNAME"], "Ann");
    const QByteArray part = [&] {
        for (auto& [name, data] : zipfixture::ReadAll(file))
            if (name == "xl/worksheets/sheet2.xml")
                return data;
        return QByteArray();
    }();
    EXPECT_TRUE(part.contains("<pageMargins left=\"0.7875\"")); // the sheet's settings stay
}

TEST_F(ExcelTest, ANewPhoneBookSheetLeavesTheRestOfTheWorkbookAsItWas) {
    // A workbook of notes as libxlsxwriter writes one: merged cells, a comment, a bold format, a
    // date, a formula; no phone-book sheet yet.
    lxw_workbook* book = workbook_new(QFile::encodeName(file).constData());
    lxw_worksheet* notes = workbook_add_worksheet(book, "Notes");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* day = workbook_add_format(book);
    format_set_num_format(day, "dd/mm/yyyy");
    worksheet_merge_range(notes, 0, 0, 0, 2, "Escalations", bold);
    worksheet_write_comment(notes, 0, 0, "Ask Jo first");
    lxw_datetime when{2024, 3, 5, 0, 0, 0};
    worksheet_write_datetime(notes, 1, 0, &when, day);
    worksheet_write_formula_num(notes, 1, 1, "=A2+1", nullptr, 45357);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    const QStringList edited{"xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                             "[Content_Types].xml"};
    const auto before = PartsBut(file, edited);

    addContact({{"FIRSTNAME", "Jo"}, {"COMPANY", "Tom & <Jerry>"}, {"MEMO1", "_x0041_ literal"}});
    run(CContactConverter::kExport);
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join("|").toStdString();
    auto after = PartsBut(file, edited);
    ASSERT_EQ(after.size(), before.size() + 1);
    after.erase("xl/worksheets/sheet2.xml");
    EXPECT_EQ(after, before);
    CWorkbookReader reader;
    ASSERT_TRUE(reader.Open(file)) << reader.Error().toStdString();
    EXPECT_EQ(reader.SheetNames(), (QStringList{"Notes", "QVNSheet"}));
    const auto rows = ReadSheet(file, "QVNSheet");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("COMPANY"), "Tom & <Jerry>");

    // Read back into an empty phone book: the text that reads as an escape is as it was.
    database.execute("DELETE FROM PhoneBook");
    run(CContactConverter::kImport);
    EXPECT_EQ(column("MEMO1", "FIRSTNAME = 'Jo'"), "_x0041_ literal");
    // Written over, too, and into a new workbook.
    run(CContactConverter::kExport);
    database.execute("DELETE FROM PhoneBook");
    run(CContactConverter::kImport);
    EXPECT_EQ(column("MEMO1", "FIRSTNAME = 'Jo'"), "_x0041_ literal");
    QFile::remove(file);
    run(CContactConverter::kExport);
    database.execute("DELETE FROM PhoneBook");
    run(CContactConverter::kImport);
    EXPECT_EQ(column("MEMO1", "FIRSTNAME = 'Jo'"), "_x0041_ literal");
}

TEST_F(ExcelTest, ChartSheetsAndFormulasElsewhereDoNotStopTheExchange) {
    lxw_workbook* book = workbook_new(QFile::encodeName(file).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "QVNSheet");
    for (size_t c = 0; c < CPhoneBookWorkbook::kColumns.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), CPhoneBookWorkbook::kColumns[c], nullptr);
    worksheet_write_string(sheet, 1, 1, "Jo", nullptr);
    worksheet_write_string(sheet, 1, 8, "111", nullptr);
    worksheet_write_formula_str(sheet, 1, 3, "=\"Ac\"&\"me\"", nullptr, "Acme");
    lxw_worksheet* figures = workbook_add_worksheet(book, "Figures");
    worksheet_write_number(figures, 0, 0, 3, nullptr);
    worksheet_write_formula_num(figures, 1, 0, "=A1*2", nullptr, 6);
    lxw_chart* chart = workbook_add_chart(book, LXW_CHART_COLUMN);
    chart_add_series(chart, nullptr, "=Figures!$A$1:$A$2");
    lxw_chartsheet* chartSheet = workbook_add_chartsheet(book, "Chart");
    chartsheet_set_chart(chartSheet, chart);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

    // The import reads the phone-book sheet, a formula as its last result.
    run(CContactConverter::kImport);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join("|").toStdString();
    EXPECT_EQ(column("COMPANY", "FIRSTNAME = 'Jo'"), "Acme");

    // The export would write over the phone-book sheet's formula: it says so and leaves the file.
    const QByteArray kept = read(file);
    run(CContactConverter::kExport);
    ASSERT_EQ(ui.texts.size(), 1);
    EXPECT_TRUE(ui.texts[0].contains("QVNSheet holds formulas")) << ui.texts[0].toStdString();
    EXPECT_EQ(read(file), kept);
}

TEST_F(ExcelTest, AWorkbookThatCannotBeReadSaysWhy) {
    // A relationship that climbs out of the archive, as a hostile file has it.
    zipfixture::Workbook w;
    w.sheets = {{"QVNSheet", "<row><c t=\"inlineStr\"><is><t>STATION</t></is></c></row>"}};
    w.relationships = QByteArray("<Relationship Id=\"rIdX\" Type=\"") + zipfixture::kRelNs +
                      "/worksheet\" Target=\"../../../../etc/passwd\"/>";
    ASSERT_TRUE(zipfixture::Write(file, w));
    addContact({{"FIRSTNAME", "Jo"}});
    const QByteArray kept = read(file);
    run(CContactConverter::kImport);
    EXPECT_TRUE(ui.messages.isEmpty());
    ASSERT_EQ(ui.texts.size(), 1);
    EXPECT_TRUE(ui.texts[0].contains("points outside the workbook")) << ui.texts[0].toStdString();
    EXPECT_EQ(rows(), 1);
    run(CContactConverter::kExport);
    ASSERT_EQ(ui.texts.size(), 2);
    EXPECT_TRUE(ui.texts[1].contains("points outside the workbook"));
    EXPECT_EQ(read(file), kept);
}

} // namespace
