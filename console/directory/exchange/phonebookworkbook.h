#pragma once
// A workbook (.xlsx) as the phone book's exchange sees it: every sheet read into memory, the
// phone-book sheet "QVNSheet" (a heading row of the 23 phone-book column names, then one
// contact a row) found or added, and the whole workbook written back under a scratch name and
// renamed into place. The other sheets are carried over cell by cell (texts as texts, numbers as
// numbers); a workbook that holds formulas is refused, so nothing of it is lost.
//
// A workbook whose "QVNSheet" has other headings keeps that sheet; the phone book then goes to a
// new sheet named "QVNSheet" and the time ("QVNSheet143005").

#include <QString>

#include <array>
#include <vector>

class CPhoneBookWorkbook {
public:
    static constexpr char kSheetName[] = "QVNSheet";
    static const std::array<const char*, 23> kColumns;
    using Row = std::array<QString, 23>;

    // Reads the workbook at `path` (none there: an empty workbook); false (see Error()) when the
    // file is no workbook that can be read or holds formulas.
    bool Load(const QString& path);
    // The phone-book sheet exists with exactly the 23 headings.
    bool HasPhoneBookSheet() const { return phoneSheet_ >= 0; }
    // Uses the phone-book sheet, or adds one (with the time suffix when a sheet of that name
    // with other headings exists).
    void UsePhoneBookSheet();
    QString PhoneBookSheetName() const;
    // The phone-book sheet's contact rows.
    std::vector<Row>& Rows() { return rows_; }
    // Writes the workbook (every phone-book cell as text) and puts it in place.
    bool Save(const QString& path);
    QString Error() const { return error_; }

private:
    struct Cell {
        int column = 0;
        int kind = 0; // 0 text, 1 number, 2 boolean
        QString text;
    };
    struct SheetRow {
        int index = 0;
        std::vector<Cell> cells;
    };
    struct Sheet {
        QString name;
        std::vector<SheetRow> rows;
    };
    std::vector<Sheet> sheets_;
    int phoneSheet_ = -1;
    QString newSheetName_;
    std::vector<Row> rows_;
    QString error_;
};
