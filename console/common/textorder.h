#pragma once
// The order of the console's sortable lists: two whole numbers (digits after an optional sign;
// the empty text and a lone sign are 0) compare by value, however long; anything else compares
// as text in the user's locale, letter case counting. (The database's lists keep the same order
// with numbers before texts: db/listorder.h.)

#include "db/listorder.h"

#include <QCollator>
#include <QString>

namespace textorder {

// A whole number as its sign (-1, 0, 1) and its digits without leading zeros (a view into the
// parsed text, which must outlive it).
using WholeNumber = db::WholeNumber;

inline bool ParseWholeNumber(const QString& text, WholeNumber& n) {
    return db::parseWholeNumber(text, n);
}
// -1, 0 or 1.
inline int CompareWholeNumbers(const WholeNumber& a, const WholeNumber& b) {
    return db::compareWholeNumbers(a, b);
}
// The collator of list texts.
inline QCollator ListCollator() {
    return db::listCollator();
}
// -1, 0 or 1 as `a` sorts before, with or after `b` (ascending).
int CompareListTexts(const QCollator& collator, const QString& a, const QString& b);

} // namespace textorder
