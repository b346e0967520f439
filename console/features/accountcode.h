#pragma once
// What the account code command sends once the operator has typed a code.

#include <QString>

class IRequestContext;

namespace accountcode {

// The longest code the account code field takes.
constexpr int kMaxDigits = 12;

// Trims the code of white space at both ends and sends it under the console's own number: true
// when sent. A code longer than the field is refused (nothing sent), never cut to another code.
bool Send(IRequestContext& requests, const QString& code);

} // namespace accountcode
