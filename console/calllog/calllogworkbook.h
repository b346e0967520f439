#pragma once
// The call log as a spreadsheet: a workbook (.xlsx) with the sheet "QVNLogSheet", a heading
// row and one row of fourteen texts per LogView row (the two port columns are not exported).
// Every cell is written as text, never as a formula.
//
// A workbook already at the path is appended to when its layout checks out: it holds the sheet
// "QVNLogSheet" alone, whose first row is the fourteen headings and whose rows use no more
// columns and hold no formulas. Its rows are carried over and the new ones go after its last
// row. Any other file there is refused and left as it is.
//
// The workbook is written under a scratch name beside its target and renamed into place when
// it is complete (over the workbook it extends, in one step), so a failed or cancelled export
// leaves no new file behind and an existing one whole.

#include "common/workbookreader.h"

#include <QString>

#include <array>
#include <cstdint>

struct LogViewRow;
struct lxw_format;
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

    // Starts the workbook for `path`: a new one with its heading row, or the rows of the
    // workbook there. False (see Error()) when the folder cannot take it, or the file there is
    // not a workbook whose layout checks out (LayoutMismatch() tells that case).
    bool Open(const QString& path);
    // Appends one call; false when it could not be written.
    bool AddRow(const LogViewRow& row);
    // Writes the workbook, flushes it to the disk and puts it in place (the folder flushed too);
    // false when any of that fails.
    bool Commit();
    // The rows added (not those carried over).
    int RowsWritten() const { return rows_; }
    // The rows of the workbook that was there (0 for a new one).
    int RowsCarried() const { return carried_; }
    bool LayoutMismatch() const { return mismatch_; }
    QString Error() const { return error_; }

private:
    bool StartScratch();
    // Carries the rows of the workbook at path_ over; false when its layout does not check out.
    bool CarryOver();
    // One sheet row (0 the headings).
    bool WriteTexts(uint32_t row, const std::array<QString, 14>& texts);
    bool Refuse(const QString& why);
    // The number format a carried date cell is written with (one for a day, a time of day, both).
    lxw_format* DateFormat(const CWorkbookReader::Cell& cell);
    void Discard();

    lxw_workbook* workbook_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    std::array<lxw_format*, 4> dateFormats_{}; // owned by the workbook
    QString path_;
    QString scratch_;
    // The workbook extended: its size and time of change when it was read.
    bool appending_ = false;
    qint64 oldSize_ = 0;
    qint64 oldModified_ = 0;
    uint32_t firstRow_ = 1; // the sheet row of the first added call
    int rows_ = 0;
    int carried_ = 0;
    bool mismatch_ = false;
    QString error_;
};
