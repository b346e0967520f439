#include "directoryfixture.h"

#include "db/database.h"
#include "db/recordset.h"
#include "directory/contactinfo.h"
#include "directory/directorysets.h"
#include "directory/speedprovisioning.h"
#include "testenv.h"

#include <QDir>

#include <sqlite3.h>

namespace qvnschema_test {

QStringList names(const auto& columns) {
    QStringList out;
    for (const char* c : columns)
        out << c;
    return out;
}

using QvnSchemaTest = DirectoryTest;

TEST_F(QvnSchemaTest, CreatesEveryTableWithItsColumnsInOrder) {
    EXPECT_EQ(database.columnNames("PhoneBook"), names(qvn::kPhoneBookColumns));
    EXPECT_EQ(database.columnNames("LogView"), names(qvn::kLogViewColumns));
    EXPECT_EQ(database.columnNames("PSTNSMS"),
              QStringList({"InternalIndex", "NAME", "PHONENO", "RCVEDTIME", "MESSAGE"}));
    EXPECT_EQ(database.columnNames("Speed300Office"), names(qvn::kSpeedColumns));
    // Type 16 has no range: its table starts empty.
    EXPECT_EQ(database.scalar("SELECT count(*) FROM Speed300Office").toInt(), 0);
    // "SELECT *" gives the 26 columns in their order.
    db::Statement st(database, "SELECT * FROM PhoneBook");
    EXPECT_EQ(st.columnCount(), 26);
    EXPECT_EQ(st.columnName(25), "PHYSICALSTATION");

    // Opening again changes nothing and creates nothing twice.
    database.execute("INSERT INTO LogView (STATUS) VALUES ('CO-IN')");
    qvn::EnsureTables(database, 16);
    EXPECT_EQ(database.scalar("SELECT count(*) FROM LogView").toInt(), 1);
}

// Opening checks that the number index agrees with the phone book without counting either: the
// check's work does not grow with the book, and still finds a row deleted behind its back.
TEST_F(QvnSchemaTest, NumberIndexCheckAtOpenDoesNotWalkTheBook) {
    constexpr int kRows = 1000;
    database.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                     "INSERT INTO PhoneBook (LASTNAME) SELECT 'x' || i FROM n",
                     {kRows});
    database.execute("UPDATE PhoneBook SET MOBILEPHONE = '07700 1234' WHERE rowid <= 10");
    database.execute("DELETE FROM PhoneBook WHERE rowid % 7 = 0");
    const auto agrees = [&](const char* counted) {
        return database.scalar(counted) == database.scalar("SELECT count(*) FROM PhoneBook");
    };
    const char* const kept = "SELECT n FROM PhoneBookNumbersCount";
    const char* const markers = "SELECT count(*) FROM PhoneBookNumbers WHERE col = 0";
    EXPECT_TRUE(agrees(kept));
    EXPECT_TRUE(agrees(markers));
    // The engine's steps while the tables are made sure of, counted a hundred at a time.
    int steps = 0;
    sqlite3_progress_handler(
        database.handle(), 100,
        [](void* n) {
            ++*static_cast<int*>(n);
            return 0;
        },
        &steps);
    qvn::EnsurePhoneBook(database);
    sqlite3_progress_handler(database.handle(), 0, nullptr, nullptr);
    EXPECT_LT(steps * 100, kRows);
    // A count that drifted is put right without building the index again.
    database.execute("UPDATE PhoneBookNumbersCount SET n = n + 5");
    qvn::EnsurePhoneBook(database);
    EXPECT_TRUE(agrees(kept));

    // A file of the version before the count gets it; a row deleted without the triggers makes
    // the index be built again.
    database.executeScript("DROP TRIGGER PhoneBookNumbers_count_insert;"
                           "DROP TRIGGER PhoneBookNumbers_count_delete;"
                           "DROP TABLE PhoneBookNumbersCount;"
                           "DROP TRIGGER PhoneBook_numbers_delete;");
    database.execute("DELETE FROM PhoneBook WHERE rowid = 500");
    EXPECT_FALSE(agrees(markers));
    qvn::EnsurePhoneBook(database);
    EXPECT_TRUE(agrees(kept));
    EXPECT_TRUE(agrees(markers));
    EXPECT_EQ(database.scalar("SELECT count(*) FROM PhoneBookNumbers WHERE rid = 500").toInt(), 0);
}

