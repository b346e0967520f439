/*
 * Builds the .xlsx export of the call log in a scratch file and moves it to the target path once
 * it is complete. Open comes first and decides between a fresh sheet with headings and an
 * extension of the workbook already there, whose rows are copied through the reader into the new
 * sheet. AddRow then places calls below the last row used, and Commit closes, flushes and renames.
 * The open workbook and the scratch name are shared by these steps, and Discard releases whatever
 * of the two still exists.
 */
#include "calllog/calllogworkbook.h"

#include "calllog/logviewrecordset.h"
#include "common/workbookreader.h"
#include "paths/paths.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdio>

#include <xlsxwriter.h>

const std::array<const char*, 14> CCallLogWorkbook::kHeadings{
    "Status", "Caller", "Caller Name", "Called",     "Called Name", "DID",     "DID Name",
    "Date",   "Time",   "Duration",    "Queue Time", "I/O",         "Ext/Int", "Ans/Noans"};

namespace calllogworkbook_detail {

qint64 ModifiedMs(const QFileInfo& info) {
    return info.lastModified().toMSecsSinceEpoch();
}

} // namespace calllogworkbook_detail

namespace clw = calllogworkbook_detail;

CCallLogWorkbook::~CCallLogWorkbook() {
    Discard();
}

// The fixed false lets Open and CarryOver leave with "return Refuse(...)". The mismatch flag set
// here separates a target that cannot be extended from a scratch file that could not be started.
bool CCallLogWorkbook::Refuse(const QString& why) {
    mismatch_ = true;
    error_ = QStringLiteral("%1: %2").arg(path_, why);
    Discard();
    return false;
}

bool CCallLogWorkbook::Open(const QString& path) {
    Discard();
    path_ = path;
    rows_ = 0;
    carried_ = 0;
    firstRow_ = 1;
    mismatch_ = false;
    appending_ = false;
    error_.clear();
    const QFileInfo existing(path);
    if (existing.exists()) {
        if (!existing.isFile())
            return Refuse(QStringLiteral("not a file"));
        appending_ = true;
        // Taken before the reader opens the file, so a change made while the rows are being copied
        // also shows in Commit's comparison.
        oldSize_ = existing.size();
        oldModified_ = clw::ModifiedMs(existing);
    }
    if (!StartScratch())
        return false;
    if (appending_)
        return CarryOver();
    std::array<QString, 14> headings;
    for (size_t i = 0; i < headings.size(); ++i)
        headings[i] = QString::fromLatin1(kHeadings[i]);
    return WriteTexts(0, headings);
}

bool CCallLogWorkbook::StartScratch() {
    // The scratch name is made beside the target, so the final rename stays in one folder.
    QTemporaryFile scratch(path_ + QStringLiteral(".XXXXXX"));
    // The QTemporaryFile serves to reserve a unique name. With auto-removal on, the file would be
    // deleted when this object goes out of scope at the end of the method.
    scratch.setAutoRemove(false);
    if (!scratch.open()) {
        error_ = QStringLiteral("cannot write %1: %2").arg(path_, scratch.errorString());
        return false;
    }
    scratch_ = scratch.fileName();
    scratch.close();

    lxw_workbook_options options{};
    // In this mode libxlsxwriter flushes a row as soon as a later one is begun, so rows have to be
    // written from top to bottom. CarryOver and AddRow keep that order.
    options.constant_memory = LXW_TRUE; // rows go to disk as they come: any size of log
    workbook_ = workbook_new_opt(QFile::encodeName(scratch_).constData(), &options);
    if (workbook_)
        sheet_ = workbook_add_worksheet(workbook_, kSheetName);
    // One test covers both steps: without a workbook no sheet is added and the pointer is still
    // null.
    if (!sheet_) {
        error_ = QStringLiteral("cannot start the workbook %1").arg(path_);
        Discard();
        return false;
    }
    return true;
}

