/*
 * Checks the phone book look-ups against an SQLite database: by column code, by free text, by
 * phone number in its many spellings, and by a list of stations at once. The fixture seeds two
 * contacts, and each database test adds or removes rows before asking the one look-up object,
 * which reaches the database and settings through the shared host. Results come back through a
 * contact record, a code naming the column that matched, and a bool. The number tests also cover
 * the index table kept by triggers, which must stay in step with the phone book through edits,
 * reopening and compaction. The last tests split and compare numbers as plain text and need no
 * rows.
 */
#include "directoryfixture.h"

#include "db/maintenance.h"
#include "directory/phonebookdoc.h"
#include "directory/phonebooklookup.h"
#include "directory/phonebookrecordset.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QVariant>

#include <optional>
#include <vector>

namespace phonebooklookup_test {

// The spaces and brackets matter: exact number look-ups succeed only when one of the generated
// spellings equals this text character by character.
const QString kStored = "+44 (20) 5551234";

// The database, host and settings come from the base fixture. The look-up has no phone book
// document here, so no nation table takes part.
class PhoneBookLookupTest : public DirectoryTest {
protected:
    void SetUp() override {
        // The base set-up has to run first, since the contacts below go into the database it
        // prepares.
        DirectoryTest::SetUp();
        addContact({{"STATION", "201"},
                    {"FIRSTNAME", "Ann"},
                    {"LASTNAME", "Smith"},
                    {"COMPANY", "Acme"},
                    {"JOB", "Clerk"},
                    {"MEMO1", "vip"},
                    {"NICKNAME", "Annie"},
                    {"SPEEDNO", "12"},
                    {"ADDRESS1", "1 High St"},
                    {"DEPARTMENT", "Sales"},
                    {"EMAIL", "ann@acme.example"},
                    {"FAX", "5559999"},
                    {"MOBILEPHONE", kStored}});
        // "Joann" contains "ann" and is stored after Ann, so a contains search has two candidates
        // and shows that the earlier row wins.
        addContact({{"STATION", "202"}, {"FIRSTNAME", "Joann"}, {"LASTNAME", "Brown"}});
    }
    CPhoneBookLookup lookup{host, nullptr};
    ContactInfo info;
};

struct CodeCase {
    int code;
    const char* text;
    // 1 asks for the strict form of the match and 0 for the loose one. What each means depends on
    // the code: a name must begin with the text at 1 and may contain it anywhere at 0, while a
    // station gets no added wildcards at 0.
    int exact;
    const char* firstName; // nullptr: not found
};

// Codes without a text column to search (10, 11), codes outside the range (-1, 18) and blank text
// must all give false rather than an error.
TEST_F(PhoneBookLookupTest, LooksUpByCode) {
    const CodeCase cases[] = {
        {0, "201", 1, "Ann"},
        {0, " 201 ", 1, "Ann"}, // trimmed
        {0, "20", 0, nullptr},  // LIKE without added wildcards: 20 does not find 201
        {0, "20?", 0, "Ann"},   // the operator's own wildcards keep their meaning
        {3, "An", 1, "Ann"},    // begins with
        {3, "Jo", 1, "Joann"},
        {3, "oan", 1, nullptr},
        {3, "oan", 0, "Joann"},   // contains
        {3, "BROWN", 1, "Joann"}, // last name, any letter case
        {1, "ann", 1, "Ann"},
        {1, "NN", 0, "Ann"}, // first row that contains it
        {2, "smith", 1, "Ann"},
        {4, "acme", 1, "Ann"},
        {5, "cler", 0, "Ann"},
        {6, "VIP", 1, "Ann"},
        {7, "annie", 1, "Ann"},
        {8, "12", 1, "Ann"}, // the phone book's SPEEDNO column
        {9, "High", 0, "Ann"},
        {13, "sales", 1, "Ann"},
        {14, "acme.example", 0, "Ann"},
        {15, "5559999", 1, "Ann"}, // FAX
        {17, "5551234", 0, "Ann"}, // a number column: the number look-up
        {10, "Ann", 1, nullptr},
        {11, "Ann", 1, nullptr},
        {-1, "Ann", 1, nullptr},
        {18, "Ann", 1, nullptr},
        {1, "   ", 1, nullptr},
    };
    for (const CodeCase& c : cases) {
        // A new record for each case, so that a name left by an earlier hit cannot make a later
        // case pass.
        ContactInfo found;
        const bool ok = lookup.LookupPhoneBook(c.code, c.text, &found, c.exact);
        EXPECT_EQ(ok, c.firstName != nullptr) << "code " << c.code << " text " << c.text;
        if (ok && c.firstName) {
            EXPECT_EQ(found.firstName, c.firstName) << "code " << c.code << " text " << c.text;
        }
    }
}

TEST_F(PhoneBookLookupTest, RowIsWrittenEvenWhenItsFieldIsEmpty) {
    // The seeded contacts have stations, and "*" would match one of them first. Only a row without
    // a station can show a filled record together with a false result.
    database.execute("DELETE FROM PhoneBook");
    addContact({{"FIRSTNAME", "Nostation"}});
    // STATION LIKE '*' matches the empty station; the record is filled, the result is false.
    EXPECT_FALSE(lookup.LookupPhoneBook(lookup::kStation, "*", &info, 0));
    EXPECT_EQ(info.firstName, "Nostation");
}

TEST_F(PhoneBookLookupTest, TextSearchFollowsItsOrder) {
    int code = -1;
    EXPECT_FALSE(lookup.SearchPhoneBookText("   ", &info, &code, 1));
    // Unlike the number look-up, the text search sets the code on failure too, so a caller can
    // read it without looking at the result.
    EXPECT_EQ(code, lookup::kNotFound);
    EXPECT_FALSE(lookup.SearchPhoneBookText("nobody", &info, &code, 1));
    EXPECT_EQ(code, lookup::kNotFound);

    // A text that is a station number and a mobile number: station comes first by default.
    addContact({{"STATION", "300"}, {"LASTNAME", "Desk"}});
    // Stored after the "Desk" row, so the hit further down on "Mobile" comes from the configured
    // order and not from the order of the rows.
    addContact({{"MOBILEPHONE", "300"}, {"LASTNAME", "Mobile"}});
    ASSERT_TRUE(lookup.SearchPhoneBookText("300", &info, &code, 1));
    EXPECT_EQ(code, lookup::kStation);
    EXPECT_EQ(info.lastName, "Desk");
    // Code 17, the mobile number, now stands before code 0, the station. The look-up object
    // already exists, so a changed order has to take effect at the next search.
    settings().searchOrder = {17, 0, 12, 16};
    ASSERT_TRUE(lookup.SearchPhoneBookText("300", &info, &code, 1));
    EXPECT_EQ(code, lookup::kMobilePhone);
    EXPECT_EQ(info.lastName, "Mobile");
    // Names come before everything else.
    ASSERT_TRUE(lookup.SearchPhoneBookText("ann", &info, &code, 0));
    // "ann" is also inside the nickname and the e-mail address of the same contact; the code tells
    // which column was reached first.
    EXPECT_EQ(code, lookup::kName);
    ASSERT_TRUE(lookup.SearchPhoneBookText("ann@acme.example", &info, &code, 1));
    EXPECT_EQ(code, lookup::kEmail);
}

TEST(NumberVariants, SpellsTheNumberTwentyFiveWays) {
    // The first two codes are the caller's country and area, the last two the configured ones. The
    // masks ignore both and cut the number itself: v[0] takes one digit for the country and one
    // for the area, v[8] three and three, v[15] an area of three and no country.
    auto v = CPhoneBookLookup::NumberVariants("5551234", "", "", "44", "20");
    EXPECT_EQ(v[0], "+5 (5) 51234");
    EXPECT_EQ(v[8], "+555 (123) 4");
    EXPECT_EQ(v[9], "+5 551234");
    EXPECT_EQ(v[12], "5551234");
    EXPECT_EQ(v[15], "(555) 1234");
    EXPECT_EQ(v[16], "+ () 5551234"); // forms keep their spaces with empty values
    EXPECT_EQ(v[17], " 5551234");
    EXPECT_EQ(v[18], "+ 5551234");
    // The caller's empty country is combined with the configured area 20 here; v[23] uses the
    // configured code for both.
    EXPECT_EQ(v[19], "+ (20) 5551234");
    EXPECT_EQ(v[22], "+44 5551234");
    EXPECT_EQ(v[23], "+44 (20) 5551234");
    EXPECT_EQ(v[24], "+44 205551234");

    // A short number stops the mask where it ends; '#' in the number is dropped by the masks.
    v = CPhoneBookLookup::NumberVariants("12", "1", "2", "", "");
    // This mask wants one country digit and three area digits. "12" gives 1 and then only 2, so
    // the text ends before the closing bracket.
    EXPECT_EQ(v[2], "+1 (2");
    EXPECT_EQ(v[13], "(1) 2");
    EXPECT_EQ(v[16], "+1 (2) 12");
    EXPECT_EQ(CPhoneBookLookup::NumberVariants("12#", "", "", "", "")[12], "12");

    // A long number is cut to the masks' places, never in the forms.
    const QString n = "1234567890123456789012345678901234567890";
    v = CPhoneBookLookup::NumberVariants(n, "", "", "", "");
    EXPECT_EQ(v[12], n.left(32));
    // One area digit and 28 more make 29 places in this mask, while v[0] has room for 1 + 1 + 30 =
    // 32 digits. The form in v[18] keeps all 40.
    EXPECT_EQ(v[13], "(1) " + n.mid(1, 28));
    EXPECT_EQ(v[0], "+1 (2) " + n.mid(2, 30));
    EXPECT_EQ(v[18], "+ " + n);
}

struct NumberCase {
    const char* number;
    // Only the value 1 asks for equality with a whole spelling; with other values a spelling may
    // lie anywhere inside the stored number.
    int exact;
    bool found;
};

TEST_F(PhoneBookLookupTest, StoredNumberIsFoundInItsForms) {
    // With these codes "5551234" can be spelled "+44 (20) 5551234", which equals the stored text.
    // Without them the same exact look-up fails, as the end of this test shows.
    settings().countryCode = "44";
    settings().areaCode = "20";
    const NumberCase cases[] = {
        {"5551234", 0, true},     // local
        {"205551234", 0, true},   // area and local: "(20) 5551234"
        {"44205551234", 0, true}, // international: "+44 (20) 5551234"
        {"44205551234", 1, true},
        {"+44 (20) 5551234", 1, true}, // itself
        {"5551234", 1, true},          // with the own codes: form 23
        {"5551234", 2, true},          // any exact value but 1 looks inside
        {"555", 1, false},
        {"34", 0, true}, // too short for the number index: every row is read
        {"5551235", 0, false},
        {"555*1234", 0, false}, // data, not a pattern
        {"555123?", 0, false},
        {"", 0, false},
        {"   ", 0, false},
    };
    for (const NumberCase& c : cases) {
        ContactInfo found;
        int code = -1;
        EXPECT_EQ(lookup.LookupNumberSources(c.number, &found, &code, c.exact, "", ""), c.found)
            << c.number << " exact " << c.exact;
        if (c.found) {
            EXPECT_EQ(code, lookup::kMobilePhone);
            EXPECT_EQ(found.firstName, "Ann");
            EXPECT_EQ(found.mobilePhone, kStored);
        } else {
            // The code keeps the -1 set before the call, so callers must go by the result and not
            // by the code.
            EXPECT_EQ(code, -1) << "the code is set only when found";
        }
    }
    settings().countryCode.clear();
    settings().areaCode.clear();
    // With no codes from the settings or the caller, no spelling of the bare local number equals
    // the stored one. A null code pointer is accepted.
    EXPECT_FALSE(lookup.LookupNumberSources("5551234", &info, nullptr, 1, "", ""));
    // The caller's own country and area give the forms 16 to 20.
    int code = 0;
    EXPECT_TRUE(lookup.LookupNumberSources("5551234", &info, &code, 1, "44", "20"));
}

TEST_F(PhoneBookLookupTest, SourcesAreTriedInOrder) {
    // The home number is stored before the office ones. The company column still wins, because the
    // sources are tried column by column and the row order only decides within one column.
    addContact({{"LASTNAME", "Home"}, {"HOUSEPHONE", "7770001"}});
    addContact({{"LASTNAME", "Office"}, {"COMPANYPHONE", "7770001"}});
    addContact({{"LASTNAME", "Second office"}, {"COMPANYPHONE", "7770001"}});
    int code = 0;
    ASSERT_TRUE(lookup.LookupNumberSources("7770001", &info, &code, 0, "", ""));
    EXPECT_EQ(code, lookup::kCompanyPhone);
    EXPECT_EQ(info.lastName, "Office"); // the first stored of two
    // Naming a single column skips the order of sources, so the home entry is reached although
    // company entries hold the same number.
    ASSERT_TRUE(lookup.LookupPhoneNumber(lookup::kHomePhone, "7770001", &info, 1, "", ""));
    EXPECT_EQ(info.lastName, "Home");

    // The speed-dial table last: lowest speed number first, as text.
    database.execute("INSERT INTO Speed300Office (SPEEDNO, SPEEDNAME, PHONENO) VALUES "
                     "('30', 'Later', '8880002'), ('100', 'Taxi', '8880002'), "
                     "('5', 'Other', '8880003')");
    ASSERT_TRUE(lookup.LookupNumberSources("8880002", &info, &code, 0, "", ""));
    EXPECT_EQ(code, lookup::kSpeedNo);
    // The speed numbers compare as text, so "100" comes before "30" although 30 is the smaller
    // number.
    EXPECT_EQ(info.firstName, "Taxi");
    EXPECT_EQ(info.speedNo, "100");
    EXPECT_EQ(info.companyPhone, "8880002");
    // The record still held "Home" from the look-up before. A speed-dial hit must clear the fields
    // it has no value for, or two contacts would be mixed.
    EXPECT_TRUE(info.lastName.isEmpty());
    EXPECT_FALSE(lookup.LookupSpeedNumber("888000", &info)); // equality, not contains
}

TEST_F(PhoneBookLookupTest, NumberIndexFollowsEveryChange) {
    CPhonebookRecordset rs(database);
    rs.OpenDefault("LASTNAME = ?", {"Smith"});
    rs.edit();
    rs.setValue("MOBILEPHONE", "+44 (20) 5557777");
    rs.update();
    // The update has to remove the old number from the index as well as add the new one; a
    // leftover entry would still lead to this row.
    EXPECT_FALSE(lookup.LookupNumberSources("5551234", &info, nullptr, 0, "", ""));
    int code = 0;
    EXPECT_TRUE(lookup.LookupNumberSources("5557777", &info, &code, 0, "", ""));
    rs.deleteCurrent();
    EXPECT_FALSE(lookup.LookupNumberSources("5557777", &info, &code, 0, "", ""));

    // Without the index the look-up reads every row and finds the same.
    addContact({{"LASTNAME", "Plain"}, {"COMPANYPHONE", "(30) 4441111"}});
    ASSERT_TRUE(lookup.LookupNumberSources("304441111", &info, &code, 0, "", ""));
    // The triggers go together with the table: one left behind would still write to the missing
    // index table, and the next change to the phone book would fail.
    database.executeScript("DROP TRIGGER PhoneBook_numbers_insert;"
                           "DROP TRIGGER PhoneBook_numbers_update;"
                           "DROP TRIGGER PhoneBook_numbers_delete;"
                           "DROP TABLE PhoneBookNumbers;");
    ASSERT_TRUE(lookup.LookupNumberSources("304441111", &info, &code, 0, "", ""));
    EXPECT_EQ(info.lastName, "Plain");

    // A phone book changed behind the index's back is re-indexed when the database opens.
    qvn::EnsureTables(database, 16);
    // Only the insert trigger goes, so the index table is still there but does not learn of the
    // next row. The look-up then relies on an incomplete index and misses "Late" until the tables
    // are ensured again.
    database.executeScript("DROP TRIGGER PhoneBook_numbers_insert;");
    addContact({{"LASTNAME", "Late"}, {"COMPANYPHONE", "6662222"}});
    EXPECT_FALSE(lookup.LookupNumberSources("6662222", &info, &code, 0, "", ""));
    qvn::EnsureTables(database, 16);
    ASSERT_TRUE(lookup.LookupNumberSources("6662222", &info, &code, 0, "", ""));
    EXPECT_EQ(info.lastName, "Late");
}

// The stations looked up at once find, number by number, what the one-at-a-time look-up finds.
TEST_F(PhoneBookLookupTest, StationsAtOnceFindWhatEachLookUpFinds) {
    const struct {
        QVariant station;
        const char* first;
    } entries[] = {{"A1", "Upper"},   {"a1", "Lower later"},  {"1*", "Star"},
                   {"1?", "Mark"},    {"10'0", "Quote"},      {QVariant(), "Null"},
                   {"", "Empty"},     {"\u00C91", "Accent"},  {"\u00E91", "Accent later"},
                   {" 203", "Blank"}, {"202", "Joann again"}, {"30%", "Percent"},
                   {"N_1", "Net"}};
    // Inserted directly with a QVariant, so that one station can be NULL, which differs from the
    // empty text in the entry after it.
    for (const auto& e : entries)
        database.execute("INSERT INTO PhoneBook (STATION, FIRSTNAME) VALUES (?, ?)",
                         {e.station, QString(e.first)});
    const QStringList numbers{"201",  " 201 ", "202", "a1", "A1",      "1*",  "1?",
                              "10'0", "",      "  ",  "1",  "\u00E91", "203", " 203",
                              "30%",  "n_1",   "999", "*",  "3_%"};
    const std::vector<std::optional<ContactInfo>> found = lookup.LookupStations(numbers);
    // There is one result per number, in the order asked, with an empty optional for a miss. The
    // loop indexes both lists together, so a different size has to stop the test here.
    ASSERT_EQ(found.size(), size_t(numbers.size()));
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        ContactInfo one;
        // The single look-up serves as the expected value, so the two ways are held to the same
        // rules for trimming, letter case and wildcards, whatever a number finds.
        const bool hit = lookup.LookupPhoneBook(lookup::kStation, numbers[i], &one, 1);
        EXPECT_EQ(found[size_t(i)].has_value(), hit) << numbers[i].toStdString();
        if (!hit || !found[size_t(i)])
            continue;
        const ContactInfo& all = *found[size_t(i)];
        EXPECT_EQ(QStringList({all.station, all.firstName, all.lastName, all.company,
                               all.department, all.companyPhone, all.mobilePhone}),
                  QStringList({one.station, one.firstName, one.lastName, one.company,
                               one.department, one.companyPhone, one.mobilePhone}))
            << numbers[i].toStdString();
    }
    // What they find: the first entry of a number in any letter case, wildcards as themselves;
    // the number trimmed, the stored one as it is.
    EXPECT_EQ(found[0]->firstName, "Ann");
    // "a1" finds the entry "A1" because that row was stored first, even though a later row has the
    // very same spelling.
    EXPECT_EQ(found[3]->firstName, "Upper");
    EXPECT_EQ(found[5]->firstName, "Star");
    // The small accented letter finds the capital one. SQLite's own case folding covers only A to
    // Z, so the batch look-up cannot rest on that alone.
    EXPECT_EQ(found[11]->firstName, "Accent");
    EXPECT_EQ(found[15]->firstName, "Net");
    // "1" must not find the stored "1*" or "1?": a stored station is never read as a pattern.
    EXPECT_FALSE(found[10].has_value());
    EXPECT_FALSE(found[13].has_value()); // the stored number keeps its blank
    // With exact set to 1, "*" is an ordinary character, and no entry has it as its whole station.
    EXPECT_FALSE(found[17].has_value());
}

