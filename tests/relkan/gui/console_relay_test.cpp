// End to end: a console set up as relay server with the shared-folder outlet starts its relay
// with the start-up work; it and a second relay client each send a message, and a file the
// gateway leaves reaches the console's SMS intake, where the main frame hands it on.
#include "../relaytesthost.h"

#include "boxrecorder.h"
#include "common/wndregistry.h"
#include "core/mainframe.h"
#include "core/qvnapp.h"
#include "msg/msg.h"
#include "pbxlink/replies/replytargets.h"
#include "relkan/smscslayer.h"
#include "settings/profile.h"
#include "testenv.h"

#include "smsclock/manualclock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace consolerelaytest {

using relkantest::PumpUntil;

// An SMS document that notes only what comes in through AddMobileSMS(), as "sender: text",
// although the arguments arrive the other way round.
struct SmsDoc : CDocument, ISmsDocTarget {
    void AddKeysetSMS(const QString&, const QString&, int, int, int, int, int) override {}
    void AddKeysetSMSText(const QString&, const QString&) override {}
    void AddMobileSMS(const QString& text, const QString& sender) override {
        mobile << sender + ": " + text;
    }
    void ClearKeysetSMS() override {}
    QStringList mobile;
};

// A port nobody listens on now.
uint16_t freePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    // The zeroed sin_port asks the kernel for a free port, and getsockname() then reads which one
    // it gave. The socket is closed again so that the relay, or the holder in the second test, can
    // bind that port.
    bind(fd, reinterpret_cast<sockaddr*>(&a), size);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
    close(fd);
    return ntohs(a.sin_port);
}

class ConsoleRelay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(out.isValid() && in.isValid());
        testenv::resetProfile();
        testenv::useRuntimeFolder("runtime-relay");
        relkan::CSMSCSLayer::SetClock(&relayClock);
        // This clock runs by itself, so the relay's waits and polls end without the test moving
        // it.
        relayClock.StartAuto();
    }
    void TearDown() override {
        relayClock.StopAuto();
        relkan::CSMSCSLayer::SetClock(nullptr);
    }
    // Call it before Start(), whose start-up work acts on these settings. With send type 1 the
    // relay is started, with 2 it is not, all else being equal.
    void Configure(int sendType) {
        settings::Profile& p = settings::Profile::instance();
        p.setInt("WNDSETTING", "SMS Master", 1);
        p.setInt("WNDSETTING", "SMS Send Type", sendType);
        p.setString("WNDSETTING", "SMS Master IP 1", "127.0.0.1");
        p.setString("WNDSETTING", "SMS Server Out Path", out.path());
        p.setString("WNDSETTING", "SMS Server In Path", in.path());
        p.setString("WNDSETTING", "SMS Given ID", "ABC");
    }
    // The program up to its start-up work, the relay on a port of the test's own.
    CMainFrame& Start() {
        app = std::make_unique<CQVNApp>();
        EXPECT_TRUE(app->InitInstance());
        CMainFrame& frame = *app->MainFrame();
        frame.SmsRelay().SetPort(port);
        // The relay starts only when this delay has run out, which leaves room to set the port
        // after InitInstance(). The tests look at the result as soon as advance() has returned.
        clock.clock.advance(CMainFrame::kStartupDelayMs);
        return frame;
    }
    // The messages may go out in one drain or in several, so the contents of all request files are
    // joined, in name order.
    QByteArray OutFolder() const {
        QByteArray all;
        const QDir dir(out.path());
        for (const QString& name : dir.entryList({"*.ABC"}, QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(name));
            if (f.open(QIODevice::ReadOnly))
                all += f.readAll();
        }
        return all;
    }

    QTemporaryDir out;
    QTemporaryDir in;
    const uint16_t port = freePort();
    smsclock::CManualClock relayClock;
    // Drives the program's start-up delay; the relay itself waits on relayClock.
    msg::ManualClockScope clock;
    testenv::BoxRecorder boxes;
    // The recorder's own list under a shorter name, so clearing it clears the record.
    QStringList& messages = boxes.boxes;
    std::unique_ptr<CQVNApp> app;
};

TEST_F(ConsoleRelay, ServerConsoleAndClientSendAndAReceivedFileReachesTheIntake) {
    Configure(1);
    CMainFrame& frame = Start();
    EXPECT_TRUE(messages.isEmpty());
    ASSERT_EQ(frame.SmsRelay().Protocol().IsRunning(), 1);
    SmsDoc doc;
    frame.Registry().SetDoc(wnd::kDocSMS, &doc, wnd::offers<ISmsDocTarget>);

    frame.SmsRelay().Protocol().SendSMSMessage(QStringList{"0101"}, "from the console", "");
    const int client = relkantest::ConnectRaw(port);
    ASSERT_GE(client, 0);
    // One number of four digits, a callback of length 0, then the text: 1 + 1 + 4 + 1 + 13 = 20
    // bytes. The length leaves out the literal's closing zero, so the server takes the text as
    // complete once the sender has been quiet long enough; the socket stays open until then.
    ASSERT_TRUE(relkantest::SendRaw(client, QByteArray("\x01\x04"
                                                       "0202\x00"
                                                       "from a client",
                                                       20)));
    ASSERT_TRUE(PumpUntil([&] {
        const QByteArray all = OutFolder();
        return all.contains("/0101/\x02"
                            "from the console\x03\r\n") &&
               all.contains("/0202/\x02"
                            "from a client\x03\r\n");
    }));
    close(client);

    {
        QFile f(QDir(in.path()).filePath("in.part"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Here a blank follows RCM instead of a colon; the sender must come out the same.
        f.write("RCM 0105550123//Hi");
    }
    ASSERT_TRUE(
        QFile::rename(QDir(in.path()).filePath("in.part"), QDir(in.path()).filePath("in.RCM")));
    ASSERT_TRUE(PumpUntil([&] { return !doc.mobile.isEmpty(); }));
    EXPECT_EQ(doc.mobile, QStringList{"0105550123: Hi"});

    // doc is a local of this test, so the frame must let go of it before doc goes out of scope.
    frame.SetDoc(wnd::kDocSMS, nullptr);
    frame.close();
    EXPECT_EQ(frame.SmsRelay().Protocol().IsRunning(), 0);
    EXPECT_LT(relkantest::ConnectRaw(port), 0); // closed at exit
    app->ExitInstance();
}

TEST_F(ConsoleRelay, ARelayThatCannotStartIsToldAndSendTypeTwoStartsNothing) {
    // Something else holds the port: the relay cannot listen.
    const int holder = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(holder, 1), 0);
    Configure(1);
    CMainFrame& frame = Start();
    EXPECT_EQ(messages, QStringList{"The SMS relay could not be started."});
    EXPECT_EQ(frame.SmsRelay().Protocol().IsRunning(), 0);
    frame.close();
    app->ExitInstance();
    close(holder);

    messages.clear();
    // The holder is closed by now and no longer keeps the port: that no relay runs, and no box
    // appears, comes from the send type.
    Configure(2);
    CMainFrame& quiet = Start();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(quiet.SmsRelay().Protocol().IsRunning(), 0);
    quiet.close();
    app->ExitInstance();
}

} // namespace consolerelaytest