bool CCallLogWorkbook::CarryOver() {
    CWorkbookReader reader;
    if (!reader.Open(path_))
        return Refuse(reader.Error());
    if (reader.SheetNames() != QStringList{QString::fromLatin1(kSheetName)} ||
        !reader.OtherSheets().isEmpty())
        return Refuse(QStringLiteral("the workbook does not hold the call-log sheet alone"));

    bool headed = false;
    int last = 0;
    QString why;
    const bool read = reader.ReadSheet(kSheetName, [&](const CWorkbookReader::Row& row) {
        if (!headed) {
            // The first row names the columns: exactly the fourteen headings, in order.
            std::array<QString, 14> got;
            // Columns without a cell keep an empty string, which equals no heading, so a heading
            // row that is too short is refused too.
            for (const CWorkbookReader::Cell& c : row.cells) {
                if (c.column >= int(got.size()) || c.kind != CWorkbookReader::CellKind::Text) {
                    why = QStringLiteral("its headings are not the call log's");
                    return false;
                }
                got[size_t(c.column)] = c.text;
            }
            for (size_t i = 0; i < got.size(); ++i) {
                // The index test refuses headings that stand lower in the sheet, for instance
                // below an empty first row.
                if (row.index != 0 || got[i] != QLatin1String(kHeadings[i])) {
                    why = QStringLiteral("its headings are not the call log's");
                    return false;
                }
            }
            headed = true;
            return WriteTexts(0, got);
        }
        for (const CWorkbookReader::Cell& c : row.cells) {
            // Column indexes start at 0: 13 is the last one accepted and 14 refuses the whole
            // workbook.
            if (c.column >= int(kHeadings.size()) || c.formula) {
                why = c.formula ? QStringLiteral("it holds formulas")
                                : QStringLiteral("it uses more columns than the call log's");
                return false;
            }
            // Values are carried as they were: texts as texts, numbers as numbers, dates as
            // dates.
            const QByteArray utf8 = CWorkbookReader::EscapeText(c.text).toUtf8();
            lxw_error e = LXW_NO_ERROR;
            switch (c.kind) {
            case CWorkbookReader::CellKind::Number:
                e = worksheet_write_number(sheet_, lxw_row_t(row.index), lxw_col_t(c.column),
                                           c.text.toDouble(), nullptr);
                break;
            case CWorkbookReader::CellKind::Date:
                // A spreadsheet date is a plain serial number that its cell format turns into a
                // date, so the format has to be written along with the value.
                e = worksheet_write_number(sheet_, lxw_row_t(row.index), lxw_col_t(c.column),
                                           c.text.toDouble(), DateFormat(c));
                break;
            case CWorkbookReader::CellKind::Boolean:
                e = worksheet_write_boolean(sheet_, lxw_row_t(row.index), lxw_col_t(c.column),
                                            c.text == u"1", nullptr);
                break;
            default:
                e = worksheet_write_string(sheet_, lxw_row_t(row.index), lxw_col_t(c.column),
                                           utf8.constData(), nullptr);
                break;
            }
            if (e != LXW_NO_ERROR) {
                why = QString::fromLatin1(lxw_strerror(e));
                return false;
            }
        }
        last = row.index;
        ++carried_;
        return true;
    });
    // A stopped read has three sources: a refusal noted in why, the heading write, which leaves
    // its text in error_, or the reader itself. Open cleared error_, so text found there comes
    // from this run.
    if (!read) {
        if (why.isEmpty() && !error_.isEmpty())
            why = error_; // a cell could not be written
        return Refuse(why.isEmpty() ? reader.Error() : why);
    }
    if (!headed)
        return Refuse(QStringLiteral("its call-log sheet is empty"));
    // Counted from the last sheet row, not from carried_, because old rows keep their index and
    // gaps stay. With data in rows 1, 2 and 5, carried_ is 3 and the first new call goes to row 6;
    // with headings alone it goes to row 1.
    firstRow_ = uint32_t(last) + 1;
    return true;
}

lxw_format* CCallLogWorkbook::DateFormat(const CWorkbookReader::Cell& cell) {
    // The two flags form an index from 0 to 3: 1 a day, 2 a time of day, 3 both. A cell with
    // neither gives 0 and gets the day format as well.
    const int kind = (cell.date.isValid() ? 1 : 0) + (cell.time.isValid() ? 2 : 0);
    static constexpr const char* kCodes[] = {"yyyy-mm-dd", "yyyy-mm-dd", "hh:mm:ss",
                                             "yyyy-mm-dd hh:mm:ss"};
    // A reference to the cache slot, so the format made below is stored for later cells. The cache
    // is emptied whenever the workbook is closed, since the formats go with it.
    lxw_format*& format = dateFormats_[size_t(kind)];
    if (!format) {
        format = workbook_add_format(workbook_);
        format_set_num_format(format, kCodes[kind]);
    }
    return format;
}

