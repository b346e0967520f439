// The SMS server agent (mode 1) against a scripted server on loopback TCP, on a manual clock.
#include "fakesmsserver.h"
#include "testdeadline.h"

#include "tovrin/agentstate.h"
#include "tovrin/tovrin.h"

#include "smsclock/manualclock.h"

#include <gtest/gtest.h>

namespace serveragenttest {

using tovrin::CAgentState;
using tovrintest::FakeSmsServer;

class ServerAgent : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(server.Port(), 0);
        CAgentState::Instance().SetClock(&clock);
        clock.StartAuto([this] { return server.Quiet(); });
    }
    void TearDown() override {
        // The agent state is a singleton and outlives the test, so each slot is closed whether it
        // was opened or not. The clock and the server are still alive here, as the fixture's
        // members go only after TearDown.
        for (int slot = 0; slot < 5; ++slot)
            CloseAgent(1, slot);
        clock.StopAuto();
        // Takes back the pointer to the fixture's clock before that clock is destroyed.
        CAgentState::Instance().SetClock(nullptr);
    }
    int Open(int slot) { return OpenAgent(1, slot, "127.0.0.1", server.Port(), 0); }

    smsclock::CManualClock clock;
    FakeSmsServer server;
};

TEST_F(ServerAgent, LoginSendAndQueriesAreByteExact) {
    ASSERT_EQ(Open(3), 0);
    ASSERT_EQ(SendSms(1, 3, "T1", "0101", "777", "hello"), 0);
    const QByteArray fields = QByteArray("T1").leftJustified(20) +
                              QByteArray("0101").leftJustified(20) +
                              QByteArray("777").leftJustified(20);
    server.SetScript([fields](const QByteArray& request) {
        if (request.mid(6, 2) != "03")
            return FakeSmsServer::Reply(request.mid(6, 2), "00");
        // Byte 18 is the first data byte and tells the two queries apart: "4" asks for a send
        // result, "3" for a received message. A result carries three 20-character fields, the
        // escaped text and a closing flag, here "0" for not failed.
        if (request.mid(18, 1) == "4")
            return FakeSmsServer::Reply("03", "00", "R" + fields + "ok\\;" + "0");
        return FakeSmsServer::Reply(
            "03", "00", "R" + QByteArray(40, ' ') + QByteArray("0105").leftJustified(20) + "in");
    });
    char tag[21], destination[21], callback[21], text[256], sender[21];
    int failed = -1;
    ASSERT_EQ(GetResultSendSms(1, 3, tag, destination, callback, text, &failed), 0);
    // The tag keeps its padding: 20 characters and the terminator fill the 21 bytes exactly.
    EXPECT_EQ(QByteArray(tag), QByteArray("T1").leftJustified(20));
    EXPECT_STREQ(text, "ok;");
    EXPECT_EQ(failed, 0);
    ASSERT_EQ(GetReceiveSms(1, 3, sender, text), 0);
    EXPECT_EQ(QByteArray(sender).trimmed(), "0105");
    EXPECT_STREQ(text, "in");

    const QList<QByteArray> requests = server.Requests();
    ASSERT_EQ(requests.size(), 4);
    // Slot 3 shows up as "AGENT_03". The login ends with \x03, the other requests with \x04.
    EXPECT_EQ(requests[0], QByteArray("\x02"
                                      "0008S0100AGENT_0300\x03"));
    // The data is "1", 60 characters of fields and "hello", 66 in all; with the name's 8 that
    // makes 74, and 13 more give the 87 bytes checked below.
    EXPECT_EQ(requests[1], "\x02"
                           "0074S0200AGENT_031" +
                               fields + "hello00\x04");
    EXPECT_EQ(requests[1].size(), 87);
    EXPECT_EQ(requests[2], QByteArray("\x02"
                                      "0009S0300AGENT_03400\x04"));
    EXPECT_EQ(requests[3], QByteArray("\x02"
                                      "0009S0300AGENT_03300\x04"));
}

TEST_F(ServerAgent, TextsAreCutToEightyThenEscapedAndCodesComeBack) {
    ASSERT_EQ(Open(0), 0);
    // The text has 83 characters. The cut to 80 leaves the comma last, and escaping then makes 81;
    // escaping first would let the cut split the backslash from its comma.
    ASSERT_EQ(SendSms(1, 0, "", "1", "", (QByteArray(79, 'a') + ",xyz").constData()), 0);
    const QByteArray sent = server.Requests().last();
    // The text starts at 18 + 1 + 60 = 79, and three bytes follow it, hence the 82.
    EXPECT_EQ(sent.mid(79, sent.size() - 82), QByteArray(79, 'a') + "\\,");
    server.SetScript([](const QByteArray& r) { return FakeSmsServer::Reply(r.mid(6, 2), "17"); });
    EXPECT_EQ(SendSms(1, 0, "", "1", "", "x"), 17);
    // Fields that do not fit are refused, never cut.
    EXPECT_EQ(SendSms(1, 0, "", QByteArray(21, '1').constData(), "", "x"), -1);
}

TEST_F(ServerAgent, ALostConnectionFailsOnceAndTheSessionComesBack) {
    ASSERT_EQ(Open(1), 0);
    server.DropConnections();
    EXPECT_EQ(SendSms(1, 1, "", "1", "", "x"), -2);
    // The session's thread connects and logs in again on its own.
    ASSERT_TRUE(testenv::WaitUntil([&] { return server.Accepted() >= 2; }));
    // Accepted only shows that the connection is there. The first login was request one, so a
    // count of two means the second login has arrived as well.
    ASSERT_TRUE(server.WaitForRequests(2));
    const QList<QByteArray> requests = server.Requests();
    EXPECT_EQ(requests.last(), QByteArray("\x02"
                                          "0008S0100AGENT_0100\x03"));
    EXPECT_EQ(SendSms(1, 1, "", "1", "", "x"), 0);
}

TEST_F(ServerAgent, OpeningNeedsADottedAddressAndAServer) {
    // The server is listening, yet the name is refused: only a dotted address will do. Slots run
    // from 0 to 4, so 5 gives -3 below.
    EXPECT_EQ(OpenAgent(1, 0, "localhost", server.Port(), 0), -2);
    EXPECT_EQ(OpenAgent(1, 5, "127.0.0.1", server.Port(), 0), -3);
    // A slot never opened has no connection.
    EXPECT_EQ(SendSms(1, 2, "", "1", "", "x"), -2);
    uint16_t closedPort = 0;
    {
        // A server that has just gone leaves a port number on which nothing listens.
        FakeSmsServer gone;
        closedPort = gone.Port();
    }
    EXPECT_EQ(OpenAgent(1, 4, "127.0.0.1", closedPort, 0), -2);
    // A failed opening leaves the slot closed here, so there is nothing to close; in mode 0 the
    // slot stays taken after a failed start.
    EXPECT_EQ(CloseAgent(1, 4), 1);
}

} // namespace serveragenttest
