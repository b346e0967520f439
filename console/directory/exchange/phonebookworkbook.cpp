/*
 * Reads the phone-book sheet of an .xlsx workbook into rows of texts and writes the changed rows
 * back. Load fills sheetRows_ (the cells as read) and rows_ (the texts the caller edits) side by
 * side; UsePhoneBookSheet then settles which sheet is written, and Save compares the two lists to
 * tell changed cells from untouched ones. An empty source_ sends Save to SaveNew, which builds a
 * workbook; otherwise SaveOver edits parts of the one that was read. Before saving over a workbook
 * without a phone-book sheet, UsePhoneBookSheet must have been called, since it picks the new
 * sheet's name.
 */
#include "directory/exchange/phonebookworkbook.h"

#include "common/workbookpackage.h"
#include "directory/exchange/phonebookrows.h"
#include "paths/paths.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTime>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>

const std::array<const char*, 23> CPhoneBookWorkbook::kColumns{
    "STATION", "FIRSTNAME", "LASTNAME",     "COMPANY",   "HOUSEPHONE", "MOBILEPHONE",
    "JOB",     "FAX",       "COMPANYPHONE", "ADDRESS1",  "ADDRESS2",   "ADDRESS3",
    "CITY",    "STATE",     "ZIP",          "EMAIL",     "NICKNAME",   "SPEEDNO",
    "COUNTRY", "MEMO1",     "DEPARTMENT",   "UNIQUE_ID", "ACCOUNTNO"};

namespace phonebookworkbook_detail {

constexpr char kWorksheetContent[] =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";

qint64 ModifiedMs(const QFileInfo& info) {
    return info.lastModified().toMSecsSinceEpoch();
}

// Seconds appear only when they are not zero: 14:30:00 gives "14:30" and 14:30:05 gives
// "14:30:05".
QString TimeText(const QTime& time) {
    QString text = time.toString(QStringLiteral("HH:mm"));
    if (time.second() != 0)
        text += time.toString(QStringLiteral(":ss"));
    return text;
}

// The first of "<base>1", "<base>2", ... that `taken` does not hold (letter case ignored).
QString FirstFree(const QString& pattern, const QStringList& taken) {
    // Gaps are filled: with sheet1.xml and sheet3.xml taken the result is sheet2.xml. The loop
    // ends because `taken` is finite.
    for (int n = 1;; ++n) {
        const QString name = pattern.arg(n);
        if (!taken.contains(name, Qt::CaseInsensitive))
            return name;
    }
}

} // namespace phonebookworkbook_detail

namespace pbw = phonebookworkbook_detail;

bool CPhoneBookWorkbook::Fail(const QString& error) {
    // The constant false lets callers write `return Fail(...)` or `done || Fail(...)` and report
    // the error in the same expression.
    error_ = error;
    return false;
}

QString CPhoneBookWorkbook::CellText(const CWorkbookReader::Cell& cell) {
    if (cell.kind != CWorkbookReader::CellKind::Date)
        return cell.text;
    // A date cell without a valid date holds a time alone. With both, the time follows the date
    // after a blank, as in "2024/ 3/ 5 14:30".
    if (!cell.date.isValid())
        return pbw::TimeText(cell.time);
    QString text = exchange::StoredDate(cell.date);
    if (cell.time.isValid())
        text += u' ' + pbw::TimeText(cell.time);
    return text;
}

