// The GoldMine and ACT! exchanges on dBase tables made here with shapelib.
#include "exchangefixture.h"

#include <shapefil.h>

#include <QDate>
#include <QFile>

#include <vector>

namespace {

// Makes a table of character fields (20 wide) with the given names in order.
void MakeTable(const QString& path, const std::vector<const char*>& fields,
               const std::vector<std::vector<const char*>>& records = {}) {
    DBFHandle h = DBFCreate(QFile::encodeName(path).constData());
    ASSERT_NE(h, nullptr);
    for (const char* f : fields)
        DBFAddField(h, f, FTString, 20, 0);
    for (size_t r = 0; r < records.size(); ++r)
        for (size_t f = 0; f < records[r].size(); ++f)
            DBFWriteStringAttribute(h, int(r), int(f), records[r][f]);
    DBFClose(h);
}

std::vector<std::vector<QString>> ReadTable(const QString& path) {
    std::vector<std::vector<QString>> rows;
    DBFHandle h = DBFOpen(QFile::encodeName(path).constData(), "rb");
    if (!h)
        return rows;
    for (int r = 0; r < DBFGetRecordCount(h); ++r) {
        rows.emplace_back();
        for (int f = 0; f < DBFGetFieldCount(h); ++f)
            rows.back().push_back(QString::fromLatin1(DBFReadStringAttribute(h, r, f)).trimmed());
    }
    DBFClose(h);
    return rows;
}

const std::vector<const char*> kGoldMineFields{
    "ACCOUNTNO", "COMPANY",  "CONTACT", "LASTNAME", "DEPARTMENT", "TITLE",   "SECR", "PHONE1",
    "PHONE2",    "PHONE3",   "FAX",     "EXT1",     "EXT2",       "EXT3",    "EXT4", "ADDRESS1",
    "ADDRESS2",  "ADDRESS3", "CITY",    "STATE",    "ZIP",        "COUNTRY", "NOTES"};
const std::vector<const char*> kContSuppFields{"ACCOUNTNO", "RECTYPE", "CONTACT", "TITLE",
                                               "CONTSUPREF"};

class GoldMineTest : public ExchangeTest {
protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        gm = storeDir.path() + "/gm/";
        QDir().mkpath(gm);
        // A contact whose names match a phone-book row but whose phone does not.
        MakeTable(gm + "CONTACT1.DBF", kGoldMineFields,
                  {{"A1", "Other", "Jo", "Smith", "", "", "", "999"}});
        MakeTable(gm + "contsupp.dbf", kContSuppFields); // found whatever its letter case
    }
    void run(int direction) {
        CContactConverter converter(ui);
        converter.m_nKind = CContactConverter::kGoldMine;
        converter.m_nDirection = direction;
        ui.file = gm + "CONTACT1.DBF";
        ASSERT_TRUE(converter.SelectFileAndConvert());
    }
    QString gm;
};

TEST_F(GoldMineTest, ExportInsertsOnceWithAccountNumbersThatDoNotCollide) {
    addContact({{"FIRSTNAME", "Jo"},
                {"LASTNAME", "Smith"},
                {"COMPANYPHONE", "111"},
                {"COMPANY", "Acme"},
                {"EMAIL", "jo@acme.example"}});
    addContact(
        {{"FIRSTNAME", "Jo"}, {"LASTNAME", "Brown"}, {"COMPANYPHONE", "222"}, {"COMPANY", "Acme"}});
    run(CContactConverter::kExport);
    auto rowsOut = ReadTable(gm + "CONTACT1.DBF");
    ASSERT_EQ(rowsOut.size(), 3u);
    EXPECT_EQ(rowsOut[0][7], "999"); // the other Jo Smith is left alone
    const QString day = CContactConverter::MakeGoldMineAccountNo("AcmeJo", QDate::currentDate());
    EXPECT_EQ(rowsOut[1][0], day);
    EXPECT_NE(rowsOut[2][0], day);
    EXPECT_TRUE(rowsOut[2][0].startsWith(day.left(18))) << rowsOut[2][0].toStdString();
    EXPECT_EQ(column("ACCOUNTNO", "LASTNAME = 'Smith'"), day);
    auto supp = ReadTable(gm + "contsupp.dbf");
    ASSERT_EQ(supp.size(), 1u);
    EXPECT_EQ(supp[0], (std::vector<QString>{day, "P", "E-mail Address", "", "jo@acme.example"}));

    // Again, with a new address: the same contacts are updated, the e-mail row too.
    database.execute("UPDATE PhoneBook SET EMAIL = 'jo@new.example', CITY = 'Bath' "
                     "WHERE LASTNAME = 'Smith'");
    run(CContactConverter::kExport);
    rowsOut = ReadTable(gm + "CONTACT1.DBF");
    ASSERT_EQ(rowsOut.size(), 3u);
    EXPECT_EQ(rowsOut[1][18], "Bath");
    supp = ReadTable(gm + "contsupp.dbf");
    ASSERT_EQ(supp.size(), 1u);
    EXPECT_EQ(supp[0][4], "jo@new.example");
}

