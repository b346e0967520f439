// The contact pop-up's search: the ten spellings of a number, the walk through the store's
// folders, and the new card when nobody has the number.
#include "testdeadline.h"

#include "brisel/outlookwinthread.h"
#include "contactstore/qvnini.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

namespace {

class PopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = dir.path() + "/store";
        QDir().mkpath(root);
        store::WriteQvnIni("Contact Store", "Root", root);
        worker.request.countryCode = "44";
        worker.request.areaCode = "20";
    }
    void card(const QString& folder, const QString& name, const QByteArray& tel) {
        QDir().mkpath(root + "/" + folder);
        QFile f(root + "/" + folder + "/" + name + ".vcf");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("BEGIN:VCARD\r\nVERSION:3.0\r\nN:" + name.toUtf8() + ";;;;\r\n" + tel +
                "END:VCARD\r\n");
    }
    PopupRequest request(const QString& number) {
        PopupRequest r;
        r.number = number;
        r.countryCode = "44";
        r.areaCode = "20";
        return r;
    }

    QTemporaryDir dir;
    QString root;
    QStringList shown;
    COutlookWinThread worker{[this](const QString& file) {
        shown << QFileInfo(file).fileName();
    }};
};

TEST_F(PopupTest, TheTenSpellings) {
    worker.request.prefixCodes[0] = "0";
    const QString n = "0123456";
    const QStringList expected{
        "0123456",     "+44 0123456",     "(20) 0123456", "+44 (20) 0123456", "+44 123456",
        "(20) 123456", "+44 (20) 123456", "+44 123456",   "(20) 123456",      "+44 (20) 123456"};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(worker.MakeNumberFilter(n, i), expected[i]) << i;
    EXPECT_EQ(worker.MakeNumberFilter(n, 10), "");
    // One character: no spellings 7 to 9; without prefix codes no spellings 4 to 6.
    worker.request.prefixCodes[0].clear();
    EXPECT_EQ(worker.MakeNumberFilter("5", 4), "");
    EXPECT_EQ(worker.MakeNumberFilter("5", 7), "");
    // Empty codes are written as they are.
    worker.request.countryCode.clear();
    worker.request.areaCode.clear();
    EXPECT_EQ(worker.MakeNumberFilter("5", 1), "+ 5");
    EXPECT_EQ(worker.MakeNumberFilter("5", 2), "() 5");
    worker.request.exactOnly = 1;
    EXPECT_EQ(worker.MakeNumberFilter("5", 0), "5");
    EXPECT_EQ(worker.MakeNumberFilter("5", 1), "");
}

TEST_F(PopupTest, PrefixCodesAreComparedWithoutLetterCaseAndOnlyWhenShorter) {
    worker.request.prefixCodes[0] = "9";
    worker.request.prefixCodes[1] = "Ab";
    EXPECT_EQ(worker.StripPrefixCode("ab123"), "123");
    EXPECT_EQ(worker.StripPrefixCode("9123"), "123");
    EXPECT_EQ(worker.StripPrefixCode("9"), "9"); // as long as the code: no match
    EXPECT_EQ(worker.StripPrefixCode(""), "");
    worker.request.prefixCodes[0].clear();
    worker.request.prefixCodes[1].clear();
    EXPECT_EQ(worker.StripPrefixCode("9123"), "");
}

TEST_F(PopupTest, TheFirstStoreInWalkOrderWinsAndWithinAFolderTheEarlierSpelling) {
    QDir().mkpath(root + "/A Store");
    // The first store holds the number only in a sub-folder; the second at its top.
    card("A Store/Work", "deep", "TEL;TYPE=HOME:+44 (20) 555\r\n");
    card("B Store", "top", "TEL;TYPE=CELL:555\r\n");
    worker.OnPopupContact(request("555"));
    EXPECT_EQ(shown, QStringList{"deep.vcf"});
    EXPECT_TRUE(worker.Found());

    // In one folder spelling 0 beats spelling 1, whatever the card order.
    shown.clear();
    card("C Store", "a", "TEL;TYPE=WORK:+44 777\r\n");
    card("C Store", "b", "TEL;TYPE=WORK:777\r\n");
    worker.OnPopupContact(request("777"));
    EXPECT_EQ(shown, QStringList{"b.vcf"});
}

TEST_F(PopupTest, AContactInTheSecondStoresSubFolder) {
    card("First/Contacts", "other", "TEL;TYPE=WORK:111\r\n");
    card("Second/Friends/Close", "friend", "TEL;TYPE=CELL:+44 0700 123\r\n");
    worker.OnPopupContact(request("0700 123"));
    EXPECT_EQ(shown, QStringList{"friend.vcf"});
}

TEST_F(PopupTest, NobodyFoundMakesANewCardInTheFolderGiven) {
    card("First/Contacts", "other", "TEL;TYPE=WORK:111\r\n");
    QDir().mkpath(root + "/Second/Leads");
    QFile(root + "/Second/Leads/.tarvo-kind").open(QIODevice::WriteOnly);
    PopupRequest r = request("123");
    r.folderEntryId = "Second/Leads";
    worker.OnPopupContact(r);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_FALSE(worker.Found());
    const auto card = store::ReadCardFile(root + "/Second/Leads/" + shown[0]).contacts;
    ASSERT_EQ(card.size(), 1u);
    EXPECT_EQ(card[0].businessPhone, "+44 123");

    // Without a folder given (or one that is not there) the first contact folder takes it; with
    // the exact-only flag the number stays as given.
    shown.clear();
    r.folderEntryId = "Nowhere";
    r.exactOnly = 1;
    worker.OnPopupContact(r);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(
        store::ReadCardFile(root + "/First/Contacts/" + shown[0]).contacts.at(0).businessPhone,
        "123");
}

TEST_F(PopupTest, NothingWithoutAStoreOrANumber) {
    worker.OnPopupContact(request("   "));
    store::WriteQvnIni("Contact Store", "Root", root + "/absent");
    worker.OnPopupContact(request("123"));
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(PopupTest, TheThreadHandlesPostedRequestsOneAtATime) {
    card("S", "x", "TEL;TYPE=WORK:1\r\n");
    std::mutex m;
    std::condition_variable cv;
    int count = 0;
    COutlookWinThread threaded([&](const QString&) {
        std::lock_guard lock(m);
        ++count;
        cv.notify_all();
    });
    threaded.Start();
    ASSERT_TRUE(threaded.Post(request("1")));
    std::unique_lock lock(m);
    EXPECT_TRUE(cv.wait_for(lock, testenv::Deadline(), [&] { return count == 1; }));
    lock.unlock();
    threaded.Stop();
    EXPECT_FALSE(threaded.Post(request("1")));
}

} // namespace