// The object is reset first, so nothing of an earlier load survives. A path with no file leaves
// source_ empty, which later makes Save create a workbook instead of editing one.
bool CPhoneBookWorkbook::Load(const QString& path) {
    *this = CPhoneBookWorkbook();
    if (!QFileInfo::exists(path))
        return true;
    CWorkbookReader reader;
    if (!reader.Open(path))
        return Fail(reader.Error());
    const QFileInfo info(path);
    source_ = path;
    // Size and modification time identify the workbook as it was read; Save compares them before
    // it copies parts out of the file again.
    sourceSize_ = info.size();
    sourceModified_ = pbw::ModifiedMs(info);
    // Sheets that are not worksheets are listed too, because a new sheet's name must not clash
    // with theirs either.
    sheetNames_ = reader.SheetNames() + reader.OtherSheets();
    if (!reader.SheetNames().contains(QLatin1String(kSheetName)))
        return true;

    bool headed = false, fits = false;
    const bool read = reader.ReadSheet(kSheetName, [&](const CWorkbookReader::Row& row) {
        if (!headed) {
            // The first row names the columns: the 23 headings exactly, in order.
            headed = true;
            Row headings;
            // Row indexes count from 0, so the headings must stand in the sheet's very first row.
            // A heading cell beyond the 23rd column also refuses the sheet, and a missing one
            // stays empty here and fails the comparison below.
            fits = row.index == 0;
            for (const CWorkbookReader::Cell& c : row.cells) {
                if (c.column >= int(kColumns.size()))
                    fits = false;
                else
                    headings[size_t(c.column)] = c.text;
            }
            for (size_t i = 0; i < kColumns.size() && fits; ++i)
                fits = headings[i] == QLatin1String(kColumns[i]);
            heading_.cells = row;
            return fits;
        }
        SheetRow sheetRow;
        sheetRow.cells = row;
        for (const CWorkbookReader::Cell& c : row.cells) {
            // Cells in all columns count, including those to the right of the 23 phone-book
            // columns. Such cells are kept in sheetRow.cells but have no text in sheetRow.read.
            formulas_ = formulas_ || c.formula;
            if (c.column < int(kColumns.size()))
                sheetRow.read[size_t(c.column)] = CellText(c);
        }
        // Both lists grow by one here, so the same index means the same sheet row in each.
        // SheetDataXml depends on that pairing. The texts are copied before sheetRow is moved
        // away.
        rows_.push_back(sheetRow.read);
        sheetRows_.push_back(std::move(sheetRow));
        return true;
    });
    // Tested before `read`, because the callback itself ended the reading by returning false.
    // Foreign headings are a successful load without a phone-book sheet, not an error.
    if (headed && !fits) {
        // A sheet of that name with other headings: not the phone book's.
        sheetRows_.clear();
        rows_.clear();
        formulas_ = false;
        return true;
    }
    if (!read)
        return Fail(reader.Error());
    // A sheet of the right name without a single row leaves this false, so UsePhoneBookSheet
    // treats its name as taken and adds a sheet with the time suffix.
    phoneSheet_ = headed;
    return true;
}

void CPhoneBookWorkbook::UsePhoneBookSheet() {
    // A name once chosen is kept. A second call would otherwise take a later time and change the
    // name between two uses.
    if (phoneSheet_ || !newSheetName_.isEmpty())
        return;
    newSheetName_ = QLatin1String(kSheetName);
    if (sheetNames_.contains(newSheetName_))
        newSheetName_ += QTime::currentTime().toString(QStringLiteral("HHmmss"));
}

QString CPhoneBookWorkbook::PhoneBookSheetName() const {
    return phoneSheet_ ? QString::fromLatin1(kSheetName) : newSheetName_;
}

int CPhoneBookWorkbook::FirstNewRow() const {
    // Sheet rows may have gaps, so the highest index counts and not the number of rows: contacts
    // at indexes 1, 2 and 5 put the first added one at 6. A new sheet has its headings at 0 and
    // starts at 1.
    int next = phoneSheet_ ? heading_.cells.index + 1 : 1;
    for (const SheetRow& row : sheetRows_)
        next = std::max(next, row.cells.index + 1);
    return next;
}

