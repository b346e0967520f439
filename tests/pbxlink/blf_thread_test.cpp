// The busy-lamp thread on loopback against the test PBX's busy-lamp server: the greeting after
// the round trip of "connected", lamp states from the server only, and the failures it reports.

#include "fakelinkhost.h"

#include "blfserver.h"
#include "msg/messages.h"
#include "pbxlink/busylamp/blfthread.h"

#include <QHostAddress>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace blfthreadtest {

using linktest::LoopbackAddress;
using linktest::PumpUntil;

// The result is in host byte order, as the peer list takes it; a socket address needs htonl on
// top.
uint32_t Ipv4(const std::string& text) {
    return QHostAddress(QString::fromStdString(text)).toIPv4Address();
}

// The main window: records the thread's reports; answers "connected" with the greeting when
// given one, as the main frame does.
struct MainWindow : msg::MessageTarget {
    std::vector<uint32_t> reports;
    CBLFThread* thread = nullptr;
    // Left empty, the window stays silent on "connected" and the thread gets no greeting to send.
    std::optional<BLFGreeting> greeting;
    int Count(uint32_t id) const { return int(std::count(reports.begin(), reports.end(), id)); }
    // The id is recorded before the answer, so the list keeps the order of arrival. The greeting
    // is posted to the thread, which does the sending itself.
    intptr_t onMessage(const msg::Message& m) override {
        reports.push_back(m.id);
        if (m.id == msg::WM_BLF_CONNECTED && thread && greeting)
            thread->PostGreeting(*greeting);
        return 0;
    }
};

class BLFThreadTest : public ::testing::Test {
protected:
    // Builds a thread that is not started yet. The server's port and address are parameters so
    // that a test can point the connection at nothing, while the peer list always names the real
    // test server. UDP port 0 lets the system choose.
    std::unique_ptr<CBLFThread> Make(uint16_t serverPort, const std::string& serverAddress) {
        BLFConfig config;
        config.serverAddress = QString::fromStdString(serverAddress);
        config.serverPort = serverPort;
        config.localAddress = QString::fromStdString(console);
        config.udpPort = 0;
        config.peers = {Ipv4(server.Address())};
        auto thread = std::make_unique<CBLFThread>(&main, config, 7);
        // A plain pointer without ownership. The caller holds the thread and must keep it as long
        // as "connected" may still be answered with a greeting.
        main.thread = thread.get();
        return thread;
    }

    std::string console = LoopbackAddress(61);
    pbxsim::BlfServer server{LoopbackAddress(62)};
    MainWindow main;
};

TEST_F(BLFThreadTest, GreetsTheServerAfterTheRoundTripOfConnected) {
    ASSERT_TRUE(server.Ok());
    // The address differs from the console's real one, which shows that the announce carries the
    // greeting's address and not that of the socket.
    main.greeting = BLFGreeting{{10, 1, 2, 3}, "2000", "301"};
    auto thread = Make(server.Port(), server.Address());
    ASSERT_TRUE(thread->Start());
    thread->PostConnect();
    // Both packets are complete at 48 + 70 = 118 bytes; TCP may deliver them in pieces, so the
    // total is awaited, not a number of reads.
    ASSERT_TRUE(PumpUntil([&] { return server.Poll() >= 118; }));
    const auto packets = server.Packets();
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0].size(), 48u);
    EXPECT_EQ(packets[0][1], 9);
    EXPECT_EQ(std::vector<uint8_t>(packets[0].begin() + 40, packets[0].begin() + 44),
              (std::vector<uint8_t>{10, 1, 2, 3}));
    EXPECT_EQ(packets[1].size(), 70u);
    EXPECT_EQ(packets[1][1], 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&packets[1][38])), "2000");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&packets[1][54])), "301");
    EXPECT_EQ(thread->SendOk(), 1);
    EXPECT_EQ(main.Count(msg::WM_BLF_CONNECTED), 1);
    EXPECT_EQ(main.Count(msg::WM_BLF_CONNECT_FAILED), 0);
    // Stopped, the thread closes the connection without a farewell and says it ended.
    thread->PostStop();
    // Stopping ends the connection and quitting ends the thread, which then reports WM_BLF_ENDED.
    thread->PostQuit();
    ASSERT_TRUE(PumpUntil([&] { return main.Count(msg::WM_BLF_ENDED) == 1; }));
    ASSERT_TRUE(PumpUntil([&] { return server.Poll(), server.PeerClosed(); }));
    EXPECT_EQ(server.Received().size(), 118u);
}

