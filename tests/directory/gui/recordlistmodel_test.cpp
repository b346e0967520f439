// The list of the phone book and speed-dial windows on an SQLite fixture: tabs, header filters
// (with their wildcards, quotes and malformed patterns), the natural order and the column sort
// (against the in-memory sort it replaced, in several locales); the view of a long list.

#include "../directoryfixture.h"
#include "dbsteps.h"

#include "common/textorder.h"
#include "db/listorder.h"
#include "directory/phonebookcolumns.h"
#include "directory/recordlistmodel.h"
#include "ui/reportlistview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QTemporaryDir>

#include <algorithm>

namespace recordlistmodel_test {

using namespace phonebook;

class RecordListTest : public DirectoryTest {
protected:
    void SetUp() override {
        DirectoryTest::SetUp();
        model.SetTable(qvn::kPhoneBook, QStringList(kListFields.begin(), kListFields.end()));
        addContact({{"STATION", "102"}, {"FIRSTNAME", "Anna"}, {"LASTNAME", "O'Brien"}});
        addContact({{"STATION", "101"}, {"FIRSTNAME", "bob"}, {"LASTNAME", "Stone"}});
        addContact({{"FIRSTNAME", "Carl"}, {"MOBILEPHONE", "+44 (20) 5551234"}}); // STATION ''
        database.execute("INSERT INTO PhoneBook (FIRSTNAME, STATION) VALUES ('Dora', NULL)");
        addContact({{"STATION", "9"}, {"FIRSTNAME", "Ann*e"}});
    }
    // The first names of the listed rows, in the list's order.
    QStringList firstNames() {
        QStringList names;
        for (int r = 0; r < model.RowCount(); ++r)
            names << model.Text(r, kColFirstName);
        return names;
    }
    QStringList run(int tab, std::map<int, QString> filters = {}) {
        model.SetCondition(TabCondition(tab));
        model.ClearFilters();
        for (const auto& [column, text] : filters)
            model.SetFilter(column, text);
        EXPECT_TRUE(model.Refresh());
        return firstNames();
    }