QString CPhoneBookWorkbook::SheetDataXml(const QString& prefix) const {
    using Cell = CWorkbookReader::Cell;
    // Makes a plain text cell. Style 0 is used where there is no earlier cell whose format could
    // be kept.
    const auto text = [](int column, const QString& value, int style) {
        Cell cell;
        cell.column = column;
        cell.text = value;
        cell.style = style;
        return cell;
    };
    QString xml;
    if (phoneSheet_) {
        xml += workbookxml::RowXml(prefix, heading_.cells);
    } else {
        CWorkbookReader::Row headings;
        for (size_t c = 0; c < kColumns.size(); ++c)
            headings.cells.push_back(text(int(c), QString::fromLatin1(kColumns[c]), 0));
        xml += workbookxml::RowXml(prefix, headings);
    }
    int next = FirstNewRow();
    // Rows are paired with the cells read by position alone. Callers of Rows() may change texts in
    // place and append at the end; erasing or inserting in between would merge a contact's texts
    // into another row's cells.
    for (size_t r = 0; r < rows_.size(); ++r) {
        CWorkbookReader::Row row;
        const Row* read = nullptr;
        if (r < sheetRows_.size()) {
            row = sheetRows_[r].cells;
            read = &sheetRows_[r].read;
        } else {
            row.index = next++;
        }
        for (size_t c = 0; c < kColumns.size(); ++c) {
            // The comparison is with the text the cell gave when it was read. A number cell that
            // read as "42" and still has "42" is therefore left a number, and a date stays a date.
            // Added rows have no `read`, so all 23 of their cells are written.
            if (read && (*read)[c] == rows_[r][c])
                continue; // as it was
            // The value changes; the cell keeps its format.
            auto cell = std::find_if(row.cells.begin(), row.cells.end(),
                                     [&](const Cell& x) { return x.column >= int(c); });
            // The search stops at the first cell at or right of column c, which relies on the
            // cells being in ascending column order. With cells in columns 0 and 3, a new value
            // for column 2 goes in before column 3, so the order holds for the next pass and for
            // the XML.
            if (cell == row.cells.end() || cell->column != int(c))
                cell = row.cells.insert(cell, text(int(c), {}, 0));
            *cell = text(int(c), rows_[r][c], cell->style);
        }
        xml += workbookxml::RowXml(prefix, row);
    }
    return xml;
}

bool CPhoneBookWorkbook::SaveNew(const QString& scratch) {
    lxw_workbook* book = workbook_new(QFile::encodeName(scratch).constData());
    // The plain sheet name is the fallback when UsePhoneBookSheet was not called.
    const QString name = newSheetName_.isEmpty() ? QString::fromLatin1(kSheetName) : newSheetName_;
    lxw_worksheet* sheet = book ? workbook_add_worksheet(book, name.toUtf8().constData()) : nullptr;
    bool ok = sheet != nullptr;
    for (size_t c = 0; c < kColumns.size() && ok; ++c)
        ok = worksheet_write_string(sheet, 0, lxw_col_t(c), kColumns[c], nullptr) == LXW_NO_ERROR;
    for (size_t r = 0; r < rows_.size() && ok; ++r) {
        for (size_t c = 0; c < kColumns.size() && ok; ++c) {
            // An empty text gets no cell at all. Contact r goes to sheet row r + 1, below the
            // headings.
            if (rows_[r][c].isEmpty())
                continue;
            const QByteArray utf8 = CWorkbookReader::EscapeText(rows_[r][c]).toUtf8();
            ok = worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c), utf8.constData(),
                                        nullptr) == LXW_NO_ERROR;
        }
    }
    // workbook_close writes the file and frees the book, so it has to run after an earlier failure
    // as well. It stands left of `&& ok` for that reason; the other way round a failure would skip
    // it.
    if (book)
        ok = workbook_close(book) == LXW_NO_ERROR && ok;
    return ok || Fail(QStringLiteral("cannot write the workbook %1").arg(scratch));
}