TEST_F(PhoneBookLookupTest, UnavailableDatabaseFindsNothing) {
    host.available = false;
    int code = -1;
    EXPECT_FALSE(lookup.LookupNumberSources("5551234", &info, &code, 0, "", ""));
    EXPECT_FALSE(lookup.LookupPhoneBook(lookup::kStation, "201", &info, 1));
    EXPECT_FALSE(lookup.SearchPhoneBookText("Ann", &info, &code, 1));
    EXPECT_EQ(code, lookup::kNotFound);
    host.available = true;
    // The host now reports the database as available, so the missing table makes the query itself
    // fail. That too must end as not found and not as an exception.
    database.execute("DROP TABLE PhoneBook");
    EXPECT_FALSE(lookup.LookupNumberSources("5551234", &info, &code, 0, "", ""));
    EXPECT_FALSE(lookup.LookupPhoneBook(lookup::kFirstName, "Ann", &info, 1));
    // None of the failed look-ups above may have written to the record.
    EXPECT_EQ(info, ContactInfo{});
}

TEST_F(PhoneBookLookupTest, CompactionKeepsTheNumberIndex) {
    const QString dir = testenv::root() + "/lookup-compaction";
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    const QString file = dir + "/QVN.mdb";
    {
        // The block ends this connection before the file is compacted. The host keeps pointing at
        // the destroyed object afterwards, so it must be given the new one before the next
        // look-up.
        db::Database d;
        ASSERT_TRUE(qvn::OpenQvnDatabase(d, file, 16));
        host.db = &d;
        db::Transaction t(d);
        for (int i = 0; i < 200; ++i)
            addContactTo(d,
                         {{"LASTNAME", QString("Name %1").arg(i)},
                          {"COMPANYPHONE", QString("+44 (20) 555%1").arg(i, 4, 10, QChar('0'))}});
        t.commit();
        // The key is one more than the number in the name: "Name 100" has key 101 and stays, "Name
        // 101" has key 102 = 3 * 34 and goes. If compaction renumbered the rows without the index
        // following, numbers would lead to the wrong contacts.
        d.execute("DELETE FROM PhoneBook WHERE rowid % 3 = 0"); // holes in the row keys
    }
    ASSERT_TRUE(db::compactDatabase(file, dir + "/QVNBackFile.mdb"));
    db::Database d;
    ASSERT_TRUE(qvn::OpenQvnDatabase(d, file, 16));
    host.db = &d;
    int code = 0;
    ASSERT_TRUE(lookup.LookupNumberSources("5550100", &info, &code, 0, "", ""));
    EXPECT_EQ(info.lastName, "Name 100");
    EXPECT_FALSE(lookup.LookupNumberSources("5550101", &info, &code, 0, "", "")); // deleted
    // The local database is destroyed when the test returns, so the host must point at the
    // fixture's own again.
    host.db = &database;
}

