#include "db/database.h"
#include "db/worker.h"

#include "testdeadline.h"
#include "testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace db_worker_test {

class DbWorkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testenv::root() + "/worker-" +
              QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        file = dir + "/QVN.mdb";
        db::Database d;
        d.open(file);
        d.execute("CREATE TABLE Log (N INTEGER)");
    }
    void TearDown() override { QDir(dir).removeRecursively(); }
    // Delivers this thread's events until `done` holds.
    static bool pumpUntil(const std::function<bool()>& done) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < testenv::DeadlineMs()) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    int rows() {
        db::Database d;
        d.open(file, db::Database::OpenMode::ReadOnly);
        return d.scalar("SELECT count(*) FROM Log").toInt();
    }
    QString dir, file;
};

// Jobs run one after another in the order given, on a thread and a connection of their own,
// and wait while the worker is held; each one's end is told on the thread that gave it.
TEST_F(DbWorkerTest, HeldJobsRunInOrderOffTheCallersThreadOnceReleased) {
    db::Worker worker(file);
    worker.hold();
    std::mutex lock;
    std::vector<int> ran;
    std::vector<int> told;
    std::vector<std::thread::id> threads;
    const std::thread::id owner = std::this_thread::get_id();
    for (int n = 1; n <= 3; ++n)
        worker.post(
            [&, n](db::Database& d) {
                d.execute("INSERT INTO Log VALUES (?)", {n});
                std::lock_guard guard(lock);
                ran.push_back(n);
                threads.push_back(std::this_thread::get_id());
            },
            [&, n] {
                EXPECT_EQ(std::this_thread::get_id(), owner);
                told.push_back(n);
            });
    // Held: nothing is written (a short look; the release below is what the test waits for).
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    QCoreApplication::processEvents();
    EXPECT_EQ(rows(), 0);
    EXPECT_FALSE(worker.isIdle());

    worker.release();
    ASSERT_TRUE(pumpUntil([&] { return told.size() == 3; }));
    EXPECT_EQ(told, (std::vector<int>{1, 2, 3}));
    std::lock_guard guard(lock);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    for (const std::thread::id& id : threads)
        EXPECT_NE(id, owner);
    EXPECT_EQ(rows(), 3);
    EXPECT_TRUE(worker.isIdle());
}

// A stop lets the running job end early, drops the jobs behind it and tells nothing more.
TEST_F(DbWorkerTest, StopEndsTheRunningJobAndDropsTheRest) {
    db::Worker worker(file);
    std::atomic<bool> started{false};
    int told = 0;
    worker.post(
        [&](db::Database&) {
            started = true;
            testenv::WaitUntil([&] { return worker.stopping(); });
        },
        [&] { ++told; });
    worker.post([](db::Database& d) { d.execute("INSERT INTO Log VALUES (1)"); }, [&] { ++told; });
    ASSERT_TRUE(testenv::WaitUntil([&] { return started.load(); }));
    worker.stop();
    QCoreApplication::processEvents();
    EXPECT_EQ(told, 0);
    EXPECT_EQ(rows(), 0);
    worker.post([](db::Database& d) { d.execute("INSERT INTO Log VALUES (2)"); });
    EXPECT_EQ(rows(), 0);
}

// The worker's connection finding the file damaged is told on the owner's thread.
TEST_F(DbWorkerTest, DamageFoundByAJobIsTold) {
    db::Worker worker(file);
    QString told;
    worker.setDamageHandler([&](const QString& reason) { told = reason; });
    worker.post([](db::Database& d) { d.markDamaged("page 7 unreadable"); });
    ASSERT_TRUE(pumpUntil([&] { return !told.isEmpty(); }));
    EXPECT_EQ(told, "page 7 unreadable");
}

} // namespace db_worker_test
