// The dial entry's characters, the dialable form of stored numbers and the dial target a call
// command works out from the dial text and the shown contact.

#include "callsfixture.h"

#include "directory/dialtarget.h"
#include "directory/directoryhost.h"
#include "directory/phonebookdoc.h"

#include <gtest/gtest.h>

namespace dialtargettest {

using namespace callstest;

// An empty text passes the check, so callers that need a number must test for emptiness
// themselves. The dash is accepted only by the class that names it.
TEST(DialChars, ClassesKeysAndComplexNumbers) {
    EXPECT_TRUE(CheckDialChars("", kDialKeys));
    EXPECT_TRUE(CheckDialChars("12*#0", kDialKeys));
    EXPECT_FALSE(CheckDialChars("12-3", kDialKeys));
    EXPECT_TRUE(CheckDialChars("12-3*", kDialKeysDash));
    EXPECT_FALSE(CheckDialChars("12*", kDialDigits));
    EXPECT_TRUE(CheckDialChars("120", 7)); // any other class: digits
    EXPECT_EQ(KeepDialChars("+44 (20) 555-12*#a"), "442055512*#");

    // The key code is 0x90 plus the keypad index, where '1' is index 0 and '0' comes after '9':
    // '5' gives index 4 and 0x94, '0' gives 9 and 0x99. A character without a key yields code 0
    // and index -1, so 0 can serve as the "no key" mark.
    const struct {
        char ch;
        uint8_t code;
        int key;
    } keys[] = {{'1', 0x90, 0},  {'5', 0x94, 4},  {'9', 0x98, 8}, {'0', 0x99, 9},
                {'*', 0x9A, 10}, {'#', 0x9B, 11}, {'a', 0, -1},   {'-', 0, -1}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.ch);
        EXPECT_EQ(KeyCodeOfDialChar(QChar(k.ch)), k.code);
        EXPECT_EQ(KeypadKeyOf(QChar(k.ch)), k.key);
    }

    // Letters make a number complex only in company: "a-" counts even without a digit, while
    // "TAXI" alone is a name and "555 1234" an ordinary number.
    EXPECT_TRUE(IsComplexDial("555-TAXI"));
    EXPECT_TRUE(IsComplexDial("a-"));
    EXPECT_FALSE(IsComplexDial("TAXI"));
    EXPECT_FALSE(IsComplexDial("555 1234"));
}

TEST(DialChars, DialTextNamesTheShownContact) {
    ContactInfo c;
    c.firstName = "Ann";
    c.lastName = "Smith";
    c.email = "ann@acme.example";
    c.mobilePhone = "+44 (20) 555-1234";
    // Names and the e-mail address match on any part and ignore case; a phone number is compared
    // by its digits, without plus sign, spaces, brackets and dash.
    EXPECT_TRUE(IsShownContactText(c, "smi"));
    EXPECT_TRUE(IsShownContactText(c, "ACME"));
    EXPECT_TRUE(IsShownContactText(c, "44205551234"));
    EXPECT_FALSE(IsShownContactText(c, "5551234")); // digits must be the whole number's
    EXPECT_FALSE(IsShownContactText(c, "Bob"));
    // An empty text is part of every string, so it has to be ruled out separately or it would name
    // any contact.
    EXPECT_FALSE(IsShownContactText(c, ""));
    EXPECT_FALSE(IsShownContactText(ContactInfo(), "x"));
    EXPECT_TRUE(HasContactText(c));
    EXPECT_FALSE(HasContactText(ContactInfo()));
}

// Supplies the country and area codes through its settings; the phone book gets no database here,
// as the dial form needs none.
class CodesHost : public IDirectoryHost {
public:
    db::Database* QvnDatabase() override { return nullptr; }
    const CFrameSettings& FrameSettings() const override { return settings; }
    int LanguageMode() const override { return 1; }
    CFrameSettings settings;
};

