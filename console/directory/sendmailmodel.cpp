/*
 * Turns what the operator types or picks into a sorted recipient list and writes that list as a
 * mailto link. A recipient is one string, a label, " /" and the address, and the link is built by
 * cutting at the slash. Search text is first resolved to a contact, department or address by
 * OnSearchEnter, then passes through AddByName, which expands groups, and AddRecipient, which
 * looks up the address. Department groups come from LoadCategories, so it has to run before a
 * group can be expanded.
 */
#include "directory/sendmailmodel.h"

#include "db/database.h"
#include "directory/contactinfo.h"

#include <algorithm>

namespace {

const QString kSlash = QStringLiteral(" /");

} // namespace

CSendMailModel::CSendMailModel(IContactLookup& lookup, QString rootLabel, int nameOrder)
    : lookup_(lookup), rootLabel_(std::move(rootLabel)), nameOrder_(nameOrder) {}

QString CSendMailModel::Name(const QString& first, const QString& last) const {
    // The trim drops the joining blank when one part is empty: first "" and last "Lee" give "Lee"
    // in either order.
    const QString name =
        nameOrder_ == 2 ? last + QLatin1Char(' ') + first : first + QLatin1Char(' ') + last;
    return name.trimmed();
}

QString CSendMailModel::EntryText(const QString& station, const QString& first,
                                  const QString& last) const {
    return station + kSlash + Name(first, last);
}

void CSendMailModel::LoadCategories(db::Database& db) {
    categories_.clear();
    // IFNULL makes a NULL field count as empty. Rows need a station because AddRecipient later
    // finds the contact again by the station at the start of the entry.
    const auto rows = db.rows(QStringLiteral(
        "SELECT STATION, FIRSTNAME, LASTNAME, DEPARTMENT FROM PhoneBook WHERE "
        "IFNULL(STATION, '') <> '' AND IFNULL(DEPARTMENT, '') <> '' AND IFNULL(EMAIL, '') <> ''"));
    for (const db::Row& row : rows) {
        const QString department = row[3].toString();
        const QString entry = EntryText(row[0].toString(), row[1].toString(), row[2].toString());
        // Departments that differ in letter case share one category, named by the spelling read
        // first.
        auto it = std::find_if(categories_.begin(), categories_.end(), [&](const Category& c) {
            return c.name.compare(department, Qt::CaseInsensitive) == 0;
        });
        if (it == categories_.end())
            categories_.push_back({department, {entry}});
        else
            it->entries << entry;
    }
}

