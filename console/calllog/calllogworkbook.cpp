#include "calllog/calllogworkbook.h"

#include "calllog/logviewrecordset.h"
#include "paths/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>

#include <xlsxwriter.h>

const std::array<const char*, 14> CCallLogWorkbook::kHeadings{
    "Status", "Caller", "Caller Name", "Called",     "Called Name", "DID",     "DID Name",
    "Date",   "Time",   "Duration",    "Queue Time", "I/O",         "Ext/Int", "Ans/Noans"};

CCallLogWorkbook::~CCallLogWorkbook() {
    Discard();
}

bool CCallLogWorkbook::Open(const QString& path) {
    Discard();
    path_ = path;
    rows_ = 0;
    error_.clear();
    if (QFileInfo::exists(path)) {
        error_ = QStringLiteral("%1 exists already").arg(path);
        return false;
    }
    // The scratch name is made beside the target, so the final rename stays in one folder.
    QTemporaryFile scratch(path + QStringLiteral(".XXXXXX"));
    scratch.setAutoRemove(false);
    if (!scratch.open()) {
        error_ = QStringLiteral("cannot write %1: %2").arg(path, scratch.errorString());
        return false;
    }
    scratch_ = scratch.fileName();
    scratch.close();

    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE; // rows go to disk as they come: any size of log
    workbook_ = workbook_new_opt(QFile::encodeName(scratch_).constData(), &options);
    if (workbook_)
        sheet_ = workbook_add_worksheet(workbook_, kSheetName);
    if (!sheet_) {
        error_ = QStringLiteral("cannot start the workbook %1").arg(path);
        Discard();
        return false;
    }
    std::array<QString, 14> headings;
    for (size_t i = 0; i < headings.size(); ++i)
        headings[i] = QString::fromLatin1(kHeadings[i]);
    return WriteTexts(0, headings);
}

bool CCallLogWorkbook::AddRow(const LogViewRow& row) {
    const std::array<QString, 16> values = row.Values();
    std::array<QString, 14> texts;
    std::copy_n(values.begin(), texts.size(), texts.begin());
    if (!WriteTexts(lxw_row_t(rows_) + 1, texts))
        return false;
    ++rows_;
    return true;
}

bool CCallLogWorkbook::WriteTexts(uint32_t row, const std::array<QString, 14>& texts) {
    if (!sheet_) {
        error_ = QStringLiteral("the workbook is not open");
        return false;
    }
    for (size_t col = 0; col < texts.size(); ++col) {
        const QByteArray utf8 = texts[col].toUtf8();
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
    workbook_ = nullptr;
    sheet_ = nullptr;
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
    // Never over a file that appeared meanwhile: rename refuses an existing target.
    if (!QFile::rename(scratch_, path_)) {
        error_ = QStringLiteral("cannot put the workbook at %1").arg(path_);
        Discard();
        return false;
    }
    scratch_.clear();
    if (!paths::syncFolder(QFileInfo(path_).absolutePath())) {
        // The file is complete, only its name may not survive a power cut: the table is kept.
        error_ = QStringLiteral("cannot flush the folder of %1 to the disk").arg(path_);
        return false;
    }
    return true;
}

void CCallLogWorkbook::Discard() {
    if (workbook_) {
        workbook_close(workbook_); // frees it; the scratch file goes below
        workbook_ = nullptr;
        sheet_ = nullptr;
    }
    if (!scratch_.isEmpty()) {
        QFile::remove(scratch_);
        scratch_.clear();
    }
}