TEST_F(BLFThreadTest, WithoutANetworkStationOnlyTheAnnounceGoesOut) {
    // The empty last field means there is no network station to log on with.
    main.greeting = BLFGreeting{{127, 0, 0, 1}, "2000", ""};
    auto thread = Make(server.Port(), server.Address());
    ASSERT_TRUE(thread->Start());
    thread->PostConnect();
    ASSERT_TRUE(PumpUntil([&] { return server.Poll() >= 48; }));
    thread->PostQuit();
    ASSERT_TRUE(PumpUntil([&] { return main.Count(msg::WM_BLF_ENDED) == 1; }));
    // Read once more after the thread has ended, so that a log-on sent late would still be counted
    // below.
    server.Poll();
    EXPECT_EQ(server.Packets().size(), 1u);
}

TEST_F(BLFThreadTest, LampStatesComeFromTheServerOnlyOneDatagramAtATime) {
    auto thread = Make(server.Port(), server.Address());
    ASSERT_TRUE(thread->Start());
    // The UDP socket opens from Start alone, without PostConnect. The port is read only after
    // that, since the system chooses it on binding.
    ASSERT_TRUE(PumpUntil([&] { return thread->IsUdpOpen(); }));
    const uint16_t port = thread->UdpPort();
    ASSERT_NE(port, 0);
    // A stranger's datagram is dropped; the server's two stay two.
    pbxsim::BlfServer stranger(LoopbackAddress(63));
    // Sent before the server's two, so if it were let through it would show up as one datagram too
    // many.
    ASSERT_TRUE(stranger.SendDatagram(console, port, pbxsim::BlfServer::LampStates({{"301", 1}})));
    const auto first = pbxsim::BlfServer::LampStates({{"301", 5}});
    const auto second = pbxsim::BlfServer::LampStates({{"302", 2}, {"303", 4}});
    ASSERT_TRUE(server.SendDatagram(console, port, first));
    ASSERT_TRUE(server.SendDatagram(console, port, second));
    std::vector<QByteArray> datagrams;
    // The two may arrive together or apart, so the results are collected over several turns. Once
    // the first notice has come, each turn reads whatever is there, which may be nothing.
    ASSERT_TRUE(PumpUntil([&] {
        if (main.Count(msg::WM_BLF_UDP_DATA) > 0)
            for (QByteArray& d : thread->ReadUdp())
                datagrams.push_back(std::move(d));
        return datagrams.size() >= 2;
    }));
    ASSERT_EQ(datagrams.size(), 2u);
    EXPECT_EQ(datagrams[0],
              QByteArray(reinterpret_cast<const char*>(first.data()), qsizetype(first.size())));
    EXPECT_EQ(datagrams[1].size(), qsizetype(second.size()));
    // A datagram larger than the ring's block is kept to its size.
    ASSERT_TRUE(server.SendDatagram(console, port, std::vector<uint8_t>(30000, 0)));
    // Cleared so that the next read holds only the large datagram. Its 30000 bytes come out cut to
    // kBlockMax - 2.
    datagrams.clear();
    ASSERT_TRUE(PumpUntil([&] {
        for (QByteArray& d : thread->ReadUdp())
            datagrams.push_back(std::move(d));
        return !datagrams.empty();
    }));
    EXPECT_EQ(datagrams[0].size(), qsizetype(CBLFUdpSocket::kBlockMax - 2));
}