// The reader supplies the bytes of the parts to be edited, while the package collects the
// replacements and writes everything to the scratch file in one go. The source workbook itself is
// not written here, so a return before package.Write leaves no half-made change.
bool CPhoneBookWorkbook::SaveOver(const QString& scratch) {
    CWorkbookReader reader;
    if (!reader.Open(source_))
        return Fail(reader.Error());
    CWorkbookPackage package(source_);
    const auto read = [&](const QString& part, int64_t limit, QByteArray* bytes) {
        return reader.ReadPartBytes(part, limit, bytes) || Fail(reader.Error());
    };
    const QString unreadable = QStringLiteral("%1: the part %2 cannot be changed");
    if (phoneSheet_) {
        // The sheet's rows are written again; the rest of its part stays as it was.
        const QString part = reader.SheetPart(QLatin1String(kSheetName));
        QByteArray xml;
        if (!read(part, CWorkbookReader::kMaxSheetPartBytes, &xml))
            return false;
        // The callback receives the namespace prefix used in the part, so the new rows are named
        // like the elements around them.
        if (!workbookxml::ReplaceContent(
                &xml, u"sheetData",
                [&](const QString& prefix, const QString&) { return SheetDataXml(prefix); }))
            return Fail(unreadable.arg(source_, part));
        package.Replace(part, xml);
        return package.Write(scratch) || Fail(package.Error());
    }

    // A new worksheet: its part, its entry in the sheet list, its relationship and its type.
    QStringList parts;
    if (!package.ListParts(&parts))
        return Fail(package.Error());
    // The part's number is independent of the sheet's id and relationship id, which are each
    // chosen below from their own lists.
    const QString sheetPart = pbw::FirstFree(QStringLiteral("xl/worksheets/sheet%1.xml"), parts);
    const QString workbookPart = QStringLiteral("xl/workbook.xml");
    const QString relsPart = QStringLiteral("xl/_rels/workbook.xml.rels");
    const QString typesPart = QStringLiteral("[Content_Types].xml");
    QByteArray workbook, rels, types;
    constexpr int64_t limit = CWorkbookReader::kMaxStructurePartBytes;
    if (!read(workbookPart, limit, &workbook) || !read(relsPart, limit, &rels) ||
        !read(typesPart, limit, &types))
        return false;

    // The relationships' namespace as the sheet list names it: a strict workbook has its own.
    const QString listed = workbookxml::AttributeNamespace(workbook, u"sheet", u"id");
    // Only an exact match with the second namespace selects it; anything else falls back to the
    // first. relType is built on the result, so the relationship and the id attribute belong to
    // the same flavour of the format.
    const QString relNs = listed == QLatin1String(CWorkbookReader::kRelationshipNamespaces[1])
                              ? listed
                              : QString::fromLatin1(CWorkbookReader::kRelationshipNamespaces[0]);
    const QString relType = relNs + QStringLiteral("/worksheet");
    // An id neither the relationships nor the sheet list use.
    const QString relId = pbw::FirstFree(
        QStringLiteral("rId%1"), workbookxml::AttributeValues(rels, u"Relationship", u"Id") +
                                     workbookxml::AttributeValues(workbook, u"sheet", u"id"));
    // The new id is one above the highest in use: 1, 2 and 7 give 8. Text that is no number
    // converts to 0 and does not affect the maximum.
    int sheetId = 0;
    for (const QString& id : workbookxml::AttributeValues(workbook, u"sheet", u"sheetId"))
        sheetId = std::max(sheetId, id.toInt());
    // The relationship id in the prefix the sheet list binds to its namespace, or one of its own.
    QString relPrefix = workbookxml::PrefixOf(workbook, relNs);
    // When the sheet list binds no prefix to the namespace, the new sheet element declares its
    // own. relPrefix includes the colon, because the template below puts "id" directly after it.
    const QString relDeclaration =
        relPrefix.isEmpty() ? QStringLiteral(" xmlns:qvnr=\"%1\"").arg(relNs) : QString();
    if (relPrefix.isEmpty())
        relPrefix = QStringLiteral("qvnr:");
    QString sheetNs;
    // The chain stops at the first edit that fails. All three edits touch only the byte arrays in
    // memory and reach the package after the check below.
    const bool edited =
        workbookxml::InsertBeforeEnd(
            &workbook, u"sheets",
            [&](const QString& prefix, const QString& ns) {
                // Kept for the new worksheet part, which must be in the same main namespace as the
                // workbook. It is set only once this callback has run, so the worksheet is built
                // after the edits.
                sheetNs = ns;
                return QStringLiteral("<%1sheet%2 name=\"%3\" sheetId=\"%4\" %5id=\"%6\"/>")
                    .arg(prefix, relDeclaration, workbookxml::Escaped(newSheetName_))
                    .arg(sheetId + 1)
                    .arg(relPrefix, relId);
            }) &&
        workbookxml::InsertBeforeEnd(
            &rels, u"Relationships",
            [&](const QString& prefix, const QString&) {
                // The target is relative to the folder of the workbook part, so the leading "xl/"
                // is dropped: "xl/worksheets/sheet4.xml" becomes "worksheets/sheet4.xml".
                return QStringLiteral("<%1Relationship Id=\"%2\" Type=\"%3\" Target=\"%4\"/>")
                    .arg(prefix, relId, relType, sheetPart.mid(3));
            }) &&
        workbookxml::InsertBeforeEnd(&types, u"Types", [&](const QString& prefix, const QString&) {
            // Here the part name is absolute within the package, hence the leading slash.
            return QStringLiteral("<%1Override PartName=\"/%2\" ContentType=\"%3\"/>")
                .arg(prefix, sheetPart, QLatin1String(pbw::kWorksheetContent));
        });
    if (!edited)
        return Fail(QStringLiteral("%1: its sheet list cannot be changed").arg(source_));
    // The namespace is the default one, so the rows are made with an empty prefix. Both values go
    // into a single arg call, which replaces in one pass; with chained calls a "%2" inside a
    // contact's text could be taken for a placeholder.
    const QString sheet =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                       "<worksheet xmlns=\"%1\"><sheetData>%2</sheetData></worksheet>")
            .arg(sheetNs, SheetDataXml(QString()));
    package.Replace(workbookPart, workbook);
    package.Replace(relsPart, rels);
    package.Replace(typesPart, types);
    package.Add(sheetPart, sheet.toUtf8());
    return package.Write(scratch) || Fail(package.Error());
}

