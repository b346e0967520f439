#pragma once
// A contact as a vCard: the properties the phone book exchanges, read from a card of version
// 2.1, 3.0 or 4.0 and written as a 3.0 card. Writing over an existing card keeps every property
// the mapping does not cover (photos, further numbers and addresses, the program's own).
//
//   first/last name        N (family;given)
//   business phone         TEL;TYPE=WORK (not FAX)      business fax   TEL;TYPE=WORK,FAX
//   home phone             TEL;TYPE=HOME (not FAX)      mobile phone   TEL;TYPE=CELL
//   company, department    ORG (name;unit)              job title      TITLE
//   business address       ADR;TYPE=WORK (street, city, state, postal code, country)
//   body                   NOTE                         e-mail         EMAIL (the first)
//   nickname               NICKNAME                     identifier     UID
//
// A telephone number written as a "tel:" address reads as the number after the scheme.

#include <QByteArray>
#include <QString>

#include <optional>

namespace store {

struct Contact {
    QString firstName, lastName;
    QString company, department, jobTitle;
    QString businessPhone, homePhone, mobilePhone, businessFax;
    QString street, city, state, postalCode, country;
    QString body, email, nickname;
    QString uid;
    bool isGroup = false; // a contact group (KIND:group), not a person
    QString file;         // the card's file, when it came from one
};

// The contact of a card's text; nothing when the text holds no card.
std::optional<Contact> ParseVCard(const QByteArray& text);
// A card's text for the contact: `original`'s card with the mapped properties replaced (an
// empty value removes its property), or a new card when `original` is empty.
QByteArray FormatVCard(const Contact& contact, const QByteArray& original = {});

// Reads a card file (at most kMaxCardBytes); nothing when it cannot be read or holds no card.
std::optional<Contact> ReadCardFile(const QString& path);
// Writes the contact over its file (contact.file), keeping what the mapping does not cover;
// false when it cannot be written. The file is replaced in one rename.
bool WriteCardFile(const Contact& contact);
// Makes a new card in a folder (a new UID and file name when the contact has none); the
// contact's file and UID are set. False when it cannot be written.
bool AddCardFile(const QString& dir, Contact* contact);

inline constexpr qint64 kMaxCardBytes = 4 * 1024 * 1024;

} // namespace store