TEST_F(QvnSchemaTest, TextLimitsAreErrorsNotCuts) {
    const QString fits(255, 'x'), tooLong(256, 'x');
    addContact({{"LASTNAME", fits}});
    EXPECT_THROW(addContact({{"LASTNAME", tooLong}}), db::Error);
    EXPECT_THROW(database.execute("INSERT INTO LogView (CALLER) VALUES (?)", {tooLong}), db::Error);
    EXPECT_THROW(database.execute("INSERT INTO Speed300Office (PHONENO) VALUES (?)", {tooLong}),
                 db::Error);
    EXPECT_EQ(database.scalar("SELECT count(*) FROM PhoneBook").toInt(), 1);

    // PSTNSMS: its own sizes; phone number and time required and not empty.
    const char* insert = "INSERT INTO PSTNSMS (NAME, PHONENO, RCVEDTIME, MESSAGE) VALUES (?,?,?,?)";
    database.execute(insert, {"", "5551234", "03/07 09:07:00", QString(240, 'm')});
    EXPECT_THROW(database.execute(insert, {"", "5551234", "t", QString(241, 'm')}), db::Error);
    EXPECT_THROW(database.execute(insert, {QString(65, 'n'), "5551234", "t", ""}), db::Error);
    EXPECT_THROW(database.execute(insert, {"", "", "t", ""}), db::Error);
    EXPECT_THROW(database.execute(insert, {"", QVariant(), "t", ""}), db::Error);
    EXPECT_THROW(database.execute(insert, {"", "555", QString(26, 't'), ""}), db::Error);
    database.execute(insert, {"", "555", "t2", ""});
    EXPECT_EQ(database.scalar("SELECT max(InternalIndex) FROM PSTNSMS").toInt(), 2);
}

TEST(SpeedTables, NamesAndRangesBySystemType) {
    EXPECT_EQ(qvn::SpeedTableName(16), "Speed300Office");
    EXPECT_EQ(qvn::SpeedTableName(0xFFFF), "Speed300Office");
    EXPECT_EQ(qvn::SpeedTableName(17), "Speed300Hotel");
    EXPECT_EQ(qvn::SpeedTableName(96), "SpeedTamsaSohoIpOffice");
    EXPECT_EQ(qvn::SpeedTableName(104), "SpeedZQ100Office");
    EXPECT_EQ(qvn::SpeedTableName(105), "SpeedVok1200Hotel");
    EXPECT_FALSE(qvn::SpeedTableRange(16).has_value());
    EXPECT_FALSE(qvn::SpeedTableRange(49).has_value());
    const auto r84 = qvn::SpeedTableRange(84);
    ASSERT_TRUE(r84.has_value());
    EXPECT_EQ(r84->last - r84->first + 1, 5951);
}

TEST_F(QvnSchemaTest, OpeningMakesOnlyTheTablesThatComeWithTheFile) {
    // A model's table is the provisioning run's: opening the file writes none of its rows.
    db::Database fresh;
    ASSERT_TRUE(qvn::OpenQvnDatabase(fresh, ":memory:", 97));
    EXPECT_FALSE(fresh.tableExists("SpeedVok1200Office"));
    EXPECT_FALSE(qvn::EnsureShippedSpeedTable(fresh, 103));
    EXPECT_FALSE(fresh.tableExists("SpeedZQ300Office"));

    // A type without a range keeps its table with the file, empty; an existing one is left.
    db::Database hotel;
    ASSERT_TRUE(qvn::OpenQvnDatabase(hotel, ":memory:", 17));
    EXPECT_EQ(hotel.columnNames("Speed300Hotel"), names(qvn::kSpeedColumns));
    EXPECT_EQ(hotel.scalar("SELECT count(*) FROM Speed300Hotel").toInt(), 0);
    EXPECT_TRUE(qvn::EnsureShippedSpeedTable(hotel, 49));
    hotel.execute("INSERT INTO Speed300EHotel (SPEEDNO) VALUES ('7')");
    EXPECT_FALSE(qvn::EnsureShippedSpeedTable(hotel, 49));
    EXPECT_EQ(hotel.scalar("SELECT count(*) FROM Speed300EHotel").toInt(), 1);
}

