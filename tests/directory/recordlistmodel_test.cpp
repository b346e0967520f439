// The list of the phone book and speed-dial windows on an SQLite fixture: tabs, header filters
// (with their wildcards, quotes and malformed patterns), the natural order and the column sort;
// the view of a long list.

#include "directoryfixture.h"

#include "directory/gui/recordlistview.h"
#include "directory/phonebookcolumns.h"
#include "directory/recordlistmodel.h"

#include <QApplication>
#include <QKeyEvent>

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
                if (p >= 0 && p < n)
                    ASSERT_EQ(model.RowId(p), want[size_t(p)]) << "position " << p;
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
    CRecordListView view;
    view.SetRecordModel(&counted);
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
