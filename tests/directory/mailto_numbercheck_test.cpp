// The e-mail action's link (addresses checked, percent-encoded, mailto only) and the number the
// phone-number check dialog composes.

#include "directory/mailto.h"
#include "directory/numbercheck.h"

#include <gtest/gtest.h>

namespace mailto_numbercheck_test {

TEST(MailtoLink, PlainAddressesOnlyJoinedByCommas) {
    // Of the ten entries two are accepted and seven rejected. The empty string counts as neither,
    // so a blank address is not reported to the user.
    const MailtoLink link =
        BuildMailtoLink({"ann@example.org", "", "bo.b+x@mail.example.com", "x@y.z?cc=evil@h.com",
                         "two@a.com,three@b.com", "no-at-sign", "sp ace@a.com", "a@b..c",
                         "\"q\"@a.com", "bad@a.com\r\nBcc: x@y.com"});
    EXPECT_EQ(link.url.scheme(), "mailto");
    EXPECT_EQ(link.url.toString(), "mailto:ann@example.org,bo.b+x@mail.example.com");
    EXPECT_EQ(link.rejected.size(), 7);
    // A non-ASCII address is percent-encoded in the link.
    const MailtoLink intl = BuildMailtoLink({"jörg@example.de"});
    // toEncoded() is compared because toString() shows the ö decoded and would hide the two UTF-8
    // bytes.
    EXPECT_EQ(intl.url.toEncoded(), QByteArray("mailto:j%C3%B6rg@example.de"));
    // With no address accepted the URL stays invalid, instead of being a bare "mailto:".
    EXPECT_FALSE(BuildMailtoLink({"", "nothing"}).url.isValid());
    // 250 letters and the five characters of "@b.cd" make 255, so it is refused for length alone.
    EXPECT_FALSE(IsPlainMailAddress(QString(250, 'a') + "@b.cd"));
}

TEST(NumberCheck, ComposedFromItsParts) {
    using numbercheck::ComposeNumber;
    EXPECT_EQ(ComposeNumber("44", "20", "5551234"), "+44 (20) 5551234");
    // An empty area code takes its brackets and its space with it.
    EXPECT_EQ(ComposeNumber("44", "", "5551234"), "+44 5551234");
    EXPECT_EQ(ComposeNumber("+44", "20", ""), "+44 (20)"); // no second "+"
    EXPECT_EQ(ComposeNumber("", "", "5551234"), "5551234");
    EXPECT_EQ(ComposeNumber("", "", ""), "");
    EXPECT_TRUE(numbercheck::IsValidNumberText(""));
    EXPECT_TRUE(numbercheck::IsValidNumberText("12*#0"));
    EXPECT_FALSE(numbercheck::IsValidNumberText("555-1234"));
}

} // namespace mailto_numbercheck_test
