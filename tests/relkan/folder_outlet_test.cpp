// The shared-folder outlet: request files as the gateway reads them, and received files that
// reach the host once.
#include "relaytesthost.h"
#include "testdeadline.h"

#include "relkan/protocol.h"
#include "relkan/readmsgthread.h"
#include "relkan/sharerequestfile.h"
#include "relkan/smscslayer.h"

#include "smsclock/manualclock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace folderoutlettest {

using namespace relkan;
using relkantest::PumpUntil;

// One request line as it is expected. Slashes separate the fields, yet a slash inside the text
// stays as it is, because the text stands between \x02 and \x03: "Hello/you" is written unchanged.
QByteArray line(const QByteArray& id, const QByteArray& number, const QByteArray& text) {
    return "ABC" + id + "/S/0/00/00/000/000000000000/0/" + number + "/\x02" + text + "\x03\r\n";
}

// As a gateway does: written under another name, then renamed into place.
void writeFile(const QString& path, const QByteArray& content) {
    {
        // The inner scope closes the file, and so flushes it, before the rename; a poll that sees
        // the final name then finds the whole content.
        QFile f(path + ".part");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    ASSERT_TRUE(QFile::rename(path + ".part", path));
}

class FolderOutlet : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(out.isValid() && in.isValid());
        CSMSCSLayer::SetClock(&clock);
    }
    void TearDown() override {
        // The relay closes while its clock is still set and running, since it may be waiting on
        // that clock; only then is the clock taken away.
        relay.Close();
        clock.StopAuto();
        CSMSCSLayer::SetClock(nullptr);
    }
    // A relay server with the folder outlet, listening on a port of its own.
    void StartServer(const QString& givenId = "ABC") {
        // Port 0 lets the system choose a free port, so a test that needs the number asks the
        // layer's ListenPort().
        relay.Create(QCoreApplication::instance(), &host);
        relay.SetServerOrClient(1, "127.0.0.1", 0, 1);
        relay.SetFileSharePathConfig(out.path(), in.path(), "", givenId);
        ASSERT_EQ(relay.InitializeDll(), 1);
        ASSERT_EQ(relay.IsRunning(), 1);
    }
    QStringList RequestFiles() const {
        return QDir(out.path()).entryList({"*.ABC"}, QDir::Files, QDir::Name);
    }
    QByteArray Content(const QString& name) const {
        QFile f(QDir(out.path()).filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    smsclock::CManualClock clock; // Thursday 5 March 2026, 09:07:05.250 UTC
    QTemporaryDir out;
    QTemporaryDir in;
    relkantest::RecordingHost host;
    // Declared last and so destroyed first, while the clock, the folders and the host it was given
    // still exist.
    CProtocol relay;
};

TEST_F(FolderOutlet, OneDrainWritesOneFileByteForByte) {
    StartServer();
    relay.SendSMSMessage(QStringList{"+82101234", "0101", "0202"}, "Hello/you", "777");
    // Once the drain waits on the clock for its first identifier, the clock may run.
    ASSERT_TRUE(PumpUntil([&] { return clock.NextDeadline() < 5000; }));
    // Started earlier, the clock could have moved before the drain read it, and the 250 in the
    // first identifier would no longer be certain.
    clock.StartAuto();
    ASSERT_TRUE(CurrentLayer()->WaitUntilIdle(testenv::DeadlineMs()));
    ASSERT_EQ(RequestFiles(), QStringList{"49070525.ABC"});
    // After day and time each identifier holds two millisecond readings: 250 and 275, then 275 and
    // 302, then 302 and 332. The second reading of one line is the first of the next, so no two
    // lines share an identifier. The callback 777 appears in none of them.
    EXPECT_EQ(Content("49070525.ABC"), line("05090705250275000", "+82101234", "Hello/you") +
                                           line("05090705275302000", "0101", "Hello/you") +
                                           line("05090705302332000", "0202", "Hello/you"));
    // No temporary file is left behind.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    // A later drain writes a file of its own.
    relay.SendSMSMessage("0303", "again", "");
    ASSERT_TRUE(PumpUntil([&] { return RequestFiles().size() == 2; }));
}

TEST_F(FolderOutlet, WhatTheGatewayCannotTakeIsRefusedVisibly) {
    relkantest::TraceRecorder trace;
    StartServer();
    clock.StartAuto();
    // The slash would split a field and the second number has 23 digits; the third number is good,
    // but the line break in the text refuses it. That text is common to all three, and each number
    // gets a trace line of its own.
    relay.SendSMSMessage(QStringList{"0101/9", "12345678901234567890123", "0101"}, "two\nlines",
                         "");
    relay.SendSMSMessage(QStringList{"0102-34 56"}, "fine", "");
    ASSERT_TRUE(PumpUntil([&] { return RequestFiles().size() == 1; }));
    ASSERT_TRUE(CurrentLayer()->WaitUntilIdle(testenv::DeadlineMs()));
    const QByteArray content = Content(RequestFiles().first());
    // Only the last message is written; blanks and dashes leave its number.
    EXPECT_EQ(content.count("\r\n"), 1);
    // The literal is split after \x02 because f is a hex digit and would be read as part of the
    // escape.
    EXPECT_TRUE(content.contains("/0/01023456/\x02"
                                 "fine\x03"));
    EXPECT_EQ(trace.Lines().filter("refused: the gateway takes").size(), 3);
    // A given ID that cannot name a file writes nothing.
    relay.Close();
    // The server still starts with such an ID; the refusal comes only when a message is due to be
    // written. The one file counted below is that of the first server.
    StartServer("../x");
    relay.SendSMSMessage("0101", "x", "");
    ASSERT_TRUE(CurrentLayer()->WaitUntilIdle(testenv::DeadlineMs()));
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    EXPECT_TRUE(trace.Contains("cannot name a request file"));
}

TEST_F(FolderOutlet, ATakenNameIsFormedAgain) {
    CShareRequestFile file(clock);
    file.SetGivenId("ABC");
    file.SetFolders("", out.path(), in.path());
    writeFile(QDir(out.path()).filePath("49070525.ABC"), "the gateway's");
    // ChooseBaseName() waits on the clock before it forms another name, so a clock that stands
    // still would block the test here.
    clock.StartAuto();
    // 25 ms later the clock reads 09:07:05.275.
    EXPECT_EQ(file.ChooseBaseName(), "49070527");
}

TEST_F(FolderOutlet, AReceivedFileReachesTheHostOnce) {
    StartServer();
    clock.StartAuto();
    // Blanks around the message and the line end are dropped, and the "//" parts the sender from
    // the text.
    writeFile(QDir(in.path()).filePath("m1.RCM"), "  RCM:0105550123//Hi, there  \r\n");
    ASSERT_TRUE(PumpUntil([&] { return host.received.size() == 1; }));
    EXPECT_EQ(host.received[0], qMakePair(QString("0105550123"), QString("Hi, there")));
    ASSERT_TRUE(PumpUntil([&] { return QFile::exists(QDir(in.path()).filePath("m1.READ")); }));
    // Short texts are not dropped; a message without "//" keeps its first character.
    writeFile(QDir(in.path()).filePath("m2.rcm"), "RCM:ok");
    ASSERT_TRUE(PumpUntil([&] { return host.received.size() == 2; }));
    EXPECT_EQ(host.received[1], qMakePair(QString(), QString("ok")));
    const int64_t now = clock.NowMs();
    ASSERT_TRUE(PumpUntil([&] { return clock.NowMs() > now + 20000; }));
    EXPECT_EQ(host.received.size(), 2);
}

TEST_F(FolderOutlet, ANoticeStillQueuedAtCloseNeverReachesTheHost) {
    StartServer();
    clock.StartAuto();
    writeFile(QDir(in.path()).filePath("late.RCM"), "RCM:1//late");
    // The file is handled (its notice queued for the host's thread), the host has not run yet.
    ASSERT_TRUE(
        testenv::WaitUntil([&] { return QFile::exists(QDir(in.path()).filePath("late.READ")); }));
    relay.Close();
    // Runs what is queued for this thread; without it the list would be empty even if the notice
    // had survived the close.
    QCoreApplication::processEvents();
    EXPECT_TRUE(host.received.isEmpty());
}

TEST_F(FolderOutlet, OnlyRegularFilesOfBoundedSizeAreReadAndAFailedRenameIsRemembered) {
    QList<ReceivedSms> got;
    CReadMsgThread reader(clock, in.path(), [&](const ReceivedSms& sms) { got << sms; });
    const QDir dir(in.path());
    writeFile(dir.filePath("secret.txt"), "RCM:1//linked");
    // The link's target holds a well-formed message, so following the link would add a second
    // entry to got.
    ASSERT_EQ(symlink(qPrintable(dir.filePath("secret.txt")), qPrintable(dir.filePath("l.RCM"))),
              0);
    writeFile(dir.filePath("big.RCM"), "RCM:1//" + QByteArray(5000, 'x'));
    writeFile(dir.filePath("no.RCM"), "hello");
    writeFile(dir.filePath("stuck.RCM"), "RCM:2//once");
    // A directory in the way of its new name: the rename fails.
    ASSERT_TRUE(dir.mkpath("stuck.READ/full"));
    // Polled twice because stuck.RCM keeps its name: the second round finds it again and must not
    // deliver it again. big.RCM with its 5007 bytes and no.RCM without the RCM prefix are renamed
    // but deliver nothing.
    reader.PollOnce();
    reader.PollOnce();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].sender, "2");
    EXPECT_EQ(got[0].text, "once");
    EXPECT_TRUE(QFile::exists(dir.filePath("big.READ")));
    EXPECT_TRUE(QFile::exists(dir.filePath("no.READ")));
    EXPECT_TRUE(QFileInfo(dir.filePath("l.RCM")).isSymLink());
}

