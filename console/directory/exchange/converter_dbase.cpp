// The exchanges with GoldMine and ACT! contact tables, dBase files read and written directly.
// ACT!'s e-mail addresses live in ACT!'s own database, reached only through its automation
// server; where that is missing (always, here) the e-mail pass ends with the version message.
#include "directory/exchange/contactconverter.h"

#include "db/database.h"
#include "db/recordset.h"
#include "directory/exchange/dbasetable.h"
#include "directory/exchange/phonebookrows.h"
#include "directory/qvnschema.h"

#include <QHash>
#include <QSet>

#include <utility>
#include <vector>

namespace {

using exchange::ContactKey;
using exchange::DbaseTable;

// The text in ContSupp's CONTACT field that marks a row as an e-mail address. The export writes it
// and both directions compare it exactly, so a changed spelling would no longer match rows already
// in the table.
const char kEmailContact[] = "E-mail Address";
const char kNoAct[] = "You need at least ACT! 4.0 to execute this. Please Upgrade!";

// A phone-book column and the table's column of the same value.
using ColumnPair = std::pair<const char*, const char*>;

// GoldMine: the export's matched, written and updated columns.
constexpr ColumnPair kGoldMineUpdated[] = {{"DEPARTMENT", "DEPARTMENT"},
                                           {"COMPANYPHONE", "PHONE1"},
                                           {"HOUSEPHONE", "PHONE2"},
                                           {"MOBILEPHONE", "PHONE3"},
                                           {"FAX", "FAX"},
                                           {"ADDRESS1", "ADDRESS1"},
                                           {"ADDRESS2", "ADDRESS2"},
                                           {"ADDRESS3", "ADDRESS3"},
                                           {"CITY", "CITY"},
                                           {"STATE", "STATE"},
                                           {"ZIP", "ZIP"},
                                           {"COUNTRY", "COUNTRY"},
                                           {"MEMO1", "NOTES"}};
// Written only to a record the export adds. A matched record keeps its company and names; the
// three phones are not listed here because a new record gets kGoldMineUpdated as well.
constexpr ColumnPair kGoldMineInsertedToo[] = {
    {"COMPANY", "COMPANY"}, {"FIRSTNAME", "CONTACT"}, {"LASTNAME", "LASTNAME"}};
// GoldMine: the import's columns by position.
constexpr std::pair<const char*, int> kGoldMineRead[] = {
    {"ACCOUNTNO", 0},  {"COMPANY", 1},      {"FIRSTNAME", 2},  {"LASTNAME", 3},
    {"DEPARTMENT", 4}, {"COMPANYPHONE", 7}, {"HOUSEPHONE", 8}, {"MOBILEPHONE", 9},
    {"FAX", 10},       {"ADDRESS1", 15},    {"ADDRESS2", 16},  {"ADDRESS3", 17},
    {"CITY", 18},      {"STATE", 19},       {"ZIP", 20},       {"COUNTRY", 21}};

// ACT!: the export's updated and inserted columns, and the import's positions.
constexpr ColumnPair kActUpdated[] = {
    {"COMPANY", "COMPANY"}, {"DEPARTMENT", "DEPARTMENT"}, {"FAX", "FAX"},
    {"ADDRESS1", "ADDR1"},  {"ADDRESS2", "ADDR2"},        {"ADDRESS3", "ADDR3"},
    {"CITY", "CITY"},       {"STATE", "STATE"},           {"ZIP", "ZIP"},
    {"COUNTRY", "COUNTRY"}, {"MEMO1", "LAST_RSLTS"}};
// Written only to an added record. One matched by UNIQUE_ID whose names or phones differ keeps its
// own, since those columns are not in kActUpdated.
constexpr ColumnPair kActInsertedToo[] = {
    {"FIRSTNAME", "FNAME"},       {"LASTNAME", "LNAME"},         {"COMPANYPHONE", "PHONE"},
    {"HOUSEPHONE", "HOME_PHONE"}, {"MOBILEPHONE", "MOBILPHONE"}, {"UNIQUE_ID", "UNIQUE_ID"}};
// The numbers go to DbaseTable::Text as field positions, so the import relies on the table's
// column order, while the export finds its fields by name. The order of the entries here does not
// matter, because the key is built through ValueOf.
constexpr std::pair<const char*, int> kActRead[] = {
    {"COMPANY", 6},       {"FIRSTNAME", 58},  {"LASTNAME", 59},    {"DEPARTMENT", 68},
    {"COMPANYPHONE", 16}, {"HOUSEPHONE", 18}, {"MOBILEPHONE", 19}, {"FAX", 17},
    {"ADDRESS1", 8},      {"ADDRESS2", 9},    {"ADDRESS3", 10},    {"CITY", 11},
    {"STATE", 12},        {"ZIP", 13},        {"COUNTRY", 14},     {"MEMO1", 28},
    {"UNIQUE_ID", 0}};

QString RowText(const db::Recordset& book, const char* column) {
    return book.text(QLatin1String(column));
}

// The first live record whose field `idField` is `id` (when `id` is given), else the first whose
// five key fields equal the key exactly; -1 when there is none.
int FindRecord(const DbaseTable& table, const char* idField, const QString& id,
               const std::array<const char*, 5>& keyFields, const ContactKey& key) {
    // The id test in the loop condition skips this pass for an empty id, which would otherwise
    // match the first live record with an empty id field. An id that is not found falls through to
    // the key search below.
    for (int r = 0; r < table.RecordCount() && !id.isEmpty(); ++r) {
        if (!table.IsDeleted(r) && table.Text(r, idField) == id)
            return r;
    }
    for (int r = 0; r < table.RecordCount(); ++r) {
        if (table.IsDeleted(r))
            continue;
        // Filled in the order of the caller's keyFields, which must be that of ContactKey: first
        // name, last name, company phone, house phone, mobile phone. Any other order would compare
        // unlike columns.
        ContactKey other;
        for (size_t i = 0; i < keyFields.size(); ++i)
            other[i] = table.Text(r, keyFields[i]);
        if (exchange::SameKey(key, other))
            return r;
    }
    return -1;
}

// Stands on the phone-book row whose `idColumn` is `id` (when given and there), else on the
// row of the exact key.
bool FindRow(db::Recordset& book, const char* idColumn, const QString& id, const ContactKey& key) {
    // The id wins over the key: a row with the same id is taken even when its names or phones have
    // changed. The caller's edit() works on the row found here, so nothing may move the recordset
    // in between.
    if (!id.isEmpty() && book.recordCount() > 0 &&
        book.findFirst(QLatin1String(idColumn) + QStringLiteral(" = ?"), {id}))
        return true;
    return exchange::FindExactKey(book, key);
}

using Values = std::vector<std::pair<const char*, QString>>;

// Compares the column names as text, not as pointers, since equal literals need not share an
// address. A name that is not in the list gives an empty string rather than an error, so a
// misspelt column would look like an empty value.
QString ValueOf(const Values& values, const char* column) {
    for (const auto& [c, v] : values) {
        if (qstrcmp(c, column) == 0)
            return v;
    }
    return {};
}

ContactKey RowKey(const db::Recordset& book) {
    return exchange::KeyOf(book);
}

// The table's name, and why it could not be opened when the file is there.
void ShowTableError(IConverterHost& host, const QString& name, const DbaseTable& table) {
    QString text = host.Translate(QStringLiteral("#:error_msg_dbase_open")).arg(name);
    if (!table.IsOpen() && !table.Error().isEmpty())
        text += QLatin1Char('\n') + table.Error();
    host.ShowText(text);
}

} // namespace