    CRecordListModel model{host};
};

TEST_F(RecordListTest, TabsAndTheNaturalOrder) {
    // By station as text (NULL, then empty first), equal stations in the order they were stored.
    EXPECT_EQ(run(kTabAll), (QStringList{"Dora", "Carl", "bob", "Anna", "Ann*e"}));
    // Internal: a station that is neither NULL nor empty text; External: the others.
    EXPECT_EQ(run(kTabInternal), (QStringList{"bob", "Anna", "Ann*e"}));
    EXPECT_EQ(run(kTabExternal), (QStringList{"Dora", "Carl"}));
    EXPECT_EQ(model.Text(1, kColMobile), "+44 (20) 5551234");
    EXPECT_EQ(model.Text(0, kColStation), ""); // NULL reads as empty text
}

TEST_F(RecordListTest, FiltersBeginWithTheirTextAndKeepTheirWildcards) {
    struct Case {
        int tab;
        std::map<int, QString> filters;
        QStringList names;
    };
    const Case cases[] = {
        {kTabAll, {{kColFirstName, "an"}}, {"Anna", "Ann*e"}},            // letter case ignored
        {kTabAll, {{kColLastName, "o'b"}}, {"Anna"}},                     // a quote is data
        {kTabAll, {{kColFirstName, "*o"}}, {"Dora", "bob"}},              // the wildcard kept
        {kTabAll, {{kColFirstName, "Ann[*]"}}, {"Ann*e"}},                // a list of one
        {kTabAll, {{kColFirstName, "[z-a"}}, {}},                         // malformed: no match
        {kTabAll, {{kColFirstName, "a"}, {kColStation, "10"}}, {"Anna"}}, // joined with AND
        {kTabExternal, {{kColFirstName, "D"}}, {"Dora"}}, // the tab's OR stays one term
        {kTabExternal, {{kColFirstName, "A"}}, {}},
        {kTabAll, {{kColMobile, "+44 (20"}}, {"Carl"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run(c.tab, c.filters), c.names) << c.filters.begin()->second.toStdString();
    // Clearing the filters shows the whole tab again.
    EXPECT_EQ(run(kTabAll).size(), 5);
}

TEST_F(RecordListTest, RowsAreReadAPageAtATimeAndKnowTheirKeys) {
    for (int i = 0; i < 3 * CRecordListModel::kPageRows; ++i)
        addContact({{"STATION", QString::asprintf("S%04d", i)}, {"FIRSTNAME", "x"}});
    model.SetCondition({});
    ASSERT_TRUE(model.Refresh());
    EXPECT_EQ(model.RowCount(), 5 + 3 * CRecordListModel::kPageRows);
    EXPECT_EQ(model.RowsRead(), 0);
    EXPECT_EQ(model.Text(100, kColStation), "S0095");
    EXPECT_EQ(model.RowsRead(), CRecordListModel::kPageRows);
    // A row deleted since the query reads as empty texts; its key stays.
    const int64_t id = model.RowId(150);
    database.execute("DELETE FROM PhoneBook WHERE rowid = ?", {qint64(id)});
    EXPECT_EQ(model.Text(150, kColFirstName), "");
    EXPECT_EQ(model.RowOf(id), 150);
    EXPECT_EQ(model.RowId(-1), -1);
    EXPECT_EQ(model.Text(model.RowCount(), 0), "");
}

TEST_F(RecordListTest, ColumnSortIsStableNumbersByValue) {
    addContact({{"STATION", "20"}, {"FIRSTNAME", "Zed"}});
    run(kTabInternal);
    model.SortBy(kColStation, true);
    EXPECT_EQ(firstNames(), (QStringList{"Ann*e", "Zed", "bob", "Anna"})); // 9, 20, 101, 102
    model.SortBy(kColStation, false);
    EXPECT_EQ(firstNames(), (QStringList{"Anna", "bob", "Zed", "Ann*e"}));
    // Equal texts keep the order they had.
    run(kTabAll);
    model.SortBy(kColLastName, true);
    EXPECT_EQ(firstNames(), (QStringList{"Dora", "Carl", "Zed", "Ann*e", "Anna", "bob"}));
}

// Whole numbers come before other texts, so that the order is one an index can keep (compared
// as texts, "2" < "10" < "1a" < "2" would go round); NULL and empty texts are the number 0.
TEST_F(RecordListTest, SortPutsWholeNumbersBeforeOtherTexts) {
    for (const char* job : {"1a", "10", " J", "2", "-5"})
        addContact({{"FIRSTNAME", QString("job ") + job}, {"JOB", job}});
    for (const int keysAtOnce : {CRecordListModel::kKeysAtOnce, 0}) {
        model.SetKeysAtOnce(keysAtOnce);
        run(kTabAll);
        model.SortBy(kColJob, true);
        EXPECT_EQ(firstNames(), (QStringList{"job -5", "Dora", "Carl", "bob", "Anna", "Ann*e",
                                             "job 2", "job 10", "job  J", "job 1a"}));
    }
}

TEST_F(RecordListTest, FirstRowMatchingFollowsTheListOrder) {
    addContact({{"STATION", "101"}, {"FIRSTNAME", "second 101"}});
    run(kTabAll);
    const int row = model.FirstRowMatching("STATION = ?", {QString("101")});
    ASSERT_GE(row, 0);
    EXPECT_EQ(model.Text(row, kColFirstName), "bob");
    EXPECT_EQ(model.FirstRowMatching("STATION = ?", {QString("555")}), -1);
}

// Stations and names that trip the ranges and the block reading: NULL and empty texts, numbers,
// wildcards and quotes as data, accents and other scripts in either case.
const char* const kTricky[] = {"",        "101", "0101", "9",     "J*",    "j?n",
                               "[J]an",   "Jan", "jAN",  "Jäger", "JÄGER", "O'Neil",
                               "o\"neil", "Éva", "éva",  "Ωmega", "ωmega", "Ǆemal",
                               "ǆemal",   "Ꭰa",  "ꭰa", "@x",    " J"};

// The list read by blocks (a long list) or all at once (a short one), with the filters as index
// ranges, shows the rows the plain statement shows, in its order, however its rows are reached.
TEST_F(RecordListTest, ListIsThePlainStatementsRowsInOrder) {
    const int kinds = int(std::size(kTricky)) + 1; // and NULL
    {
        db::Transaction t(database);
        for (int i = 0; i < 900; ++i) {
            const int k = (i * 7) % kinds, n = (i * 11) % kinds;
            auto text = [&](int j) {
                return j < kinds - 1 ? QVariant(QString::fromUtf8(kTricky[j])) : QVariant();
            };
            database.execute(
                "INSERT INTO PhoneBook (STATION, FIRSTNAME, LASTNAME) VALUES (?, ?, ?)",
                {text(k), text(n), QString::number(i)});
        }
        t.commit();
    }
    struct Query {
        int tab;
        std::map<int, QString> filters;
    };
    const Query queries[] = {{kTabAll, {}},
                             {kTabInternal, {}},
                             {kTabExternal, {}},
                             {kTabAll, {{kColFirstName, "j"}}},
                             {kTabAll, {{kColFirstName, "JÄ"}}},
                             {kTabAll, {{kColFirstName, "ǅ"}}},
                             {kTabAll, {{kColFirstName, "Ꭰ"}}},
                             {kTabAll, {{kColFirstName, "o'"}}},
                             {kTabAll, {{kColFirstName, "[J]"}}},
                             {kTabAll, {{kColFirstName, "*a"}}},
                             {kTabInternal, {{kColStation, "0"}, {kColFirstName, "é"}}},
                             {kTabAll, {{kColStation, "1"}}}};
    for (const int keysAtOnce : {CRecordListModel::kKeysAtOnce, 0}) {
        model.SetKeysAtOnce(keysAtOnce);
        for (const Query& q : queries) {
            SCOPED_TRACE(testing::Message()
                         << "tab " << q.tab << " keys at once " << keysAtOnce << " filter "
                         << (q.filters.empty() ? "" : q.filters.begin()->second.toStdString()));
            run(q.tab, q.filters);
            // The statement the list ran before it read its keys by blocks and ranges.
            QStringList terms;
            db::Params params;
            if (!TabCondition(q.tab).isEmpty())
                terms << "(" + TabCondition(q.tab) + ")";
            for (const auto& [column, text] : q.filters) {
                terms << ColumnName(column) + " LIKE ?";
                params.push_back(text + "*");
            }
            std::vector<int64_t> want;
            for (const db::Row& r :
                 database.rows("SELECT rowid FROM PhoneBook" +
                                   (terms.isEmpty() ? QString() : " WHERE " + terms.join(" AND ")) +
                                   " ORDER BY STATION, rowid",
                               params))
                want.push_back(r[0].toLongLong());
            ASSERT_EQ(model.RowCount(), int(want.size()));
            const int n = int(want.size());
            // From the middle towards both ends, then a jump to the end and back.
            std::vector<int> positions;
            for (int i = 0; i < n; ++i)
                positions.push_back(i % 2 ? n / 2 + i / 2 : n / 2 - 1 - i / 2);
            for (int p : positions)
                if (p >= 0 && p < n) {
                    ASSERT_EQ(model.RowId(p), want[size_t(p)]) << "position " << p;
                }
            if (n == 0)
                continue;
            // A row's place, whether its block was read or not.
            CRecordListModel fresh{host};
            fresh.SetTable(qvn::kPhoneBook, QStringList(kListFields.begin(), kListFields.end()));
            fresh.SetKeysAtOnce(keysAtOnce);
            fresh.SetCondition(TabCondition(q.tab));
            for (const auto& [column, text] : q.filters)
                fresh.SetFilter(column, text);
            ASSERT_TRUE(fresh.Refresh());
            for (int p : {n - 1, n / 3, 0})
                EXPECT_EQ(fresh.RowOf(want[size_t(p)]), p);
            const int first =
                fresh.FirstRowMatching("LASTNAME = ?", {model.Text(n - 1, kColLastName)});
            EXPECT_EQ(first, n - 1);
        }
    }
    // A row outside the list has no place in it.
    run(kTabInternal);
    const QVariant outside = database.scalar("SELECT rowid FROM PhoneBook WHERE STATION IS NULL");
    EXPECT_EQ(model.RowOf(outside.toLongLong()), -1);
}

// The sort as the list did it in memory before its sorted blocks were read off an index: the
// listed rows in the natural order, stable-sorted by the column's texts (NULL as empty), two
// whole numbers by value, anything else in the collator's order.
std::vector<int64_t> sortedInMemory(db::Database& db, const QString& where,
                                    const db::Params& params, const QString& column,
                                    bool ascending) {
    std::vector<std::pair<int64_t, QString>> rows;
    for (const db::Row& r :
         db.rows(QString("SELECT rowid, %1 FROM PhoneBook%2 ORDER BY STATION, rowid")
                     .arg(column, where),
                 params))
        rows.emplace_back(r[0].toLongLong(), r[1].toString());
    const QCollator collator = textorder::ListCollator();
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
        const int c = textorder::CompareListTexts(collator, a.second, b.second);
        return ascending ? c < 0 : c > 0;
    });
    std::vector<int64_t> ids;
    for (const auto& r : rows)
        ids.push_back(r.first);
    return ids;
}

// Sets the default locale (the list collator's) for a scope.
class DefaultLocale {
public:
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(was_); }

private:
    QLocale was_;
};

