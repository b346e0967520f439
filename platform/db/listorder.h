#pragma once
// The order of the console's sorted lists as an SQLite collation, LISTORDER, provided on every
// connection of this layer: whole numbers (digits after an optional sign; the empty text and a
// lone sign are 0) by value, before every other text; other texts in the user's locale, letter
// case counting. A number against a text is decided by the kinds alone, so that the order is a
// true order an index can keep (compared as texts, "2" < "10" < "1a" < "2" would go round).
//
// The order follows the locale and its collation data: an index kept in it is only right under
// the collator it was made with. Such an index is named with listOrderTag() at its end; when a
// file is opened for writing, an index in this collation whose name ends with another tag is
// dropped (its owner makes it again when it needs it), before anything is written that would
// have to be put into it.

#include <QCollator>
#include <QString>
#include <QStringView>

struct sqlite3;

namespace db {

class Database;

inline constexpr char kListOrder[] = "LISTORDER";

// A whole number as its sign (-1, 0, 1) and its digits without leading zeros (a view into the
// parsed text, which must outlive it).
struct WholeNumber {
    int sign = 0;
    QStringView digits;
};
bool parseWholeNumber(QStringView text, WholeNumber& n);
// -1, 0 or 1.
int compareWholeNumbers(const WholeNumber& a, const WholeNumber& b);

// The collator of list texts.
QCollator listCollator();
// -1, 0 or 1 as `a` sorts before, with or after `b` in the collation.
int listOrderCompare(const QCollator& collator, QStringView a, QStringView b);

// Eight hex digits that change with the collator's locale and with how it orders a set of
// probing texts (accents, letter case, punctuation, scripts).
QString listOrderTag();
// An index's name for the collator of now: `base` + "_" + listOrderTag().
QString listOrderIndexName(const QString& base);

// Registers the collation on a connection (done by Database::open).
void registerListOrder(sqlite3* handle);
// Drops the indexes in the collation that another collator made; false when there were some
// and the file can only be read.
bool dropStaleListOrderIndexes(Database& db);

} // namespace db
