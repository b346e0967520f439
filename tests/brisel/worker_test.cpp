// The contact pop-up's search: the ten spellings of a number, the walk through the store's
// folders, and the new card when nobody has the number.
#include "testdeadline.h"

#include "brisel/outlookwinthread.h"
#include "contactstore/qvnini.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Callers set their numbers: an unknown one is offered a new card outside the store (the opener
// imports it when the operator keeps it), so the store stays as it was however many call, and
// only the last few cards offered are kept.
TEST_F(PopupTest, AnUnknownCallerIsOfferedANewCardOutsideTheStore) {
    card("First/Contacts", "other", "TEL;TYPE=WORK:111\r\n");
    const auto storeFiles = [this] {
        QStringList files;
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        return files;
    };
    const QStringList before = storeFiles();
    QStringList offered;
    COutlookWinThread offering([&](const QString& file) { offered << file; });
    PopupRequest r = request("123");
    r.folderEntryId = "First/Contacts";
    offering.OnPopupContact(r);
    ASSERT_EQ(offered.size(), 1);
    EXPECT_FALSE(offering.Found());
    EXPECT_EQ(QFileInfo(offered[0]).absolutePath(), COutlookWinThread::NewCardFolder());
    EXPECT_FALSE(offered[0].startsWith(root));
    const auto fresh = store::ReadCardFile(offered[0]).contacts;
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(fresh[0].businessPhone, "+44 123");
    // With the exact-only flag the number stays as given.
    r.exactOnly = 1;
    offering.OnPopupContact(r);
    ASSERT_EQ(offered.size(), 2);
    EXPECT_EQ(store::ReadCardFile(offered[1]).contacts.at(0).businessPhone, "123");

    for (int i = 0; i < 2 * COutlookWinThread::kNewCardsKept; ++i)
        offering.OnPopupContact(request(QString::number(900 + i)));
    EXPECT_EQ(storeFiles(), before);
    const QStringList kept =
        QDir(COutlookWinThread::NewCardFolder()).entryList({"*.vcf"}, QDir::Files);
    EXPECT_EQ(kept.size(), COutlookWinThread::kNewCardsKept);
    EXPECT_TRUE(QFileInfo::exists(offered.constLast()));
}

// A look-up reads again only the card files that changed since the last one: the opens of the
// store's card files are counted (inotify), and a card changed in place, with its size and its
// modification time as they were, is seen all the same.
TEST_F(PopupTest, LookUpsReadOnlyTheCardFilesThatChanged) {
    for (int i = 0; i < 5; ++i)
        card("A/Contacts", QString("c%1").arg(i),
             "TEL;TYPE=WORK:55" + QByteArray::number(i) + "\r\n");
    card("B", "late", "TEL;TYPE=CELL:777\r\n");
    // Cards written a while ago: their times tell whether they changed since.
    const auto age = [this](const QString& name) {
        const timespec old = {std::time(nullptr) - 3600, 0};
        const timespec times[2] = {old, old};
        const QByteArray file = QFile::encodeName(root + "/" + name + ".vcf");
        return ::utimensat(AT_FDCWD, file.constData(), times, 0) == 0;
    };
    for (const char* name : {"A/Contacts/c0", "A/Contacts/c1", "A/Contacts/c2", "A/Contacts/c3",
                             "A/Contacts/c4", "B/late"})
        ASSERT_TRUE(age(name));
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    for (const char* folder : {"A/Contacts", "B"}) {
        const QByteArray dir = QFile::encodeName(root + "/" + folder);
        ASSERT_GE(::inotify_add_watch(watch, dir.constData(), IN_OPEN), 0);
    }
    const auto cardsOpened = [watch] {
        int opened = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                opened += e->len > 0 && QByteArray(e->name).endsWith(".vcf");
                at += ssize_t(sizeof(inotify_event) + e->len);
            }
        }
        return opened;
    };

    worker.OnPopupContact(request("777"));
    EXPECT_EQ(shown, QStringList{"late.vcf"});
    EXPECT_GE(cardsOpened(), 6);
    worker.OnPopupContact(request("777"));
    worker.OnPopupContact(request("554"));
    EXPECT_EQ(shown, (QStringList{"late.vcf", "late.vcf", "c4.vcf"}));
    EXPECT_EQ(cardsOpened(), 0);

    // c2's number changes in place, its size and modification time as they were.
    {
        QFile f(root + "/A/Contacts/c2.vcf");
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray text = f.readAll();
        text.replace("552", "558");
        ASSERT_TRUE(f.seek(0));
        ASSERT_EQ(f.write(text), text.size());
    }
    ASSERT_TRUE(age("A/Contacts/c2"));
    cardsOpened(); // the test's own
    shown.clear();
    worker.OnPopupContact(request("558"));
    EXPECT_EQ(shown, QStringList{"c2.vcf"});
    EXPECT_EQ(cardsOpened(), 1);
    ::close(watch);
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
