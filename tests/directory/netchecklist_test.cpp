// The numbers the log-on asks the PBX to check: the stations of the phone book's network
// entries, read in one query on their own index. The query gives what a walk through every
// entry gives, and its work does not grow with the entries that are not network ones.

#include "dbsteps.h"
#include "directoryfixture.h"

#include "directory/netchecklist.h"

#include <QByteArray>
#include <QVariant>

#include <algorithm>

namespace netchecklist_test {

class NetCheckListTest : public DirectoryTest {
protected:
    void add(const QVariant& station, const QVariant& department) {
        database.execute("INSERT INTO PhoneBook (STATION, DEPARTMENT) VALUES (?, ?)",
                         {station, department});
    }
    // The list as the log-on built it by reading every entry in turn.
    QStringList walk() {
        QStringList list;
        for (const db::Row& r : database.rows("SELECT STATION, DEPARTMENT FROM PhoneBook")) {
            const QString station = r[0].toString();
            const QString department = r[1].toString();
            if (station.isEmpty() || department.size() < 2 ||
                !department.startsWith("N_", Qt::CaseInsensitive))
                continue;
            const QByteArray key = station.toLatin1();
            auto at = std::lower_bound(
                list.begin(), list.end(), key,
                [](const QString& a, const QByteArray& b) { return a.toLatin1() < b; });
            if (at == list.end() || at->toLatin1() != key)
                list.insert(at, station);
        }
        return list;
    }
    int steps() {
        return testenv::DatabaseSteps(database, [this] { LoadNetCheckList(database); });
    }
};

TEST_F(NetCheckListTest, SameNumbersAsAWalkOfEveryEntry) {
    const QVariant null;
    const struct {
        QVariant station, department;
    } entries[] = {
        {"300", "N_Branch"},
        {"200", "n_lower case"},
        {"200", "N_twice"},
        {"1000", "N_"},
        {"201", "N"},
        {"202", ""},
        {"203", null},
        {"", "N_no station"},
        {null, "N_null station"},
        {"204", " N_blank"},
        {"205", "N%_"},
        {"206", "N*_"},
        {"207", "\u00D1_accent"},
        {"208", "_N"},
        {"20'9", "N_'quoted'"},
        {"21*", "N_*"},
        {"21?", "n_?"},
        {"\u00E9a", "N_accent"},
        {"\u00C9A", "N_other case"},
        {"N_", "N_"},
        {"310", "NN_"},
        {"x%", "n_%"},
        {"2000", "N_Branch"},
        {"99", "N_Branch"},
    };
    for (const auto& e : entries)
        add(e.station, e.department);
    const QStringList expected{"1000", "200", "2000", "21*",     "21?",     "300",
                               "99",   "N_",  "x%",   "\u00C9A", "\u00E9a", "20'9"};
    QStringList sorted = expected;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.toLatin1() < b.toLatin1(); });
    ASSERT_EQ(walk(), sorted);
    EXPECT_EQ(LoadNetCheckList(database), walk());
}

TEST_F(NetCheckListTest, WorkFollowsTheNetworkEntriesNotTheBook) {
    for (int i = 0; i < 20; ++i)
        add(QString::number(8000 + i), "N_Branch");
    for (int i = 0; i < 100; ++i)
        add(QString::number(1000 + i), "Sales");
    const int small = steps();
    db::Transaction t(database);
    for (int i = 0; i < 5000; ++i)
        add(QString::number(2000 + i), i % 2 ? "Support" : "");
    t.commit();
    EXPECT_EQ(LoadNetCheckList(database).size(), 20);
    EXPECT_LE(steps(), small + 10);
}

} // namespace netchecklist_test
