// The call information window's phone-book search on an SQLite phone book: the eleven steps in
// their order and modes, the ranked number steps, the 25 written forms of a number, texts with
// quotes and wildcard characters, and the hit counters of Search, Next and Previous.

#include "directoryfixture.h"

#include "directory/dialtextsearch.h"
#include "serviceboxes.h"

#include <gtest/gtest.h>

namespace dialtextsearch_test {

class DialTextSearchTest : public DirectoryTest {
protected:
    void SetUp() override {
        DirectoryTest::SetUp();
        settings().searchOrder = {0, 17, 12, 16};
        settings().countryCode = "44";
        settings().areaCode = "20";
        addContact({{"STATION", "201"},
                    {"FIRSTNAME", "Ann"},
                    {"LASTNAME", "Smith"},
                    {"COMPANY", "Acme"},
                    {"JOB", "Clerk"},
                    {"NICKNAME", "Ace"},
                    {"DEPARTMENT", "Sales"},
                    {"EMAIL", "ann@acme.example"},
                    {"MOBILEPHONE", "+44 (20) 5551234"},
                    {"COMPANYPHONE", "0301234567"},
                    {"HOUSEPHONE", "777 888"}});
        addContact({{"STATION", "202"}, {"FIRSTNAME", "Joann"}, {"LASTNAME", "Goldsmith"}});
    }
    CDialTextSearch search{host};
};

struct StepCase {
    const char* text;
    int charOption;
    int numOption;
    int step; // 0: not found
    int code;
    const char* firstName;
};

TEST_F(DialTextSearchTest, TriesTheElevenStepsInOrder) {
    const StepCase cases[] = {
        {"Smi", 0, 0, 1, 3, "Ann"},      // a name begins with it
        {"mith", 0, 0, 0, -1, nullptr},  // ... not inside a name in beginning mode
        {"mith", 1, 0, 1, 3, "Ann"},     // anywhere mode: Smith, then Goldsmith
        {"201", 0, 0, 4, 0, "Ann"},      // the station, ranked first
        {"20", 1, 0, 0, -1, nullptr},    // a station is equal in both modes
        {"5551234", 0, 0, 5, 17, "Ann"}, // "+44 (20) 5551234" is its form 24
        {"0301234567", 0, 0, 6, 12, "Ann"}, {"777 888", 0, 0, 7, 16, "Ann"},
        {"888", 0, 0, 0, -1, nullptr}, // numbers equal a form in beginning mode
        {"888", 0, 1, 7, 16, "Ann"},   // ... and contain one in anywhere mode
        {"Ace", 0, 0, 8, 7, "Ann"},         {"sal", 0, 0, 9, 13, "Ann"},
        {"ann@", 0, 0, 10, 14, "Ann"},      {"acm", 0, 0, 11, 4, "Ann"},
        {"Clerk", 0, 0, 0, -1, nullptr}, // the job is not searched
        {"   ", 0, 0, 0, -1, nullptr},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.text);
        settings().charSearchOption = c.charOption;
        settings().numSearchOption = c.numOption;
        EXPECT_EQ(search.FindContact(c.text), c.step != 0);
        EXPECT_EQ(search.FoundStep(), c.step);
        EXPECT_EQ(search.FoundCode(), c.code);
        EXPECT_EQ(search.HasSet(), c.step != 0);
        if (c.firstName) {
            EXPECT_EQ(search.Current().firstName, c.firstName);
        }
    }
}

TEST_F(DialTextSearchTest, RankedStepsRunOnlyNumberCodesAndStopAtMinusOne) {
    // Job (5) is no number code: skipped; -1 ends the ranked steps, so the business phone (12)
    // after it is never tried; the text steps after the ranked ones still run.
    settings().searchOrder = {5, 17, -1, 12};
    EXPECT_FALSE(search.FindContact("Clerk"));
    EXPECT_FALSE(search.FindContact("0301234567"));
    EXPECT_FALSE(search.FindContact("201")); // no station step either
    EXPECT_TRUE(search.FindContact("5551234"));
    EXPECT_EQ(search.FoundStep(), 5);
    EXPECT_TRUE(search.FindContact("acm"));
    EXPECT_EQ(search.FoundStep(), 11);
}

TEST_F(DialTextSearchTest, FindsANumberInAnyOfItsWrittenForms) {
    // Own country 1, area 415; the text is ten digits that begin with the area code.
    settings().countryCode = "1";
    settings().areaCode = "415";
    struct Stored {
        const char* number;
        bool exact;    // found in beginning mode
        bool anywhere; // found in anywhere mode
    };
    const Stored stored[] = {
        {"+4 (1) 55550123", true, true},        // the first mask
        {"+1 (415) 4155550123", true, true},    // form 24: own country, own area, whole number
        {"+1 4154155550123", true, true},       // form 25
        {"(415) 5550123", true, true},          // the last mask
        {"4155550123", true, true},             // as typed
        {"+ 4155550123", true, true},           // form 19
        {"home: +4 (1) 55550123", false, true}, // contains the first mask's form
        {"415-555-0123", false, false},
    };
    for (const Stored& s : stored) {
        SCOPED_TRACE(s.number);
        database.execute("DELETE FROM PhoneBook");
        addContact({{"FIRSTNAME", "Zed"}, {"HOUSEPHONE", s.number}});
        EXPECT_EQ(search.QueryPhoneNumber(16, "4155550123", true), s.exact);
        EXPECT_EQ(search.QueryPhoneNumber(16, " 4155550123 ", false), s.anywhere);
        EXPECT_FALSE(search.QueryPhoneNumber(17, "4155550123", false)); // another column
    }
}

