// The phone book's exchange with a workbook's phone-book sheet.
#include "directory/exchange/contactconverter.h"

#include "db/database.h"
#include "db/recordset.h"
#include "directory/exchange/phonebookrows.h"
#include "directory/exchange/phonebookworkbook.h"
#include "directory/qvnschema.h"

#include <QFileInfo>

namespace {

using Row = CPhoneBookWorkbook::Row;

// These are zero-based positions in a Row, which follows the order of
// CPhoneBookWorkbook::kColumns. Reordering that list means changing these two and kKeyCells with
// it.
constexpr size_t kUniqueId = 21;
constexpr size_t kAccountNo = 22;
// The sheet's key columns: FIRSTNAME, LASTNAME, COMPANYPHONE, HOUSEPHONE, MOBILEPHONE.
constexpr size_t kKeyCells[] = {1, 2, 8, 4, 5};

// The key's order is part of its meaning, since keys are compared position by position: key[2] is
// the company phone from cell 8, key[3] the house phone from cell 4. kKeyCells needs an entry for
// each position of ContactKey.
exchange::ContactKey KeyOf(const Row& row) {
    exchange::ContactKey key;
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = row[kKeyCells[i]];
    return key;
}

// The sheet row the phone-book row names: its unique identifier, else its whole key.
Row* FindSheetRow(std::vector<Row>& rows, const Row& wanted) {
    // An empty identifier is not searched for, as it would equal that of the first sheet row
    // without one.
    if (!wanted[kUniqueId].isEmpty()) {
        for (Row& r : rows) {
            if (r[kUniqueId] == wanted[kUniqueId])
                return &r;
        }
    }
    // This also runs when the identifier is set but no sheet row carries it. A row with the same
    // key and another identifier is then the match, and the export gives it the phone book's
    // identifier.
    for (Row& r : rows) {
        if (exchange::SameKey(KeyOf(r), KeyOf(wanted)))
            return &r;
    }
    return nullptr;
}

} // namespace

// Merges the phone book into the sheet's rows in memory and writes the file once, at the end.
// Sheet rows that no phone-book row names stay in the list, because nothing here removes rows.
void CContactConverter::ExportExcel() {
    db::Database* qvn = Database();
    if (!qvn)
        return;
    CPhoneBookWorkbook book;
    if (!book.Load(m_strExcelFile)) {
        host_.ShowText(QStringLiteral("Fail to Open DatabaseFile\n") + book.Error());
        return;
    }
    if (book.PhoneBookSheetHasFormulas()) {
        // Writing the sheet would put the formulas' results in their place.
        host_.ShowText(QStringLiteral("%1: the sheet %2 holds formulas; the phone book is not "
                                      "written over them.")
                           .arg(m_strExcelFile, QLatin1String(CPhoneBookWorkbook::kSheetName)));
        return;
    }
    book.UsePhoneBookSheet();
    std::vector<Row>& rows = book.Rows();
    try {
        db::Recordset phoneBook(*qvn);
        phoneBook.open(QLatin1String(qvn::kPhoneBook));
        auto progress = StartProgress("#:inform_exp_excel", phoneBook.recordCount());
        for (phoneBook.moveFirst(); !phoneBook.isEOF(); phoneBook.moveNext()) {
            Row values;
            for (size_t c = 0; c < values.size(); ++c) {
                // Line breaks in a sheet are single line feeds.
                values[c] = phoneBook.text(QLatin1String(CPhoneBookWorkbook::kColumns[c]));
                values[c].replace(QLatin1String("\r\n"), QLatin1String("\n"));
            }
            if (Row* found = FindSheetRow(rows, values)) {
                // The key columns stay as the sheet spells them; an identifier the phone book
                // lacks stays too.
                for (size_t c = 0; c < values.size(); ++c) {
                    const bool key = std::find(std::begin(kKeyCells), std::end(kKeyCells), c) !=
                                     std::end(kKeyCells);
                    const bool id = c == kUniqueId || c == kAccountNo;
                    // For example, a sheet row with identifier 7 keeps it when the phone book's is
                    // empty. Any other non-key column takes the phone book's value even when that
                    // is empty, so a text cleared there is cleared in the sheet.
                    if (!key && !(id && values[c].isEmpty()))
                        (*found)[c] = values[c];
                }
            } else {
                // Appending may move the rows in memory, so a pointer from FindSheetRow must not
                // be kept beyond its own pass. Later passes search the appended row too.
                rows.push_back(values);
            }
            if (progress->Step())
                break;
        }
    } catch (const db::Error& error) {
        host_.ShowText(error.text());
    }
    // A cancel or a database error only ends the loop, so the rows merged up to then are still
    // written.
    if (!book.Save(m_strExcelFile))
        host_.ShowText(book.Error());
}

