#pragma once
// The text rules of the database engine the console's queries were written for, provided on
// every SQLite connection of this layer:
//
// - the collation JETNOCASE: text compares without regard to letter case (Unicode case
//   folding, not only ASCII); declare text columns with it so that `=`, `IN`, `ORDER BY` and
//   their indexes behave that way;
// - LIKE replaced by a case-insensitive match with the wildcards `*` (any run), `?` (one
//   character), `#` (one digit 0-9), `[list]` and `[!list]` (one character in / not in the
//   list; ranges like `a-z`). `%` and `_` are plain characters. A malformed pattern (an
//   unclosed `[`, an empty list, a reversed range) matches nothing and never raises an error.
//   `x LIKE p ESCAPE 'c'` makes the character after c literal.
// - keep_digits(x): the characters 0-9 of x in order (NULL stays NULL).

#include <QString>

#include <optional>

struct sqlite3;

namespace db {

inline constexpr char kJetNoCase[] = "JETNOCASE";

// Case-insensitive three-way comparison of two texts (the collation's order).
int jetCompare(const QString& a, const QString& b);
// The LIKE match of `text` against `pattern`; escape 0 means no escape character.
bool jetLike(const QString& pattern, const QString& text, char32_t escape = 0);
// A pattern that matches exactly `text`: every wildcard character written as a one-character
// list (`*` -> `[*]`), for data such as numbers from the PBX that must not act as a pattern.
QString jetLikeEscape(const QString& text);
// Where the texts a pattern matches lie in the collation's order: every text the pattern
// matches compares >= lower and, when upper is not null, < upper. Nothing when the pattern
// begins with a wildcard (any text may match). A column with the collation and an index serves
// `col >= lower AND col < upper AND col LIKE pattern` as one index range instead of a scan.
struct JetLikeRange {
    QString lower;
    QString upper;
    // The range holds exactly the texts the pattern matches (a pattern that is a text and a
    // final `*`): the LIKE test adds nothing to it.
    bool exact = false;
};
std::optional<JetLikeRange> jetLikeRange(const QString& pattern);
// The characters 0-9 of a text.
QString keepDigits(const QString& text);

// Registers the collation and the functions above on a connection (done by Database::open).
void registerJetFunctions(sqlite3* handle);

} // namespace db
