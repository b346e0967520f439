// The CDMA modem agent (mode 0) through the exports, against a scripted modem on a
// pseudo-terminal, on a manual clock that moves whenever the agent and the modem stand still.
#include "fakeserialdevice.h"
#include "smsclock/manualclock.h"
#include "testdeadline.h"

#include "tovrin/agentstate.h"
#include "tovrin/tovrin.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace cdmaagenttest {

using serialtest::CdmaModem;
using serialtest::FakeSerialDevice;
using tovrin::CAgentState;

constexpr int kPort = 4;

class CdmaAgent : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(modem.IsReady());
        modem.SetScript(CdmaModem(modem));
        QCoreApplication::setOrganizationName("Tarvo Test");
        QCoreApplication::setApplicationName("tovrin-cdma");
        serialtest::RoutePort(kPort, modem.DevicePath());
        State().SetClock(&clock);
        State().Queues().send.Clear();
        State().Queues().result.Clear();
        State().Queues().received.Clear();
        clock.StartAuto([this] { return modem.Quiet(); });
    }
    void TearDown() override {
        CloseAgent(0, 0);
        clock.StopAuto();
        State().SetClock(nullptr);
    }
    static CAgentState& State() { return CAgentState::Instance(); }

    // Waits (in real time, with the clock moving) until a result is there.
    bool FetchResult(char* destination, char* text, int* failed) {
        char tag[21];
        char callback[21];
        int r = 99;
        testenv::WaitUntil([&] {
            return (r = GetResultSendSms(0, 0, tag, destination, callback, text, failed)) != 99;
        });
        EXPECT_TRUE(r == 0 || r == 99) << r;
        return r == 0;
    }

    // The commands the modem got, from the first "AT$SMSMO" on.
    QStringList SendCommands() const {
        QStringList out;
        for (const QString& c : modem.Log())
            if (c.startsWith("AT$SMSMO"))
                out << c;
        return out;
    }

    smsclock::CManualClock clock;
    FakeSerialDevice modem{{}, [this] {
                               return clock.NowMs();
                           }};
};

TEST_F(CdmaAgent, StartsSendsAndCountsTheAcknowledgementOfALaterBurst) {
    ASSERT_EQ(OpenAgent(0, 0, "COM4", 19200, 0), 0);
    const QStringList start = modem.Log().mid(0, 4);
    EXPECT_EQ(start, (QStringList{"ATZ", "ATE0", "ATQ1", "AT+GMR"}));
    // Dashes and blanks leave the number; the comma gets its backslash.
    ASSERT_EQ(SendSms(0, 0, "NULL", "010-1234 5678", "", "hi, you"), 0);
    char destination[21];
    char text[256];
    int failed = -1;
    ASSERT_TRUE(FetchResult(destination, text, &failed));
    EXPECT_EQ(failed, 0);
    EXPECT_STREQ(destination, "01012345678");
    EXPECT_STREQ(text, "hi, you");
    EXPECT_EQ(SendCommands(), QStringList{"AT$SMSMO0=01012345678,,4098,\"hi\\, you\""});
    // The channel opened: close, result codes on, open, on again; "ATQ1" once it is open.
    const QStringList log = modem.Log();
    const qsizetype open = log.indexOf("AT$SMSOPENTC");
    ASSERT_GT(open, 0);
    EXPECT_EQ(log.mid(open - 2, 3), (QStringList{"AT$SMSCLOSETC", "ATQ0", "AT$SMSOPENTC"}));
    EXPECT_TRUE(log.mid(open).contains("ATQ0"));
    EXPECT_TRUE(log.mid(open).contains("ATQ1"));
}

TEST_F(CdmaAgent, UnacknowledgedOrUncarriableMessagesFail) {
    modem.SetScript([base = CdmaModem(modem)](const QByteArray& c) {
        return c.startsWith("AT$SMSMO") ? QByteArray("\r\n$SMSMO: 1\r\n") : base(c);
    });
    ASSERT_EQ(OpenAgent(0, 0, "COM4", 0, 0), 0);
    char destination[21];
    char text[256];
    int failed = -1;
    // 81 characters: refused before the modem.
    ASSERT_EQ(SendSms(0, 0, "t1", "0101", "", QByteArray(81, 'x').constData()), 0);
    ASSERT_TRUE(FetchResult(destination, text, &failed));
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(SendCommands().isEmpty());
    // An answer without acknowledgement: 20 s later, failed.
    const int64_t before = clock.NowMs();
    ASSERT_EQ(SendSms(0, 0, "t2", "0102", "777", "x"), 0);
    ASSERT_TRUE(FetchResult(destination, text, &failed));
    EXPECT_EQ(failed, 1);
    EXPECT_GE(clock.NowMs() - before, 20000);
    EXPECT_EQ(SendCommands(), QStringList{"AT$SMSMO0=0102,777,4098,\"x\""});
}

