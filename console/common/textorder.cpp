/*
 * Compares by value only when both texts parse as whole numbers, otherwise through the collator,
 * whose result is cut to its sign.
 */
#include "common/textorder.h"

namespace textorder {

int CompareListTexts(const QCollator& collator, const QString& a, const QString& b) {
    WholeNumber na;
    WholeNumber nb;
    if (ParseWholeNumber(a, na) && ParseWholeNumber(b, nb))
        return CompareWholeNumbers(na, nb);
    const int c = collator.compare(a, b);
    return (c > 0) - (c < 0);
}

} // namespace textorder
