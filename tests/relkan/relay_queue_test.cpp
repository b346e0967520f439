// The relay server's queue: what it took is on the disk at once, outlives a kill or a close in
// the middle of a drain and goes out at the next start; a close does not wait for the drain; a
// full queue refuses, which a client hears as its connection closing.
#include "relaytesthost.h"
#include "testdeadline.h"

#include "relkan/readmsgthread.h"
#include "relkan/relayrequest.h"
#include "relkan/smscslayer.h"

#include "smsclock/manualclock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace relayqueuetest {

using namespace relkan;
using relkantest::PumpUntil;

unsigned Mode(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
}

class RelayQueue : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(out.isValid() && in.isValid() && queues.isValid());
        CSMSCSLayer::SetClock(&clock);
    }
    void TearDown() override {
        clock.StopAuto();
        CSMSCSLayer::SetClock(nullptr);
    }
    // A relay server with the shared-folder outlet, keeping its queue in `queue`.
    std::unique_ptr<CSMSCSLayer> Server(const QString& queue, const RelayTuning& tuning = {}) {
        auto server = std::make_unique<CSMSCSLayer>();
        server->SetParent(QCoreApplication::instance(), &host);
        server->SetServerOrClient(1, "127.0.0.1", 0, kOutletFolder);
        server->SetFolders(out.path(), in.path(), "", "ABC");
        server->SetQueueFolder(queue);
        server->SetTuning(tuning);
        EXPECT_EQ(server->Start(), 1);
        return server;
    }
    // Stops the server without moving the clock: the drain waits on it, the stop must not.
    bool StoppedAtOnce(CSMSCSLayer& server) {
        auto stopped = std::async(std::launch::async, [&] { server.Stop(); });
        if (stopped.wait_for(testenv::Deadline()) == std::future_status::ready)
            return true;
        clock.StartAuto(); // so that the stop ends after all
        stopped.wait();
        return false;
    }
    QStringList RequestFiles() const { return QDir(out.path()).entryList({"*.ABC"}, QDir::Files); }
    // The numbers of a request file's lines, in their order.
    QStringList WrittenNumbers(const QString& name) const {
        QFile file(QDir(out.path()).filePath(name));
        QStringList numbers;
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray& line : file.readAll().split('\n'))
                if (!line.isEmpty())
                    numbers << QString::fromLatin1(line.split('/').value(8));
        return numbers;
    }
    QString QueueFolder(const QString& name) const { return queues.filePath(name); }

    smsclock::CManualClock clock;
    QTemporaryDir out;
    QTemporaryDir in;
    QTemporaryDir queues;
    relkantest::RecordingHost host;
};

TEST_F(RelayQueue, WhatWasTakenOutlivesAKillOrACloseInTheMiddleOfADrain) {
    const QString closed = QueueFolder("closed");
    auto server = Server(closed);
    const int fd = relkantest::ConnectRaw(server->ListenPort());
    for (const RelayRequest& request :
         {RelayRequest{{"0101", "0102"}, "", "first"}, RelayRequest{{"0201"}, "777", "second"},
          RelayRequest{{"0301", "0302"}, "", "third"}})
        ASSERT_TRUE(relkantest::SendRaw(fd, *BuildRelayRequest(request)));
    ASSERT_TRUE(PumpUntil([&] { return server->Queued() == 5; }));
    // The clock stands still: the drain waits for its first identifier. A kill now leaves the
    // folder as it is.
    ASSERT_TRUE(PumpUntil([&] { return clock.NextDeadline() < CReadMsgThread::kPollMs; }));
    const QString killed = QueueFolder("killed");
    ASSERT_TRUE(QDir().mkpath(killed));
    for (const QString& name : QDir(closed).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(QDir(closed).filePath(name), QDir(killed).filePath(name)));
    EXPECT_EQ(Mode(closed), 0700u);
    for (const QString& name : QDir(closed).entryList(QDir::Files))
        EXPECT_EQ(Mode(QDir(closed).filePath(name)), 0600u) << name.toStdString();
    // The first line is formed, the second waits: the close writes the one and keeps the rest.
    const int64_t pause = clock.NextDeadline();
    ASSERT_LT(pause, CReadMsgThread::kPollMs);
    clock.Advance(pause);
    ASSERT_TRUE(PumpUntil([&] { return clock.NextDeadline() > pause; }));
    ASSERT_TRUE(StoppedAtOnce(*server));
    ASSERT_EQ(RequestFiles().size(), 1);
    EXPECT_EQ(WrittenNumbers(RequestFiles()[0]), QStringList{"0101"});
    close(fd);

    // The next start, after the kill or after the close, sends what is left.
    clock.StartAuto();
    const struct {
        QString folder;
        QStringList numbers;
    } runs[] = {
        {killed, {"0101", "0102", "0201", "0301", "0302"}},
        {closed, {"0102", "0201", "0301", "0302"}},
    };
    for (const auto& run : runs) {
        const QStringList before = RequestFiles();
        auto next = Server(run.folder);
        ASSERT_TRUE(PumpUntil([&] { return RequestFiles().size() == before.size() + 1; }));
        ASSERT_TRUE(next->WaitUntilIdle(testenv::DeadlineMs()));
        for (const QString& name : RequestFiles())
            EXPECT_TRUE(before.contains(name) || WrittenNumbers(name) == run.numbers)
                << WrittenNumbers(name).join(' ').toStdString();
        EXPECT_EQ(next->Queued(), 0);
        EXPECT_TRUE(QDir(run.folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
}

TEST_F(RelayQueue, AFullQueueOrOneThatCannotBeStoredRefuses) {
    relkantest::TraceRecorder trace;
    auto server = Server(QueueFolder("full"), RelayTuning{.maxQueuedNumbers = 4});
    // The clock stands still, so nothing leaves the queue.
    const int fd = relkantest::ConnectRaw(server->ListenPort());
    ASSERT_TRUE(relkantest::SendRaw(fd, *BuildRelayRequest({{"1", "2", "3"}, "", "taken"})));
    ASSERT_TRUE(PumpUntil([&] { return server->Queued() == 3; }));
    ASSERT_TRUE(relkantest::SendRaw(fd, *BuildRelayRequest({{"4", "5"}, "", "refused"})));
    EXPECT_TRUE(relkantest::ClosedByPeer(fd));
    close(fd);
    EXPECT_TRUE(PumpUntil([&] { return trace.Contains("queue is full - connection closed"); }));
    // The server's own messages too.
    EXPECT_EQ(server->Send({"6", "7"}, "refused", ""), 0);
    EXPECT_EQ(server->Send({"8"}, "taken", ""), 1);
    EXPECT_EQ(server->Queued(), 4);
    ASSERT_TRUE(StoppedAtOnce(*server));

    // A queue folder that cannot be made: the server runs, but takes nothing.
    QFile blocker(QueueFolder("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    auto unstored = Server(QueueFolder("file/queue"));
    const int second = relkantest::ConnectRaw(unstored->ListenPort());
    ASSERT_TRUE(relkantest::SendRaw(second, *BuildRelayRequest({{"1"}, "", "x"})));
    EXPECT_TRUE(relkantest::ClosedByPeer(second));
    close(second);
    EXPECT_EQ(unstored->Send({"2"}, "x", ""), 0);
    EXPECT_TRUE(trace.Contains("cannot be used"));
}

} // namespace relayqueuetest
