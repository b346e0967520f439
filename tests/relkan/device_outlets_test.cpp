// The relay server's device outlets: the SMS agent with its CDMA modem, and the GSM-modem
// library, each against a scripted modem on a pseudo-terminal.
#include "relaytesthost.h"
#include "testdeadline.h"

#include "fakeserialdevice.h"
#include "smsclock/manualclock.h"

#include "mobrel/mobrelstate.h"
#include "relkan/protocol.h"
#include "relkan/smscslayer.h"
#include "tovrin/agentstate.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace deviceoutletstest {

using relkantest::PumpUntil;
using serialtest::CdmaModem;
using serialtest::FakeSerialDevice;

// Port numbers that RoutePort leads to the scripted modem's pseudo-terminal. The agent's is routed
// for every test, the other only in the GSM test.
constexpr int kAgentPort = 5;
constexpr int kGsmPort = 6;

// Runs a real relay against one scripted modem on a manual clock. The layer's clock and the
// agent's state are shared by the whole process, so each test must put back the clock it sets.
class DeviceOutlets : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(modem.IsReady());
        modem.SetScript(CdmaModem(modem));
        QCoreApplication::setOrganizationName("Tarvo Test");
        QCoreApplication::setApplicationName("relkan-devices");
        serialtest::RoutePort(kAgentPort, modem.DevicePath());
        // Both clocks are set before the relay is created, so nothing it starts sees another one.
        relkan::CSMSCSLayer::SetClock(&clock);
        tovrin::CAgentState::Instance().SetClock(&clock);
        clock.StartAuto([this] { return modem.Quiet(); });
        relay.Create(QCoreApplication::instance(), &host);
    }
    void TearDown() override {
        // The relay closes first, while the clock still runs by itself. The clock is a member of
        // the fixture, so the shared pointers to it are cleared before it is destroyed.
        relay.Close();
        clock.StopAuto();
        relkan::CSMSCSLayer::SetClock(nullptr);
        tovrin::CAgentState::Instance().SetClock(nullptr);
    }
    // Must come before InitializeDll. The last argument of SetServerOrClient differs by outlet: 0
    // here for the agent, 2 in the GSM test.
    void ConfigureAgent() {
        relay.SetServerOrClient(1, "127.0.0.1", 0, 0);
        relay.SetComPortConfigurate(kAgentPort, 19200);
    }
    // Searches the whole log, so a matching command sent earlier also counts.
    bool Logged(const QString& prefix) {
        return PumpUntil([&] {
            for (const QString& command : modem.Log())
                if (command.startsWith(prefix))
                    return true;
            return false;
        });
    }

    // Declared before the modem, whose time function reads it, so it is also destroyed after the
    // modem.
    smsclock::CManualClock clock;
    FakeSerialDevice modem{{}, [this] {
                               return clock.NowMs();
                           }};
    relkantest::RecordingHost host;
    CProtocol relay;
};

TEST_F(DeviceOutlets, TheAgentSendsWhatItCanCarryAndRefusesTheRest) {
    relkantest::TraceRecorder trace;
    ConfigureAgent();
    ASSERT_EQ(relay.InitializeDll(), 1);
    // The first number loses its plus, space and hyphen and becomes 82101234. The second has 21
    // digits and is refused without holding up the first.
    relay.SendSMSMessage(QStringList{"+82 10-1234", QString(21, '1')}, "hi, all", "555");
    // 80 characters as written, but the comma needs a backslash, which makes 81, and the text is
    // refused.
    relay.SendSMSMessage("0101", QString(79, 'x') + ",", "");
    ASSERT_TRUE(Logged("AT$SMSMO"));
    ASSERT_TRUE(PumpUntil([&] { return trace.Lines().filter("refused").size() == 2; }));
    // The acknowledged result is collected: the agent's result queue is empty again.
    ASSERT_TRUE(
        PumpUntil([] { return tovrin::CAgentState::Instance().Queues().result.Size() == 0; }));
    // A single send command shows that neither refused message reached the modem.
    EXPECT_EQ(modem.Log().filter("AT$SMSMO"),
              QStringList{"AT$SMSMO0=82101234,555,4098,\"hi\\, all\""});
    EXPECT_EQ(relay.IsRunning(), 1);
}