// Names that a collator orders in its own way (accents, letter case, punctuation, blanks,
// wildcards and quotes as data, letters some languages put after z, other scripts), with equal
// texts many times over; stations that are whole numbers, equal by value in several spellings.
const char* const kSortNames[] = {"",      "J*",     "j?n",     "[J]an", "Jan",  "jAN", "Jäger",
                                  "JÄGER", "O'Neil", "o\"neil", "Éva",   "éva",  "Eva", "Ωmega",
                                  "ωmega", "Ǆemal",  "ǆemal",   "Ꭰa",    "ꭰa", "@x",  " J",
                                  "Zoë",   "zoe",    "%_",      "Åsa",   "Ola",  "Øre", "Ärla"};
const char* const kSortStations[] = {"", "101", "0101", "9", "+4", "-3", "007", "7", "10", "-0"};

// A sorted list, read at once (a short one) or a block at a time off the column's sort index (a
// long one), is the old in-memory sort's order, row for row, in either direction, with the tab's
// condition and a filter, in the C locale and in two whose collators differ from it and from
// each other.
TEST_F(RecordListTest, SortedListIsTheInMemorySortsOrder) {
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany),
                                  QLocale(QLocale::Swedish, QLocale::Sweden)}) {
        DefaultLocale scope(locale);
        // A connection's collator is the default locale's when it opens.
        ASSERT_TRUE(qvn::OpenQvnDatabase(database, ":memory:", 16));
        const int names = int(std::size(kSortNames)) + 1,
                  stations = int(std::size(kSortStations)) + 1;
        {
            db::Transaction t(database);
            for (int i = 0; i < 700; ++i) {
                auto text = [](const char* const* texts, int n, int j) {
                    return j < n - 1 ? QVariant(QString::fromUtf8(texts[j])) : QVariant();
                };
                database.execute(
                    "INSERT INTO PhoneBook (STATION, FIRSTNAME, LASTNAME) VALUES (?, ?, ?)",
                    {text(kSortStations, stations, (i * 7) % stations),
                     text(kSortNames, names, (i * 11) % names), QString::number(i)});
            }
            t.commit();
        }
        struct Query {
            int tab;
            QString firstName;
        };
        for (const Query& q : {Query{kTabAll, {}}, Query{kTabInternal, {}}, Query{kTabAll, "j"}}) {
            QString where =
                TabCondition(q.tab).isEmpty() ? QString() : "(" + TabCondition(q.tab) + ")";
            db::Params params;
            if (!q.firstName.isEmpty()) {
                where += (where.isEmpty() ? "" : " AND ") + QString("FIRSTNAME LIKE ?");
                params.push_back(q.firstName + "*");
            }
            if (!where.isEmpty())
                where = " WHERE " + where;
            for (const int column : {kColStation, kColFirstName}) {
                for (const bool ascending : {true, false}) {
                    const std::vector<int64_t> want =
                        sortedInMemory(database, where, params, ColumnName(column), ascending);
                    const int n = int(want.size());
                    for (const int keysAtOnce : {CRecordListModel::kKeysAtOnce, 0}) {
                        SCOPED_TRACE(testing::Message()
                                     << locale.name().toStdString() << " tab " << q.tab
                                     << " filter " << q.firstName.toStdString() << " column "
                                     << column << (ascending ? " ascending" : " descending")
                                     << " keys at once " << keysAtOnce);
                        CRecordListModel sorted{host};
                        sorted.SetTable(qvn::kPhoneBook,
                                        QStringList(kListFields.begin(), kListFields.end()));
                        sorted.SetKeysAtOnce(keysAtOnce);
                        sorted.SetCondition(TabCondition(q.tab));
                        if (!q.firstName.isEmpty())
                            sorted.SetFilter(kColFirstName, q.firstName);
                        ASSERT_TRUE(sorted.Refresh());
                        sorted.SortBy(column, ascending);
                        ASSERT_EQ(sorted.RowCount(), n);
                        // A row's place before its block is read, then the rows from the end
                        // towards the middle and from the start on.
                        for (int p : {n - 1, n / 3, 0})
                            EXPECT_EQ(sorted.RowOf(want[size_t(p)]), p) << "position " << p;
                        for (int i = 0; i < n; ++i) {
                            const int p = i < n / 2 ? n - 1 - i : i - n / 2;
                            ASSERT_EQ(sorted.RowId(p), want[size_t(p)]) << "position " << p;
                        }
                        const QVariant last =
                            database.scalar("SELECT LASTNAME FROM PhoneBook WHERE rowid = ?",
                                            {qint64(want.back())});
                        EXPECT_EQ(sorted.FirstRowMatching("LASTNAME = ?", {last}), n - 1);
                    }
                }
            }
        }
    }
}

