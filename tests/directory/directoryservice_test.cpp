// The directory's database as the main frame holds it: a damaged file is told to the operator
// once, after the work in hand, and a missing one is opened when it can be.

#include "directoryfixture.h"

#include "directory/directoryservice.h"
#include "directory/phonebookrecordset.h"
#include "msg/msg.h"
#include "serviceboxes.h"
#include "testdeadline.h"
#include "testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace directoryservice_test {

QString freshFolder(const QString& name) {
    const QString dir = testenv::root() + "/" + name;
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    return dir;
}

TEST(DirectoryService, DamagedPhoneBookOrIndexPageIsToldOnce) {
    for (const char* damaged : {"PhoneBook", "PhoneBookNumbers_suffix"}) {
        SCOPED_TRACE(damaged);
        testenv::ServiceBoxes services;
        const QString file = freshFolder("damaged-directory") + "/QVN.mdb";
        CFrameSettings settings;
        {
            CDirectoryService directory(settings, [] { return 1; });
            ASSERT_TRUE(directory.Open(file));
            db::Database& d = *directory.QvnDatabase();
            db::Transaction t(d);
            for (int i = 0; i < 300; ++i)
                addContactTo(d, {{"FIRSTNAME", QString::number(i)},
                                 {"MEMO1", QString(200, 'm')},
                                 {"HOUSEPHONE", QString::asprintf("555%04d", i)}});
            t.commit();
        }
        testenv::damageTable(file, damaged);

        CDirectoryService directory(settings, [] { return 1; });
        directory.Open(file); // may find the damage already
        ContactInfo info;
        int code = 0;
        for (int i = 0; i < 3; ++i) {
            directory.LookupNumberSources("5550123", &info, &code, 1, {}, {});
            directory.LookupPhoneBook(1, "150", &info, 1);
        }
        ASSERT_NE(directory.QvnDatabase(), nullptr); // still open for what can be read
        EXPECT_TRUE(directory.QvnDatabase()->isDamaged());
        EXPECT_TRUE(services.boxes.isEmpty()); // not inside the look-up
        msg::dispatchPosted();
        ASSERT_EQ(services.boxes.size(), 1);
        EXPECT_TRUE(
            services.boxes[0].startsWith("Error: The database file " + file + " is damaged ("))
            << services.boxes[0].toStdString();
        EXPECT_TRUE(services.boxes[0].contains("put a backup copy in its place"));
        EXPECT_FALSE(directory.ReopenDatabase()); // left as it is
        msg::dispatchPosted();
        EXPECT_EQ(services.boxes.size(), 1);
    }
}

TEST(DirectoryService, MissingDatabaseIsOpenedWhenItsFolderCanTakeIt) {
    const QString dir = freshFolder("late-directory");
    CFrameSettings settings;
    CDirectoryService directory(settings, [] { return 1; });
    EXPECT_FALSE(directory.Open(dir + "/not-yet/QVN.mdb"));
    EXPECT_FALSE(directory.ReopenDatabase());
    EXPECT_EQ(directory.QvnDatabase(), nullptr);
    QDir().mkpath(dir + "/not-yet");
    EXPECT_TRUE(directory.ReopenDatabase());
    ASSERT_NE(directory.QvnDatabase(), nullptr);
    EXPECT_TRUE(directory.QvnDatabase()->tableExists("LogView"));
    EXPECT_TRUE(directory.ReopenDatabase()); // open and writable: nothing to do
}

// The speed-dial tables are written in the background, on a connection of their own: while
// another connection holds the file (the start's check, one of its slices held up on a loaded
// machine), this thread's events go on; the tables are made once the file is free.
TEST(DirectoryService, SpeedTablesAreWrittenWithoutThisThreadWaitingForTheFile) {
    const QString file = freshFolder("speed-background") + "/QVN.mdb";
    CFrameSettings settings;
    CDirectoryService directory(settings, [] { return 1; });
    ASSERT_TRUE(directory.Open(file));
    constexpr int kHeldMs = 1000;
    std::promise<void> holding;
    std::atomic<bool> letGo{false};
    std::thread reader([&] {
        db::Database check;
        check.open(file, db::Database::OpenMode::ReadOnly);
        check.execute("BEGIN");
        check.scalar("SELECT count(*) FROM PhoneBook");
        holding.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(kHeldMs));
        letGo = true;
        check.execute("COMMIT");
    });
    holding.get_future().wait();
    bool done = false;
    bool doneAfterLetGo = false;
    std::vector<uint16_t> changed;
    ASSERT_TRUE(directory.StartSpeedProvisioning([&](const std::vector<uint16_t>& c) {
        changed = c;
        done = true;
        doneAfterLetGo = letGo;
    }));
    EXPECT_FALSE(directory.StartSpeedProvisioning({})); // one run at a time
    // The longest single turn of this thread's event loop while the run waits and works.
    qint64 longestMs = 0;
    QElapsedTimer all;
    all.start();
    while (!done && all.elapsed() < testenv::DeadlineMs()) {
        QElapsedTimer turn;
        turn.start();
        QCoreApplication::processEvents();
        longestMs = std::max(longestMs, turn.elapsed());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    reader.join();
    ASSERT_TRUE(done);
    EXPECT_TRUE(doneAfterLetGo);
    EXPECT_LT(longestMs, kHeldMs / 2);
    EXPECT_EQ(changed.size(), qvn::kProvisionedSpeedTypes.size());
    EXPECT_EQ(directory.QvnDatabase()->scalar("SELECT count(*) FROM SpeedVok600Office").toInt(),
              5951);
}

} // namespace directoryservice_test
