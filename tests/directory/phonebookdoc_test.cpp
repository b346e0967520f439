/*
 * Follows the nation table from the bytes of a text file to the lookups made on it. Most tests
 * write a small file, load it into one document object and query that object, while the last goes
 * through the default search for the file. Name and code lookups also depend on the language mode,
 * and the own-code checks on the settings, both held by the fake host and changed between calls
 * without reloading.
 */
#include "directoryfixture.h"

#include "directory/phonebookdoc.h"
#include "directory/phonebooklookup.h"
#include "paths/paths.h"
#include "testenv.h"

#include <QDir>
#include <QFile>

namespace phonebookdoc_test {

class PhoneBookDocTest : public ::testing::Test {
protected:
    // Loads a nation file with these bytes.
    bool load(const QByteArray& content) {
        const QString file = testenv::root() + "/nation-test.txt";
        QFile f(file);
        // EXPECT is used because ASSERT returns without a value and so cannot stand in a function
        // returning bool.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        return doc.LoadNationTableFrom(file);
    }
    // Must stay above doc, which is constructed with it: members are initialized in the order of
    // declaration.
    FakeDirectoryHost host;
    CPhoneBookDoc doc{host};
};

TEST_F(PhoneBookDocTest, ReadsTheCountAndTheEntries) {
    // The count may have spaces around it, and text after the tab is dropped. In the entries,
    // quotes and outer blanks go, and a fourth field is ignored.
    ASSERT_TRUE(load("<nationno= 3 >\tignored\r\n"
                     "\"Ruritania\"\t\"Ruritanie\"\t999\r\n"
                     "  Borduria\tBordurie\t\"+38\"\textra  \r\n"
                     "Syldavia\t\t77\r\n"));
    ASSERT_EQ(doc.NationCount(), 3);
    const auto& n = doc.Nations();
    EXPECT_EQ(n[0].index, 0);
    EXPECT_EQ(n[0].firstName, "Ruritania");
    EXPECT_EQ(n[0].secondName, "Ruritanie");
    EXPECT_EQ(n[0].code, "999");
    EXPECT_EQ(n[1].firstName, "Borduria");
    EXPECT_EQ(n[1].code, "+38");
    // Runs of tabs are one separator: the code moves up into the second name.
    EXPECT_EQ(n[2].secondName, "77");
    EXPECT_EQ(n[2].code, "");
    EXPECT_EQ(n[2].index, 2);
}

TEST_F(PhoneBookDocTest, CountEdgeCases) {
    // No count line: nothing, even with entry lines.
    EXPECT_TRUE(load("Ruritania\tRuritanie\t999\nBorduria\tBordurie\t38\n"));
    EXPECT_EQ(doc.NationCount(), 0);
    // Without angle brackets; more lines than the count.
    EXPECT_TRUE(load("nationno=1\nA\tA2\t1\nB\tB2\t2\n"));
    ASSERT_EQ(doc.NationCount(), 1);
    EXPECT_EQ(doc.Nations()[0].code, "1");
    // A count beyond the lines: empty entries; an empty line is an empty entry.
    EXPECT_TRUE(load("<nationno=4>\nA\tA2\t1\n\nC\tC2\t3\n"));
    // The blank second line keeps its slot, so C stays at index 2, and index 3 is filled up with
    // an empty entry.
    ASSERT_EQ(doc.NationCount(), 4);
    EXPECT_EQ(doc.Nations()[1].firstName, "");
    EXPECT_EQ(doc.Nations()[2].code, "3");
    EXPECT_EQ(doc.Nations()[3].firstName, "");
    // A file's claim is capped, and nonsense is no count.
    EXPECT_TRUE(load("<nationno=4000000000>\nA\tA2\t1\n"));
    EXPECT_EQ(doc.NationCount(), CPhoneBookDoc::kMaxNations);
    EXPECT_TRUE(load("<nationno=-5>\nA\tA2\t1\n"));
    EXPECT_EQ(doc.NationCount(), 0);
    EXPECT_TRUE(load("<nationno=abc>\nA\tA2\t1\n"));
    EXPECT_EQ(doc.NationCount(), 0);
    EXPECT_TRUE(load(""));
    EXPECT_EQ(doc.NationCount(), 0);
    // A missing file: false and an empty table.
    EXPECT_TRUE(load("<nationno=1>\nA\tA2\t1\n"));
    // The table holds one entry at this point, so a count of zero proves that the failed load
    // cleared it.
    EXPECT_FALSE(doc.LoadNationTableFrom(testenv::root() + "/no-such-nation.txt"));
    EXPECT_EQ(doc.NationCount(), 0);
}

TEST_F(PhoneBookDocTest, NamesAndCodesAreFound) {
    // Five are announced but four lines follow, which leaves an empty entry at index 4 for the
    // checks below.
    ASSERT_TRUE(load("<nationno=5>\n"
                     "Canada\tCanada\t1\n"
                     "Ruritania\tRuritanie\t124\n"
                     "United Kingdom\tRoyaume-Uni\t44\n"
                     "Germany\tAllemagne\t49\n"));
    // Mode 1 compares the first name and mode 2 the second. In mode 3 neither names nor codes are
    // found.
    host.langMode = 1;
    EXPECT_TRUE(doc.IsNationEntry("Germany"));
    EXPECT_FALSE(doc.IsNationEntry("germany"));
    EXPECT_FALSE(doc.IsNationEntry("Allemagne"));
    EXPECT_FALSE(doc.IsNationEntry("")); // the empty fifth entry is no country
    host.langMode = 2;
    EXPECT_TRUE(doc.IsNationEntry("Allemagne"));
    EXPECT_FALSE(doc.IsNationEntry("Germany"));
    EXPECT_EQ(doc.FindNationByCode("+44"), 2);
    EXPECT_EQ(doc.FindNationByCode("44"), 2);
    EXPECT_EQ(doc.FindNationByCode("45"), -1);
    // Without its plus nothing is left, and that must not match the empty code at index 4.
    EXPECT_EQ(doc.FindNationByCode("+"), -1);
    host.langMode = 3;
    EXPECT_FALSE(doc.IsNationEntry("Allemagne"));
    EXPECT_EQ(doc.FindNationByCode("44"), -1);

    // Starts as "x" so that the failed search below can be seen to clear the result. The prefix
    // search still works in mode 3, unlike the lookup by code.
    QString code = "x";
    EXPECT_TRUE(doc.FindCountryPrefix("12455512", &code));
    // "12455512" begins with both "1" (index 0) and "124" (index 1).
    EXPECT_EQ(code, "1"); // the first entry in table order, not the longest
    EXPECT_TRUE(doc.FindCountryPrefix("4920", &code));
    EXPECT_EQ(code, "49");
    EXPECT_FALSE(doc.FindCountryPrefix("3312", &code)); // the empty entry matches nothing
    EXPECT_EQ(code, "");
    EXPECT_EQ(doc.GetNationCode(3), "49");
    // Valid indexes are 0 to 4. Both 5 and the -1 of a failed lookup give an empty code.
    EXPECT_EQ(doc.GetNationCode(5), "");
    EXPECT_EQ(doc.GetNationCode(-1), "");
}

TEST_F(PhoneBookDocTest, OwnAreaAndCountryCodes) {
    host.settings.areaCode = "";
    EXPECT_FALSE(doc.IsAreaCode(""));
    EXPECT_FALSE(doc.IsAreaCode("2"));
    host.settings.areaCode = " 2 ";
    // Blanks are trimmed on both sides and one leading zero is dropped: "02" becomes "2", but
    // "002" becomes "02" and differs.
    for (const char* yes : {"2", " 2", "02"})
        EXPECT_TRUE(doc.IsAreaCode(yes)) << yes;
    for (const char* no : {"002", "3", "20", ""})
        EXPECT_FALSE(doc.IsAreaCode(no)) << no;
    // The zero is dropped from the setting as well, leaving "2a".
    host.settings.areaCode = "02a";
    EXPECT_TRUE(doc.IsAreaCode("2A")); // letter case ignored

    host.settings.countryCode = "";
    EXPECT_FALSE(doc.IsCountryCode("44"));
    host.settings.countryCode = "+44";
    // Every plus goes first, then one zero: "+0+44" becomes "044", then "44". "0044" still keeps a
    // zero, and " 44" fails because blanks are not trimmed here, unlike in the area code.
    for (const char* yes : {"44", "+44", "044", "+0+44"})
        EXPECT_TRUE(doc.IsCountryCode(yes)) << yes;
    for (const char* no : {"0044", "4", "45", " 44"})
        EXPECT_FALSE(doc.IsCountryCode(no)) << no;
}

TEST_F(PhoneBookDocTest, ShippedNationFileIsTheDefault) {
    // A nation file in the data folder would be taken before the shipped one.
    QFile::remove(paths::dataPath("nation.txt"));
    ASSERT_TRUE(doc.LoadNationTable());
    EXPECT_GT(doc.NationCount(), 150);
    host.langMode = 1;
    EXPECT_TRUE(doc.IsNationEntry("United Kingdom"));
    host.langMode = 2;
    EXPECT_TRUE(doc.IsNationEntry(QString::fromUtf8("États-Unis"))); // decoded from the code page
    const int uk = doc.FindNationByCode("+44");
    // Stops the test on -1, which the cast below would turn into a huge index.
    ASSERT_GE(uk, 0);
    EXPECT_EQ(doc.Nations()[size_t(uk)].firstName, "United Kingdom");
    for (const NationEntry& e : doc.Nations()) {
        EXPECT_FALSE(e.firstName.isEmpty() || e.secondName.isEmpty()) << e.index;
        EXPECT_FALSE(e.code.isEmpty()) << e.index;
        // Equality means the stored codes are digits only, with no plus or blanks.
        EXPECT_EQ(KeepDigits(e.code), e.code) << e.firstName.toStdString();
    }
    // The data folder's own file comes first.
    QFile f(paths::dataPath("nation.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("<nationno=1>\nRuritania\tRuritanie\t999\n");
    f.close();
    ASSERT_TRUE(doc.LoadNationTable());
    EXPECT_EQ(doc.NationCount(), 1);
    // Left in place, this one-entry table would be picked up by the next default load.
    QFile::remove(paths::dataPath("nation.txt"));
}

} // namespace phonebookdoc_test
