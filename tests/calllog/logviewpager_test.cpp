// The log book's rows a page at a time: every position reads the row a plain query in the same
// order puts there, however the pages are reached; the query builders' conditions.

#include "calllogfixture.h"

#include "calllog/logviewpager.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace logviewpagertest {

using namespace calllogtest;

struct Log {
    // `n` rows over a few days, several in the same second, in no order of their own.
    explicit Log(int n) {
        db::Database& d = directory.db;
        db::Transaction t(d);
        for (int i = 0; i < n; ++i) {
            const int k = (i * 7919) % n;
            d.execute("INSERT INTO LogView (STATUS, CALLER, CALLED, DATE, TIME, INOUT, EXTINT, "
                      "ANS) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                      {k % 3 ? QString("CO-IN") : QString("ICM-OUT"),
                       k % 5 ? QString::number(k % 40) : QString("Unknown"),
                       QString::asprintf("N%d", k % 11),
                       QString::asprintf("2024-03-%02d", 1 + k % 4),
                       QString::asprintf("%02d:%02d:00", k % 24, (k / 3) % 60),
                       QString(k % 2 ? "I" : "O"), QString(k % 3 ? "CO" : "ICM"),
                       QString(k % 4 ? "Ans" : "Noans")});
        }
        t.commit();
    }
    // The rows of the query in its order, by one plain statement.
    std::vector<int64_t> Expected(const LogViewQuery& q, const QString& order) {
        db::Params params = q.params;
        std::vector<int64_t> ids;
        for (const db::Row& r : directory.db.rows(
                 "SELECT rowid FROM LogView" + (q.where.isEmpty() ? "" : " WHERE " + q.where) +
                     " ORDER BY " + order,
                 params))
            ids.push_back(r[0].toLongLong());
        return ids;
    }
    FakeDirectory directory;
};

// Reads every position in the order given and compares it with the plain query.
void ExpectPositions(CLogViewPager& pager, const std::vector<int64_t>& want,
                     const std::vector<int>& positions) {
    ASSERT_EQ(pager.RowCount(), int(want.size()));
    for (int p : positions) {
        ASSERT_EQ(pager.RowId(p), want[size_t(p)]) << "position " << p;
    }
}

TEST(LogViewPager, EveryWayToAPageFindsTheSameRows) {
    Log log(1000);
    const std::vector<int64_t> asc = log.Expected({}, "DATE, TIME, rowid");
    const int n = int(asc.size());
    std::vector<int> forward, backward, jumps;
    for (int i = 0; i < n; ++i) {
        forward.push_back(i);
        backward.push_back(n - 1 - i);
    }
    QRandomGenerator random(7);
    for (int i = 0; i < 300; ++i)
        jumps.push_back(int(random.bounded(n)));

    const std::pair<const char*, std::vector<int>> ways[] = {
        {"top to bottom", forward}, {"bottom to top", backward}, {"jumps", jumps}};
    for (const auto& [why, positions] : ways) {
        SCOPED_TRACE(why);
        CLogViewPager pager(log.directory);
        ASSERT_TRUE(pager.Open({}));
        ExpectPositions(pager, asc, positions);
    }

    // The last page first, then the one before it: read from the end, not the start.
    CLogViewPager pager(log.directory);
    ASSERT_TRUE(pager.Open({}));
    EXPECT_EQ(pager.Row(n - 1).date, "2024-03-04");
    EXPECT_EQ(pager.RowsRead(), n % CLogViewPager::kPageRows);
    EXPECT_EQ(pager.Row(-1), LogViewRow{});
    EXPECT_EQ(pager.Row(n), LogViewRow{});
}