TEST_F(DeviceOutlets, AFailedAgentStartIsSeenAndTheNextStartRecovers) {
    // A modem that answers nothing makes the agent's start fail. InitializeDll still returns 1, so
    // the failure shows only later, in IsRunning.
    modem.SetScript([](const QByteArray&) { return QByteArray(); });
    ConfigureAgent();
    ASSERT_EQ(relay.InitializeDll(), 1);
    const uint16_t port = relkan::CurrentLayer()->ListenPort();
    ASSERT_TRUE(PumpUntil([&] { return relay.IsRunning() == 0; }));
    modem.SetScript(CdmaModem(modem));
    // The listening socket stays; the agent is opened again.
    ASSERT_EQ(relay.InitializeDll(), 1);
    EXPECT_EQ(relkan::CurrentLayer()->ListenPort(), port);
    // A message that gets through proves the agent works again, beyond merely reporting that it
    // runs.
    relay.SendSMSMessage("0101", "back", "");
    ASSERT_TRUE(Logged("AT$SMSMO0=0101"));
    EXPECT_EQ(relay.IsRunning(), 1);
}

TEST_F(DeviceOutlets, MessagesTheModemReceivesReachTheHost) {
    ConfigureAgent();
    ASSERT_EQ(relay.InitializeDll(), 1);
    ASSERT_TRUE(Logged("AT$SMSOPENTC"));
    // A burst of its own, after the channel's "CONNECT" was read.
    modem.Schedule(500, "\r\n$NEWMT: 1,0,0105550123,x,\"hi\"\r\n");
    // The third field of the modem's line is the sender and the quoted last one the text; the host
    // gets just these two.
    ASSERT_TRUE(PumpUntil([&] { return host.received.size() == 1; }));
    EXPECT_EQ(host.received[0], qMakePair(QString("0105550123"), QString("hi")));
}

TEST_F(DeviceOutlets, TheGsmOutletReachesTheModemLibrary) {
    serialtest::RoutePort(kGsmPort, modem.DevicePath());
    mobrel::GsmTiming fast;
    // No pauses and short polls keep the test quick, while the 5000 ms limits leave room for a
    // slow machine.
    fast = {.settleFirstMs = 0,
            .settleSecondMs = 0,
            .atPauseMs = 0,
            .beforeSetupMs = 0,
            .beforeWriteMs = 0,
            .replyPollMs = 1,
            .readPollMs = 10,
            .silenceMs = 5000,
            .writeLimitMs = 5000,
            .segmentPauseMs = 0,
            .beforeCtrlZMs = 0,
            .endSessionMs = 0};
    mobrel::CMobrelState::Instance().SetTiming(fast);
    modem.SetScript(serialtest::GsmModem());
    relkantest::TraceRecorder trace;
    relay.SetServerOrClient(1, "127.0.0.1", 0, 2);
    relay.SetComPortConfigurate(kGsmPort, 19200);
    ASSERT_EQ(relay.InitializeDll(), 1);
    relay.SendSMSMessage(QStringList{"0123456789", QString(22, '1')}, "abc", "");
    ASSERT_TRUE(Logged("PDU:"));
    // 0A is the count of ten digits, and 1032547698 is 0123456789 with each pair swapped. At the
    // end, 03 counts the characters and 61F118 is "abc" packed in 7 bits each. The 22-digit number
    // adds no second entry.
    EXPECT_EQ(modem.Log().filter("PDU:"), QStringList{"PDU:11000A81103254769800000B0361F118"});
    EXPECT_TRUE(PumpUntil([&] { return trace.Contains("refused: the GSM modem"); }));
    // Lets the library finish with the device before the fixture takes the modem away.
    EXPECT_TRUE(mobrel::CMobrelState::Instance().WaitUntilIdle(testenv::DeadlineMs()));
}

} // namespace deviceoutletstest