// Walks the phone book once and, for each row, updates or adds the contact record, stores the
// account number back in the row if it changed, then writes the e-mail to ContSupp. The account
// number joins the two tables, so it has to be settled before the e-mail step. Both tables must
// open before anything is written.
void CContactConverter::ExportGoldMine() {
    db::Database* qvn = Database();
    const QString contactFile =
        exchange::DbaseTable::FindFile(m_strGoldMineFolder, m_strGoldMineFile);
    const QString suppFile =
        exchange::DbaseTable::FindFile(m_strGoldMineFolder, QStringLiteral("CONTSUPP.DBF"));
    DbaseTable contacts(contactFile, DbaseTable::Mode::ReadWrite);
    DbaseTable supp(suppFile, DbaseTable::Mode::ReadWrite);
    if (!qvn || !contacts.IsOpen() || !supp.IsOpen()) {
        ShowTableError(host_, contacts.IsOpen() ? QStringLiteral("ContSupp") : m_strGoldMineFile,
                       contacts.IsOpen() ? supp : contacts);
        return;
    }
    try {
        db::Recordset book(*qvn);
        book.open(QLatin1String(qvn::kPhoneBook));
        QSet<QString> accounts;
        // Deleted records are included, so a newly made number cannot equal one still held by a
        // record that is only marked as deleted.
        for (int r = 0; r < contacts.RecordCount(); ++r)
            accounts.insert(contacts.Text(r, "ACCOUNTNO"));
        auto progress = StartProgress("#:inform_exp_goldmine", book.recordCount());
        const QDate today = QDate::currentDate();
        for (book.moveFirst(); !book.isEOF(); book.moveNext()) {
            const ContactKey key = RowKey(book);
            const bool named = !key[0].isEmpty() || !key[1].isEmpty();
            QString account = RowText(book, "ACCOUNTNO");
            const int record =
                FindRecord(contacts, "ACCOUNTNO", account,
                           {"CONTACT", "LASTNAME", "PHONE1", "PHONE2", "PHONE3"}, key);
            if (record >= 0 && named) {
                for (const auto& [column, field] : kGoldMineUpdated)
                    contacts.SetText(record, field, RowText(book, column), &cutValues_);
                // A record matched by its key may carry another number than the phone-book row.
                // The record's own number is taken, so that the ContSupp row and the phone book
                // both follow it; an empty one leaves the row's number in use.
                if (const QString found = contacts.Text(record, "ACCOUNTNO"); !found.isEmpty())
                    account = found;
            } else {
                if (account.isEmpty())
                    account = MakeGoldMineAccountNo(
                        RowText(book, "COMPANY") + RowText(book, "FIRSTNAME"), today,
                        [&accounts](const QString& n) { return accounts.contains(n); });
                // Taken at once, so a later row with the same company and first name gets a
                // counter in this run. On 14 December 2024 two new rows with "Acme" and "John" get
                // "2024December14AcmeJo" and "2024December14AcmeJ2".
                accounts.insert(account);
                const int added = contacts.AddRecord();
                for (const auto& [column, field] : kGoldMineInsertedToo)
                    contacts.SetText(added, field, RowText(book, column), &cutValues_);
                for (const auto& [column, field] : kGoldMineUpdated)
                    contacts.SetText(added, field, RowText(book, column), &cutValues_);
                contacts.SetText(added, "ACCOUNTNO", account, &cutValues_);
            }
            // The row is written only when its number differs, and the next export can then find
            // the record by that number even if a phone has changed meanwhile.
            if (account != RowText(book, "ACCOUNTNO")) {
                book.edit();
                book.setValue(QStringLiteral("ACCOUNTNO"), account);
                book.update();
            }
            const QString email = RowText(book, "EMAIL");
            if (!email.isEmpty()) {
                int row = -1;
                for (int r = 0; r < supp.RecordCount() && row < 0; ++r) {
                    if (!supp.IsDeleted(r) && supp.Text(r, "ACCOUNTNO") == account &&
                        supp.Text(r, "CONTACT") == QLatin1String(kEmailContact))
                        row = r;
                }
                if (row < 0) {
                    row = supp.AddRecord();
                    supp.SetText(row, "ACCOUNTNO", account, &cutValues_);
                    supp.SetText(row, "CONTACT", QLatin1String(kEmailContact), &cutValues_);
                    supp.SetText(row, "RECTYPE", QStringLiteral("P"), &cutValues_);
                }
                // Written for a found row as well as a new one, so a changed address replaces the
                // old one. An empty address never gets here and leaves an existing row as it is.
                supp.SetText(row, "CONTSUPREF", email, &cutValues_);
            }
            // Asked after the row is finished, so a cancel ends the run between contacts, not
            // between a contact and its e-mail.
            if (progress->Step())
                break;
        }
    } catch (const db::Error& error) {
        host_.ShowText(error.text());
    }
}

