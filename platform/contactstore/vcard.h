#pragma once
// A contact as a vCard: the properties the phone book exchanges, read from cards of version
// 2.1, 3.0 or 4.0 (a file may hold several) and written as 3.0 cards.
//
//   first/last name        N (family;given)
//   business phone         TEL;TYPE=WORK (not FAX)      business fax   TEL;TYPE=WORK,FAX
//   home phone             TEL;TYPE=HOME (not FAX)      mobile phone   TEL;TYPE=CELL
//   company, department    ORG (name;unit)              job title      TITLE
//   business address       ADR;TYPE=WORK (street, city, state, postal code, country); in
//                          2.1 and 3.0 an ADR without TYPE when no ADR is typed WORK
//   body                   NOTE                         e-mail         EMAIL (the first)
//   nickname               NICKNAME                     identifier     UID
//
// Reading: a card begins and ends at a BEGIN:VCARD and END:VCARD line that is no folded line;
// a quoted-printable value is decoded (its soft line breaks joined, the next line taken whole,
// a blank it begins with included); a value's bytes are read in the property's CHARSET, else
// as UTF-8, else (bytes that are no UTF-8, as a 2.1 card without CHARSET writes them) as
// Latin-1. A telephone number written as a "tel:" address
// reads as the number after the scheme, with its extension (";ext=12") as " ext. 12".
//
// Bounds: the vCard code's time grows with the square of a property's values, so a card
// reaches it only within the bounds below (a card within them reads in well under a second);
// a card over them is skipped and counted.
//
// Writing over a card changes only the mapped properties that the contact fills with another
// value (in place, their parameters kept); a value the contact leaves empty never removes the
// card's, and everything the mapping does not cover stays (photos, further numbers and
// addresses, the program's own); a URI value (a photo's "data:" URI) is written as it was read.
// A card without a UID gets one. Lines are folded at 75 octets, and never so that a folded
// line reads as a card's BEGIN or END line. The other cards of its file stay as they are,
// byte for byte.

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>
#include <utility>
#include <vector>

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
    int card = 0;         // the card's place in its file (0 the first)
};

// The cards of a text: every card within the bounds (groups included), in file order, and the
// number skipped because they are over the bounds.
struct CardList {
    std::vector<Contact> contacts;
    int skipped = 0;
};

CardList ParseVCards(const QByteArray& text);
// The text's first card within the bounds; nothing when it holds none.
std::optional<Contact> ParseVCard(const QByteArray& text);
// A card's text for the contact: the first card of `original` changed as the header says, or
// a new card when `original` is empty; empty when `original` is over the bounds.
QByteArray FormatVCard(const Contact& contact, const QByteArray& original = {});

// The cards of a file (at most kMaxCardFileBytes; a larger file counts as one skipped card),
// each with its file and place set.
CardList ReadCardFile(const QString& path);

// A card file being changed: read once, its cards changed in memory, written back in one
// rename by Save.
class CardFileEdit {
public:
    explicit CardFileEdit(QString path);
    // Changes the contact's card (its place in the file) as FormatVCard does; false when the
    // file could not be read, has no such card or the card is over the bounds.
    bool Change(const Contact& contact);
    // Writes the file when a card changed; false when it cannot be written.
    bool Save();

private:
    QString path_;
    bool read_ = false;
    QByteArray text_;
    std::vector<std::pair<qsizetype, qsizetype>> spans_; // each card's bytes: begin, end
    std::map<int, QByteArray> changed_;
};

// Makes a new card in a folder (a new UID and file name when the contact has none); the
// contact's file and UID are set. False when it cannot be written.
bool AddCardFile(const QString& dir, Contact* contact);

inline constexpr qint64 kMaxCardFileBytes = 64 * 1024 * 1024;
inline constexpr qsizetype kMaxCardBytes = 1024 * 1024;
inline constexpr int kMaxCardProperties = 1000;
// Values of one property (its ';'-separated parts, a CATEGORIES list's items) and values of
// its parameters.
inline constexpr int kMaxPropertyValues = 256;

} // namespace store
