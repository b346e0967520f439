// Following up a missed call: which rows allow it, the key-set, mobile and mail texts, the mail
// link (nothing in a text adds a field or a recipient) and the called party's e-mail and mobile
// number from the phone book (the exact name, not a name that begins with it).

#include "calllog/logbookmessages.h"
#include "calllog/logviewrecordset.h"
#include "common/framesettings.h"
#include "db/database.h"
#include "directory/directoryhost.h"
#include "directory/phonebooklookup.h"
#include "directory/qvnschema.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace logbookmessagestest {

class PhoneBook : public IDirectoryHost {
public:
    PhoneBook() { qvn::OpenQvnDatabase(db, ":memory:", 16); }
    db::Database* QvnDatabase() override { return &db; }
    const CFrameSettings& FrameSettings() const override { return settings; }
    int LanguageMode() const override { return 1; }
    void Add(const QString& first, const QString& last, const QString& station,
             const QString& email, const QString& mobile) {
        db.execute("INSERT INTO PhoneBook (FIRSTNAME, LASTNAME, STATION, EMAIL, MOBILEPHONE) "
                   "VALUES (?, ?, ?, ?, ?)",
                   {first, last, station, email, mobile});
    }
    db::Database db;
    CFrameSettings settings;
};

LogRowInfo Info(const QString& caller, const QString& callerName, const QString& time,
                const QString& inOut = "I", const QString& ans = "Noans") {
    LogRowInfo i;
    i.caller = caller;
    i.callerName = callerName;
    i.time = time;
    i.inOut = inOut;
    i.ans = ans;
    return i;
}

TEST(LogBookMessages, OnlyAMissedIncomingCallIsFollowedUp) {
    EXPECT_TRUE(IsMissedCall(Info("1", "", "", "i", "NOANS")));
    EXPECT_FALSE(IsMissedCall(Info("1", "", "", "I", "Ans")));
    EXPECT_FALSE(IsMissedCall(Info("1", "", "", "O", "Noans")));
}

TEST(LogBookMessages, Texts) {
    // The key-set text is English and cut to 48 characters.
    EXPECT_EQ(KeysetSmsText(Info("5551234", "Ann", "10:11:12")),
              "Missed Call from 5551234 at 10:11:12");
    EXPECT_EQ(KeysetSmsText(Info("", "", "")), "Missed Call");
    const QString longText = KeysetSmsText(Info(QString(60, '7'), "", "10:11:12"));
    EXPECT_EQ(longText.size(), kKeysetSmsLength);
    EXPECT_TRUE(longText.startsWith("Missed Call from 777"));

    // The mobile and mail texts: the caller alone when the name is empty; no length limit.
    EXPECT_EQ(MissedCallText(Info("5551234", "Ann Lee", "10:11:12"), "Missed", "At: ", "\n"),
              "Missed\n5551234 ( Ann Lee )\nAt: 10:11:12");
    EXPECT_EQ(MissedCallText(Info("5551234", "", ""), "Missed", "At: ", "\r\n"),
              "Missed\r\n5551234");
    EXPECT_EQ(MissedCallText(Info(QString(300, '1'), "", ""), "M", "T", "\n").size(), 302);
}

TEST(LogBookMessages, MailLinkKeepsEveryTextInItsField) {
    const QString body = "Missed\r\n555 ( A&B?x=1#y )";
    const QUrl link = MailLink(" ann@example.org ", "Missed & more", body);
    ASSERT_TRUE(link.isValid());
    EXPECT_EQ(link.scheme(), "mailto");
    EXPECT_EQ(link.path(), "ann@example.org");
    const QUrlQuery query(link);
    ASSERT_EQ(query.queryItems().size(), 2);
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), "Missed & more");
    EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded), body);
    EXPECT_TRUE(link.toString(QUrl::FullyEncoded).contains("%0D%0A"));

    // A recipient or field smuggled in through the address stays part of the address.
    const QUrl smuggled = MailLink("ann@example.org?cc=eve@example.org", "s", "b");
    EXPECT_EQ(QUrlQuery(smuggled).queryItems().size(), 2);
    EXPECT_FALSE(QUrlQuery(smuggled).hasQueryItem("cc"));
    for (const QString bad : {"", "no address", "a@b\r\nBcc: c@d"})
        EXPECT_TRUE(MailLink(bad, "s", "b").isEmpty()) << bad.toStdString();
}

TEST(LogBookMessages, CalledPartyFromThePhoneBook) {
    PhoneBook book;
    book.Add("Anna", "Berg", "301", "anna@example.org", "0711");
    book.Add("Ann", "Lee", "201", "ann@example.org", "0712");
    book.Add("Bob", "Jones", "202", "", "0713");
    book.Add("Station", "Only", "203", "desk@example.org", "");
    CPhoneBookLookup lookup(book, nullptr);
    CLogContactLookup contacts(book, lookup);

    // The exact name: "Ann" is not Anna; first, last or full name.
    EXPECT_EQ(contacts.CalledEmail("Ann", ""), "ann@example.org");
    EXPECT_EQ(contacts.CalledEmail("Lee", ""), "ann@example.org");
    EXPECT_EQ(contacts.CalledEmail("Ann Lee", ""), "ann@example.org");
    EXPECT_EQ(contacts.CalledEmail("An", ""), "");
    // A name without an e-mail: the called station's entry has it.
    EXPECT_EQ(contacts.CalledEmail("Bob", "203"), "desk@example.org");
    EXPECT_EQ(contacts.CalledEmail("", "203"), "desk@example.org");
    // A name with a quote is a value, not SQL.
    EXPECT_EQ(contacts.CalledEmail("O'Brien' OR '1'='1", ""), "");

    EXPECT_EQ(contacts.CalledMobile("202"), "0713");
    EXPECT_EQ(contacts.CalledMobile("20"), "");
    EXPECT_EQ(contacts.CalledMobile("203"), "");
}

} // namespace logbookmessagestest