// Reads ContSupp into a map first, then takes the contact records in table order and updates or
// adds one phone-book row for each that has a name and a phone. Both tables are opened for reading
// only; the phone book alone is written.
void CContactConverter::ImportGoldMine() {
    db::Database* qvn = Database();
    DbaseTable contacts(exchange::DbaseTable::FindFile(m_strGoldMineFolder, m_strGoldMineFile),
                        DbaseTable::Mode::Read);
    DbaseTable supp(
        exchange::DbaseTable::FindFile(m_strGoldMineFolder, QStringLiteral("CONTSUPP.DBF")),
        DbaseTable::Mode::Read);
    if (!qvn || !contacts.IsOpen() || !supp.IsOpen()) {
        ShowTableError(host_, contacts.IsOpen() ? QStringLiteral("ContSupp") : m_strGoldMineFile,
                       contacts.IsOpen() ? supp : contacts);
        return;
    }
    try {
        db::Recordset book(*qvn);
        book.open(QLatin1String(qvn::kPhoneBook));
        // Each account's e-mail, from its first ContSupp e-mail row: ContSupp is read once (a
        // search per contact took the product of the two tables' sizes, hours for a real one).
        QHash<QString, QString> emails;
        for (int s = 0; s < supp.RecordCount(); ++s) {
            if (supp.IsDeleted(s) || supp.Text(s, "CONTACT") != QLatin1String(kEmailContact))
                continue;
            // Positions 0 and 4 are read as the account number and the address, which the export
            // writes by name as ACCOUNTNO and CONTSUPREF. The contains test is what makes the
            // first row count, because QHash::insert would replace the earlier value.
            const QString account = supp.Text(s, 0);
            if (!account.isEmpty() && !emails.contains(account))
                emails.insert(account, supp.Text(s, 4));
        }
        auto progress = StartProgress("#:inform_imp_goldmine", contacts.RecordCount());
        for (int r = 0; r < contacts.RecordCount(); ++r) {
            if (!contacts.IsDeleted(r)) {
                Values values;
                for (const auto& [column, position] : kGoldMineRead)
                    values.emplace_back(column, contacts.Text(r, position));
                const auto value = [&values](const char* column) {
                    return ValueOf(values, column);
                };
                const ContactKey key{value("FIRSTNAME"), value("LASTNAME"), value("COMPANYPHONE"),
                                     value("HOUSEPHONE"), value("MOBILEPHONE")};
                const bool named = !key[0].isEmpty() || !key[1].isEmpty();
                const bool phoned = !key[2].isEmpty() || !key[3].isEmpty() || !key[4].isEmpty();
                // A record with a name but no phone, or a phone but no name, is passed over even
                // when its account number is in the phone book.
                if (named && phoned) {
                    const QString account = value("ACCOUNTNO");
                    const bool found = FindRow(book, "ACCOUNTNO", account, key);
                    found ? book.edit() : book.addNew();
                    for (const auto& [column, v] : values)
                        exchange::SetGiven(book, column, v, &cutValues_);
                    if (const auto email = emails.constFind(account); email != emails.cend())
                        exchange::SetGiven(book, "EMAIL", *email, &cutValues_);
                    book.update();
                }
            }
            // Deleted and passed-over records step too, because the progress range is the full
            // record count.
            if (progress->Step())
                break;
        }
    } catch (const db::Error& error) {
        host_.ShowText(error.text());
    }
}

