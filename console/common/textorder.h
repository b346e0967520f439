#pragma once
// The order of the console's sortable lists: two whole numbers (digits after an optional sign;
// the empty text and a lone sign are 0) compare by value, however long; anything else compares
// as text in the user's locale, letter case counting.

#include <QCollator>
#include <QString>
#include <QStringView>

namespace textorder {

// A whole number as its sign (-1, 0, 1) and its digits without leading zeros (a view into the
// parsed text, which must outlive it).
struct WholeNumber {
    int sign = 0;
    QStringView digits;
};

bool ParseWholeNumber(const QString& text, WholeNumber& n);
// -1, 0 or 1.
int CompareWholeNumbers(const WholeNumber& a, const WholeNumber& b);
// The collator of list texts.
QCollator ListCollator();
// -1, 0 or 1 as `a` sorts before, with or after `b` (ascending).
int CompareListTexts(const QCollator& collator, const QString& a, const QString& b);

} // namespace textorder
