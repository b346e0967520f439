#include "db/jetsql.h"

#include <QChar>
#include <QList>
#include <QString>

#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace db {

namespace jetsql_detail {

bool isAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char32_t fold(char32_t c) {
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
    return QChar::toCaseFolded(c);
}

// The folded code points of a text.
std::u32string folded(std::string_view utf8) {
    std::u32string out;
    if (isAscii(utf8)) {
        out.reserve(utf8.size());
        for (char c : utf8)
            out.push_back(fold(static_cast<unsigned char>(c)));
        return out;
    }
    const QList<uint> ucs4 = QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).toUcs4();
    out.reserve(size_t(ucs4.size()));
    for (uint c : ucs4)
        out.push_back(fold(char32_t(c)));
    return out;
}

std::u32string foldedOf(const QString& text) {
    return folded(text.toUtf8().toStdString());
}

int compareFolded(std::string_view a, std::string_view b) {
    if (isAscii(a) && isAscii(b)) {
        const size_t n = std::min(a.size(), b.size());
        for (size_t i = 0; i < n; ++i) {
            const char32_t ca = fold(static_cast<unsigned char>(a[i]));
            const char32_t cb = fold(static_cast<unsigned char>(b[i]));
            if (ca != cb)
                return ca < cb ? -1 : 1;
        }
        return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    }
    const std::u32string fa = folded(a);
    const std::u32string fb = folded(b);
    const int c = fa.compare(fb);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// One element of a compiled pattern; every kind but Star stands for exactly one character.
struct Token {
    enum Kind { Literal, Star, One, Digit, List } kind = Literal;
    char32_t ch = 0;
    bool negate = false;
    std::vector<std::pair<char32_t, char32_t>> ranges;

    bool matches(char32_t c) const {
        switch (kind) {
        case Literal:
            return c == ch;
        case One:
            return true;
        case Digit:
            return c >= '0' && c <= '9';
        case List: {
            const bool in = std::any_of(ranges.begin(), ranges.end(), [c](const auto& r) {
                return c >= r.first && c <= r.second;
            });
            return in != negate;
        }
        case Star:
            break;
        }
        return false;
    }
};

// Compiles a folded pattern; false when it is malformed.
bool compile(const std::u32string& p, char32_t escape, std::vector<Token>& out) {
    for (size_t i = 0; i < p.size(); ++i) {
        const char32_t c = p[i];
        Token t;
        if (escape != 0 && c == escape) {
            if (i + 1 >= p.size())
                return false;
            t.ch = p[++i];
        } else if (c == '*') {
            t.kind = Token::Star;
        } else if (c == '?') {
            t.kind = Token::One;
        } else if (c == '#') {
            t.kind = Token::Digit;
        } else if (c == '[') {
            const size_t close = p.find(U']', i + 1);
            if (close == std::u32string::npos)
                return false;
            std::u32string body = p.substr(i + 1, close - i - 1);
            i = close;
            t.kind = Token::List;
            if (body.size() > 1 && body[0] == '!') {
                t.negate = true;
                body.erase(0, 1);
            }
            if (body.empty())
                return false;
            for (size_t k = 0; k < body.size(); ++k) {
                if (k + 2 < body.size() && body[k + 1] == '-') {
                    if (body[k] > body[k + 2])
                        return false;
                    t.ranges.emplace_back(body[k], body[k + 2]);
                    k += 2;
                } else {
                    t.ranges.emplace_back(body[k], body[k]);
                }
            }
        } else {
            t.ch = c;
        }
        out.push_back(std::move(t));
    }
    return true;
}

bool matchTokens(const std::vector<Token>& tokens, const std::u32string& text) {
    size_t t = 0, p = 0, starP = std::string::npos, starT = 0;
    while (t < text.size()) {
        if (p < tokens.size() && tokens[p].kind == Token::Star) {
            starP = p++;
            starT = t;
        } else if (p < tokens.size() && tokens[p].matches(text[t])) {
            ++p;
            ++t;
        } else if (starP != std::string::npos) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < tokens.size() && tokens[p].kind == Token::Star)
        ++p;
    return p == tokens.size();
}

bool likeFolded(const std::u32string& pattern, const std::u32string& text, char32_t escape) {
    std::vector<Token> tokens;
    if (!compile(pattern, escape, tokens))
        return false;
    return matchTokens(tokens, text);
}

std::string_view textArg(sqlite3_value* v) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? std::string_view(p, size_t(sqlite3_value_bytes(v))) : std::string_view();
}

// A pattern compiled for one statement: SQLite keeps it with the statement's pattern argument
// while that stays the same, so a query that tests every row folds and compiles it once.
struct CompiledPattern {
    std::string escape; // the escape argument's text it was compiled with
    bool valid = false; // false: malformed, matches nothing
    std::vector<Token> tokens;
};

