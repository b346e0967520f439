#include "directory/exchange/phonebookworkbook.h"

#include "calllog/workbookreader.h"
#include "paths/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTime>

#include <xlsxwriter.h>

#include <cstdio>

const std::array<const char*, 23> CPhoneBookWorkbook::kColumns{
    "STATION", "FIRSTNAME", "LASTNAME",     "COMPANY",   "HOUSEPHONE", "MOBILEPHONE",
    "JOB",     "FAX",       "COMPANYPHONE", "ADDRESS1",  "ADDRESS2",   "ADDRESS3",
    "CITY",    "STATE",     "ZIP",          "EMAIL",     "NICKNAME",   "SPEEDNO",
    "COUNTRY", "MEMO1",     "DEPARTMENT",   "UNIQUE_ID", "ACCOUNTNO"};

bool CPhoneBookWorkbook::Load(const QString& path) {
    sheets_.clear();
    rows_.clear();
    phoneSheet_ = -1;
    newSheetName_.clear();
    error_.clear();
    if (!QFileInfo::exists(path))
        return true;
    CWorkbookReader reader;
    if (!reader.Open(path)) {
        error_ = reader.Error();
        return false;
    }
    if (!reader.OtherSheets().isEmpty()) {
        error_ = QStringLiteral("%1: it holds sheets other than worksheets").arg(path);
        return false;
    }
    for (const QString& name : reader.SheetNames()) {
        Sheet sheet;
        sheet.name = name;
        bool formulas = false;
        const bool read = reader.ReadSheet(name, [&](const CWorkbookReader::Row& row) {
            SheetRow out;
            out.index = row.index;
            for (const CWorkbookReader::Cell& c : row.cells) {
                if (c.formula) {
                    formulas = true;
                    return false;
                }
                const int kind = c.kind == CWorkbookReader::CellKind::Number    ? 1
                                 : c.kind == CWorkbookReader::CellKind::Boolean ? 2
                                                                                : 0;
                out.cells.push_back({c.column, kind, c.text});
            }
            sheet.rows.push_back(std::move(out));
            return true;
        });
        if (formulas) {
            error_ = QStringLiteral("%1: it holds formulas").arg(path);
            return false;
        }
        if (!read) {
            error_ = reader.Error();
            return false;
        }
        sheets_.push_back(std::move(sheet));
    }
    // The phone-book sheet: its first row the 23 headings exactly.
    for (size_t s = 0; s < sheets_.size(); ++s) {
        const Sheet& sheet = sheets_[s];
        if (sheet.name != QLatin1String(kSheetName) || sheet.rows.empty() ||
            sheet.rows.front().index != 0)
            continue;
        Row headings;
        bool fits = true;
        for (const Cell& c : sheet.rows.front().cells) {
            if (c.column >= int(kColumns.size()))
                fits = false;
            else
                headings[size_t(c.column)] = c.text;
        }
        for (size_t i = 0; i < kColumns.size() && fits; ++i)
            fits = headings[i] == QLatin1String(kColumns[i]);
        if (!fits)
            break;
        phoneSheet_ = int(s);
        for (size_t r = 1; r < sheet.rows.size(); ++r) {
            Row row;
            for (const Cell& c : sheet.rows[r].cells) {
                if (c.column < int(kColumns.size()))
                    row[size_t(c.column)] = c.text;
            }
            rows_.push_back(row);
        }
    }
    return true;
}

void CPhoneBookWorkbook::UsePhoneBookSheet() {
    if (phoneSheet_ >= 0 || !newSheetName_.isEmpty())
        return;
    bool taken = false;
    for (const Sheet& s : sheets_)
        taken = taken || s.name == QLatin1String(kSheetName);
    newSheetName_ = QLatin1String(kSheetName);
    if (taken)
        newSheetName_ += QTime::currentTime().toString(QStringLiteral("HHmmss"));
}

QString CPhoneBookWorkbook::PhoneBookSheetName() const {
    return phoneSheet_ >= 0 ? sheets_[size_t(phoneSheet_)].name : newSheetName_;
}

bool CPhoneBookWorkbook::Save(const QString& path) {
    QTemporaryFile scratchFile(path + QStringLiteral(".XXXXXX"));
    scratchFile.setAutoRemove(false);
    if (!scratchFile.open()) {
        error_ = QStringLiteral("cannot write %1: %2").arg(path, scratchFile.errorString());
        return false;
    }
    const QString scratch = scratchFile.fileName();
    scratchFile.close();
    lxw_workbook* book = workbook_new(QFile::encodeName(scratch).constData());
    bool ok = book != nullptr;
    const auto writePhoneSheet = [&](lxw_worksheet* sheet) {
        for (size_t c = 0; c < kColumns.size() && ok; ++c)
            ok = worksheet_write_string(sheet, 0, lxw_col_t(c), kColumns[c], nullptr) ==
                 LXW_NO_ERROR;
        for (size_t r = 0; r < rows_.size() && ok; ++r) {
            for (size_t c = 0; c < kColumns.size() && ok; ++c) {
                if (rows_[r][c].isEmpty())
                    continue;
                const QByteArray utf8 = rows_[r][c].toUtf8();
                ok = worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c), utf8.constData(),
                                            nullptr) == LXW_NO_ERROR;
            }
        }
    };
    for (size_t s = 0; s < sheets_.size() && ok; ++s) {
        lxw_worksheet* sheet = workbook_add_worksheet(book, sheets_[s].name.toUtf8().constData());
        ok = sheet != nullptr;
        if (!ok)
            break;
        if (int(s) == phoneSheet_) {
            writePhoneSheet(sheet);
            continue;
        }
        for (const SheetRow& row : sheets_[s].rows) {
            for (const Cell& c : row.cells) {
                const QByteArray utf8 = c.text.toUtf8();
                lxw_error e = LXW_NO_ERROR;
                if (c.kind == 1)
                    e = worksheet_write_number(sheet, lxw_row_t(row.index), lxw_col_t(c.column),
                                               c.text.toDouble(), nullptr);
                else if (c.kind == 2)
                    e = worksheet_write_boolean(sheet, lxw_row_t(row.index), lxw_col_t(c.column),
                                                c.text == QLatin1String("1"), nullptr);
                else
                    e = worksheet_write_string(sheet, lxw_row_t(row.index), lxw_col_t(c.column),
                                               utf8.constData(), nullptr);
                ok = ok && e == LXW_NO_ERROR;
            }
        }
    }
    if (ok && phoneSheet_ < 0 && !newSheetName_.isEmpty()) {
        lxw_worksheet* sheet = workbook_add_worksheet(book, newSheetName_.toUtf8().constData());
        ok = sheet != nullptr;
        if (ok)
            writePhoneSheet(sheet);
    }
    if (book)
        ok = workbook_close(book) == LXW_NO_ERROR && ok;
    if (ok)
        ok = paths::syncFile(scratch) && std::rename(QFile::encodeName(scratch).constData(),
                                                     QFile::encodeName(path).constData()) == 0;
    if (!ok) {
        QFile::remove(scratch);
        if (error_.isEmpty())
            error_ = QStringLiteral("cannot write the workbook %1").arg(path);
        return false;
    }
    return true;
}