// A record found for a row is updated only if the row has a name, while a row without a record is
// added with or without one. Unlike the GoldMine export, this one makes no id and writes nothing
// back to the phone book. The version message also follows a table or database error.
void CContactConverter::ExportAct() {
    db::Database* qvn = Database();
    DbaseTable contacts(exchange::DbaseTable::FindFile(m_strActFolder, m_strActFile),
                        DbaseTable::Mode::ReadWrite);
    if (!qvn || !contacts.IsOpen()) {
        ShowTableError(host_, m_strActFile, contacts);
    } else {
        try {
            db::Recordset book(*qvn);
            book.open(QLatin1String(qvn::kPhoneBook));
            auto progress = StartProgress("#:inform_exp_act", book.recordCount());
            for (book.moveFirst(); !book.isEOF(); book.moveNext()) {
                const ContactKey key = RowKey(book);
                const bool named = !key[0].isEmpty() || !key[1].isEmpty();
                const int record =
                    FindRecord(contacts, "UNIQUE_ID", RowText(book, "UNIQUE_ID"),
                               {"FNAME", "LNAME", "PHONE", "HOME_PHONE", "MOBILPHONE"}, key);
                if (record >= 0) {
                    if (named) {
                        for (const auto& [column, field] : kActUpdated)
                            contacts.SetText(record, field, RowText(book, column), &cutValues_);
                    }
                } else {
                    const int added = contacts.AddRecord();
                    for (const auto& [column, field] : kActUpdated)
                        contacts.SetText(added, field, RowText(book, column), &cutValues_);
                    for (const auto& [column, field] : kActInsertedToo)
                        contacts.SetText(added, field, RowText(book, column), &cutValues_);
                }
                if (progress->Step())
                    break;
            }
        } catch (const db::Error& error) {
            host_.ShowText(error.text());
        }
    }
    // The e-mail pass needs ACT!'s automation server, which is not there: its version reads 0.
    host_.ShowText(QLatin1String(kNoAct));
}

