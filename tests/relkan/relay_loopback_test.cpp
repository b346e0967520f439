// A relay client and a relay server on loopback: what reaches the server, what it refuses, and
// the client's view of a server that goes away.
#include "relaytesthost.h"

#include "relkan/relaysockets.h"
#include "relkan/smscslayer.h"

#include "smsclock/manualclock.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

namespace relayloopbacktest {

using namespace relkan;
using relkantest::PumpUntil;

class RelayLoopback : public ::testing::Test {
protected:
    // No test here lets the clock run by itself: idle limits, the count of a minute and the quiet
    // second move only when a test calls Advance(), however long the machine takes.
    void SetUp() override { CSMSCSLayer::SetClock(&clock); }
    void TearDown() override { CSMSCSLayer::SetClock(nullptr); }

    // A server socket that records what it takes.
    std::unique_ptr<CRelayListenSocket> Server(const QString& clients = {},
                                               RelayLimits limits = {}) {
        auto filter = CClientFilter::Parse(clients);
        // The callback takes the place of the relay's queue: it returns nullptr, which accepts the
        // request. It may run on another thread than the test, so what it notes is kept under the
        // mutex.
        auto server = std::make_unique<CRelayListenSocket>(
            clock, *filter, limits, [this](RelayRequest r, const QString& client) -> const char* {
                std::lock_guard lock(mutex);
                taken.push_back(std::move(r));
                clients_ << client;
                return nullptr;
            });
        EXPECT_TRUE(server->Listen("127.0.0.1", 0));
        return server;
    }
    size_t Taken() {
        std::lock_guard lock(mutex);
        return taken.size();
    }
    // At least n, so a surplus request is not noticed here; tests that must rule one out compare
    // Taken() as well.
    bool WaitTaken(size_t n) {
        return PumpUntil([&] { return Taken() >= n; });
    }
    // A relay client layer connected to port.
    std::unique_ptr<CSMSCSLayer> Client(uint16_t port) {
        auto client = std::make_unique<CSMSCSLayer>();
        // Through this the host hears of a lost connection, which the tests read from
        // host.disconnected.
        client->SetParent(QCoreApplication::instance(), &host);
        client->SetServerOrClient(0, "127.0.0.1", port, 0);
        return client;
    }