// Own country 82 and area 2 vanish: "+82 (2) 1234-5678" becomes "1234-5678". A foreign country
// keeps its code behind the international one: "001" and "1" give "0011". With four words, "+44 20
// 7946 0000", the 44 is dropped and 20 is taken as the country, hence "00120 (7946) 0000".
TEST(DialForm, OwnCountryAndAreaAreLeftOutForeignNumbersGetTheInternationalCode) {
    CodesHost host;
    host.settings.countryCode = "82";
    host.settings.areaCode = "2";
    CPhoneBookDoc book(host);
    const struct {
        const char* stored;
        const char* form;
    } cases[] = {
        {"+82 (2) 1234-5678", "1234-5678"},
        {"+1 (415) 555-0123", "0011 (415) 555-0123"},
        {"(31) 555-01", "(31) 555-01"},
        {"(2) 555-01", "555-01"},
        {"+44 20 7946 0000", "00120 (7946) 0000"}, // only the last three words count
        {"+44 7946", "00144 7946"},                // a country and no area
        {"+82 7946", "7946"},
        {"  5551234 ", "5551234"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(GetDialForm(c.stored, book, "001"), c.form);
    }
}

// Stations 201 (idle), 202 (busy), 203 (invalid), a network station 901, and 204 with a link
// (its MDN state counts).
class DialTargetTest : public ::testing::Test {
protected:
    void SetUp() override {
        AddStation(0x21, "201", 0x40);
        AddStation(0x22, "202", 0x10);
        AddStation(0x23, "203", 1);
        AddStation(0x24, "204", 0x40);
        // Station 204 is idle by its own status, but its linked MDN row says 0x12. The two values
        // differ on purpose, so the result shows which one was used.
        stations.SetLink(0x24, 1, 0x24, PackDialDigits("204"));
        stations.AddMdnRow(0x24, 0x24, "204", 0x12);
        // The last argument 1, where the helper passes 0, is what makes 901 a network station. It
        // gets no status.
        stations.AddStation(0x90, PackDialDigits("901"), 1);
    }
    void AddStation(uint16_t port, const QString& number, uint8_t status) {
        stations.AddStation(port, PackDialDigits(number), 0);
        stations.SetStationStatusEx(port, status, 0, 0);
    }
    // The inputs are built anew for every call, so a test may change order or parkNumber between
    // two calls. The first callback wraps its text in brackets, which makes visible whether a
    // target went through the dial form; the second answers 3 for the park number and -1 for
    // others.
    DialTarget Classify(const QString& text, const ContactInfo& shown = {}) {
        DialTargetInputs in{stations, order, [](const QString& s) { return "[" + s + "]"; },
                            [this](const QString& s) {
                                return s == parkNumber ? 3 : -1;
                            }};
        return ClassifyDialTarget(text, shown, in);
    }

    // The host must be declared before the station document that is constructed with it.
    FakeStationHost stationHost;
    CSTADoc stations{stationHost};
    // Codes of the contact's numbers in order of preference, used when a name was typed. By the
    // cases below, 0 is the station and 17 the mobile phone.
    std::array<int, 4> order{0, 17, 12, 16};
    QString parkNumber = "701";
};

TEST_F(DialTargetTest, ClassifiesTheDialText) {
    using K = DialTargetKind;
    // Both phones contain "555", so the order of the search decides: the mobile phone wins. Typing
    // "99", found in neither, gives an Internal target without a port.
    ContactInfo contact;
    contact.station = "202";
    contact.mobilePhone = "0555 123-4";
    contact.homePhone = "555-TAXI";
    // Without a mobile phone the search for "555" reaches the home number, whose letters set the
    // complex flag.
    ContactInfo taxi;
    taxi.lastName = "Cab";
    taxi.homePhone = "555-TAXI";
    // Without a station the ranked order goes on to the mobile phone, so "zed" gives "0666". It
    // has no brackets: ranked numbers skip the dial form, unlike those found by typed digits.
    ContactInfo outside;
    outside.firstName = "Zed";
    outside.companyPhone = "0777";
    outside.mobilePhone = "0666";
    const struct Case {
        const char* text;
        const ContactInfo* shown;
        K kind;
        const char* target;
        uint16_t port;
        uint8_t state;
        const char* code;
        bool complex;
    } cases[] = {
        {"201", nullptr, K::Internal, "201", 0x21, 0x40, "", false},
        {"20-3", nullptr, K::Internal, "203", 0x23, 1, "", false},
        {"204", nullptr, K::Internal, "204", 0x24, 0x12, "", false}, // the MDN state
        {"0123", nullptr, K::External, "0123", 0xFFFF, 0, "", false},
        {"n45", nullptr, K::NetCode, "45", 0xFFFF, 0, "45", false},
        {"N4*", nullptr, K::External, "4*", 0xFFFF, 0, "", false}, // a net code is digits
        {"H4*#", nullptr, K::HuntCode, "4*#", 0xFFFF, 0, "4*#", false},
        {"N", nullptr, K::External, "", 0xFFFF, 0, "", false},
        // A contact is shown: its station, else the phone that holds the typed digits.
        {"202", &contact, K::Internal, "202", 0x22, 0x10, "", false},
        {"1234", &contact, K::External, "[0555 123-4]", 0xFFFF, 0, "", false},
        {"555", &contact, K::External, "[0555 123-4]", 0xFFFF, 0, "", false}, // mobile first
        {"99", &contact, K::Internal, "99", 0xFFFF, 0, "", false},
        // A name: the ranked numbers.
        {"smith", &contact, K::Internal, "202", 0x22, 0x10, "", false},
        {"zed", &outside, K::External, "0666", 0xFFFF, 0, "", false},
        {"555", &taxi, K::External, "[555-TAXI]", 0xFFFF, 0, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const DialTarget t = Classify(c.text, c.shown ? *c.shown : ContactInfo());
        EXPECT_EQ(t.kind, c.kind);
        EXPECT_EQ(t.target, c.target);
        // The keys are the target reduced to what can be keyed: "[0555 123-4]" becomes "05551234"
        // and "[555-TAXI]" becomes "555".
        EXPECT_EQ(t.keys, KeepDialChars(c.target));
        EXPECT_EQ(t.port, c.port);
        EXPECT_EQ(t.state, c.state);
        EXPECT_EQ(t.code, c.code);
        EXPECT_EQ(t.complex, c.complex);
        // -1 means no park entry; 0 would not do as the mark if it can be a command.
        EXPECT_EQ(t.parkCommand, -1);
        EXPECT_FALSE(t.network);
    }
}

TEST_F(DialTargetTest, ParkEntriesAndNetworkStationsAreFlagged) {
    const DialTarget park = Classify("701");
    EXPECT_TRUE(park.IsPark());
    EXPECT_EQ(park.parkCommand, 3);
    const DialTarget net = Classify("901");
    EXPECT_TRUE(net.network);
    EXPECT_FALSE(Classify("201").network);
    // The ranked order stops at -1 and passes over codes that are no number.
    ContactInfo c;
    // The typed "zed" matches this name, which is what sends the classification to the ranked
    // order.
    c.firstName = "Zed";
    c.station = "201";
    c.mobilePhone = "0666";
    // Code 5 is skipped and -1 ends the search, so the station "201" behind it is never reached
    // and the target stays empty.
    order = {5, -1, 0, 17};
    EXPECT_EQ(Classify("zed", c).target, "");
    // Now 17 comes before 0, so the mobile phone is chosen although the contact also has a
    // station.
    order = {5, 17, 0, 16};
    EXPECT_EQ(Classify("zed", c).target, "0666");
}
} // namespace dialtargettest