// Matches and fills rows much as the GoldMine import does, but goes by UNIQUE_ID, shortens the
// phone values first and takes records with less in them. A table or database error ends it
// without the version message.
void CContactConverter::ImportAct() {
    db::Database* qvn = Database();
    DbaseTable contacts(exchange::DbaseTable::FindFile(m_strActFolder, m_strActFile),
                        DbaseTable::Mode::Read);
    if (!qvn || !contacts.IsOpen()) {
        ShowTableError(host_, m_strActFile, contacts);
        return;
    }
    try {
        db::Recordset book(*qvn);
        book.open(QLatin1String(qvn::kPhoneBook));
        auto progress = StartProgress("#:inform_imp_act", contacts.RecordCount());
        for (int r = 0; r < contacts.RecordCount(); ++r) {
            if (!contacts.IsDeleted(r)) {
                Values values;
                for (const auto& [column, position] : kActRead) {
                    QString v = contacts.Text(r, position);
                    const bool phone = qstrcmp(column, "COMPANYPHONE") == 0 ||
                                       qstrcmp(column, "HOUSEPHONE") == 0 ||
                                       qstrcmp(column, "MOBILEPHONE") == 0 ||
                                       qstrcmp(column, "FAX") == 0;
                    // Keeps the part before the first bar: "555-0100 |1" becomes "555-0100". This
                    // comes before the key is built, so matching compares the shortened number. A
                    // value that starts with a bar becomes empty and so leaves a stored number
                    // alone.
                    if (phone && v.contains(QLatin1Char('|')))
                        v = v.left(v.indexOf(QLatin1Char('|'))).trimmed();
                    values.emplace_back(column, v);
                }
                const auto value = [&values](const char* column) {
                    return ValueOf(values, column);
                };
                const ContactKey key{value("FIRSTNAME"), value("LASTNAME"), value("COMPANYPHONE"),
                                     value("HOUSEPHONE"), value("MOBILEPHONE")};
                const QString id = value("UNIQUE_ID");
                // Any one of the five key fields or an id is enough, so a record with only a
                // mobile phone is taken here, though the GoldMine import would pass over it.
                if (!exchange::IsEmptyKey(key) || !id.isEmpty()) {
                    const bool named = !key[0].isEmpty() || !key[1].isEmpty();
                    const bool found = FindRow(book, "UNIQUE_ID", id, key) && named;
                    found ? book.edit() : book.addNew();
                    for (const auto& [column, v] : values)
                        exchange::SetGiven(book, column, v, &cutValues_);
                    book.update();
                }
            }
            if (progress->Step())
                break;
        }
    } catch (const db::Error& error) {
        host_.ShowText(error.text());
        // Convert still reloads the list and tells the cut values after this return.
        return;
    }
    host_.ShowText(QLatin1String(kNoAct));
}