TEST_F(BLFThreadTest, ARefusedConnectionIsReported) {
    // A server port where nothing listens.
    const uint16_t closedPort = [&] {
        // The server exists just long enough to be given a port; when it is gone, connecting there
        // is refused.
        pbxsim::BlfServer gone(server.Address());
        return gone.Port();
    }();
    main.greeting = BLFGreeting{{127, 0, 0, 1}, "2000", "301"};
    auto thread = Make(closedPort, server.Address());
    ASSERT_TRUE(thread->Start());
    thread->PostConnect();
    ASSERT_TRUE(PumpUntil([&] { return main.Count(msg::WM_BLF_CONNECT_FAILED) == 1; }));
    // A greeting was ready, but it is sent only in answer to "connected", which never came.
    EXPECT_EQ(thread->SendOk(), 0);
}

TEST_F(BLFThreadTest, NoServerAddressFailsTheConnection) {
    // The port is that of a listening server, so only the address can be the reason for the
    // failure.
    auto thread = Make(server.Port(), "0.0.0.0");
    ASSERT_TRUE(thread->Start());
    thread->PostConnect();
    ASSERT_TRUE(PumpUntil([&] { return main.Count(msg::WM_BLF_CONNECT_FAILED) == 1; }));
    EXPECT_EQ(main.Count(msg::WM_BLF_CONNECTED), 0);
}

TEST_F(BLFThreadTest, APortInUseEndsTheThreadWithAFailure) {
    // A plain socket takes a port on the console's address first. Its port is left at 0, so the
    // system picks one and getsockname tells which.
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(Ipv4(console));
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
    socklen_t len = sizeof local;
    getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len);
    // Made directly, since Make always asks for UDP port 0 and could not collide.
    BLFConfig config;
    config.localAddress = QString::fromStdString(console);
    config.udpPort = ntohs(local.sin_port);
    CBLFThread thread(&main, config, 9);
    ASSERT_TRUE(thread.Start());
    ASSERT_TRUE(PumpUntil([&] { return main.Count(msg::WM_BLF_ENDED) == 1; }));
    // The exact list matters: one failure, then the end, with nothing in between, although no
    // connection was ever asked for.
    EXPECT_EQ(main.reports, (std::vector<uint32_t>{msg::WM_BLF_CONNECT_FAILED, msg::WM_BLF_ENDED}));
    EXPECT_FALSE(thread.IsUdpOpen());
    ::close(fd);
}

TEST_F(BLFThreadTest, ASuccessorWaitsForItsPredecessorToLetGoOfThePort) {
    auto first = Make(server.Port(), server.Address());
    ASSERT_TRUE(first->Start());
    ASSERT_TRUE(PumpUntil([&] { return first->IsUdpOpen(); }));
    BLFConfig config;
    config.localAddress = QString::fromStdString(console);
    // The same fixed port as the first thread's. Taken while that one still holds it, it would
    // fail as in the test above.
    config.udpPort = first->UdpPort();
    // Quitting is only posted, so the first thread may still hold the port when the second is
    // started.
    first->PostQuit();
    std::vector<std::unique_ptr<CBLFThread>> predecessors;
    // Ownership moves on to the second thread's Start. The window still points at the first
    // thread, but with no greeting set it never uses that pointer.
    predecessors.push_back(std::move(first));
    CBLFThread second(&main, config, 8);
    ASSERT_TRUE(second.Start(std::move(predecessors)));
    ASSERT_TRUE(PumpUntil([&] { return second.IsUdpOpen(); }));
    EXPECT_EQ(second.UdpPort(), config.udpPort);
    // A bind tried too early would have been reported here, so zero shows that the second thread
    // waited.
    EXPECT_EQ(main.Count(msg::WM_BLF_CONNECT_FAILED), 0);
}

} // namespace blfthreadtest