bool CPhoneBookWorkbook::Save(const QString& path) {
    error_.clear();
    // The smaller size is subtracted so that the unsigned difference cannot wrap when there are
    // fewer rows than were read.
    const size_t added = rows_.size() - std::min(rows_.size(), sheetRows_.size());
    // The index of the first new row equals the number of sheet rows up to there. With headings
    // and three contacts it is 4, and two more contacts make 6 rows.
    if (size_t(FirstNewRow()) + added > size_t(CWorkbookReader::kMaxRows))
        return Fail(QStringLiteral("%1: the sheet %2 is full").arg(path, PhoneBookSheetName()));
    if (!source_.isEmpty()) {
        // The parts are copied from the workbook as it was read: not from another one.
        const QFileInfo now(source_);
        if (!now.isFile() || now.size() != sourceSize_ || pbw::ModifiedMs(now) != sourceModified_)
            return Fail(QStringLiteral("%1 changed while it was exported").arg(source_));
    }
    // The scratch file lies beside the target, so the final rename stays within one folder.
    // Automatic removal is off because the file must outlive this object under its new name;
    // failures are cleaned up at the end.
    QTemporaryFile scratchFile(path + QStringLiteral(".XXXXXX"));
    scratchFile.setAutoRemove(false);
    if (!scratchFile.open())
        return Fail(QStringLiteral("cannot write %1: %2").arg(path, scratchFile.errorString()));
    const QString scratch = scratchFile.fileName();
    // Only the reserved name is needed from here on; the writers open the file themselves.
    scratchFile.close();
    bool ok = source_.isEmpty() ? SaveNew(scratch) : SaveOver(scratch);
    // The contents are flushed before the rename, so that after a crash the final name does not
    // stand for data that never reached the disk.
    if (ok && !paths::syncFile(scratch))
        ok = Fail(QStringLiteral("cannot flush the workbook %1 to the disk").arg(scratch));
    if (ok) {
        // Over the workbook that was read, in one step; a new one never over a file that
        // appeared meanwhile (QFile's rename refuses an existing target).
        const bool placed = source_.isEmpty()
                                ? QFile::rename(scratch, path)
                                : std::rename(QFile::encodeName(scratch).constData(),
                                              QFile::encodeName(path).constData()) == 0;
        ok = placed || Fail(QStringLiteral("cannot put the workbook at %1").arg(path));
    }
    // Covers a failure in writing, flushing or renaming. After a successful rename the scratch
    // name no longer exists.
    if (!ok)
        QFile::remove(scratch);
    return ok;
}
