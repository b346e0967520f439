/*
 * Joins the parts of a phone number for the look-up and tests typed text against the dial keys,
 * keeping no state.
 */
#include "directory/numbercheck.h"

#include "directory/dialtarget.h"

namespace numbercheck {

// "49", "30" and "1234" give "+49 (30) 1234"; a local part alone starts as " 1234", which is why
// the result is trimmed.
QString ComposeNumber(const QString& country, const QString& area, const QString& local) {
    QString number;
    if (!country.isEmpty())
        number = country.contains('+') ? country : "+" + country;
    if (!area.isEmpty())
        number += " (" + area + ")";
    if (!local.isEmpty())
        number += " " + local;
    return number.trimmed();
}

bool IsValidNumberText(const QString& text) {
    return CheckDialChars(text, kDialKeys);
}

} // namespace numbercheck