void deleteCompiled(void* p) {
    delete static_cast<CompiledPattern*>(p);
}

CompiledPattern compile(std::string_view pattern, std::string_view escapeText, int argc) {
    CompiledPattern c;
    c.escape = std::string(escapeText);
    char32_t escape = 0;
    if (argc == 3) {
        const std::u32string e = folded(escapeText);
        if (e.size() != 1) // not one character: a malformed pattern, so no match
            return c;
        escape = e[0];
    }
    c.valid = compile(folded(pattern), escape, c.tokens);
    return c;
}

void likeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    }
    // like(pattern, text[, escape]) is how SQLite spells `text LIKE pattern`.
    const std::string_view escapeText = argc == 3 ? textArg(argv[2]) : std::string_view();
    const auto* kept = static_cast<const CompiledPattern*>(sqlite3_get_auxdata(ctx, 0));
    if (kept && kept->escape == escapeText) {
        sqlite3_result_int(ctx, kept->valid && matchTokens(kept->tokens, folded(textArg(argv[1]))));
        return;
    }
    const CompiledPattern c = compile(textArg(argv[0]), escapeText, argc);
    sqlite3_result_int(ctx, c.valid && matchTokens(c.tokens, folded(textArg(argv[1]))));
    // Kept for the next rows while the pattern stays the same (SQLite drops it otherwise).
    sqlite3_set_auxdata(ctx, 0, new CompiledPattern(c), deleteCompiled);
}

void keepDigitsFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    std::string out;
    for (char c : textArg(argv[0]))
        if (c >= '0' && c <= '9')
            out.push_back(c);
    sqlite3_result_text(ctx, out.data(), int(out.size()), SQLITE_TRANSIENT);
}

int collate(void*, int na, const void* a, int nb, const void* b) {
    return compareFolded(std::string_view(static_cast<const char*>(a), size_t(na)),
                         std::string_view(static_cast<const char*>(b), size_t(nb)));
}

} // namespace jetsql_detail

int jetCompare(const QString& a, const QString& b) {
    const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
    return jetsql_detail::compareFolded(std::string_view(ua.constData(), size_t(ua.size())),
                                        std::string_view(ub.constData(), size_t(ub.size())));
}

bool jetLike(const QString& pattern, const QString& text, char32_t escape) {
    using namespace jetsql_detail;
    return likeFolded(foldedOf(pattern), foldedOf(text), escape ? fold(escape) : 0);
}

QString jetLikeEscape(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == '*' || c == '?' || c == '#' || c == '[') {
            out += '[';
            out += c;
            out += ']';
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<JetLikeRange> jetLikeRange(const QString& pattern) {
    using namespace jetsql_detail;
    // The pattern's literal beginning, folded; it ends at the first wildcard, and at a character
    // whose folded form would fold again (no such bound could be written then).
    const std::u32string folded = foldedOf(pattern);
    std::u32string prefix;
    for (const char32_t c : folded) {
        if (c == '*' || c == '?' || c == '#' || c == '[' || fold(c) != c)
            break;
        prefix.push_back(c);
    }
    if (prefix.empty())
        return std::nullopt;
    auto text = [](const std::u32string& s) {
        return QString::fromUcs4(s.data(), qsizetype(s.size()));
    };
    JetLikeRange range{text(prefix), {}, false};
    // Texts fold to characters that fold to themselves, so between the beginning and the raised
    // beginning lie exactly the texts that begin so.
    const bool textAndStar = folded.size() == prefix.size() + 1 && folded.back() == U'*';
    // The upper bound: the beginning with its last character raised to the next one that folds
    // to itself (a text with the beginning folds below it); a beginning that cannot be raised
    // there is cut by a character and tried again.
    while (!prefix.empty()) {
        for (char32_t c = prefix.back() + 1; c <= 0x10FFFF; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF)
                continue; // surrogates are no characters
            if (fold(c) == c) {
                range.exact = textAndStar && prefix.size() == folded.size() - 1;
                prefix.back() = c;
                range.upper = text(prefix);
                return range;
            }
        }
        prefix.pop_back();
    }
    return range;
}

QString keepDigits(const QString& text) {
    QString out;
    for (QChar c : text)
        if (c >= '0' && c <= '9')
            out += c;
    return out;
}

void registerJetFunctions(sqlite3* handle) {
    using namespace jetsql_detail;
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    sqlite3_create_collation_v2(handle, kJetNoCase, SQLITE_UTF8, nullptr, collate, nullptr);
    sqlite3_create_function_v2(handle, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(handle, "like", 3, flags, nullptr, likeFunction, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(handle, "keep_digits", 1, flags, nullptr, keepDigitsFunction,
                               nullptr, nullptr, nullptr);
}

} // namespace db
