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

#include <map>
#include <vector>

namespace {

using exchange::ContactKey;

// The order matches the workbook's key: first name, last name, company phone, house phone, mobile
// phone. Swapping two entries would compare one kind of number with another.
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

// The store object lives only for this question; no connection is kept, and each exchange below
// makes its own.
bool CContactConverter::ConnectOutlook() {
    return store::ContactStore(store::StoreRoot()).IsOpen();
}

std::optional<store::Folder> CContactConverter::FindOutlookFolder(const QString& path) const {
    return store::ContactStore(store::StoreRoot()).FindFolder(path);
}

// Gives true when the folder has no card files, or once at least one contact that is not a group
// has been passed to ImportOutlookContactItem. A folder holding only groups gives false.
bool CContactConverter::ImportOutlookContacts(const QString& path) {
    const store::ContactStore contacts(store::StoreRoot());
    if (!contacts.IsOpen())
        return false;
    const auto folder = contacts.FindFolder(path);
    if (!folder || folder->kind != store::FolderKind::Contacts)
        return false;
    const QStringList files = store::ContactStore::FilesOf(folder->dir, store::kContactSuffix);
    // Tested before the database is asked for, so an empty folder succeeds even without one.
    if (files.isEmpty())
        return true;
    db::Database* qvn = Database();
    if (!qvn)
        return false;
    db::Recordset book(*qvn);
    book.open(QLatin1String(qvn::kPhoneBook));
    auto progress = StartProgress("#:inform_imp_ms_contact", int(files.size()));
    bool result = false;
    int read = 0, cards = 0, skipped = 0;
    for (const QString& name : files) {
        // A file may hold several cards: each is a contact of its own.
        const store::CardList list = store::ReadCardFile(QDir(folder->dir).filePath(name));
        // Files and contacts are counted apart: one file with two people and a group gives read =
        // 1 and cards = 2. The closing note takes cards first, then read.
        ++read;
        skipped += list.skipped;
        for (const store::Contact& item : list.contacts) {
            if (item.isGroup)
                continue;
            ImportOutlookContactItem(book, item);
            ++cards;
            result = true;
        }
        // A cancel takes effect between files, never within one, and the notes below still report
        // what was read until then.
        if (progress->Step())
            break;
    }
    book.close();
    endNotes_
        << host_.Translate(QStringLiteral("#:inform_imp_ms_contact_read")).arg(cards).arg(read);
    NoteSkippedCards(skipped);
    return result;
}

// Shared by import and export. The note joins the closing ones instead of opening a message box at
// once.
void CContactConverter::NoteSkippedCards(int skipped) {
    if (skipped > 0)
        endNotes_
            << host_.Translate(QStringLiteral("#:warning_contact_cards_skipped")).arg(skipped);
}

void CContactConverter::ImportOutlookContactItem(db::Recordset& book, const store::Contact& item) {
    // The try block encloses a single contact, so the caller's loop goes on with the next card
    // after a database error.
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
        // The array holds pointers into item, which outlives it, so no text is copied to build the
        // table.
        for (const auto& [column, value] : values)
            exchange::SetGiven(book, column, *value, &cutValues_);
        book.update();
        // The query is run again after an addition because the next contact is looked up in this
        // same recordset. An edited row is already part of it.
        if (!found)
            book.requery();
    } catch (const db::Error&) {
        // A row that cannot be stored skips this contact only.
        if (book.editMode() != db::Recordset::EditMode::None)
            book.cancelUpdate();
    }
}

// Returns 0 when the store or the database is not available, -1 when the folder is not a contact
// folder, and 1 otherwise.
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
    int skipped = 0;
    for (const QString& name : store::ContactStore::FilesOf(folder->dir, store::kContactSuffix)) {
        store::CardList list = store::ReadCardFile(QDir(folder->dir).filePath(name));
        skipped += list.skipped;
        for (store::Contact& item : list.contacts) {
            // Groups are left out here, so a phone-book row cannot match one and overwrite it.
            if (!item.isGroup)
                items.push_back(std::move(item));
        }
    }
    NoteSkippedCards(skipped);
    db::Database* qvn = Database();
    if (!qvn)
        return 0;
    db::Recordset book(*qvn);
    book.open(QLatin1String(qvn::kPhoneBook));
    auto progress = StartProgress("#:inform_exp_ms_contact", book.recordCount());
    // The changed cards of each file, written back once at the end: a file may hold many.
    std::map<QString, store::CardFileEdit> edits;
    for (book.moveFirst(); !book.isEOF(); book.moveNext()) {
        store::Contact row;
        FillFromRow(book, &row);
        const ContactKey key = KeyOf(row);
        store::Contact* match = nullptr;
        // The first card with the same key wins. The pointer leads into items and is used only in
        // the branch that does not append, as appending may move the elements.
        for (store::Contact& item : items) {
            if (exchange::SameKey(KeyOf(item), key)) {
                match = &item;
                break;
            }
        }
        if (match) {
            // FillFromRow leaves uid, file and card unset. They must come from the match before
            // Change is called, as they tie the row to its card and row.file also selects the
            // edit.
            row.uid = match->uid;
            row.file = match->file;
            row.card = match->card;
            // The card's own spelling of its names and numbers stays.
            row.firstName = match->firstName;
            row.lastName = match->lastName;
            // try_emplace creates the edit at a file's first change and returns the same one
            // afterwards. Two changed cards of one file thus share one edit and one Save.
            edits.try_emplace(row.file, row.file).first->second.Change(row);
            *match = row;
        } else if (store::AddCardFile(folder->dir, &row)) {
            // AddCardFile has already created the file, unlike the edits, which wait for the end.
            // Listing the row lets a later one with the same key match it instead of adding
            // another file.
            items.push_back(row);
        }
        if (progress->Step())
            break;
    }
    book.close();
    // This also runs after a cancel, so the changes collected up to then are saved.
    for (auto& [file, edit] : edits)
        edit.Save();
    return 1;
}