TEST_F(QvnSchemaTest, ContactInfoFillsFromBothKindsOfRow) {
    std::map<QString, QString> row;
    for (const char* c : qvn::kPhoneBookColumns)
        row[c] = QString("v-%1").arg(c);
    addContact(row);
    db::Recordset rs(database);
    rs.open("PhoneBook");
    ContactInfo info;
    FillContactInfo(rs, &info, false);
    EXPECT_EQ(info.station, "v-STATION");
    EXPECT_EQ(info.memo, "v-MEMO1");
    EXPECT_EQ(info.address, "v-ADDRESS1");
    EXPECT_EQ(info.homePhone, "v-HOUSEPHONE");
    EXPECT_EQ(info.scheduleMemo, "v-SCHEDULEMEMO");
    EXPECT_EQ(info.companyPhone, "v-COMPANYPHONE");
    FillContactInfo(rs, &info, true);
    EXPECT_EQ(info, ContactInfo{});

    // A row with every column empty still fills (17 empty texts).
    database.execute("DELETE FROM PhoneBook");
    database.execute("INSERT INTO PhoneBook DEFAULT VALUES");
    rs.requery();
    info.lastName = "stale";
    FillContactInfo(rs, &info, false);
    EXPECT_EQ(info, ContactInfo{});

    // A speed-dial row: name, speed number and number; the rest emptied.
    database.execute("INSERT INTO Speed300Office VALUES ('201', 'Taxi', 'Co Line', '3', '5550')");
    db::Recordset speed(database);
    speed.open("Speed300Office");
    info.station = info.lastName = info.email = "stale";
    FillContactInfoFromSpeed(speed, &info, false);
    ContactInfo expected;
    expected.firstName = "Taxi";
    expected.speedNo = "201";
    expected.companyPhone = "5550";
    EXPECT_EQ(info, expected);
}

TEST_F(QvnSchemaTest, SharedSetsFollowTheConfiguredSystemType) {
    CDirectorySets sets(host);
    addContact({{"LASTNAME", "A"}});
    addContact({{"LASTNAME", "B"}});
    std::unique_ptr<CPhonebookRecordset> pb;
    EXPECT_EQ(sets.OpenPhoneBookSet(pb), 1);
    EXPECT_EQ(sets.OpenPhoneBookSet(pb), 0); // already made
    EXPECT_EQ(sets.PhoneBookRecordCount(), 2);
    EXPECT_EQ(pb->text("LASTNAME"), "A");
    EXPECT_EQ(sets.OpenPhoneBookSets(), 1);
    EXPECT_EQ(sets.ClosePhoneBookSet(pb), 1);
    EXPECT_EQ(sets.ClosePhoneBookSet(pb), 1);
    EXPECT_EQ(sets.OpenPhoneBookSets(), 0);

    std::unique_ptr<CSpeedRecordSet> speed;
    database.execute("INSERT INTO Speed300Office (SPEEDNO) VALUES ('9'), ('10')");
    ASSERT_EQ(sets.OpenSpeedSet(speed), 1);
    EXPECT_EQ(speed->table(), "Speed300Office");
    EXPECT_EQ(speed->text("SPEEDNO"), "10"); // text order
    sets.CloseSpeedSet(speed);
    // A model's table is the provisioning run's: until it ran, the set cannot open.
    settings().systemType = 83;
    EXPECT_THROW(sets.OpenSpeedSet(speed), db::Error);
    EXPECT_EQ(sets.OpenSpeedSets(), 0);
    CSpeedProvisioning::Provision(database, {83});
    ASSERT_EQ(sets.OpenSpeedSet(speed), 1);
    EXPECT_EQ(speed->table(), "Speed20Hotel");
    EXPECT_EQ(speed->recordCount(), 100);
    EXPECT_EQ(speed->text("SPEEDNO"), "200");
    EXPECT_EQ(sets.OpenSpeedSets(), 1);
    sets.CloseSpeedSet(speed);

    host.available = false;
    EXPECT_THROW(sets.OpenPhoneBookSet(pb), db::Error);
}

TEST(QvnDatabase, UnusableFileIsReportedNotFatal) {
    const QString dir = testenv::root() + "/qvn-unusable";
    QDir().mkpath(dir);
    QFile junk(dir + "/QVN.mdb");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'j'));
    junk.close();
    db::Database d;
    QString error;
    EXPECT_FALSE(qvn::OpenQvnDatabase(d, dir + "/QVN.mdb", 16, &error));
    EXPECT_FALSE(d.isOpen());
    EXPECT_FALSE(error.isEmpty());
}

} // namespace qvnschema_test
