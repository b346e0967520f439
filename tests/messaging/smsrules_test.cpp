// The SMS texts' limits and the numbers the messages go to.

#include "messaging/smsrules.h"

#include <gtest/gtest.h>

using namespace smsrules;

namespace smsrulestest {

struct LimitCase {
    uint8_t model;
    int item5;
    const char* console;
    int limit;
    const char* sent; // what "hi" is sent as
};

} // namespace smsrulestest

using namespace smsrulestest;

TEST(SmsRules, KeysetLimitsOfTheSmsWindow) {
    const LimitCase cases[] = {
        {84, 0, "1234", 100, "hi"},      // plain-text model: the PBX's 100
        {105, 7, "1234", 100, "hi"},     // item 5 plays no part for it
        {103, 0, "1234", 95, "1234:hi"}, // 100 less "1234:"
        {16, 0, "1234", 43, "1234:hi"},  // 48 less "1234:" (shown as 43, not 48)
        {16, 60, "1234", 55, "1234:hi"}, // item 5 is the PBX's field
        {16, 0, "1234567890123456789012345678901234567890123456789", 0, nullptr},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << int(c.model) << " item5 " << c.item5);
        const KeysetLimit limit = KeysetTextLimit(c.model, c.item5, c.console);
        EXPECT_EQ(limit.enforced, c.limit);
        EXPECT_EQ(limit.shown, c.limit);
        if (c.sent) {
            EXPECT_EQ(KeysetTextToSend(c.model, c.console, "hi"), c.sent);
        }
    }
    // The widest text the limit lets through fits the PBX's field with its prefix.
    const QString text(43, 'x');
    EXPECT_EQ(KeysetTextToSend(16, "1234", text).size(), 48);
}

TEST(SmsRules, KeysetLimitsOfTheDialog) {
    EXPECT_EQ(KeysetDialogLimit(16, 3, 0, "1234").enforced, 43);
    EXPECT_EQ(KeysetDialogLimit(103, 2, 0, "1234").enforced, 100);
    EXPECT_EQ(KeysetDialogLimit(64, 1, 20, "1234").enforced, 100);
    EXPECT_EQ(KeysetDialogLimit(16, 3, 30, "1234").enforced, 25);
    EXPECT_EQ(KeysetDialogText(1, "1234", "hi"), "hi");
    EXPECT_EQ(KeysetDialogText(2, "1234", "hi"), "hi");
    EXPECT_EQ(KeysetDialogText(3, "1234", "hi"), "1234:hi");
}

TEST(SmsRules, NumberCharacterChecks) {
    EXPECT_TRUE(CheckNumberChars("", 3));
    EXPECT_TRUE(CheckNumberChars("0123456789", 3));
    EXPECT_FALSE(CheckNumberChars("12#", 3));
    EXPECT_TRUE(CheckNumberChars("12#*", 1));
    EXPECT_FALSE(CheckNumberChars("12-3", 1));
    EXPECT_TRUE(CheckNumberChars("12-3#", 2));
    EXPECT_FALSE(CheckNumberChars("+123", 2));
    EXPECT_TRUE(IsMobileDialText("040-123#"));
    EXPECT_FALSE(IsMobileDialText("040 123"));
    EXPECT_EQ(KeepNumberChars("040.123 (4)"), "040123 (4)");
}

TEST(SmsRules, PstnNumberDropsOnlyAMatchingCountryCode) {
    EXPECT_EQ(PstnNumberToSend("+441234567", "44"), "1234567");
    EXPECT_EQ(PstnNumberToSend("441234567", "44"), "441234567");  // no "+": as it is
    EXPECT_EQ(PstnNumberToSend("+331234567", "44"), "331234567"); // another country's code stays
    EXPECT_EQ(PstnNumberToSend("+44", "44"), "44");               // nothing would be left
    EXPECT_EQ(PstnNumberToSend("+4412+34", ""), "441234");
}

TEST(SmsRules, MobileNumberComposition) {
    auto nations = [](const QString& word) {
        return word.compare("Finland", Qt::CaseInsensitive) == 0 ? QString("358") : QString();
    };
    struct Case {
        const char* typed;
        const char* sent;
    } cases[] = {
        {"0401234567", "+44401234567"},          // the console's code, trunk zero dropped
        {"+358 401234567", "+358401234567"},     // a "+code" word before the number
        {"+358401234567", "+358401234567"},      // an international number in one word
        {"(040) 1234567", "+44401234567"},       // area code kept, its trunk zero dropped
        {"+358 (09) 123-4567", "+35891234567"},  // country, area, subscriber
        {"358 09 1234567", "+35891234567"},      // a country part of digits
        {"Finland 0401234567", "+358401234567"}, // a country name gives its dialling code
        {"Atlantis 09 1234567", "+4491234567"},  // an unknown name never enters the number
        {"  ", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComposeMobileNumber(c.typed, "44", nations), c.sent) << c.typed;
}