TEST(LogViewPager, SortsFiltersAndRowsStoredLater) {
    Log log(700);
    struct Case {
        const char* why;
        LogViewQuery query;
        QString order;
    } cases[] = {
        {"date column descending", {{}, {}, 7, false}, "DATE DESC, TIME DESC, rowid DESC"},
        {"date column ascending", {{}, {}, 7, true}, "DATE, TIME, rowid"},
        // Whole numbers by value ahead of other texts (Unknown).
        {"caller ascending",
         {{}, {}, 1, true},
         "(CALLER NOT GLOB '*[^0-9]*') DESC, length(CALLER), CALLER, DATE, TIME, rowid"},
        {"caller descending",
         {{}, {}, 1, false},
         "(CALLER NOT GLOB '*[^0-9]*'), length(CALLER) DESC, CALLER DESC, DATE DESC, TIME DESC, "
         "rowid DESC"},
        {"a filter", HeaderFilterQuery({"co", "1"}), "DATE, TIME, rowid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::vector<int64_t> want = log.Expected(c.query, c.order);
        std::vector<int> positions(want.size());
        for (size_t i = 0; i < want.size(); ++i)
            positions[i] = int(want.size() - 1 - i);
        CLogViewPager pager(log.directory);
        ASSERT_TRUE(pager.Open(c.query));
        ExpectPositions(pager, want, positions);
    }

    // A caller column sorts 9 before 10 and both before Unknown.
    CLogViewPager pager(log.directory);
    ASSERT_TRUE(pager.Open({{}, {}, 1, true}));
    EXPECT_EQ(pager.Row(0).caller, "1");
    EXPECT_EQ(pager.Row(pager.RowCount() - 1).caller, "Unknown");

    // A row stored after the query ran is not in its list.
    CLogViewPager dated(log.directory);
    ASSERT_TRUE(dated.Open({}));
    const int before = dated.RowCount();
    dated.Row(before - 1);
    log.directory.db.execute("INSERT INTO LogView (DATE, TIME) VALUES ('2030-01-01', '00:00:00')");
    EXPECT_EQ(dated.Row(before - 1).date, "2024-03-04");
    EXPECT_EQ(dated.RowCount(), before);
}

// Every column's order read on its sort index is the order the log book's statement without
// the index gives: on texts that trip it (leading zeros, wildcards, quotes, accents in either
// case, empty texts and NULL), both ways, whatever way the pages are reached; and a file of an
// earlier version gets the index when it is first sorted by the column.
TEST(LogViewPager, ColumnOrderOnItsIndexIsTheStatementsOrder) {
    const char* const tricky[] = {"007", "07",  "7",   "0",      "00",     "10",     "9",   "",
                                  "*",   "?x",  "[a]", "O'Neil", "o'neil", "Éva",    "éVA", "Zoë",
                                  "zoe", "ZOE", "12a", " 12",    "٣",      "Unknown"};
    const int kinds = int(std::size(tricky)) + 1; // and NULL
    Log log(0);
    db::Database& d = log.directory.db;
    {
        db::Transaction t(d);
        for (int i = 0; i < 400; ++i) {
            const int k = (i * 37) % kinds;
            const QVariant value =
                k < kinds - 1 ? QVariant(QString::fromUtf8(tricky[k])) : QVariant();
            d.execute("INSERT INTO LogView (CALLER, CALLERNAME, STATUS, DATE, TIME) VALUES "
                      "(?, ?, ?, ?, ?)",
                      {value, value, QString::number(i % 3),
                       QString::asprintf("2024-03-%02d", 1 + i % 3),
                       QString::asprintf("10:%02d:00", (i / 3) % 5)});
        }
        t.commit();
    }
    // A file of an earlier version: no sort indexes.
    for (const char* c : {"CALLER", "CALLERNAME", "STATUS"})
        d.execute("DROP INDEX " + db::quoteIdentifier(qvn::LogViewSortIndex(c)));
    const auto statementOrder = [](const QString& f, bool ascending) {
        const QString number = QString("(%1 <> '' AND %1 NOT GLOB '*[^0-9]*')").arg(f);
        const QString dir = ascending ? "ASC" : "DESC", rev = ascending ? "DESC" : "ASC";
        return QString("%1 %2, CASE WHEN %1 THEN length(ltrim(%3, '0')) END %4, CASE WHEN %1 "
                       "THEN ltrim(%3, '0') END %4, %3 %4, DATE %4, TIME %4, rowid %4")
            .arg(number, rev, f, dir);
    };
    std::vector<int> ways(400);
    for (int i = 0; i < 400; ++i) // the middle, then alternately towards both ends
        ways[size_t(i)] = i % 2 ? 200 + i / 2 : 199 - i / 2;
    for (const bool readOnly : {true, false}) {
        if (readOnly)
            log.directory.OpenReadOnly();
        else
            d.open(log.directory.Path());
        for (const int column : {0, 1, 2}) {
            for (const bool ascending : {true, false}) {
                SCOPED_TRACE(testing::Message() << "read-only " << readOnly << ", column " << column
                                                << ", ascending " << ascending);
                const LogViewQuery q{{}, {}, column, ascending};
                const std::vector<int64_t> want =
                    log.Expected(q, statementOrder(LogViewColumnField(column), ascending));
                CLogViewPager pager(log.directory);
                ASSERT_TRUE(pager.Open(q));
                ExpectPositions(pager, want, ways);
                CLogViewPager again(log.directory);
                ASSERT_TRUE(again.Open(q));
                std::vector<int> backward(400);
                for (int i = 0; i < 400; ++i)
                    backward[size_t(i)] = 399 - i;
                ExpectPositions(again, want, backward);
            }
        }
        const QVariant made = d.scalar("SELECT count(*) FROM sqlite_schema WHERE name = ?",
                                       {qvn::LogViewSortIndex("CALLER")});
        EXPECT_EQ(made.toInt(), readOnly ? 0 : 1);
    }
}

TEST(LogViewPager, TableThatCannotBeReadShowsNoRows) {
    Log log(10);
    log.directory.available = false;
    CLogViewPager pager(log.directory);
    EXPECT_FALSE(pager.Open({}));
    EXPECT_EQ(pager.RowCount(), 0);
    // A pattern the database takes as malformed matches nothing, without an error.
    log.directory.available = true;
    EXPECT_TRUE(pager.Open(HeaderFilterQuery({"[a"})));
    EXPECT_EQ(pager.RowCount(), 0);
}

TEST(LogViewQueries, HeaderFiltersAndSearchPanel) {
    const LogViewQuery filters =
        HeaderFilterQuery({"", "12", "", "", "", "", "", "", "", "", "", "", "", "", "", "0'7"});
    EXPECT_EQ(filters.where, "(CALLER LIKE ?) AND (CALLED_PORT LIKE ?)");
    EXPECT_EQ(filters.params, (db::Params{QString("12*"), QString("0'7*")}));
    EXPECT_TRUE(HeaderFilterQuery({"", ""}).where.isEmpty());
    EXPECT_EQ(LogViewColumnField(13), "ANS");
    EXPECT_EQ(LogViewColumnField(16), "");
    EXPECT_EQ(LogViewColumnField(-1), "");

    LogSearch s;
    s.from = "2024-03-05 00:00:00";
    s.to = "2024-03-05 23:59:59";
    s.outgoing = s.incoming = true; // outgoing wins
    s.internal = true;
    s.notAnswered = true;
    s.byCaller = s.byCalled = true;
    s.calledNumber = "201"; // the caller box is checked with an empty edit: no number at all
    LogViewQuery q = SearchQuery(s);
    EXPECT_EQ(q.where, "((DATE || ' ' || TIME) >= ?) AND ((DATE || ' ' || TIME) <= ?) AND "
                       "(INOUT = ?) AND (EXTINT = ?) AND (ANS = ?)");
    EXPECT_EQ(q.params, (db::Params{s.from, s.to, QString("O"), QString("ICM"), QString("Noans")}));
    s.byCaller = false;
    EXPECT_EQ(SearchQuery(s).params.back(), QVariant(QString("201")));
}

TEST(LogViewQueries, SearchRangeIsATextComparisonOfDateAndTime) {
    FakeDirectory d;
    for (const auto& [date, time] :
         std::vector<std::pair<QString, QString>>{{"2024-03-05", "09:07:00"},
                                                  {"2024-03-05", "23:59:59"},
                                                  {"2024-03-06", "00:00:00"},
                                                  {"", "09:00:00"}}) {
        d.db.execute("INSERT INTO LogView (DATE, TIME) VALUES (?, ?)", {date, time});
    }
    LogSearch s;
    s.from = "2024-03-05 09:07:00";
    s.to = "2024-03-05 23:59:59";
    CLogViewPager pager(d);
    ASSERT_TRUE(pager.Open(SearchQuery(s)));
    EXPECT_EQ(pager.RowCount(), 2);
    // Clean's bounds show every row with a date; a row without one is left out.
    s.from = "0000-00-00 00:00:00";
    s.to = "9999-100-100 100:100:100";
    ASSERT_TRUE(pager.Open(SearchQuery(s)));
    EXPECT_EQ(pager.RowCount(), 3);
}

} // namespace logviewpagertest