// An index in the list order is right only under the collator that made it: a file opened
// under another one loses it before anything is written into it (else a new row would be placed
// by one order in a tree kept in another, and the file would check as damaged), and gets it
// again when a long list is sorted.
TEST(ListOrderIndexTest, AnotherCollatorsIndexIsDroppedAtOpen) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("QVN.mdb");
    const auto indexes = [](db::Database& db) {
        QStringList names;
        for (const db::Row& r : db.rows("SELECT name FROM sqlite_schema WHERE type = 'index' AND "
                                        "name LIKE 'PhoneBook[_]sort[_]FIRSTNAME*'"))
            names << r[0].toString();
        return names;
    };
    QString german;
    {
        DefaultLocale scope(QLocale(QLocale::German, QLocale::Germany));
        db::Database db;
        ASSERT_TRUE(qvn::OpenQvnDatabase(db, path, 16));
        for (const char* name : {"Zoe", "Åsa", "Ola", "Bo", "Ärla"})
            db.execute("INSERT INTO PhoneBook (FIRSTNAME) VALUES (?)", {QString::fromUtf8(name)});
        ASSERT_TRUE(qvn::EnsurePhoneBookSortIndex(db, "FIRSTNAME", "STATION"));
        german = qvn::PhoneBookSortIndex("FIRSTNAME", "STATION");
        EXPECT_EQ(indexes(db), QStringList{german});
        // Opened again under the same collator, the index stays.
        db.open(path);
        EXPECT_EQ(indexes(db), QStringList{german});
    }
    db::Database db;
    ASSERT_TRUE(qvn::OpenQvnDatabase(db, path, 16));
    EXPECT_EQ(indexes(db), QStringList{});
    db.execute("INSERT INTO PhoneBook (FIRSTNAME) VALUES (?)", {QString::fromUtf8("Åke")});
    EXPECT_EQ(db.scalar("PRAGMA integrity_check").toString(), "ok");
    ASSERT_TRUE(qvn::EnsurePhoneBookSortIndex(db, "FIRSTNAME", "STATION"));
    EXPECT_NE(qvn::PhoneBookSortIndex("FIRSTNAME", "STATION"), german);
    EXPECT_EQ(indexes(db), QStringList{qvn::PhoneBookSortIndex("FIRSTNAME", "STATION")});
}

