// Writing the phone book by row key: register, modify and delete, PHYSICALSTATION, the notices
// of a station already in the book, and the stations brought in line after a log-on.

#include "dbsteps.h"
#include "directoryfixture.h"

#include "directory/phonebookeditor.h"

namespace phonebookeditor_test {

using namespace phonebook;

class FakeStations : public IPhoneBookStations {
public:
    bool IsLoggedOn() const override { return loggedOn; }
    uint16_t PortOfStation(const QString& number) const override {
        for (const auto& [port, n] : numbers)
            if (n == number)
                return port;
        return kNoPort;
    }
    QString StationNumberOf(uint16_t port) const override {
        const auto it = numbers.find(port);
        return it == numbers.end() ? QString() : it->second;
    }
    bool loggedOn = false;
    std::map<uint16_t, QString> numbers;
};

class EditorTest : public DirectoryTest {
protected:
    static PhoneBookValues entry(const QString& station, const QString& first,
                                 const QString& last = {}) {
        PhoneBookValues v;
        v[kColStation] = station;
        v[kColFirstName] = first;
        v[kColLastName] = last;
        return v;
    }
    QString column(int64_t id, const char* name) {
        return database
            .scalar(QString("SELECT %1 FROM PhoneBook WHERE rowid = ?").arg(name), {qint64(id)})
            .toString();
    }
    int rows() { return database.scalar("SELECT count(*) FROM PhoneBook").toInt(); }