TEST_F(DialTextSearchTest, QuotesAndWildcardsInTheTextAreMatchedAsThemselves) {
    addContact({{"FIRSTNAME", "Liam"}, {"LASTNAME", "O'Brien"}});
    addContact({{"FIRSTNAME", "Star*"}, {"LASTNAME", "Fish"}});
    addContact({{"FIRSTNAME", "Anne"}, {"COMPANYPHONE", "y 948"}});
    EXPECT_TRUE(search.FindContact("O'Bri"));
    EXPECT_EQ(search.Current().firstName, "Liam");
    EXPECT_TRUE(search.FindContact("star*"));
    EXPECT_EQ(search.Current().lastName, "Fish");
    for (const char* text : {"*", "A?n", "[A]nn", "S*h", "#", "'", "%", "_nn"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(search.FindContact(text));
    }
    // "#" is no digit wildcard either.
    settings().numSearchOption = 1;
    EXPECT_FALSE(search.FindContact("9#8"));
    EXPECT_TRUE(search.FindContact("948"));
    EXPECT_EQ(search.Current().firstName, "Anne");
}

TEST_F(DialTextSearchTest, SearchNextAndPreviousStepThroughTheHits) {
    for (const char* first : {"Sam", "Sara", "Saul"})
        addContact({{"FIRSTNAME", first}, {"LASTNAME", "Stone"}});
    // "S" begins Smith and the three Stones: four hits.
    ASSERT_EQ(search.Search("S"), 4);
    EXPECT_EQ(search.HitCounterText(), "1 / 4");
    EXPECT_EQ(search.Current().firstName, "Ann");
    EXPECT_EQ(search.Previous(), CDialTextSearch::Move::Stopped);
    QStringList seen;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(search.Next(), CDialTextSearch::Move::Moved);
        seen << search.Current().firstName;
    }
    EXPECT_EQ(seen, QStringList({"Sam", "Sara", "Saul"}));
    EXPECT_EQ(search.HitCounterText(), "4 / 4");
    EXPECT_EQ(search.Next(), CDialTextSearch::Move::Stopped);
    EXPECT_EQ(search.Previous(), CDialTextSearch::Move::Moved);
    EXPECT_EQ(search.Current().firstName, "Sara");
    EXPECT_EQ(search.HitCounterText(), "3 / 4");

    // The dial text changed: nothing moves until the next search.
    search.ResetSaved();
    EXPECT_EQ(search.Next(), CDialTextSearch::Move::Stopped);
    EXPECT_EQ(search.Previous(), CDialTextSearch::Move::Stopped);
    EXPECT_EQ(search.Current().firstName, "Sara");

    // A search without hits closes the set.
    EXPECT_EQ(search.Search("Nobody"), 0);
    EXPECT_FALSE(search.HasSet());
    EXPECT_EQ(search.Next(), CDialTextSearch::Move::NoSet);
    EXPECT_EQ(search.HitCounterText(), "");
}

TEST_F(DialTextSearchTest, HitCounterKeepsTheIndexWithinTheCount) {
    search.SetHits(3, 5);
    EXPECT_EQ(search.HitCounterText(), "3 / 3");
    EXPECT_EQ(search.HitIndex(), 3);
    search.SetHits(2, 0);
    EXPECT_EQ(search.HitCounterText(), "1 / 2");
    search.SetHits(0, 2);
    EXPECT_EQ(search.HitCounterText(), "");
    EXPECT_EQ(search.HitIndex(), 0);
}

TEST_F(DialTextSearchTest, ADatabaseErrorIsShownAndTheSequenceGoesOn) {
    testenv::ServiceBoxes boxes;
    database.execute("ALTER TABLE PhoneBook RENAME COLUMN NICKNAME TO NICK2");
    EXPECT_TRUE(search.FindContact("Sal"));
    EXPECT_EQ(search.FoundStep(), 9); // the department, after the failed nickname step
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_TRUE(boxes.boxes[0].contains("NICKNAME")) << boxes.boxes[0].toStdString();

    // Without a database nothing is found and nothing is shown.
    host.available = false;
    EXPECT_FALSE(search.FindContact("Smi"));
    EXPECT_EQ(boxes.boxes.size(), 1);
}

} // namespace dialtextsearch_test