// A long list sorted by a column and shown at its start and end costs the database about the
// same at four times the rows: no sort reads every row of the book.
TEST_F(RecordListTest, SortingALongListDoesNotGrowWithTheBook) {
    auto steps = [&](int rows) {
        database.execute("DELETE FROM PhoneBook");
        database.execute(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            "INSERT INTO PhoneBook (STATION, FIRSTNAME) SELECT CASE WHEN i % 20 = 0 THEN i END, "
            "printf('name %d', i % 997) FROM n",
            {rows});
        CRecordListModel list{host};
        list.SetTable(qvn::kPhoneBook, QStringList(kListFields.begin(), kListFields.end()));
        EXPECT_TRUE(list.Refresh());
        // The sort indexes are made once, by a column's first sort.
        list.SortBy(kColFirstName, true);
        list.SortBy(kColStation, true);
        return testenv::DatabaseSteps(database, [&] {
            for (const int column : {kColFirstName, kColStation}) {
                for (const bool ascending : {true, false}) {
                    list.SortBy(column, ascending);
                    for (int r = 0; r < 40; ++r) {
                        list.RowId(r);
                        list.RowId(list.RowCount() - 1 - r);
                    }
                }
            }
        });
    };
    const int small = steps(5000), large = steps(20000);
    EXPECT_LT(large, 2 * small) << small << " hundred steps at 5,000 rows, " << large
                                << " at 20,000";
}