struct SplitCase {
    const char* text;
    const char* country;
    const char* area;
    const char* local;
};

TEST(SplitPhoneNumber, SplitsFromTheRight) {
    FakeDirectoryHost host;
    CPhoneBookDoc doc(host);
    const QString file = testenv::root() + "/split-nation.txt";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One nation with its name in two languages, separated by tabs. Only the first name is taken
    // as a country in the cases below; the second falls through to the area.
    f.write("<nationno=1>\n\"Ruritania\"\t\"Ruritanie\"\t999\n");
    f.close();
    ASSERT_TRUE(doc.LoadNationTableFrom(file));
    CPhoneBookLookup lookup(host, &doc);
    // The parts are taken from the end: in "  x  +1   (2)  3 " the local part is 3, then the area
    // 2, then the country 1, and the "x" still left over is dropped.
    const SplitCase cases[] = {
        {"+44 (20) 5551234", "44", "20", "5551234"},
        {"+44 5551234", "44", "", "5551234"},
        {"(020) 5551234", "", "020", "5551234"},
        {"Ruritania 5551234", "Ruritania", "", "5551234"},
        {"Ruritanie 5551234", "", "Ruritanie", "5551234"}, // a name of the other language
        {"ruritania 5551234", "", "ruritania", "5551234"}, // letter case counts
        {"5551234", "", "", "5551234"},
        {"  x  +1   (2)  3 ", "1", "2", "3"},
        {"+44\r\n(20) 5551234", "44", "20", "5551234"},
        {"", "", "", ""},
    };
    for (const SplitCase& c : cases) {
        // Filled beforehand, so a part that is absent has to be emptied by the call and not merely
        // left alone.
        QString country = "x", area = "x", local = "x";
        lookup.SplitPhoneNumber(c.text, &country, &area, &local);
        EXPECT_EQ(country, c.country) << c.text;
        EXPECT_EQ(area, c.area) << c.text;
        EXPECT_EQ(local, c.local) << c.text;
    }
    // Without a nation table a bare name is an area.
    CPhoneBookLookup without(host, nullptr);
    QString country, area, local;
    without.SplitPhoneNumber("Ruritania 5551234", &country, &area, &local);
    EXPECT_EQ(area, "Ruritania");
}

