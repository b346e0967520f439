/*
 * Checks the Jet-style text rules twice: first by calling the matching, escaping and comparing
 * functions directly, then through SQL statements on an in-memory database. The later cases tie
 * the parts together: jetLikeRange turns a pattern into a lower and an upper bound, and these must
 * agree with both jetLike and the order given by jetCompare. If they disagreed, a query narrowed
 * by the range would silently lose rows. Names with wildcards, accents and unusual case forms
 * serve as shared data for those cases.
 */
#include "db/database.h"
#include "db/jetsql.h"

#include "testenv.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace db_jetsql_test {

struct LikeCase {
    const char* text;
    const char* pattern;
    bool match;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LikeCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const LikeCase& c, std::ostream* os) {
    *os << '"' << c.text << "\" LIKE \"" << c.pattern << '"';
}

class JetLikeTest : public ::testing::TestWithParam<LikeCase> {};

TEST_P(JetLikeTest, MatchesAsTheConsoleExpects) {
    // jetLike takes the pattern first and the text second, the reverse of the field order in
    // LikeCase.
    const LikeCase& c = GetParam();
    EXPECT_EQ(db::jetLike(QString::fromUtf8(c.pattern), QString::fromUtf8(c.text)), c.match)
        << c.text << " LIKE " << c.pattern;
}

// Some rows guard against simple shortcuts. For "abab" and "*ab", taking the first "ab" leaves two
// characters over, so the star has to be tried again further on. In "[!]" the exclamation mark is
// a list member, not a negation, and in "[a-]" the hyphen stands for itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, JetLikeTest,
    ::testing::Values(
        // * and ?
        LikeCase{"Johnson", "*ohn*", true}, LikeCase{"Johnson", "J*n", true},
        LikeCase{"Johnson", "J*x", false}, LikeCase{"", "*", true}, LikeCase{"", "?", false},
        LikeCase{"ab", "a?", true}, LikeCase{"abc", "a?", false}, LikeCase{"aaab", "*a*a*b", true},
        LikeCase{"abab", "*ab", true},
        // no wildcard: whole-text equality; code 0's "20" does not find 201
        LikeCase{"201", "20", false}, LikeCase{"20", "20", true},
        // letter case beyond ASCII
        LikeCase{"MÜLLER", "*müller*", true}, LikeCase{"Ωmega", "ω*", true},
        LikeCase{"ÉCOLE", "?cole", true},
        // #: one digit
        LikeCase{"A1", "A#", true}, LikeCase{"AB", "A#", false}, LikeCase{"12", "#", false},
        // lists and ranges
        LikeCase{"b", "[abc]", true}, LikeCase{"d", "[abc]", false}, LikeCase{"d", "[!abc]", true},
        LikeCase{"a", "[!abc]", false}, LikeCase{"M", "[a-z]", true}, LikeCase{"5", "[0-4]", false},
        LikeCase{"-", "[a-]", true}, LikeCase{"!", "[!]", true}, LikeCase{"*", "[*]", true},
        LikeCase{"x", "[*]", false}, LikeCase{"[", "[[]", true},
        // % and _ are plain characters
        LikeCase{"50%", "50%", true}, LikeCase{"501", "50%", false}, LikeCase{"a_b", "a_b", true},
        LikeCase{"axb", "a_b", false},
        // malformed: no match, no error
        LikeCase{"[abc", "[abc", false}, LikeCase{"anything", "*[a", false},
        LikeCase{"a", "[]", false}, LikeCase{"b", "[z-a]", false}));

TEST(JetSql, EscapedDataMatchesOnlyItself) {
    for (const QString& s : {QString("12*34"), QString("#12?"), QString("[x]"), QString("a*")}) {
        EXPECT_TRUE(db::jetLike(db::jetLikeEscape(s), s)) << s.toStdString();
        // Stars added outside the escaped part keep their wildcard meaning, which is how a
        // "contains" filter can be built from arbitrary data.
        EXPECT_TRUE(db::jetLike("*" + db::jetLikeEscape(s) + "*", "(" + s + ")"));
    }
    // Unescaped, "12*" would match "12345" and "#1" would match "11", so these two show that
    // escaping really removes the special meaning.
    EXPECT_FALSE(db::jetLike(db::jetLikeEscape("12*"), "12345"));
    EXPECT_FALSE(db::jetLike(db::jetLikeEscape("#1"), "11"));
}

TEST(JetSql, CompareIgnoresCase) {
    EXPECT_EQ(db::jetCompare("straße", "STRASSE") == 0, false); // simple folding only
    EXPECT_EQ(db::jetCompare("Müller", "MÜLLER"), 0);
    EXPECT_EQ(db::jetCompare("abc", "ABD"), -1);
    EXPECT_EQ(db::jetCompare("b", "A"), 1);
    EXPECT_EQ(db::jetCompare("", "a"), -1);
    EXPECT_EQ(db::keepDigits("+44 (20) 555-1234"), "44205551234");
}