// The pointer refers into categories_ and is invalid once LoadCategories runs again.
const CSendMailModel::Category* CSendMailModel::FindCategory(const QString& name) const {
    for (const Category& c : categories_) {
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

void CSendMailModel::List(const QString& recipient) {
    // The whole text is compared, label included, so one address under two labels gives two
    // recipients.
    for (const QString& r : recipients_) {
        if (r.compare(recipient, Qt::CaseInsensitive) == 0)
            return;
    }
    recipients_ << recipient;
    std::sort(recipients_.begin(), recipients_.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
}

void CSendMailModel::Remove(const QStringList& texts) {
    // Matches the exact text, letter case included; removing one is enough because List keeps out
    // duplicates.
    for (const QString& t : texts)
        recipients_.removeOne(t);
}

void CSendMailModel::AddByName(const QString& text, QStringList* warnings) {
    if (text.isEmpty()) {
        *warnings << QStringLiteral("#:warning_not_exist_select_matchitem");
        return;
    }
    // The root label is tested before the categories, so a department of the same name expands to
    // all of them.
    if (text.compare(rootLabel_, Qt::CaseInsensitive) == 0) {
        for (const Category& c : categories_)
            for (const QString& e : c.entries)
                AddRecipient(e, warnings);
        return;
    }
    if (const Category* c = FindCategory(text)) {
        for (const QString& e : c->entries)
            AddRecipient(e, warnings);
        return;
    }
    AddRecipient(text, warnings);
}

void CSendMailModel::AddRecipient(const QString& text, QStringList* warnings) {
    // An entry such as "12 /Ann Lee" yields station "12"; text without a blank yields none and
    // goes straight to the email lookup.
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    const QString station = blank < 0 ? QString() : text.left(blank);
    ContactInfo info;
    if (!station.isEmpty() && lookup_.LookupPhoneBook(lookup::kStation, station, &info, 1) &&
        !info.email.isEmpty()) {
        List(station + kSlash + info.email);
        return;
    }
    // Cleared so that nothing from a station hit without an email reaches the label below.
    info = ContactInfo();
    if (lookup_.LookupPhoneBook(lookup::kEmail, text, &info, 1)) {
        const QString label =
            info.station.isEmpty() ? Name(info.firstName, info.lastName) : info.station;
        List(label + kSlash + info.email);
        return;
    }
    if (!text.contains(QLatin1Char('@'))) {
        *warnings << QStringLiteral("#:warning_not_match_item");
        return;
    }
    // An address not in the phone book gets an empty label, so its text begins with the blank of "
    // /".
    List(kSlash + text);
}

void CSendMailModel::AddStationRecipient(const QString& station, QStringList* warnings) {
    ContactInfo info;
    lookup_.LookupPhoneBook(lookup::kStation, station, &info, 1);
    if (info.email.isEmpty()) {
        *warnings << QStringLiteral("#:warning_not_exist_email");
        return;
    }
    List(station + kSlash + info.email);
}

void CSendMailModel::OnSearchEnter(const QString& text, QStringList* warnings) {
    if (!text.isEmpty() && text.compare(rootLabel_, Qt::CaseInsensitive) == 0) {
        AddByName(text, warnings);
        return;
    }
    ContactInfo info;
    // The station is tried before the names, so a text that is both adds the station's contact.
    if (lookup_.LookupPhoneBook(lookup::kStation, text, &info, 1)) {
        AddStationRecipient(info.station, warnings);
        return;
    }
    for (int code : {lookup::kFirstName, lookup::kLastName, lookup::kName}) {
        info = ContactInfo();
        if (!lookup_.LookupPhoneBook(code, text, &info, 1))
            continue;
        // The first name hit ends the search, even when it can only warn. A contact with a station
        // goes on as an entry text and is listed under its station; one without goes on by email
        // and is listed under its name.
        if (info.email.isEmpty())
            *warnings << QStringLiteral("#:warning_not_exist_email");
        else if (!info.station.isEmpty())
            AddByName(EntryText(info.station, info.firstName, info.lastName), warnings);
        else
            AddByName(info.email, warnings);
        return;
    }
    info = ContactInfo();
    if (lookup_.LookupPhoneBook(lookup::kDepartment, text, &info, 1)) {
        // A department whose contacts all lack a station or an email has no category, and
        // AddByName then tries its name as a single recipient.
        AddByName(info.department, warnings);
        return;
    }
    if (!text.contains(QLatin1Char('@'))) {
        *warnings << QStringLiteral("#:warning_not_match_item");
        return;
    }
    AddByName(text, warnings);
}

QString CSendMailModel::MailtoText() const {
    QStringList addresses;
    for (const QString& r : recipients_) {
        const qsizetype slash = r.indexOf(QLatin1Char('/'));
        // Recipients " /c@d" and "12 /a@b" give "mailto:c@d;a@b", in list order.
        addresses << (slash < 0 ? r : r.mid(slash + 1));
    }
    return QStringLiteral("mailto:") + addresses.join(QLatin1Char(';'));
}

QUrl CSendMailModel::MailtoUrl() const {
    // Each address is a path part of its own: characters that would change the link's meaning
    // ("?", "&", "#", blanks) are percent-encoded.
    QStringList addresses;
    for (const QString& r : recipients_) {
        const qsizetype slash = r.indexOf(QLatin1Char('/'));
        // Encoding happens before the join, so a ";" inside an address becomes "%3B" and cannot be
        // taken for the separator; "@" and "+" stay as they are.
        addresses << QString::fromUtf8(
            QUrl::toPercentEncoding(slash < 0 ? r : r.mid(slash + 1), "@+"));
    }
    return QUrl(QStringLiteral("mailto:") + addresses.join(QLatin1Char(';')), QUrl::StrictMode);
}
