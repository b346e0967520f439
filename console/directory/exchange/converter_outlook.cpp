// The contact exchange with a contact folder of the store, one vCard file per contact.
#include "directory/exchange/contactconverter.h"

#include "contactstore/contactstore.h"
#include "contactstore/qvnini.h"
#include "contactstore/vcard.h"
#include "db/database.h"
#include "db/recordset.h"
#include "directory/exchange/phonebookrows.h"
#include "directory/qvnschema.h"

#include <QDir>

#include <vector>

namespace {

using exchange::ContactKey;

ContactKey KeyOf(const store::Contact& c) {
    return {c.firstName, c.lastName, c.businessPhone, c.homePhone, c.mobilePhone};
}

// The contact's properties from the current phone-book row (names and phones included).
void FillFromRow(const db::Recordset& rs, store::Contact* c) {
    const auto t = [&rs](const char* column) {
        return rs.text(QLatin1String(column));
    };
    c->firstName = t("FIRSTNAME");
    c->lastName = t("LASTNAME");
    c->company = t("COMPANY");
    c->department = t("DEPARTMENT");
    c->homePhone = t("HOUSEPHONE");
    c->businessPhone = t("COMPANYPHONE");
    c->jobTitle = t("JOB");
    c->businessFax = t("FAX");
    c->mobilePhone = t("MOBILEPHONE");
    c->street = t("ADDRESS1");
    c->city = t("CITY");
    c->state = t("STATE");
    c->postalCode = t("ZIP");
    c->country = t("COUNTRY");
    c->body = t("MEMO1");
    c->nickname = t("NICKNAME");
    c->email = t("EMAIL");
}

} // namespace

bool CContactConverter::ConnectOutlook() {
    return store::ContactStore(store::StoreRoot()).IsOpen();
}

std::optional<store::Folder> CContactConverter::FindOutlookFolder(const QString& path) const {
    return store::ContactStore(store::StoreRoot()).FindFolder(path);
}

int CContactConverter::ImportOutlookContacts(const QString& path) {
    const store::ContactStore contacts(store::StoreRoot());
    if (!contacts.IsOpen())
        return 0;
    const auto folder = contacts.FindFolder(path);
    if (!folder || folder->kind != store::FolderKind::Contacts)
        return 0;
    const QStringList files = store::ContactStore::FilesOf(folder->dir, store::kContactSuffix);
    if (files.isEmpty())
        return 1;
    db::Database* qvn = Database();
    if (!qvn)
        return 0;
    db::Recordset book(*qvn);
    book.open(QLatin1String(qvn::kPhoneBook));
    auto progress = StartProgress("#:inform_imp_ms_contact", int(files.size()));
    int result = 0;
    for (const QString& name : files) {
        const auto item = store::ReadCardFile(QDir(folder->dir).filePath(name));
        if (item && !item->isGroup) {
            ImportOutlookContactItem(book, *item);
            result = 1;
        }
        if (progress->Step())
            break;
    }
    book.close();
    return result;
}

void CContactConverter::ImportOutlookContactItem(db::Recordset& book, const store::Contact& item) {
    try {
        const bool found = exchange::FindExactKey(book, KeyOf(item));
        found ? book.edit() : book.addNew();
        // ADDRESS2 and ADDRESS3 have no counterpart on a card: they keep what they hold.
        const std::pair<const char*, const QString*> values[] = {
            {"FIRSTNAME", &item.firstName},
            {"LASTNAME", &item.lastName},
            {"COMPANYPHONE", &item.businessPhone},
            {"HOUSEPHONE", &item.homePhone},
            {"MOBILEPHONE", &item.mobilePhone},
            {"COMPANY", &item.company},
            {"DEPARTMENT", &item.department},
            {"JOB", &item.jobTitle},
            {"FAX", &item.businessFax},
            {"ADDRESS1", &item.street},
            {"CITY", &item.city},
            {"STATE", &item.state},
            {"ZIP", &item.postalCode},
            {"COUNTRY", &item.country},
            {"MEMO1", &item.body},
            {"EMAIL", &item.email},
            {"NICKNAME", &item.nickname}};
        for (const auto& [column, value] : values)
            exchange::SetGiven(book, column, *value, &cutValues_);
        book.update();
        if (!found)
            book.requery();
    } catch (const db::Error&) {
        // A row that cannot be stored skips this contact only.
        if (book.editMode() != db::Recordset::EditMode::None)
            book.cancelUpdate();
    }
}

int CContactConverter::ExportOutlookContacts(const QString& path) {
    const store::ContactStore contacts(store::StoreRoot());
    if (!contacts.IsOpen())
        return 0;
    const auto folder = contacts.FindFolder(path);
    if (!folder)
        return 1;
    if (folder->kind != store::FolderKind::Contacts)
        return -1;
    // The folder's cards, read once; new ones join the list.
    std::vector<store::Contact> items;
    for (const QString& name : store::ContactStore::FilesOf(folder->dir, store::kContactSuffix)) {
        auto item = store::ReadCardFile(QDir(folder->dir).filePath(name));
        if (item && !item->isGroup)
            items.push_back(std::move(*item));
    }
    db::Database* qvn = Database();
    if (!qvn)
        return 0;
    db::Recordset book(*qvn);
    book.open(QLatin1String(qvn::kPhoneBook));
    auto progress = StartProgress("#:inform_exp_ms_contact", book.recordCount());
    for (book.moveFirst(); !book.isEOF(); book.moveNext()) {
        store::Contact row;
        FillFromRow(book, &row);
        const ContactKey key = KeyOf(row);
        store::Contact* match = nullptr;
        for (store::Contact& item : items) {
            if (exchange::SameKey(KeyOf(item), key)) {
                match = &item;
                break;
            }
        }
        if (match) {
            row.uid = match->uid;
            row.file = match->file;
            // The card's own spelling of its names and numbers stays.
            row.firstName = match->firstName;
            row.lastName = match->lastName;
            store::WriteCardFile(row);
            *match = row;
        } else if (store::AddCardFile(folder->dir, &row)) {
            items.push_back(row);
        }
        if (progress->Step())
            break;
    }
    book.close();
    return 1;
}
