// The list of the phone book and speed-dial windows on an SQLite fixture: tabs, header filters
// (with their wildcards, quotes and malformed patterns), the natural order and the column sort.

#include "directoryfixture.h"

#include "directory/phonebookcolumns.h"
#include "directory/recordlistmodel.h"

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