TEST_F(FolderOutlet, AFileWhoseNameIsNoValidTextIsReadAndRenamed) {
    QList<ReceivedSms> got;
    CReadMsgThread reader(clock, in.path(), [&](const ReceivedSms& sms) { got << sms; });
    const QByteArray folder = QFile::encodeName(in.path());
    // A QString is not sure to carry these bytes unchanged, so the file is made and looked for
    // with system calls on the raw name.
    const QByteArray name = folder + "/\xff\xfe latin1 \xe9.RCM"; // no UTF-8
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "RCM:7//odd name", 15), 15);
    ::close(fd);
    reader.PollOnce();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].text, "odd name");
    EXPECT_EQ(::access((folder + "/\xff\xfe latin1 \xe9.READ").constData(), F_OK), 0);
    EXPECT_NE(::access(name.constData(), F_OK), 0);
}

TEST_F(FolderOutlet, AClientsMessageReachesTheOutFolder) {
    StartServer();
    clock.StartAuto();
    CSMSCSLayer client;
    client.SetServerOrClient(0, "127.0.0.1", CurrentLayer()->ListenPort(), 0);
    ASSERT_EQ(client.Start(), 1);
    client.Send({"0101"}, "from the client", "777");
    ASSERT_TRUE(PumpUntil([&] { return RequestFiles().size() == 1; }));
    EXPECT_TRUE(Content(RequestFiles().first())
                    .contains("/0101/\x02"
                              "from the client\x03\r\n"));
}

TEST(RelayFacade, WithoutALayerEveryMemberIsNeutral) {
    CProtocol relay;
    EXPECT_EQ(relay.InitializeDll(), 0);
    EXPECT_EQ(relay.IsServer(), 0);
    EXPECT_EQ(relay.IsRunning(), 0);
    // A send returns 1 here too, so that value alone does not show that a message was queued.
    EXPECT_EQ(relay.SendSMSMessage("1", "x", ""), 1);
    EXPECT_EQ(relay.SendSMSMessage(QByteArray("x"), "x"), 1);
    relay.Close();
    relay.Close();
    EXPECT_EQ(CurrentLayer(), nullptr);
}

} // namespace folderoutlettest
