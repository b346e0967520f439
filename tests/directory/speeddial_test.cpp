// The speed-dial tables: provisioning per system type (made, completed, never half made), rows
// edited, emptied by speed number and filled from the PBX's bins, and the text rules of the
// transfer (CO types, number cleaning, characters the key codes cannot carry).

#include "directoryfixture.h"

#include "directory/speeddialtable.h"
#include "directory/speedprovisioning.h"

namespace speeddial_test {

using namespace speeddial;

class SpeedTableTest : public DirectoryTest {
protected:
    int count(const QString& table) {
        return database.scalar(QString("SELECT count(*) FROM %1").arg(table)).toInt();
    }
    db::Row speedRow(const QString& table, const QString& number) {
        const auto rows = database.rows(
            QString("SELECT SPEEDNAME, PHONENO, CONO, COTYPE FROM %1 WHERE SPEEDNO = ?").arg(table),
            {number});
        return rows.empty() ? db::Row{} : rows.front();
    }
    // The type's table as the program gets it: with the file, or from the provisioning run.
    void MakeTable(uint16_t type) {
        qvn::EnsureShippedSpeedTable(database, type);
        CSpeedProvisioning::Provision(database, {type});
    }
    static QStringList texts(const db::Row& r) {
        QStringList out;
        for (const QVariant& v : r)
            out << v.toString();
        return out;
    }
};

TEST_F(SpeedTableTest, ProvisioningMakesEveryModelsTableWithItsNumbers) {
    const std::vector<uint16_t> types(qvn::kProvisionedSpeedTypes.begin(),
                                      qvn::kProvisionedSpeedTypes.end());
    const std::vector<uint16_t> made = CSpeedProvisioning::Provision(database, types);
    EXPECT_EQ(made, types);
    struct Case {
        uint16_t type;
        int first;
        int last;
        const char* coType;
        const char* coNo;
    };
    const Case cases[] = {
        {84, 2000, 7950, "None", ""},  {97, 20000, 39999, "None", ""},
        {83, 200, 299, "None", ""},    {103, 2000, 4999, "OFF", "1"},
        {104, 2000, 2999, "OFF", "1"}, {105, 20000, 31999, "None", ""},
    };
    for (const Case& c : cases) {
        const QString table = qvn::SpeedTableName(c.type);
        EXPECT_EQ(count(table), c.last - c.first + 1) << c.type;
        EXPECT_EQ(texts(speedRow(table, QString::number(c.last))),
                  (QStringList{"", "", c.coNo, c.coType}))
            << c.type;
        EXPECT_TRUE(speedRow(table, QString::number(c.first - 1)).empty());
        // No index the tables do not need.
        EXPECT_EQ(database
                      .scalar("SELECT count(*) FROM sqlite_schema WHERE type = 'index' AND "
                              "tbl_name = ?",
                              {table})
                      .toInt(),
                  0)
            << c.type;
    }
    // A second run changes nothing; a type without a range gets nothing (its table comes with
    // the file).
    EXPECT_TRUE(CSpeedProvisioning::Provision(database, types).empty());
    EXPECT_TRUE(CSpeedProvisioning::Provision(database, {16, 48}).empty());
    EXPECT_FALSE(database.tableExists("Speed300EOffice"));
    EXPECT_EQ(count("Speed300Office"), 0);
}

TEST_F(SpeedTableTest, AHalfFilledOrEmptyTableIsCompleted) {
    database.execute("CREATE TABLE SpeedZQ100Office (SPEEDNO TEXT, SPEEDNAME TEXT, COTYPE TEXT, "
                     "CONO TEXT, PHONENO TEXT)");
    database.execute("INSERT INTO SpeedZQ100Office VALUES ('2000', 'kept', 'ON', '3', '123')");
    EXPECT_EQ(CSpeedProvisioning::Provision(database, {104}), std::vector<uint16_t>{104});
    EXPECT_EQ(count("SpeedZQ100Office"), 1000);
    EXPECT_EQ(texts(speedRow("SpeedZQ100Office", "2000")), (QStringList{"kept", "123", "3", "ON"}));
    database.execute("DELETE FROM SpeedZQ100Office");
    EXPECT_EQ(qvn::MissingSpeedNumbers(database, 104).size(), 1000u);
}

// A run goes a transaction of rows at a time; stopped half way (the window closed, the program
// ended), it leaves whole transactions, and the next run completes the table.
TEST_F(SpeedTableTest, AStoppedRunIsCompletedByTheNext) {
    int asked = 0;
    // Asked before each type and each transaction: Speed20Hotel whole, one transaction of
    // SpeedVok1200Office.
    const auto stopAfterOneSlice = [&] {
        return ++asked > 4;
    };
    EXPECT_EQ(CSpeedProvisioning::Provision(database, {83, 97}, stopAfterOneSlice),
              (std::vector<uint16_t>{83, 97}));
    EXPECT_EQ(count("Speed20Hotel"), 100);
    EXPECT_EQ(count("SpeedVok1200Office"), CSpeedProvisioning::kFirstSliceRows);
    EXPECT_EQ(CSpeedProvisioning::Provision(database, {83, 97}), std::vector<uint16_t>{97});
    EXPECT_EQ(count("SpeedVok1200Office"), 20000);
    EXPECT_EQ(database.scalar("SELECT count(DISTINCT SPEEDNO) FROM SpeedVok1200Office").toInt(),
              20000);
}

TEST_F(SpeedTableTest, EntriesAreEditedAndEmptiedByTheirSpeedNumber) {
    settings().systemType = 80;
    MakeTable(80);
    CSpeedDialTable table(host);
    ASSERT_TRUE(table.SaveEntry({"2005", "Ann", "+1 555", "3", "Co Group"}));
    ASSERT_TRUE(table.SaveEntry({"2007", "Bo", "777", "", "None"}));
    EXPECT_FALSE(table.SaveEntry({"1999", "x", "", "", ""})); // no row is made
    EXPECT_EQ(texts(speedRow("Speed20Office", "2005")),
              (QStringList{"Ann", "+1 555", "3", "Co Group"}));

    // Rows reached by their number, wherever they are stored (a row deleted elsewhere does not
    // shift the others).
    database.execute("DELETE FROM Speed20Office WHERE SPEEDNO = '2001'");
    QStringList refused;
    EXPECT_EQ(table.ClearEntries({"2005", "x7", "2007"}, &refused), 2);
    EXPECT_EQ(refused, QStringList{"x7"});
    for (const char* n : {"2005", "2007"})
        EXPECT_EQ(texts(speedRow("Speed20Office", n)), (QStringList{"", "", "", "None"}));
    EXPECT_EQ(count("Speed20Office"), 499); // emptied, never removed

    settings().systemType = 103;
    MakeTable(103);
    table.SaveEntry({"2005", "Cy", "1", "2", "ON"});
    table.ClearEntries({"2005"});
    EXPECT_EQ(texts(speedRow("SpeedZQ300Office", "2005")), (QStringList{"", "", "", "OFF"}));
}

TEST_F(SpeedTableTest, BinsFromThePbxByCoType) {
    CSpeedDialTable table(host);
    struct Case {
        uint16_t type;
        uint8_t code;
        uint16_t number;
        const char* coNo;
        const char* coType;
    };
    const Case cases[] = {
        {48, 0, 7, "", "None"}, {48, 2, 5, "5", "Co Group"}, {80, 1, 3, "3", "Co Line"},
        {80, 3, 1, "1", "Net"}, {80, 9, 4, "4", "None"},     {104, 1, 3, "3", "ON"},
        {104, 0, 0, "", "OFF"}, {104, 255, 0, "", ""},
    };
    for (const Case& c : cases) {
        settings().systemType = c.type;
        const QString t = qvn::SpeedTableName(c.type);
        MakeTable(c.type);
        database.execute(QString("INSERT INTO %1 (SPEEDNO) SELECT '2' WHERE NOT EXISTS "
                                 "(SELECT 1 FROM %1 WHERE SPEEDNO = '2')")
                             .arg(t));
        ASSERT_TRUE(table.UpdateSpeedRow(2, "O'Hara", "123", c.code, c.number)) << c.type;
        EXPECT_EQ(texts(speedRow(t, "2")), (QStringList{"O'Hara", "123", c.coNo, c.coType}))
            << c.type << " " << int(c.code);
    }
    EXPECT_FALSE(table.UpdateSpeedRow(65000, "", "", 0, 0)); // no row is made
}

TEST_F(SpeedTableTest, TransferTextRules) {
    EXPECT_EQ(StripNumberFormatting("+1 (555) 010-9999"), "15550109999");
    EXPECT_EQ(StripNumberFormatting("P,12.3:4#*x"), "P,12.3:4#*x");
    EXPECT_EQ(UnsendableChars("12P3S*#F"), "");
    EXPECT_EQ(UnsendableChars("1,2.x,p"), ",.xp");
    EXPECT_EQ(CoTypeCode("co group", 80), 2);
    EXPECT_EQ(CoTypeCode("NET", 80), 3);
    EXPECT_EQ(CoTypeCode("", 80), 0);
    EXPECT_EQ(CoTypeCode("Trunk", 80), 0);
    EXPECT_EQ(CoTypeCode("on", 103), 1);
    EXPECT_EQ(CoTypeCode("None", 103), 0);
    EXPECT_EQ(ChoiceOfCoType(""), 3);
    EXPECT_EQ(ChoiceOfCoType("CO LINE"), 0);
    EXPECT_EQ(ChoiceOfCoType("Trunk"), -1);
}

} // namespace speeddial_test
