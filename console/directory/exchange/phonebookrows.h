#pragma once
// The phone-book side of the exchanges: finding the row a contact key names exactly and
// writing values into a row within the column limits.

#include "db/recordset.h"

#include <QDate>
#include <QString>

#include <array>

namespace exchange {

// The contact key: FIRSTNAME, LASTNAME, COMPANYPHONE, HOUSEPHONE, MOBILEPHONE.
inline constexpr std::array<const char*, 5> kKeyColumns{"FIRSTNAME", "LASTNAME", "COMPANYPHONE",
                                                        "HOUSEPHONE", "MOBILEPHONE"};
using ContactKey = std::array<QString, 5>;

// The key of the recordset's current row.
ContactKey KeyOf(const db::Recordset& rs);
bool IsEmptyKey(const ContactKey& key);
// Stands on the first row of `rs` whose five key fields all equal the key (empty ones
// included, letter case ignored); false when there is none.
bool FindExactKey(db::Recordset& rs, const ContactKey& key);
// Two keys name the same contact.
bool SameKey(const ContactKey& a, const ContactKey& b);

// Writes a value into a text column of the edit buffer, cut to the column's limit; `cut`
// counts the values cut.
void SetText(db::Recordset& rs, const char* column, const QString& value, int* cut);
// The same, but an empty value leaves the stored one.
void SetGiven(db::Recordset& rs, const char* column, const QString& value, int* cut);

// A day as the phone book stores it: year, month and day padded with blanks ("2024/ 1/ 5").
QString StoredDate(const QDate& day);

// "text one \ntext two": an operation's text and the cancel hint, as the progress window shows
// them.
QString ProgressText(const QString& operation, const QString& cancelHint);

} // namespace exchange