    FakeStations stations;
    CPhoneBookEditor editor{host, stations};
    CPhoneBookEditor::Notice notice = CPhoneBookEditor::Notice::None;
};

TEST_F(EditorTest, RowsEqualInTheirListedColumnsAreEditedAndDeletedByTheirOwnKey) {
    // Two entries the list shows alike: one differs only in letter case, one only in a column
    // the list does not show.
    const int64_t a = editor.Register(entry("", "Anna", "Lee"), &notice);
    const int64_t b = editor.Register(entry("", "ANNA", "LEE"), &notice);
    const int64_t c = editor.Register(entry("", "Anna", "Lee"), &notice);
    database.execute("UPDATE PhoneBook SET CITY = 'Oslo' WHERE rowid = ?", {qint64(c)});
    EXPECT_EQ(rows(), 3);

    ASSERT_TRUE(editor.Modify(c, "", entry("", "Anna", "Berg"), &notice));
    EXPECT_EQ(column(a, "LASTNAME"), "Lee");
    EXPECT_EQ(column(b, "LASTNAME"), "LEE");
    EXPECT_EQ(column(c, "LASTNAME"), "Berg");
    EXPECT_EQ(column(c, "CITY"), "Oslo"); // the columns the panel does not show stay

    // A value with a quote is data.
    ASSERT_TRUE(editor.Modify(b, "", entry("", "O'Neil"), &notice));
    EXPECT_EQ(column(b, "FIRSTNAME"), "O'Neil");

    EXPECT_EQ(editor.Delete({b, a}), 2);
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(column(c, "LASTNAME"), "Berg");
    // A row deleted meanwhile: nothing written, nothing removed, no error.
    EXPECT_FALSE(editor.Modify(a, "", entry("", "ghost"), &notice));
    EXPECT_EQ(editor.Delete({a}), 0);
    EXPECT_EQ(rows(), 1);
}

TEST_F(EditorTest, AFailedWriteWritesNothingAndATryAgainMakesOneRow) {
    PhoneBookValues tooLong = entry("", "Eve");
    tooLong[kColMemo] = QString(256, 'x'); // longer than a column holds
    EXPECT_THROW(editor.Register(tooLong, &notice), db::Error);
    EXPECT_EQ(rows(), 0);
    tooLong[kColMemo] = QString(255, 'x');
    editor.Register(tooLong, &notice);
    EXPECT_EQ(rows(), 1);
}

TEST_F(EditorTest, PhysicalStationAndTheNoticesOfAStationAlreadyInTheBook) {
    stations.numbers = {{7, "200"}};
    // Logged off: a new station is not known; a second entry takes the first one's value.
    const int64_t first = editor.Register(entry("200", "Ann"), &notice);
    EXPECT_EQ(notice, CPhoneBookEditor::Notice::None);
    EXPECT_EQ(column(first, "PHYSICALSTATION"), "");
    database.execute("UPDATE PhoneBook SET PHYSICALSTATION = '12' WHERE rowid = ?",
                     {qint64(first)});
    const int64_t second = editor.Register(entry("200", "Bo"), &notice);
    EXPECT_EQ(notice, CPhoneBookEditor::Notice::StationInBook);
    EXPECT_EQ(column(second, "PHYSICALSTATION"), "12");

    // Logged on: the PBX's port, and the notice of a PBX station already in the book.
    stations.loggedOn = true;
    const int64_t third = editor.Register(entry("200", "Cy"), &notice);
    EXPECT_EQ(notice, CPhoneBookEditor::Notice::PbxStationInBook);
    EXPECT_EQ(column(third, "PHYSICALSTATION"), "7");
    // The station text must be the very same: letter case counts for the duplicate.
    stations.numbers[8] = "30A";
    const int64_t fourth = editor.Register(entry("30a", "Di"), &notice);
    EXPECT_EQ(notice, CPhoneBookEditor::Notice::None);
    EXPECT_EQ(column(fourth, "PHYSICALSTATION"), "");

    // Modify: an unchanged station keeps its value (also an empty one), a new one is worked
    // out, no station empties it.
    ASSERT_TRUE(editor.Modify(fourth, "30a", entry("30a", "Dee"), &notice));
    EXPECT_EQ(column(fourth, "PHYSICALSTATION"), "");
    ASSERT_TRUE(editor.Modify(fourth, "30a", entry("30A", "Dee"), &notice));
    EXPECT_EQ(column(fourth, "PHYSICALSTATION"), "8");
    ASSERT_TRUE(editor.Modify(fourth, "30A", entry("", "Dee"), &notice));
    EXPECT_EQ(column(fourth, "PHYSICALSTATION"), "");
}

TEST_F(EditorTest, ALogOnBringsStationsInLineWithThePbx) {
    const int64_t renumbered = editor.Register(entry("200", "Ann"), &notice);
    database.execute("UPDATE PhoneBook SET PHYSICALSTATION = '7' WHERE rowid = ?",
                     {qint64(renumbered)});
    const int64_t known = editor.Register(entry("300", "Bo"), &notice);
    const int64_t outside = editor.Register(entry("", "Cy"), &notice);
    stations.loggedOn = true;
    stations.numbers = {{7, "210"}, {9, "300"}};
    EXPECT_EQ(editor.SyncStations(), 2);
    EXPECT_EQ(column(renumbered, "STATION"), "210");
    EXPECT_EQ(column(known, "PHYSICALSTATION"), "9");
    EXPECT_EQ(column(outside, "PHYSICALSTATION"), "");
    EXPECT_EQ(editor.SyncStations(), 0); // in line now

    // A port without a station, a station of blanks, NULLs: each as a walk of every entry
    // took it.
    database.execute("INSERT INTO PhoneBook (STATION, PHYSICALSTATION, FIRSTNAME) VALUES "
                     "(NULL, '9', 'Port only'), ('  ', NULL, 'Blanks'), (NULL, NULL, 'None'), "
                     "('300', NULL, 'Null port'), ('', '', 'Empty')");
    stations.numbers[4] = "  ";
    EXPECT_EQ(editor.SyncStations(), 3);
    EXPECT_EQ(database.rows("SELECT FIRSTNAME, STATION, PHYSICALSTATION FROM PhoneBook "
                            "WHERE rowid > 3 ORDER BY rowid"),
              (std::vector<db::Row>{{"Port only", "300", "9"},
                                    {"Blanks", "  ", "4"},
                                    {"None", QVariant(), QVariant()},
                                    {"Null port", "300", "9"},
                                    {"Empty", "", ""}}));
}

// The entries of outside contacts (no station, no port) are never read.
TEST_F(EditorTest, ALogOnsWorkFollowsTheStationEntriesNotTheBook) {
    for (int i = 0; i < 20; ++i)
        editor.Register(entry(QString::number(200 + i), "Staff"), &notice);
    stations.loggedOn = true;
    const auto sync = [this] {
        return testenv::DatabaseSteps(database, [this] { editor.SyncStations(); });
    };
    const int few = sync();
    db::Transaction t(database);
    for (int i = 0; i < 5000; ++i)
        editor.Register(entry("", QString("Contact %1").arg(i)), &notice);
    t.commit();
    EXPECT_LE(sync(), few + 10);
}

} // namespace phonebookeditor_test