TEST_F(GoldMineTest, ImportSkipsSparseContactsAndNeverEmptiesAField) {
    MakeTable(gm + "CONTACT1.DBF", kGoldMineFields,
              {{"A1", "", "Jo", "Smith", "", "", "", "111", "", "", "", "", "", "", "", "", "", "",
                "Leeds"},
               {"A2", "Beta", "Ann", "", "", "", "", "", "", ""}, // no phone: not imported
               {"A3", "Gamma", "Bo", "O'Neil", "", "", "", "", "", "0700"}});
    MakeTable(gm + "contsupp.dbf", kContSuppFields,
              {{"A3", "P", "E-mail Address", "", "bo@gamma.example"}});
    addContact({{"FIRSTNAME", "Jo"},
                {"LASTNAME", "Smith"},
                {"COMPANYPHONE", "111"},
                {"COMPANY", "Acme"},
                {"MEMO1", "keep"}});
    run(CContactConverter::kImport);
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(column("COMPANY", "FIRSTNAME = 'Jo'"), "Acme");
    EXPECT_EQ(column("CITY", "FIRSTNAME = 'Jo'"), "Leeds");
    EXPECT_EQ(column("ACCOUNTNO", "FIRSTNAME = 'Jo'"), "A1");
    EXPECT_EQ(column("MEMO1", "FIRSTNAME = 'Jo'"), "keep");
    EXPECT_EQ(column("EMAIL", "LASTNAME = ?", {"O'Neil"}), "bo@gamma.example");
    EXPECT_EQ(ui.reloads, 1);
    run(CContactConverter::kImport); // again: nothing new
    EXPECT_EQ(rows(), 2);
}

TEST_F(ExchangeTest, ActExchangeRunsItsContactPassAndReportsTheMissingProgram) {
    // The ACT! table's positions: 0 UNIQUE_ID, 6 COMPANY, 16 PHONE, 58 FNAME, 59 LNAME ...
    std::vector<std::string> names;
    for (int i = 0; i < 70; ++i)
        names.push_back("F" + std::to_string(i));
    const std::pair<int, const char*> named[] = {
        {0, "UNIQUE_ID"}, {6, "COMPANY"},     {8, "ADDR1"},       {9, "ADDR2"},       {10, "ADDR3"},
        {11, "CITY"},     {12, "STATE"},      {13, "ZIP"},        {14, "COUNTRY"},    {16, "PHONE"},
        {17, "FAX"},      {18, "HOME_PHONE"}, {19, "MOBILPHONE"}, {28, "LAST_RSLTS"}, {58, "FNAME"},
        {59, "LNAME"},    {68, "DEPARTMENT"}};
    for (const auto& [i, n] : named)
        names[size_t(i)] = n;
    std::vector<const char*> fields;
    for (const auto& n : names)
        fields.push_back(n.c_str());
    const QString act = storeDir.path() + "/CONTACT.DBF";
    std::vector<const char*> record(70, "");
    record[0] = "id-1";
    record[16] = "555 | ext 2";
    record[58] = "Ann";
    MakeTable(act, fields, {record});
    addContact(
        {{"FIRSTNAME", "Jo"}, {"LASTNAME", "Smith"}, {"COMPANY", "Acme"}, {"UNIQUE_ID", "id-2"}});

    CContactConverter converter(ui);
    converter.m_nKind = CContactConverter::kAct;
    converter.m_nDirection = CContactConverter::kImport;
    ui.file = act;
    ASSERT_TRUE(converter.SelectFileAndConvert());
    EXPECT_EQ(column("COMPANYPHONE", "FIRSTNAME = 'Ann'"), "555");
    EXPECT_EQ(column("UNIQUE_ID", "FIRSTNAME = 'Ann'"), "id-1");
    EXPECT_EQ(ui.texts, QStringList{"You need at least ACT! 4.0 to execute this. Please Upgrade!"});

    converter.m_nDirection = CContactConverter::kExport;
    converter.Convert();
    const auto out = ReadTable(act);
    ASSERT_EQ(out.size(), 2u); // Ann's row is found by its identifier, Jo's is added
    EXPECT_EQ(out[1][0], "id-2");
    EXPECT_EQ(out[1][6], "Acme");
    EXPECT_EQ(out[1][58], "Jo");
    EXPECT_EQ(ui.texts.size(), 2);
}

} // namespace