bool CCallLogWorkbook::AddRow(const LogViewRow& row) {
    const std::array<QString, 16> values = row.Values();
    std::array<QString, 14> texts;
    // Values() ends with the two port texts; copying the first fourteen leaves them out.
    std::copy_n(values.begin(), texts.size(), texts.begin());
    if (!WriteTexts(firstRow_ + uint32_t(rows_), texts))
        return false;
    // Advanced after a complete write, so RowsWritten() leaves out a row that failed.
    ++rows_;
    return true;
}

bool CCallLogWorkbook::WriteTexts(uint32_t row, const std::array<QString, 14>& texts) {
    if (!sheet_) {
        error_ = QStringLiteral("the workbook is not open");
        return false;
    }
    // Rows count from 0, so kMaxRows - 1 is the last one that can be written. Carried rows use up
    // the same limit.
    if (row >= uint32_t(CWorkbookReader::kMaxRows)) {
        error_ = QStringLiteral("the sheet of %1 is full").arg(path_);
        return false;
    }
    for (size_t col = 0; col < texts.size(); ++col) {
        const QByteArray utf8 = CWorkbookReader::EscapeText(texts[col]).toUtf8();
        const lxw_error e =
            worksheet_write_string(sheet_, row, lxw_col_t(col), utf8.constData(), nullptr);
        if (e != LXW_NO_ERROR) {
            error_ = QString::fromLatin1(lxw_strerror(e));
            return false;
        }
    }
    return true;
}

bool CCallLogWorkbook::Commit() {
    if (!workbook_) {
        error_ = QStringLiteral("the workbook is not open");
        return false;
    }
    const lxw_error e = workbook_close(workbook_);
    // workbook_close frees the workbook even when it reports an error. The pointers are dropped
    // before the result is looked at, or the Discard below would close it a second time.
    workbook_ = nullptr;
    sheet_ = nullptr;
    dateFormats_ = {};
    if (e != LXW_NO_ERROR) {
        error_ = QString::fromLatin1(lxw_strerror(e));
        Discard();
        return false;
    }
    // The rows are deleted from the table once this returns: the workbook must be on the disk,
    // under its name, before that (a power cut must not lose them from both places).
    if (!paths::syncFile(scratch_)) {
        error_ = QStringLiteral("cannot flush the workbook %1 to the disk").arg(scratch_);
        Discard();
        return false;
    }
    bool placed = false;
    if (appending_) {
        // Over the workbook that was read, in one step, unless it changed meanwhile.
        const QFileInfo now(path_);
        // A target that was deleted in the meantime stops here too, because isFile() is then
        // false.
        if (!now.isFile() || now.size() != oldSize_ || clw::ModifiedMs(now) != oldModified_) {
            error_ = QStringLiteral("%1 changed while it was extended").arg(path_);
            Discard();
            return false;
        }
        // QFile::rename would fail here, as the target exists; the C function replaces it on POSIX
        // systems.
        placed = std::rename(QFile::encodeName(scratch_).constData(),
                             QFile::encodeName(path_).constData()) == 0;
    } else {
        // Never over a file that appeared meanwhile: QFile's rename refuses an existing target.
        placed = QFile::rename(scratch_, path_);
    }
    if (!placed) {
        error_ = QStringLiteral("cannot put the workbook at %1").arg(path_);
        Discard();
        return false;
    }
    // The scratch name is gone after the rename; clearing it leaves a later Discard nothing to
    // remove.
    scratch_.clear();
    if (!paths::syncFolder(QFileInfo(path_).absolutePath())) {
        // The file is complete, only its name may not survive a power cut: the table is kept.
        error_ = QStringLiteral("cannot flush the folder of %1 to the disk").arg(path_);
        return false;
    }
    return true;
}

void CCallLogWorkbook::Discard() {
    // Closing writes the file under the scratch name, so it has to come before the removal; in the
    // other order the file would appear again. Repeated calls do nothing, since both members are
    // reset.
    if (workbook_) {
        workbook_close(workbook_); // frees it; the scratch file goes below
        workbook_ = nullptr;
        sheet_ = nullptr;
    }
    dateFormats_ = {};
    if (!scratch_.isEmpty()) {
        QFile::remove(scratch_);
        scratch_.clear();
    }
}
