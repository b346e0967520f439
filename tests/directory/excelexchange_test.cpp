// The phone book's exchange with a workbook made here with libxlsxwriter.
#include "calllog/workbookreader.h"
#include "directory/exchange/phonebookworkbook.h"
#include "exchangefixture.h"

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

} // namespace
