// The SMS document's two lists: the limit of 30, the PBX models that keep messages by index,
// the delete request and the log-off.

#include "messaging/smsdoc.h"
#include "messaging/smspager.h"
#include "request_fixture.h"

#include <gtest/gtest.h>

namespace smsdoctest {

class DocHost : public ISmsDocHost {
public:
    uint8_t ModelLetter() const override { return model; }
    uint16_t MyId() const override { return 0x0102; }
    IRequestContext& RequestContext() override { return context; }

    uint8_t model = 16;
    reqtest::FakeContext context;
};

class SmsDocTest : public testing::Test {
protected:
    SmsDocTest() {
        doc.SetClock([] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); });
    }
    QStringList Texts() {
        QStringList out;
        for (int i = 0; i < doc.GetKeysetSMSCount(); ++i) {
            CKeysetSMSItem item;
            doc.GetKeysetSMSAt(i, item);
            out << item.text;
        }
        return out;
    }

    DocHost host;
    CWndRegistry registry;
    CSMSDoc doc{host, &registry};
};

} // namespace smsdoctest

using namespace smsdoctest;

TEST_F(SmsDocTest, RegistersItselfAndStampsLocalTime) {
    EXPECT_EQ(registry.GetDoc(wnd::kDocSMS), &doc);
    doc.AddKeysetSMS("hi", "201", 12, 31, 23, 59, 4);
    CKeysetSMSItem item;
    ASSERT_TRUE(doc.GetKeysetSMSAt(0, item));
    EXPECT_EQ(item.time, QDateTime(QDate(2026, 12, 31), QTime(23, 59, 7)));
    EXPECT_TRUE(item.label.endsWith(" 201"));
    EXPECT_EQ(item.messageIndex, 4);
    // A date the calendar does not have keeps the PC's.
    doc.AddKeysetSMS("odd", "201", 2, 30, 25, 0, 5);
    ASSERT_TRUE(doc.GetKeysetSMSAt(1, item));
    EXPECT_EQ(item.time, QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
}

TEST_F(SmsDocTest, TheThirtyFirstMessageDropsTheOldest) {
    for (int i = 0; i < 31; ++i)
        doc.AddKeysetSMSText(QString::number(i), "201");
    EXPECT_EQ(doc.GetKeysetSMSCount(), 30);
    EXPECT_EQ(Texts().first(), "1");
    EXPECT_EQ(Texts().last(), "30");
    for (int i = 0; i < 31; ++i)
        doc.AddMobileSMS(QString::number(i), "+358");
    EXPECT_EQ(doc.GetMobileSMSCount(), 30);
    CMobileSMSItem item;
    ASSERT_TRUE(doc.GetMobileSMSAt(0, item));
    EXPECT_EQ(item.text, "1");
    EXPECT_EQ(item.label, "Mobile: +358");
}

TEST_F(SmsDocTest, DuplicatesByIndexGoOnlyOnModelsThatKeepByIndex) {
    struct Case {
        uint8_t model;
        QStringList after;
    } cases[] = {
        {84, {"b", "new"}},            // both items with index 7 replaced
        {103, {"a", "b", "c", "new"}}, // kept
    };
    for (const Case& c : cases) {
        doc.ClearKeysetSMS();
        host.model = c.model;
        doc.AddKeysetSMS("a", "201", 1, 1, 1, 1, 7);
        doc.AddKeysetSMS("b", "201", 1, 1, 1, 1, 8);
        doc.AddKeysetSMS("c", "201", 1, 1, 1, 1, 7);
        doc.AddKeysetSMS("new", "201", 1, 1, 1, 1, 7);
        EXPECT_EQ(Texts(), c.after) << int(c.model);
    }
    // A text added without an index has index 0: a reported message with index 0 replaces it.
    doc.ClearKeysetSMS();
    host.model = 65;
    doc.AddKeysetSMSText("plain", "201");
    doc.AddKeysetSMS("indexed", "201", 1, 1, 1, 1, 0);
    EXPECT_EQ(Texts(), QStringList{"indexed"});
    // With the list full the oldest goes and nothing is replaced by index.
    doc.ClearKeysetSMS();
    host.model = 84;
    for (int i = 0; i < 30; ++i)
        doc.AddKeysetSMS(QString::number(i), "201", 1, 1, 1, 1, i == 5 ? 99 : i + 100);
    doc.AddKeysetSMS("new", "201", 1, 1, 1, 1, 99);
    EXPECT_EQ(doc.GetKeysetSMSCount(), 30);
    EXPECT_EQ(Texts().count("5"), 1);
}

TEST_F(SmsDocTest, DeleteSendsTheRequestWithTheConsoleNumberInUse) {
    host.context.ownNumber = "1234";
    doc.AddKeysetSMS("a", "201", 1, 1, 1, 1, 0x1FE);
    EXPECT_FALSE(doc.DeleteKeysetSMSAt(1));
    EXPECT_FALSE(doc.DeleteKeysetSMSAt(-1));
    EXPECT_TRUE(host.context.link.sent.empty());
    ASSERT_TRUE(doc.DeleteKeysetSMSAt(0));
    EXPECT_EQ(doc.GetKeysetSMSCount(), 0);
    ASSERT_EQ(host.context.link.sent.size(), 1u);
    // 0x4B07, its length word, console 12 34, own identifier 01 02, index's low byte FE.
    EXPECT_TRUE(reqtest::MatchesHex(host.context.link.sent[0], "4B 07 ss ss 12 34 01 02 FE"))
        << reqtest::ToHex(host.context.link.sent[0]);
}

TEST_F(SmsDocTest, OutOfRangeReadsAndLogOff) {
    CKeysetSMSItem k;
    CMobileSMSItem m;
    EXPECT_FALSE(doc.GetKeysetSMSAt(0, k));
    EXPECT_FALSE(doc.GetMobileSMSAt(0, m));
    EXPECT_FALSE(doc.RemoveMobileSMSAt(0));
    doc.AddKeysetSMSText("k", "201");
    doc.AddMobileSMS("m", "5");
    doc.ClearKeysetSMS(); // what the log-off does
    EXPECT_EQ(doc.GetKeysetSMSCount(), 0);
    EXPECT_EQ(doc.GetMobileSMSCount(), 1);
}

TEST(SmsPager, PagingAndDeleting) {
    CSmsPager pager;
    EXPECT_EQ(pager.Shown(0), -1);
    EXPECT_EQ(pager.Label(0), "");
    pager.Next(0);
    pager.Previous();
    EXPECT_EQ(pager.Shown(0), -1);

    pager.Last(3);
    EXPECT_EQ(pager.Label(3), "3 / 3");
    pager.Next(3);
    EXPECT_EQ(pager.Shown(3), 2);
    pager.Previous();
    EXPECT_EQ(pager.Label(3), "2 / 3");
    // Deleting the second newest of three shows the oldest.
    pager.AfterDelete(2);
    EXPECT_EQ(pager.Shown(2), 0);
    // Deleting the newest shows the one before it; the only one leaves nothing.
    pager.Last(2);
    pager.AfterDelete(1);
    EXPECT_EQ(pager.Shown(1), 0);
    pager.AfterDelete(0);
    EXPECT_EQ(pager.Shown(0), -1);
    EXPECT_EQ(pager.Position(), 0);
    // Second-to-last of five shows the one before it.
    pager.Last(5);
    pager.Previous();
    pager.AfterDelete(4);
    EXPECT_EQ(pager.Shown(4), 2);
    // A position past the list (messages went meanwhile) shows the last.
    pager.Last(10);
    EXPECT_EQ(pager.Shown(4), 3);
}
