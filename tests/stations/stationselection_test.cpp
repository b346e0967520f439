// The selection file "selectstn.txt" and the user groups kept in the phone book's DEPARTMENT.

#include "stationfixture.h"
#include "testenv.h"

#include "db/database.h"
#include "directory/qvnschema.h"
#include "paths/paths.h"
#include "stations/stationgroupbook.h"
#include "stations/stationselection.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <map>

// A namespace of its own: the suite is compiled as one unity file.
namespace stationselectiontest {

using namespace stationtest;

namespace detail {

// Four active stations, 201 to 204 on ports 1 to 4, plus a selection file path under the test
// root. The file is removed first because the path is shared, and one left by an earlier test
// would break the case that expects none.
struct SelectionWorld {
    SelectionWorld() {
        for (uint16_t port : {1, 2, 3, 4}) {
            doc.doc.AddStation(port, PackDialDigits(QString::number(200 + port)), 0);
            doc.doc.FindStation(port)->SetActiveFlag(1);
            doc.doc.FindStation(port)->SetStatus(64);
        }
        path = QDir(testenv::root()).filePath("selectstn-test.txt");
        QFile::remove(path);
    }
    // Numbers come out in station list order, not in the order they were selected, so saving 203
    // before 201 still gives 201, 203 here.
    QStringList Selected() {
        QStringList out;
        for (const auto& s : doc.doc.GetStationList())
            if (s->GetSelectedFlag())
                out << s->GetNumber();
        return out;
    }
    // The marker tells a missing file from an empty one.
    QByteArray File() {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    // Opening with WriteOnly truncates, so a second Write replaces the first. The ASSERT leaves
    // only this helper, not the calling test. The file is closed on return, before Load reads it.
    void Write(const QByteArray& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    DocFixture doc;
    QString path;
};

} // namespace detail

using namespace detail;

TEST(StationSelection, FileLivesInTheDataFolder) {
    EXPECT_EQ(stationselection::FilePath(), QDir(paths::dataDir()).filePath("selectstn.txt"));
}

TEST(StationSelection, SaveWritesTheListAndSetsExactlyTheListedFlags) {
    SelectionWorld w;
    w.doc.doc.FindStation(4)->SetSelectedFlag(true); // left over: cleared by the save
    // Each line holds number, tab and port in the order given, so 203 with port 3 comes first.
    ASSERT_TRUE(stationselection::Save(w.doc.doc, {"203", "999", "201"}, w.path));
    // The count line counts the list as given; a number without a station is dropped.
    EXPECT_EQ(w.File(), "<selectedno=3>\r\n203\t3\r\n201\t1\r\n");
    EXPECT_EQ(w.Selected(), (QStringList{"201", "203"}));

    // Round trip: a new session reads the flags back.
    w.doc.doc.ClearAllFlags();
    // The flags had to be cleared before this call; those set by Save would otherwise satisfy the
    // check even if Load read nothing.
    ASSERT_TRUE(stationselection::Load(w.doc.doc, w.path));
    EXPECT_EQ(w.Selected(), (QStringList{"201", "203"}));
    EXPECT_EQ(stationselection::SelectedNumbers(w.doc.doc), (QStringList{"201", "203"}));
}

TEST(StationSelection, LoadRules) {
    SelectionWorld w;
    EXPECT_FALSE(stationselection::Load(w.doc.doc, w.path)); // no file
    // Quotes are dropped, the count does not limit the lines, a changed port is ignored, and
    // loading only ever sets flags.
    w.doc.doc.FindStation(4)->SetSelectedFlag(true);
    w.Write("<selectedno=1>\n\"201\"\t\"1\"\n202\t9\n  203\t3\t\nrubbish\n");
    EXPECT_TRUE(stationselection::Load(w.doc.doc, w.path));
    // 201 and 203 come from the file, with spaces and a trailing tab tolerated. 202 is skipped
    // because the file says port 9 while the station sits on 2, and 204 keeps the flag set
    // beforehand. The rubbish line does not fail the load.
    EXPECT_EQ(w.Selected(), (QStringList{"201", "203", "204"}));

    w.doc.doc.ClearAllFlags();
    // This line was acceptable in form above; without the count line in front the whole file is
    // refused and no flag is set.
    w.Write("201\t1\n");
    EXPECT_FALSE(stationselection::Load(w.doc.doc, w.path)); // no count line
    EXPECT_TRUE(w.Selected().isEmpty());
}

TEST(StationSelection, FailedSaveChangesNothing) {
    SelectionWorld w;
    w.doc.doc.FindStation(2)->SetSelectedFlag(true);
    // QFile does not create missing folders, so the open fails. Flags touched before a successful
    // write would show up as 201 instead of 202.
    const QString blocked = QDir(testenv::root()).filePath("no-such-folder/selectstn.txt");
    EXPECT_FALSE(stationselection::Save(w.doc.doc, {"201"}, blocked));
    EXPECT_EQ(w.Selected(), (QStringList{"202"}));
}

namespace detail {

// Every test gets a fresh fixture and so its own in-memory database. The book takes the address of
// db before SetUp opens it, and db is declared first so that it outlives the book.
class GroupBookTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(qvn::OpenQvnDatabase(db, ":memory:", 16)); }
    // A null department is stored as SQL NULL, not as an empty string.
    void Add(const char* station, const char* first, const char* last, const char* department) {
        db.execute("INSERT INTO PhoneBook (STATION, FIRSTNAME, LASTNAME, DEPARTMENT) "
                   "VALUES (?, ?, ?, ?)",
                   {QString(station), QString(first), QString(last),
                    department ? QVariant(QString(department)) : QVariant()});
    }
    // Rowid order is the order of the Add calls, so the expected lists can be read against them
    // entry by entry.
    QStringList Departments() {
        QStringList out;
        for (const db::Row& r : db.rows("SELECT DEPARTMENT FROM PhoneBook ORDER BY rowid"))
            out << (r[0].isValid() ? r[0].toString() : "<null>");
        return out;
    }
    static QStringList Names(const std::vector<StationGroup>& groups) {
        QStringList out;
        for (const StationGroup& g : groups)
            out << g.name + ":" + g.members.join(",");
        return out;
    }
    db::Database db;
    CStationGroupBook book{&db, 1};
};

} // namespace detail

using namespace detail;

TEST_F(GroupBookTest, GroupsAndMembersFromThePhoneBook) {
    Add("201", "Ann", "Lee", "Sales");
    Add("", "No", "Station", "Sales"); // no station: in no group, not a member row
    Add("202", "Bob", "", "sales");
    Add("203", "Cy", "Oh", nullptr);
    Add("204", "", "", "Admin");
    // "Sales" and "sales" form one group under the spelling met first. 203 has no department and
    // is in no group; 204 has no name but keeps the " /" separator.
    EXPECT_EQ(Names(book.LoadGroups()),
              (QStringList{"Sales:201 /Ann Lee,202 /Bob", "Admin:204 /"}));
    // Five entries less the one without a station leave four. 203 is listed although it has no
    // group, which makes it index 2.
    const auto rows = book.MemberRows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].MemberText(), "201 /Ann Lee");
    EXPECT_EQ(rows[2].name, "Cy Oh");
    // The second constructor argument picks the name order: 1 gives "Ann Lee", 2 gives "Lee Ann".
    CStationGroupBook lastFirst(&db, 2);
    EXPECT_EQ(lastFirst.DisplayName("Ann", "Lee"), "Lee Ann");
}