// The same rules inside SQL, where the console uses them.
TEST(JetSql, RulesHoldInSql) {
    db::Database d;
    d.open(":memory:");
    d.executeScript("CREATE TABLE t (name TEXT COLLATE JETNOCASE);"
                    "CREATE INDEX t_name ON t(name);");
    for (const char* n : {"Müller", "müller", "Meier", "MEIER", "Zed", "50%"})
        d.execute("INSERT INTO t VALUES (?)", {QString::fromUtf8(n)});
    d.execute("INSERT INTO t VALUES (NULL)");

    EXPECT_EQ(
        d.scalar("SELECT count(*) FROM t WHERE name = ?", {QString::fromUtf8("MÜLLER")}).toInt(),
        2);
    // IN uses the column's collation too: "meier" finds Meier and MEIER, "zed" finds Zed, three
    // rows in all.
    EXPECT_EQ(d.scalar("SELECT count(*) FROM t WHERE name IN (?, ?)", {"meier", "zed"}).toInt(), 3);
    EXPECT_EQ(d.scalar("SELECT count(*) FROM t WHERE name LIKE ?", {"m*"}).toInt(), 4);
    EXPECT_EQ(d.scalar("SELECT count(*) FROM t WHERE name LIKE ?", {"[m-n]e?er"}).toInt(), 2);
    // Only Zed and 50% count. For the NULL row NOT LIKE yields NULL, which WHERE treats as not
    // true.
    EXPECT_EQ(d.scalar("SELECT count(*) FROM t WHERE name NOT LIKE ?", {"m*"}).toInt(), 2);
    EXPECT_EQ(d.scalar("SELECT count(*) FROM t WHERE name LIKE ?", {"[m"}).toInt(), 0);
    EXPECT_EQ(d.scalar("SELECT count(*) FROM t WHERE name LIKE ? ESCAPE '!'", {"50!%"}).toInt(), 1);
    // An escape text of two characters gives no match instead of an SQL error, even though the
    // pattern "*" alone would match every non-NULL name.
    EXPECT_EQ(d.scalar("SELECT count(*) FROM t WHERE name LIKE ? ESCAPE 'xy'", {"*"}).toInt(), 0);
    EXPECT_FALSE(d.scalar("SELECT NULL LIKE '*'").isValid());
    EXPECT_EQ(d.scalar("SELECT keep_digits('+1 (2) 3')").toString(), "123");
    // SQLite sorts NULL before any text, so the NULL row is filtered out to let the collation
    // decide which name comes first.
    EXPECT_EQ(d.rows("SELECT name FROM t WHERE name IS NOT NULL ORDER BY name").front()[0],
              QVariant("50%"));
}

// Names that trip pattern ranges: wildcard characters as data, quotes, accents and other
// scripts in both cases, characters whose case forms lie on either side of their neighbours,
// empty texts and NULL.
const char* const kTrickyNames[] = {"Jan",     "jan",
                                    "JANE",    "Jao",
                                    "J",       "j*",
                                    "J?x",     "J#1",
                                    "J[a]",    "[J]an",
                                    "*Jan",    "O'Neil",
                                    "o\"neil", "Ñandú",
                                    "ñANDU",   "Éva",
                                    "éVA",     "Straße",
                                    "STRASSE", "Ωmega",
                                    "ωMEGA",   "Ǆemal",
                                    "ǅemal",   "ǆemal",
                                    "Ꭰa",      "ꭰa",
                                    "@home",   "Ahome",
                                    "`x",      "zz",
                                    "",        " J",
                                    "J ",      "\U0010FFFFend"};

