#pragma once
// The phone-number check dialog's rules: a phone-book number composed from its parts in the
// form the number look-up matches best, "+C (A) L" (country code, area code in parentheses,
// local number, separated by single spaces).

#include <QString>

namespace numbercheck {

// "+" and the country when it is not empty (no second "+" when it has one), then " (area)"
// and " local" for the parts that are not empty; trimmed.
QString ComposeNumber(const QString& country, const QString& area, const QString& local);
// The area and local parts take 0-9, "#" and "*" only (an empty text is valid).
bool IsValidNumberText(const QString& text);

} // namespace numbercheck