// A phone book of an earlier version gets the index of a filtered column when the filter is
// first used; a new one has them all.
TEST_F(RecordListTest, FilterMakesItsColumnsIndexWhenMissing) {
    const auto indexed = [&](const char* column) {
        return database
                   .scalar("SELECT count(*) FROM sqlite_schema WHERE name = ?",
                           {qvn::PhoneBookIndex(column)})
                   .toInt() == 1;
    };
    for (const char* c : kListFields)
        EXPECT_TRUE(indexed(c)) << c;
    database.execute("DROP INDEX " + db::quoteIdentifier(qvn::PhoneBookIndex("NICKNAME")));
    run(kTabAll, {{kColFirstName, "a"}});
    EXPECT_FALSE(indexed("NICKNAME"));
    EXPECT_EQ(run(kTabAll, {{kColNickname, "x"}}), QStringList{});
    EXPECT_TRUE(indexed("NICKNAME"));
}

// Counts what the view asks of the rows: a view that lays out every row asks for each.
class CountingModel : public CRecordListModel {
public:
    using CRecordListModel::CRecordListModel;
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        ++asked;
        return CRecordListModel::flags(index);
    }
    mutable int asked = 0;
};

TEST_F(RecordListTest, TheViewOfALongListVisitsOnlyTheRowsItShows) {
    constexpr int kRows = 4000;
    database.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                     "INSERT INTO PhoneBook (STATION, FIRSTNAME) SELECT printf('%05d', i), 'x' "
                     "FROM n",
                     {kRows});
    CountingModel counted(host);
    counted.SetTable(qvn::kPhoneBook, QStringList(kListFields.begin(), kListFields.end()));
    ASSERT_TRUE(counted.Refresh());
    CReportListView view;
    view.SetListModel(&counted);
    view.resize(600, 400);
    view.show();
    view.grab(); // laid out and painted now
    EXPECT_EQ(view.TopRow(), 0);
    EXPECT_LT(counted.asked, kRows / 4);
    EXPECT_LT(counted.RowsRead(), 2 * CRecordListModel::kPageRows);

    // Home and End go to the first and the last row, and the list follows.
    auto press = [&](int key) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&view, &e);
    };
    view.SelectRow(5);
    press(Qt::Key_End);
    EXPECT_EQ(view.FirstSelectedRow(), counted.RowCount() - 1);
    view.grab();
    const QRect last = view.visualRect(counted.index(counted.RowCount() - 1, 0));
    EXPECT_TRUE(view.viewport()->rect().contains(last));
    press(Qt::Key_Home);
    EXPECT_EQ(view.FirstSelectedRow(), 0);
    EXPECT_EQ(view.TopRow(), 0);
}

TEST_F(RecordListTest, AnUnreadableDatabaseGivesAnEmptyList) {
    host.available = false;
    model.SetCondition({});
    EXPECT_FALSE(model.Refresh());
    EXPECT_EQ(model.RowCount(), 0);
    host.available = true;
    model.SetTable("NoSuchTable", {"A"});
    EXPECT_FALSE(model.Refresh());
}

} // namespace recordlistmodel_test