TEST_F(GroupBookTest, WritesMoveAndClearDepartments) {
    Add("201", "Ann", "Lee", "Sales");
    Add("", "No", "Station", "Sales");
    Add("202", "Bob", "", "sales");
    Add("203", "Cy", "Oh", "Admin");
    // The member text matches its entry regardless of case, and only that entry moves; the others
    // in Sales stay.
    ASSERT_TRUE(book.AssignMembers("Admin", {"201 /ANN LEE"}));
    EXPECT_EQ(Departments(), (QStringList{"Admin", "Sales", "sales", "Admin"}));
    ASSERT_TRUE(book.ClearGroup("SALES")); // both spellings, the entry without station too
    EXPECT_EQ(Departments(), (QStringList{"Admin", "<null>", "<null>", "Admin"}));
    // Only 203 is cleared; 201 stays in Admin, the group they shared.
    ASSERT_TRUE(book.ClearMember("203 /Cy Oh"));
    EXPECT_EQ(Departments(), (QStringList{"Admin", "<null>", "<null>", "<null>"}));
    ASSERT_TRUE(book.ClearAllGroups());
    EXPECT_EQ(Departments(), (QStringList{"<null>", "<null>", "<null>", "<null>"}));
}

TEST_F(GroupBookTest, RefusedWriteIsReportedAndChangesNothing) {
    Add("201", "Ann", "Lee", "Sales");
    Add("202", "Bob", "", "Sales");
    // The second row's update fails: the first one is rolled back with it.
    db.execute("CREATE TRIGGER refuse BEFORE UPDATE ON PhoneBook WHEN OLD.STATION = '202' "
               "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // The trigger lets 201 through and stops 202, so a partial write would read "<null>", "Sales".
    // The trigger's own message has to reach LastError.
    EXPECT_FALSE(book.ClearGroup("Sales"));
    EXPECT_TRUE(book.LastError().contains("refused"));
    EXPECT_EQ(Departments(), (QStringList{"Sales", "Sales"}));

    // A book without a database must stay usable: writes return false and reads come back empty.
    CStationGroupBook closed(nullptr, 1);
    EXPECT_FALSE(closed.AssignMembers("X", {"201 /Ann Lee"}));
    EXPECT_TRUE(closed.LoadGroups().empty());
}

} // namespace stationselectiontest