TEST(JetSql, LikeRangeHoldsEveryMatch) {
    // The byte sequence f4 8f bf bf is U+10FFFF, the highest code point, so no following character
    // exists from which to form an upper bound.
    const QStringList patterns{"J*",   "j*",  "Jan*", "JA*",  "J?*",  "J[a]*",  "ñ*",
                               "Ñan*", "é*",  "ω*",   "ǅ*",   "ꭰ*", "Ꭰ*",     "@*",
                               "`*",   "O'*", "o\"*", "z*",   " *",   "Straß*", "\xf4\x8f\xbf\xbf*",
                               "Jan",  "*an", "[J]*", "?an*", "#*"};
    for (const QString& p : patterns) {
        const auto range = db::jetLikeRange(p);
        // A pattern that begins with a wildcard has no fixed beginning to search from, so no range
        // is expected. "Jan", without any wildcard, still gets one.
        const bool wildFirst =
            p.startsWith('*') || p.startsWith('?') || p.startsWith('[') || p.startsWith('#');
        EXPECT_EQ(range.has_value(), !wildFirst) << p.toStdString();
        if (!range)
            continue;
        for (const char* n : kTrickyNames) {
            const QString name = QString::fromUtf8(n);
            // Only matching names are tested. The range may hold names the pattern rejects, but it
            // must not leave out one that matches.
            if (!db::jetLike(p, name))
                continue;
            EXPECT_LE(db::jetCompare(range->lower, name), 0) << p.toStdString() << " " << n;
            // The lower bound is inclusive and the upper one exclusive, as in the SQL form "name
            // >= ? AND name < ?". A null upper bound means that the range is open at the top.
            if (!range->upper.isNull()) {
                EXPECT_LT(db::jetCompare(name, range->upper), 0) << p.toStdString() << " " << n;
            }
        }
    }
}

// A "begins with" filter written as an index range plus the match returns exactly the rows of
// the match alone, and the index serves it.
TEST(JetSql, LikeRangeQueryReturnsTheSameRows) {
    db::Database d;
    d.open(":memory:");
    d.executeScript("CREATE TABLE t (name TEXT COLLATE JETNOCASE);"
                    "CREATE INDEX t_name ON t(name);");
    for (const char* n : kTrickyNames)
        d.execute("INSERT INTO t VALUES (?)", {QString::fromUtf8(n)});
    d.execute("INSERT INTO t VALUES (NULL)");
    // All four statements sort by rowid, so their results can be compared directly, row by row,
    // whichever way SQLite walks the table.
    const QString plain("SELECT rowid FROM t WHERE name LIKE ? ORDER BY rowid");
    const QString ranged("SELECT rowid FROM t WHERE name >= ? AND name < ? AND name LIKE ? "
                         "ORDER BY rowid");
    const QString open("SELECT rowid FROM t WHERE name >= ? AND name LIKE ? ORDER BY rowid");
    const QString bounded("SELECT rowid FROM t WHERE name >= ? AND name < ? ORDER BY rowid");
    // The same statement run again with another pattern matches that pattern.
    for (const char* p : {"J*", "ja*", "JAN*", "ñ*", "o'*", "ǅ*", "Ꭰ*", "@*", "straß*", "J?*",
                          "J[!a]*", "j#*", "zz", "\xf4\x8f\xbf\xbf*"}) {
        const QString pattern = QString::fromUtf8(p);
        const auto range = db::jetLikeRange(pattern);
        ASSERT_TRUE(range) << p;
        const auto expected = d.rows(plain, {pattern});
        // With an open range the "name < ?" term has to go: binding a null bound would not mean
        // "no limit", since a comparison with SQL NULL is not true for any row.
        if (range->upper.isNull())
            EXPECT_EQ(d.rows(open, {range->lower, pattern}), expected) << p;
        else
            EXPECT_EQ(d.rows(ranged, {range->lower, range->upper, pattern}), expected) << p;
        // A text and a final star: the range alone is the match.
        const bool textAndStar =
            pattern.endsWith('*') && !pattern.chopped(1).contains(QRegularExpression("[*?#\\[]"));
        // For "ja*" the part before the star is plain text, so the range is exact if it has an
        // upper bound. "J?*" has another wildcard and "zz" lacks the final star, so neither is
        // exact.
        EXPECT_EQ(range->exact, textAndStar && !range->upper.isNull()) << p;
        // Only an exact range may replace LIKE. For "J?*" the name "J" can lie within the bounds
        // although it is too short to match.
        if (range->exact) {
            EXPECT_EQ(d.rows(bounded, {range->lower, range->upper}), expected) << p;
        }
    }
    // The exact range rests on every character's folded form folding to itself.
    for (char32_t c = 0; c <= 0x10FFFF; ++c)
        ASSERT_EQ(QChar::toCaseFolded(QChar::toCaseFolded(c)), QChar::toCaseFolded(c))
            << uint32_t(c);
    // The readable step description is the last column of each plan row, hence back().
    QStringList plan;
    for (const db::Row& r : d.rows("EXPLAIN QUERY PLAN SELECT count(*) FROM t WHERE name >= ? "
                                   "AND name < ? AND name LIKE ?",
                                   {"j", "k", "j*"}))
        plan << r.back().toString();
    // Both bounds must appear in the index search, and the index is covering because the query
    // reads no column but name. The wording is SQLite's own and may differ between its releases.
    EXPECT_TRUE(plan.join(' ').contains("USING COVERING INDEX t_name (name>? AND name<?)"))
        << plan.join(' ').toStdString();
}

} // namespace db_jetsql_test
