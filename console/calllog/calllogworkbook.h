#pragma once
// The call log as a spreadsheet: a new workbook (.xlsx) with the sheet "QVNLogSheet", a heading
// row and one row of fourteen texts per LogView row (the two port columns are not exported).
//
// The workbook is written under a scratch name beside its target and renamed into place when
// it is complete, so a failed or cancelled export leaves no file behind, and an existing file
// is never replaced.

#include <QString>

#include <array>
#include <cstdint>

struct LogViewRow;
struct lxw_workbook;
struct lxw_worksheet;

class CCallLogWorkbook {
public:
    static constexpr char kSheetName[] = "QVNLogSheet";
    static const std::array<const char*, 14> kHeadings;

    CCallLogWorkbook() = default;
    // Discards an unfinished workbook.
    ~CCallLogWorkbook();
    CCallLogWorkbook(const CCallLogWorkbook&) = delete;
    CCallLogWorkbook& operator=(const CCallLogWorkbook&) = delete;

    // Starts the workbook for `path` with its heading row; false (see Error()) when the folder
    // cannot take it or a file of that name exists.
    bool Open(const QString& path);
    // Appends one call; false when it could not be written.
    bool AddRow(const LogViewRow& row);
    // Writes the workbook, flushes it to the disk and puts it in place (the folder flushed too);
    // false when any of that fails.
    bool Commit();
    int RowsWritten() const { return rows_; }
    QString Error() const { return error_; }

private:
    // One sheet row (0 the headings).
    bool WriteTexts(uint32_t row, const std::array<QString, 14>& texts);
    void Discard();

    lxw_workbook* workbook_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    QString path_;
    QString scratch_;
    int rows_ = 0;
    QString error_;
};