    smsclock::CManualClock clock;
    relkantest::RecordingHost host;
    std::mutex mutex;
    std::vector<RelayRequest> taken;
    QStringList clients_;
};

TEST_F(RelayLoopback, AClientsMessageReachesTheServerWhole) {
    auto server = Server();
    auto client = Client(server->Port());
    ASSERT_EQ(client->Start(), 1);
    EXPECT_TRUE(client->IsRunning());
    // Started again while connected: it stays as it is.
    EXPECT_EQ(client->Start(), 1);
    // The letters ü and ß leave as one byte each, FC and DF, so five letters arrive as five bytes.
    // The expected literal is split before its e, which would otherwise belong to the escape.
    ASSERT_EQ(client->Send({"0101", "+4512"}, QString::fromUtf8("Grüße"), "777"), 1);
    ASSERT_TRUE(WaitTaken(1));
    EXPECT_EQ(taken[0].numbers, (QList<QByteArray>{"0101", "+4512"}));
    EXPECT_EQ(taken[0].callback, "777");
    EXPECT_EQ(taken[0].text, "Gr\xFC\xDF"
                             "e"); // the consoles' code page
    EXPECT_EQ(clients_[0], "127.0.0.1");
    // Too many numbers for a request: refused at once.
    EXPECT_EQ(client->Send(QStringList(256, "1"), "x", ""), 0);
}

TEST_F(RelayLoopback, RequestsJoinedOrSplitByTcpArriveOneByOne) {
    auto server = Server();
    const int fd = relkantest::ConnectRaw(server->Port());
    ASSERT_GE(fd, 0);
    // Three requests in one segment, two of 1.6 KB among them, then one in two segments.
    const RelayRequest sent[] = {
        {{"0101"}, "", "first"},
        {{"5"}, "", QByteArray(1600, 'a')},
        {{"6"}, "777", QByteArray(1600, 'b')},
        {{"7"}, "", "split"},
    };
    QByteArray joined;
    for (int i = 0; i < 3; ++i)
        joined += *BuildRelayRequest(sent[i]);
    // More than 3200 bytes go out together, although one request may have 2048 at most: the limit
    // holds for each request, not for what arrives at once.
    ASSERT_TRUE(relkantest::SendRaw(fd, joined));
    const QByteArray last = *BuildRelayRequest(sent[3]);
    // These three bytes are the count 1, the length 1 and the digit 7; the length of the callback
    // is still to come. The server has to keep them and wait, not refuse them as cut short.
    ASSERT_TRUE(relkantest::SendRaw(fd, last.first(3)));
    // The rest is held back until the joined requests are through, so that it does not simply
    // catch up with its first three bytes.
    ASSERT_TRUE(WaitTaken(3));
    ASSERT_TRUE(relkantest::SendRaw(fd, last.sliced(3)));
    ASSERT_TRUE(WaitTaken(4));
    for (size_t i = 0; i < std::size(sent); ++i) {
        EXPECT_EQ(taken[i].numbers, sent[i].numbers);
        EXPECT_EQ(taken[i].callback, sent[i].callback);
        EXPECT_EQ(taken[i].text, sent[i].text);
    }
    close(fd);
}

TEST_F(RelayLoopback, ABlockWithoutItsZeroByteIsTakenOnceItsSenderStops) {
    // A client that sends no zero byte after its text: the request ends when the client closes
    // or stops sending.
    auto server = Server({}, RelayLimits{.idleMs = smsclock::CWaitClock::kForever});
    const QByteArray blocks[] = {
        QByteArray("\x02\x03"
                   "111\x02"
                   "22\x00"
                   "hi",
                   11),
        QByteArray("\x01\x01"
                   "5\x03"
                   "777text",
                   12),
    };
    int fd = relkantest::ConnectRaw(server->Port());
    ASSERT_TRUE(relkantest::SendRaw(fd, blocks[0]));
    ::shutdown(fd, SHUT_WR);
    // The first block is two numbers, 111 and 22, an empty callback and the text hi: 11 bytes
    // without a closing zero. The clock has not moved, so the half-close alone makes the server
    // take it.
    ASSERT_TRUE(WaitTaken(1));
    close(fd);
    fd = relkantest::ConnectRaw(server->Port());
    ASSERT_TRUE(relkantest::SendRaw(fd, blocks[1]));
    ASSERT_TRUE(PumpUntil([&] {
        clock.Advance(500); // the quiet second runs out
        return Taken() == 2;
    }));
    EXPECT_EQ(taken[0].numbers, (QList<QByteArray>{"111", "22"}));
    EXPECT_EQ(taken[0].text, "hi");
    EXPECT_EQ(taken[1].callback, "777");
    EXPECT_EQ(taken[1].text, "text");
    close(fd);
}

TEST_F(RelayLoopback, ARefusedRequestClosesItsConnectionWithATraceLine) {
    relkantest::TraceRecorder trace;
    auto server = Server();
    // The first case announces two numbers and a length of 5, then gives only two bytes. The
    // second reads as a number, a callback and a text whose closing zero never comes, until the
    // block has passed its limit.
    const struct {
        QByteArray bytes;
        const char* trace;
    } cases[] = {
        {QByteArray("\x02\x05"
                    "ab",
                    4),
         "cut short"},
        {QByteArray(kMaxRelayBlock + 500, '\x01'), "longer than 2048 bytes"},
    };
    for (const auto& c : cases) {
        const int fd = relkantest::ConnectRaw(server->Port());
        ASSERT_TRUE(relkantest::SendRaw(fd, c.bytes));
        ::shutdown(fd, SHUT_WR);
        EXPECT_TRUE(relkantest::ClosedByPeer(fd)) << c.trace;
        EXPECT_TRUE(PumpUntil([&] { return trace.Contains(c.trace); })) << c.trace;
        close(fd);
    }
    EXPECT_EQ(Taken(), 0u);
}

TEST_F(RelayLoopback, TheRequestsOfAMinuteAreCountedPerAddress) {
    relkantest::TraceRecorder trace;
    // With an idle limit, the minute advanced below could close the first connection too; with it
    // off, the time that passes bears on the count alone.
    auto server = Server(
        {}, RelayLimits{.maxRequestsPerMinute = 2, .idleMs = smsclock::CWaitClock::kForever});
    const QByteArray request = *BuildRelayRequest({{"5"}, "", "ok"});
    const int first = relkantest::ConnectRaw(server->Port());
    ASSERT_TRUE(relkantest::SendRaw(first, request + request));
    ASSERT_TRUE(WaitTaken(2));
    // A new connection from the same address does not start the count again.
    const int second = relkantest::ConnectRaw(server->Port());
    ASSERT_TRUE(relkantest::SendRaw(second, request));
    EXPECT_TRUE(relkantest::ClosedByPeer(second));
    EXPECT_TRUE(PumpUntil([&] { return trace.Contains("more than 2 a minute"); }));
    EXPECT_EQ(Taken(), 2u);
    // A minute later it is taken again.
    clock.Advance(60000);
    const int third = relkantest::ConnectRaw(server->Port());
    ASSERT_TRUE(relkantest::SendRaw(third, request));
    ASSERT_TRUE(WaitTaken(3));
    for (const int fd : {first, second, third})
        close(fd);
}

TEST_F(RelayLoopback, ARequestWithoutANumberIsRefused) {
    relkantest::TraceRecorder trace;
    auto server = Server();
    // No number at all, a number of zero bytes only, a callback and text but no number.
    const QByteArray requests[] = {
        QByteArray("\x00\x00\x00", 3),
        QByteArray("\x01\x02\x00\x00\x00\x00", 6),
        QByteArray("\x00\x03"
                   "777hello\x00",
                   11),
    };
    // Byte by byte: count 0, callback length 0, empty text; then count 1 with a number of two zero
    // bytes; then count 0, callback 777 and the text hello. None is cut short, so the refusal
    // comes from the missing number alone.
    for (const QByteArray& request : requests) {
        const int fd = relkantest::ConnectRaw(server->Port());
        ASSERT_TRUE(relkantest::SendRaw(fd, request));
        EXPECT_TRUE(relkantest::ClosedByPeer(fd)) << request.toHex().constData();
        close(fd);
    }
    EXPECT_TRUE(PumpUntil([&] { return server->Connections() == 0; }));
    EXPECT_EQ(trace.Lines().filter("refused: it holds no number - connection closed").size(), 3);
    EXPECT_EQ(Taken(), 0u);
}

TEST_F(RelayLoopback, EveryLoopbackAddressIsOneClient) {
    relkantest::TraceRecorder trace;
    auto server = Server({}, RelayLimits{.maxRequestsPerMinute = 2});
    // Eight local addresses cannot take more than one client's share of the sixteen slots.
    std::vector<int> fds;
    for (int i = 0; i < 8; ++i) {
        const QByteArray from = "127.0.0." + QByteArray::number(i + 2);
        fds.push_back(relkantest::ConnectRaw(server->Port(), from.constData()));
        ASSERT_GE(fds.back(), 0) << from.constData();
        // Each connection is counted before the next is made; otherwise the order in which they
        // are accepted, and with it who is refused, would be open.
        if (i < 4)
            ASSERT_TRUE(PumpUntil([&] { return server->Connections() == i + 1; }));
        else
            EXPECT_TRUE(relkantest::ClosedByPeer(fds.back())) << from.constData();
    }
    EXPECT_TRUE(trace.Contains("relay client 127.0.0.9 refused: too many connections from this "
                               "client"));
    // The requests of a minute are counted for all of them together.
    const QByteArray request = *BuildRelayRequest({{"5"}, "", "ok"});
    ASSERT_TRUE(relkantest::SendRaw(fds[0], request));
    ASSERT_TRUE(relkantest::SendRaw(fds[1], request));
    ASSERT_TRUE(WaitTaken(2));
    ASSERT_TRUE(relkantest::SendRaw(fds[2], request));
    EXPECT_TRUE(relkantest::ClosedByPeer(fds[2]));
    EXPECT_TRUE(PumpUntil([&] {
        return trace.Contains("relay request from 127.0.0.4 refused: more than 2 a minute");
    }));
    EXPECT_EQ(Taken(), 2u);
    // Shared limits do not hide the sender: the callback still gets the address that each client
    // came from.
    EXPECT_EQ(clients_, (QStringList{"127.0.0.2", "127.0.0.3"}));
    for (const int fd : fds)
        close(fd);
}

TEST_F(RelayLoopback, AClientHearsOfARefusedRequestAsALostConnection) {
    auto server = Server({}, RelayLimits{.maxRequestsPerMinute = 1});
    auto client = Client(server->Port());
    ASSERT_EQ(client->Start(), 1);
    ASSERT_EQ(client->Send({"1"}, "taken", ""), 1);
    // The send itself succeeds, since the refusal comes later from the server. The client learns
    // of it only by the closed connection.
    ASSERT_EQ(client->Send({"2"}, "refused", ""), 1);
    ASSERT_TRUE(PumpUntil([&] { return host.disconnected == 1; }));
    EXPECT_FALSE(client->IsRunning());
    EXPECT_EQ(Taken(), 1u);
}

TEST_F(RelayLoopback, ConnectionsWithoutAWholeRequestForAMinuteAreClosed) {
    relkantest::TraceRecorder trace;
    // Both limits are 16, so that holders from a single address can fill every slot.
    auto server = Server({}, RelayLimits{.maxConnections = 16, .maxConnectionsPerAddress = 16});
    // Sixteen idle holders take every slot: a real client is refused.
    std::vector<int> holders;
    for (int i = 0; i < 16; ++i)
        holders.push_back(relkantest::ConnectRaw(server->Port()));
    ASSERT_TRUE(PumpUntil([&] { return server->Connections() == 16; }));
    const int refused = relkantest::ConnectRaw(server->Port());
    EXPECT_TRUE(relkantest::ClosedByPeer(refused));
    close(refused);
    // Half a minute on, one holder sends a whole request: it stays a minute more.
    clock.Advance(30000);
    ASSERT_TRUE(relkantest::SendRaw(holders[0], *BuildRelayRequest({{"5"}, "", "ok"})));
    // The request must be in before the clock moves on, or the holder's new minute would not start
    // at 30 s.
    ASSERT_TRUE(WaitTaken(1));
    // At 60 s the fifteen silent holders are due, while holder 0 may stay until 90 s, which the
    // last Advance() reaches. The real client connects at 60 s, so its own minute is not over by
    // then.
    clock.Advance(30000);
    ASSERT_TRUE(PumpUntil([&] { return server->Connections() == 1; }));
    for (int i = 1; i < 16; ++i)
        EXPECT_TRUE(relkantest::ClosedByPeer(holders[i])) << i;
    EXPECT_TRUE(trace.Contains("relay client 127.0.0.1 closed: no whole request for 60 s"));
    auto client = Client(server->Port());
    ASSERT_EQ(client->Start(), 1);
    ASSERT_EQ(client->Send({"6"}, "real", ""), 1);
    ASSERT_TRUE(WaitTaken(2));
    clock.Advance(30000);
    EXPECT_TRUE(relkantest::ClosedByPeer(holders[0]));
    for (const int fd : holders)
        close(fd);
}

TEST_F(RelayLoopback, ClientsNotAllowedAreRefusedWithATraceLine) {
    relkantest::TraceRecorder trace;
    auto server = Server("10.0.0.0/8");
    const int fd = relkantest::ConnectRaw(server->Port());
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(relkantest::ClosedByPeer(fd));
    EXPECT_TRUE(trace.Contains("relay client 127.0.0.1 refused: not an allowed client"));
    EXPECT_EQ(server->Connections(), 0);
    close(fd);
    // Connections per client are limited too.
    auto open = Server({}, RelayLimits{.maxConnections = 16,
                                       .maxConnectionsPerAddress = 1,
                                       .maxRequestsPerMinute = 30});
    const int first = relkantest::ConnectRaw(open->Port());
    const int second = relkantest::ConnectRaw(open->Port());
    // Only the second is closed; when the first goes, its slot is given back, which the count of 0
    // shows.
    EXPECT_TRUE(relkantest::ClosedByPeer(second));
    EXPECT_TRUE(PumpUntil([&] { return open->Connections() == 1; }));
    close(first);
    close(second);
    EXPECT_TRUE(PumpUntil([&] { return open->Connections() == 0; }));
}

TEST_F(RelayLoopback, AServerThatGoesAwayStopsTheClientAndTellsItsHost) {
    auto server = Server();
    auto client = Client(server->Port());
    ASSERT_EQ(client->Start(), 1);
    // The server must have taken the connection before it closes, so that the client is sure to
    // lose one the server held.
    ASSERT_TRUE(PumpUntil([&] { return server->Connections() == 1; }));
    server->Close();
    ASSERT_TRUE(PumpUntil([&] { return host.disconnected == 1; }));
    EXPECT_FALSE(client->IsRunning());
    // Sending without a server: nothing happens.
    EXPECT_EQ(client->Send({"1"}, "x", ""), 1);
    // The next start connects anew.
    ASSERT_TRUE(server->Listen("127.0.0.1", 0));
    // The server listens on port 0 again and may get another number, so the client is told the new
    // one.
    client->SetServerOrClient(0, "127.0.0.1", server->Port(), 0);
    EXPECT_EQ(client->Start(), 1);
    EXPECT_TRUE(client->IsRunning());
}

TEST_F(RelayLoopback, AClientOfItselfOrOfNoServerDoesNotRun) {
    auto client = Client(1);
    // Nothing listens on port 1.
    EXPECT_EQ(client->Start(), 0);
    EXPECT_FALSE(client->IsRunning());
    const QString self = CSMSCSLayer::FindLocalAddress();
    // A machine may have no address to find; the check of a client pointed at its own machine is
    // then left out.
    if (!self.isEmpty()) {
        client->SetServerOrClient(0, self, 3620, 0);
        EXPECT_EQ(client->Start(), 0);
    }
}

} // namespace relayloopbacktest
