// A relay client and a relay server on loopback: what reaches the server, what it refuses, and
// the client's view of a server that goes away.
#include "relaytesthost.h"

#include "relkan/relaysockets.h"
#include "relkan/smscslayer.h"

#include "smsclock/manualclock.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <unistd.h>

namespace relayloopbacktest {

using namespace relkan;
using relkantest::PumpUntil;

class RelayLoopback : public ::testing::Test {
protected:
    void SetUp() override { CSMSCSLayer::SetClock(&clock); }
    void TearDown() override { CSMSCSLayer::SetClock(nullptr); }

    // A server socket that records what it takes.
    std::unique_ptr<CRelayListenSocket> Server(const QString& clients = {},
                                               RelayLimits limits = {}) {
        auto filter = CClientFilter::Parse(clients);
        auto server = std::make_unique<CRelayListenSocket>(
            clock, *filter, limits, [this](RelayRequest r, const QString& client) {
                std::lock_guard lock(mutex);
                taken.push_back(std::move(r));
                clients_ << client;
            });
        EXPECT_TRUE(server->Listen("127.0.0.1", 0));
        return server;
    }
    size_t Taken() {
        std::lock_guard lock(mutex);
        return taken.size();
    }
    bool WaitTaken(size_t n) {
        return PumpUntil([&] { return Taken() >= n; });
    }
    // A relay client layer connected to port.
    std::unique_ptr<CSMSCSLayer> Client(uint16_t port) {
        auto client = std::make_unique<CSMSCSLayer>();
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

TEST_F(RelayLoopback, EdgeVectorsOverTheWire) {
    auto server = Server();
    const int fd = relkantest::ConnectRaw(server->Port());
    ASSERT_GE(fd, 0);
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
        QByteArray("\x02\x00\x01"
                   "a\x01"
                   "b\x00",
                   8),
    };
    for (size_t i = 0; i < std::size(blocks); ++i) {
        ASSERT_TRUE(relkantest::SendRaw(fd, blocks[i]));
        ASSERT_TRUE(WaitTaken(i + 1)); // one block per request
    }
    EXPECT_EQ(taken[0].numbers.size(), 2);
    EXPECT_EQ(taken[0].text, "hi");
    EXPECT_EQ(taken[1].callback, "777");
    EXPECT_EQ(taken[1].text, "text");
    EXPECT_EQ(taken[2].numbers, (QList<QByteArray>{"a", "b"}));
    EXPECT_EQ(taken[2].text, "");
    close(fd);
}

TEST_F(RelayLoopback, MalformedOversizedAndTooFrequentBlocksAreDroppedAndTraced) {
    relkantest::TraceRecorder trace;
    auto server = Server({}, RelayLimits{.maxConnections = 16,
                                         .maxConnectionsPerAddress = 4,
                                         .maxRequestsPerMinute = 2});
    const int fd = relkantest::ConnectRaw(server->Port());
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(relkantest::SendRaw(fd, QByteArray("\x02\x05"
                                                   "ab",
                                                   4)));
    ASSERT_TRUE(PumpUntil([&] { return trace.Contains("does not parse"); }));
    ASSERT_TRUE(relkantest::SendRaw(fd, QByteArray(kMaxRelayBlock + 500, '\x01')));
    ASSERT_TRUE(PumpUntil([&] { return trace.Contains("bytes from 127.0.0.1 dropped"); }));
    EXPECT_EQ(Taken(), 0u);
    // The connection still serves; the malformed block counted as one of the minute.
    ASSERT_TRUE(relkantest::SendRaw(fd, QByteArray("\x01\x01"
                                                   "5\x00"
                                                   "ok",
                                                   6)));
    ASSERT_TRUE(WaitTaken(1));
    ASSERT_TRUE(relkantest::SendRaw(fd, QByteArray("\x01\x01"
                                                   "6\x00"
                                                   "no",
                                                   6)));
    ASSERT_TRUE(PumpUntil([&] { return trace.Contains("more than 2 a minute"); }));
    EXPECT_EQ(Taken(), 1u);
    // A minute later it is taken again.
    clock.Advance(60000);
    ASSERT_TRUE(relkantest::SendRaw(fd, QByteArray("\x01\x01"
                                                   "7\x00"
                                                   "ok",
                                                   6)));
    ASSERT_TRUE(WaitTaken(2));
    close(fd);
}

TEST_F(RelayLoopback, ClientsNotAllowedAreRefusedWithATraceLine) {
    relkantest::TraceRecorder trace;
    auto server = Server("10.0.0.0/8");
    const int fd = relkantest::ConnectRaw(server->Port());
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(relkantest::ClosedByPeer(fd, 10000));
    EXPECT_TRUE(trace.Contains("relay client 127.0.0.1 refused: not an allowed client"));
    EXPECT_EQ(server->Connections(), 0);
    close(fd);
    // Connections per client are limited too.
    auto open = Server({}, RelayLimits{.maxConnections = 16,
                                       .maxConnectionsPerAddress = 1,
                                       .maxRequestsPerMinute = 30});
    const int first = relkantest::ConnectRaw(open->Port());
    const int second = relkantest::ConnectRaw(open->Port());
    EXPECT_TRUE(relkantest::ClosedByPeer(second, 10000));
    EXPECT_TRUE(PumpUntil([&] { return open->Connections() == 1; }));
    close(first);
    close(second);
    EXPECT_TRUE(PumpUntil([&] { return open->Connections() == 0; }));
}

TEST_F(RelayLoopback, AServerThatGoesAwayStopsTheClientAndTellsItsHost) {
    auto server = Server();
    auto client = Client(server->Port());
    ASSERT_EQ(client->Start(), 1);
    ASSERT_TRUE(PumpUntil([&] { return server->Connections() == 1; }));
    server->Close();
    ASSERT_TRUE(PumpUntil([&] { return host.disconnected == 1; }));
    EXPECT_FALSE(client->IsRunning());
    // Sending without a server: nothing happens.
    EXPECT_EQ(client->Send({"1"}, "x", ""), 1);
    // The next start connects anew.
    ASSERT_TRUE(server->Listen("127.0.0.1", 0));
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
    if (!self.isEmpty()) {
        client->SetServerOrClient(0, self, 3620, 0);
        EXPECT_EQ(client->Start(), 0);
    }
}

} // namespace relayloopbacktest