struct MatchCase {
    const char* typed;
    const char* stored;
    bool match;
};

TEST(MatchesStoredNumber, ComparesFromTheRight) {
    FakeDirectoryHost host;
    CPhoneBookLookup lookup(host, nullptr);
    // The typed digits must end with the whole local part, and what is left must fit the area and
    // then the country. For "0205551234" a 0 remains after 5551234 and 20: it does not fit country
    // 44, but is accepted when the stored number has no country. Once the country has matched as
    // well, leading digits such as 00 are allowed.
    const MatchCase cases[] = {
        {"5551234", "+44 (20) 5551234", true},
        {"205551234", "+44 (20) 5551234", true},
        {"44205551234", "+44 (20) 5551234", true},
        {"0044205551234", "+44 (20) 5551234", true}, // access code in front
        {"0205551234", "+44 (20) 5551234", false},
        {"0005551234", "+44 (20) 5551234", false},
        {"1234", "+44 (20) 5551234", false},
        {"5551234", "5551234", true},
        {"05551234", "5551234", false}, // a local part alone matches only itself
        {"445551234", "+44 5551234", true},
        {"15551234", "+44 5551234", false},
        {"0205551234", "(20) 5551234", true},
        {"abc", "+44 (20) ABC", true}, // letter case ignored
        {"5551234", "", false},
    };
    for (const MatchCase& c : cases)
        EXPECT_EQ(lookup.MatchesStoredNumber(c.typed, c.stored), c.match)
            << c.typed << " vs " << c.stored;
    // Brackets, blanks, the plus sign and the hyphen all go, which leaves the digits in their
    // order.
    EXPECT_EQ(KeepDigits("+44 (20) 555-1234"), "44205551234");
}

} // namespace phonebooklookup_test
