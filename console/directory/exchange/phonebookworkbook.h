#pragma once
// A workbook (.xlsx) as the phone book's exchange sees it: its phone-book sheet "QVNSheet" (a
// heading row of the 23 phone-book column names, then one contact a row), found or added.
//
// Only the phone-book sheet is read; the export owns it and nothing else. Writing a workbook
// that was there copies every other part of it as it is (other sheets with their formats,
// merged cells, comments and charts) and rewrites the phone-book sheet's rows alone: the cells
// whose values the export did not change stay as they were (numbers, dates, formats), changed
// and new cells are written as text in the cell's format. A new workbook is written whole. The
// result goes under a scratch name and is renamed into place.
//
// A workbook whose "QVNSheet" has other headings keeps that sheet; the phone book then goes to a
// new sheet named "QVNSheet" and the time ("QVNSheet143005").

#include "common/workbookreader.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class CPhoneBookWorkbook {
public:
    static constexpr char kSheetName[] = "QVNSheet";
    static const std::array<const char*, 23> kColumns;
    using Row = std::array<QString, 23>;

    // Reads the phone-book sheet of the workbook at `path` (none there: an empty workbook); false
    // (see Error()) when the file is no workbook that can be read. A formula cell reads as its
    // last result; a date cell as the date in the phone book's form ("2024/ 3/ 5").
    bool Load(const QString& path);
    // The phone-book sheet exists with exactly the 23 headings.
    bool HasPhoneBookSheet() const { return phoneSheet_; }
    // The phone-book sheet holds formulas (writing it would put their results in their place).
    bool PhoneBookSheetHasFormulas() const { return formulas_; }
    // Uses the phone-book sheet, or adds one (with the time suffix when a sheet of that name
    // with other headings exists).
    void UsePhoneBookSheet();
    QString PhoneBookSheetName() const;
    // The phone-book sheet's contact rows.
    std::vector<Row>& Rows() { return rows_; }
    // Writes the workbook and puts it in place.
    bool Save(const QString& path);
    QString Error() const { return error_; }

    // A cell's value as the phone book keeps it.
    static QString CellText(const CWorkbookReader::Cell& cell);

private:
    // A row of the sheet as it was read: its cells (all columns) and the texts of its 23
    // phone-book cells then, so that a cell whose text stayed is written back as it was.
    struct SheetRow {
        CWorkbookReader::Row cells;
        Row read;
    };
    bool SaveNew(const QString& scratch);
    bool SaveOver(const QString& scratch);
    // The sheet row of the first contact added (after the last row there).
    int FirstNewRow() const;
    QString SheetDataXml(const QString& prefix) const;
    bool Fail(const QString& error);

    QString source_; // the workbook read, empty for a new one
    qint64 sourceSize_ = 0;
    qint64 sourceModified_ = 0;
    QStringList sheetNames_; // every sheet of the workbook, worksheets or not
    bool phoneSheet_ = false;
    bool formulas_ = false;
    QString newSheetName_;
    SheetRow heading_;
    std::vector<SheetRow> sheetRows_; // the contact rows as read; rows_ starts with them
    std::vector<Row> rows_;
    QString error_;
};