void CContactConverter::ImportExcel() {
    db::Database* qvn = Database();
    if (!qvn)
        return;
    CPhoneBookWorkbook book;
    // A missing file skips Load and is left to the sheet test below.
    if (QFileInfo::exists(m_strExcelFile) && !book.Load(m_strExcelFile)) {
        // A workbook that cannot be read says why, not that it holds no data.
        host_.ShowText(book.Error());
        return;
    }
    if (!book.HasPhoneBookSheet()) {
        host_.ShowMessage(QStringLiteral("#:title_warning"),
                          QStringLiteral("#:warning_import_excel_nodata"));
        return;
    }
    if (book.Rows().empty())
        return;
    try {
        db::Recordset phoneBook(*qvn);
        phoneBook.open(QLatin1String(qvn::kPhoneBook));
        // Look-ups only in a phone book that had rows: rows of one sheet never merge.
        const bool lookUp = phoneBook.recordCount() > 0;
        auto progress = StartProgress("#:inform_exp_excel", int(book.Rows().size()));
        // Each row is taken as a copy, so turning its line feeds into the phone book's CR LF pairs
        // leaves the workbook's rows unchanged.
        for (Row values : book.Rows()) {
            for (QString& v : values)
                v.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
            const exchange::ContactKey key = KeyOf(values);
            if (!exchange::IsEmptyKey(key)) {
                bool found = false;
                // The identifier decides first, and the key is tried only if it finds nothing.
                if (lookUp && !values[kUniqueId].isEmpty())
                    found =
                        phoneBook.findFirst(QStringLiteral("UNIQUE_ID = ?"), {values[kUniqueId]});
                if (lookUp && !found)
                    found = exchange::FindExactKey(phoneBook, key);
                found ? phoneBook.edit() : phoneBook.addNew();
                for (size_t c = 0; c < values.size(); ++c)
                    exchange::SetGiven(phoneBook, CPhoneBookWorkbook::kColumns[c], values[c],
                                       &cutValues_);
                // This comes after the column loop so that it overrides whatever the loop may have
                // set.
                phoneBook.setValue(QStringLiteral("PHYSICALSTATION"), QString());
                phoneBook.update();
            }
            // Rows without a key are stepped too, since the bar's range counts every sheet row.
            if (progress->Step())
                break;
        }
    } catch (const db::Error& error) {
        host_.ShowText(error.text());
    }
}

bool CContactConverter::CreateExcelFile(const QString& path) {
    QString file = path;
    // "book" becomes "book.xlsx" and "BOOK.XLSX" stays as it is, but "book.xls" becomes
    // "book.xls.xlsx". The existence test below needs this completed name.
    if (!file.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        file += QLatin1String(".xlsx");
    if (QFileInfo::exists(file))
        return false;
    CPhoneBookWorkbook book;
    book.UsePhoneBookSheet();
    if (!book.Save(file)) {
        host_.ShowText(QStringLiteral("Fail to Open DatabaseFile"));
        return false;
    }
    // Set only after a successful save, so a refused or failed creation keeps the file chosen
    // before.
    m_strExcelFile = file;
    return true;
}