TEST_F(CdmaAgent, ReceivedMessagesComeOutUnescaped) {
    ASSERT_EQ(OpenAgent(0, 0, " com4 ", 0, 0), 0);
    char sender[21];
    char text[256];
    EXPECT_EQ(GetReceiveSms(0, 0, sender, text), 99);
    modem.Schedule(0, "\r\n$NEWMT: 1,0,0105550123,2026,\"Hi, see \\\"you\\\"\"\r\n");
    int r = 99;
    testenv::WaitUntil([&] { return (r = GetReceiveSms(0, 0, sender, text)) != 99; });
    ASSERT_EQ(r, 0);
    EXPECT_STREQ(sender, "0105550123");
    EXPECT_STREQ(text, "Hi, see \"you\"");
    // A buffer too small gets what fits.
    modem.Schedule(0, "\r\n$NEWMT: 1,0,0105550123,2026,\"abcdef\"\r\n");
    char small[4];
    testenv::WaitUntil([&] {
        return (r = GetReceiveSmsEx(0, 0, sender, sizeof sender, small, sizeof small)) != 99;
    });
    ASSERT_EQ(r, 0);
    EXPECT_STREQ(small, "abc");
}

TEST_F(CdmaAgent, StartFailures) {
    // No device behind the port: not ready, the slot stays open until closed.
    serialtest::RoutePort(7, "/nonexistent/modem");
    EXPECT_EQ(OpenAgent(0, 0, "COM7", 0, 0), 1);
    EXPECT_EQ(OpenAgent(0, 0, "COM4", 0, 0), -6);
    EXPECT_EQ(CloseAgent(0, 0), 0);
    // A modem that never answers: two passes of reset, then failure.
    modem.SetScript([](const QByteArray&) { return QByteArray(); });
    const int64_t before = clock.NowMs();
    EXPECT_EQ(OpenAgent(0, 0, "COM4", 0, 0), 1);
    EXPECT_GE(clock.NowMs() - before, 2 * 9000);
    EXPECT_EQ(modem.Log().count("ATZ"), 2);
    EXPECT_EQ(CloseAgent(0, 0), 0);
    EXPECT_EQ(CloseAgent(0, 0), 1);
}

TEST_F(CdmaAgent, AnOldFirmwareIsReportedYetTheAgentSends) {
    modem.SetScript(CdmaModem(modem, "1.4.6"));
    EXPECT_EQ(OpenAgent(0, 0, "COM4", 0, 0), 1);
    ASSERT_EQ(SendSms(0, 0, "NULL", "0101", "", "x"), 0);
    char destination[21];
    char text[256];
    int failed = -1;
    ASSERT_TRUE(FetchResult(destination, text, &failed));
    EXPECT_EQ(failed, 0);
}

TEST_F(CdmaAgent, AChannelThatNeverOpensFailsWhatWaitsAndKeepsTheProgram) {
    modem.SetScript([base = CdmaModem(modem)](const QByteArray& c) {
        return c == "AT$SMSOPENTC" ? QByteArray() : base(c);
    });
    ASSERT_EQ(OpenAgent(0, 0, "COM4", 0, 0), 0);
    // Waiting messages fill the send queue: past 30, nothing more is taken.
    for (int i = 0; i < 31; ++i)
        ASSERT_EQ(SendSms(0, 0, "NULL", "0101", "", "x"), 0) << i;
    EXPECT_EQ(SendSms(0, 0, "NULL", "0101", "", "x"), 1);
    // Three failed tries of 11 s; the fourth reports the failure of all of them.
    char destination[21];
    char text[256];
    int failed = -1;
    ASSERT_TRUE(FetchResult(destination, text, &failed));
    EXPECT_EQ(failed, 1);
    EXPECT_GE(clock.NowMs(), 3 * 11000);
    EXPECT_TRUE(SendCommands().isEmpty());
    EXPECT_GE(State().SerialAgent()->ChannelFailures(), 3);
}

TEST_F(CdmaAgent, ArgumentsAreCheckedFirst) {
    struct Case {
        const char* target;
        int result;
    };
    for (const Case& c : {Case{"COM9", -5}, Case{"LPT1", -5}, Case{"COM12", -5}, Case{nullptr, -5},
                          Case{"COM0", -5}})
        EXPECT_EQ(OpenAgent(0, 0, c.target, 0, 0), c.result) << (c.target ? c.target : "null");
    EXPECT_EQ(OpenAgent(0, 1, "COM4", 0, 0), -3);
    EXPECT_EQ(OpenAgent(2, 0, "COM4", 0, 0), -98);
    EXPECT_EQ(SendSms(0, 0, "NULL", "1", "", "x"), -4);
    char sender[21];
    char text[256];
    EXPECT_EQ(GetReceiveSms(0, 0, sender, text), -4);
    ASSERT_EQ(OpenAgent(0, 0, "COM4", 0, 0), 0);
    EXPECT_EQ(SendSms(0, 0, QByteArray(21, 't').constData(), "1", "", "x"), -1);
    // A number longer than its 20-character field is refused, never cut.
    EXPECT_EQ(SendSms(0, 0, "NULL", QByteArray(21, '1').constData(), "", "x"), -1);
    EXPECT_EQ(SendSms(0, 0, "NULL", "1", QByteArray(21, '1').constData(), "x"), -1);
    // Dashes and blanks do not count.
    EXPECT_EQ(SendSms(0, 0, "NULL", "12345-67890 12345-67890", "", "x"), 0);
}

} // namespace cdmaagenttest
