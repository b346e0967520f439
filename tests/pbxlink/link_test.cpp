#include "fakelinkhost.h"
#include "fakelinquor.h"

#include "common/shared.h"
#include "pbxlink/link/framereceiver.h"
#include "pbxlink/link/lanportmanager.h"
#include "pbxlink/link/lanportsocket.h"
#include "pbxlink/link/lanportwnd.h"
#include "pbxlink/link/systemthread.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

// A namespace of its own: the suite is compiled as one unity file.
namespace linkunittest {

using namespace linktest;
using namespace std::chrono_literals;

using Bytes = std::vector<uint8_t>;

Bytes Frame(const Bytes& payload, uint16_t type = 17) {
    Bytes f;
    EXPECT_TRUE(BuildFrameBytes(type, payload.data(), payload.size(), f));
    return f;
}

// A plain UDP socket standing in for the PBX (or for a stranger).
class Peer {
public:
    Peer(const std::string& address, uint16_t port) {
        fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in a = Address(address, port);
        bound_ = bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~Peer() { close(fd_); }
    bool bound() const { return bound_; }
    static sockaddr_in Address(const std::string& address, uint16_t port) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        inet_pton(AF_INET, address.c_str(), &a.sin_addr);
        return a;
    }
    void SendTo(const std::string& address, uint16_t port, const Bytes& data) {
        sockaddr_in to = Address(address, port);
        ASSERT_EQ(
            sendto(fd_, data.data(), data.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
            ssize_t(data.size()));
    }
    // One datagram, waiting at most three seconds; empty when none came.
    Bytes Receive() {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, 3000) != 1)
            return {};
        Bytes buffer(65536);
        const ssize_t n = recv(fd_, buffer.data(), buffer.size(), 0);
        buffer.resize(n > 0 ? size_t(n) : 0);
        return buffer;
    }

private:
    int fd_ = -1;
    bool bound_ = false;
};

class RecordingSink : public IFrameSink {
public:
    void OnFrame(uint16_t, const uint8_t* payload, uint16_t length) override {
        payloads.emplace_back(payload, payload + length);
    }
    std::vector<Bytes> payloads;
};

// A UDP link between a console address and a PBX address on one random port.
struct UdpFixture : ::testing::Test {
    void SetUp() override {
        console = LoopbackAddress(11);
        pbx = LoopbackAddress(12);
        port = RandomPort();
        host.settings.systemType = 16; // family 3: the console's own UDP link
        host.settings.pbxAddress = HostAddress(pbx);
        host.settings.pbxPort = port;
        host.settings.localAddress = QString::fromStdString(console);
    }
    FakeLinkHost host;
    std::string console, pbx;
    uint16_t port = 0;
};

TEST(LinkManager, SendsNothingWhileClosed) {
    FakeLinkHost host;
    FakeLinquor lib;
    CLanPortManager manager(host, lib);
    const Bytes request{0x40, 0x01};
    EXPECT_FALSE(manager.Send(request.data(), request.size()));
    manager.Close(); // closing a closed link is harmless
    EXPECT_FALSE(manager.Link().IsOpen());
}

TEST(LinkManager, OnlyPacketFramesArePosted) {
    FakeLinkHost host;
    FakeLinquor lib;
    CLanPortManager manager(host, lib);
    Bytes stream = Frame({1, 2}, 14);
    for (const Bytes& f : {Frame({3}, 15), Frame({4}, 31), Frame({5, 6}), Frame({})})
        stream.insert(stream.end(), f.begin(), f.end());
    manager.Link().FeedBytes(stream.data(), stream.size());
    ASSERT_TRUE(PumpUntil([&] { return host.packets.size() == 2; }));
    EXPECT_EQ(host.packets[0], QByteArray("\x05\x06", 2));
    EXPECT_TRUE(host.packets[1].isEmpty());
}

TEST(LinkManager, LibraryPathRegistersThenSendsFramesInEnvelopes) {
    FakeLinkHost host;
    host.settings.systemType = 64; // family 1
    host.settings.pbxAddress = 0xC0A80164;
    host.settings.consoleNumber = "1234";
    host.settings.adapterName = "eth7";
    FakeLinquor lib;
    lib.sigPort = htons(7001);
    CLanPortManager manager(host, lib);
    ASSERT_TRUE(manager.Open());
    EXPECT_FALSE(manager.Open()); // already open

    ASSERT_TRUE(lib.WaitForSends(1));
    const FakeLinquor::Sent reg = lib.Sends()[0];
    EXPECT_EQ(reg.header, (Bytes{2, 4, 0x64, 0x01, 0xA8, 0xC0, 7, 2, 0xD4, 0x15}));
    ASSERT_EQ(reg.data.size(), 9u + 41u);
    EXPECT_EQ(Bytes(reg.data.begin(), reg.data.begin() + 9),
              (Bytes{0xFA, 0xFA, 0xFA, 0xFA, 0, 1, 0x00, 0, 41}));
    EXPECT_EQ(reg.data[9 + 16], 0x59); // signalling port 7001, least significant byte first
    EXPECT_EQ(reg.data[9 + 17], 0x1B);
    EXPECT_EQ(Bytes(reg.data.begin() + 9 + 31, reg.data.end()),
              (Bytes{0x48, 2, 0x12, 0x34, 127, 3, 82, 1, 0, 0}));
    EXPECT_EQ(lib.Calls()[0], "adapter eth7");

    // A 300-byte request makes a 307-byte frame: one notice sends 256 bytes, then the rest.
    Bytes request(300);
    for (size_t i = 0; i < request.size(); ++i)
        request[i] = uint8_t(i);
    ASSERT_TRUE(manager.Send(request.data(), request.size()));
    ASSERT_TRUE(lib.WaitForSends(3));
    const auto sends = lib.Sends();
    EXPECT_EQ(sends[1].data.size(), 9u + 256u);
    EXPECT_EQ(sends[1].data[6], 0xA0);
    EXPECT_EQ(sends[1].data[8], 0);
    EXPECT_EQ(sends[2].data.size(), 9u + 51u);
    EXPECT_EQ(sends[2].data[8], 51);
    Bytes sentFrame(sends[1].data.begin() + 9, sends[1].data.end());
    sentFrame.insert(sentFrame.end(), sends[2].data.begin() + 9, sends[2].data.end());
    EXPECT_EQ(sentFrame, Frame(request));
}

TEST(LinkManager, LibraryPathDeliversPacketsAndIdMode) {
    FakeLinkHost host;
    host.settings.systemType = 103; // family 2
    host.settings.pbxAddress = 0x7F000002;
    FakeLinquor lib;
    CLanPortManager manager(host, lib);
    ASSERT_TRUE(manager.Open());
    // A frame split over two envelopes arrives whole.
    const Bytes frame = Frame({0x40, 0x01, 0x02});
    Bytes first{0xFA, 0xFA, 0xFA, 0xFA, 0, 1, 0xA0, 0, 4};
    first.insert(first.end(), frame.begin(), frame.begin() + 4);
    Bytes second{0xFA, 0xFA, 0xFA, 0xFA, 0, 1, 0xA0, 0, uint8_t(frame.size() - 4)};
    second.insert(second.end(), frame.begin() + 4, frame.end());
    lib.QueueMessage(first);
    lib.QueueMessage(second);
    lib.QueueMessage(
        {0xFA, 0xFA, 0xFA, 0xFA, 0, 1, 7, 0, 11, 127, 3, 82, 1, 1, 127, 4, 83, 2, 0x12, 0x34});
    ASSERT_TRUE(PumpUntil([&] { return host.packets.size() == 1 && host.idModeMessages == 1; }));
    EXPECT_EQ(host.packets[0], QByteArray("\x40\x01\x02", 3));
    EXPECT_EQ(host.eightDigit.load(), 1u);
    EXPECT_EQ(host.assignedId.load(), 0x1234);
    // Family 2 records carry the long number and no eight-digit item: 38 bytes.
    ASSERT_TRUE(lib.WaitForSends(1));
    EXPECT_EQ(lib.Sends()[0].data.size(), 9u + 38u);
}

TEST_F(UdpFixture, OneNoticeSendsEveryQueuedFrameInOneDatagram) {
    Peer peer(pbx, port);
    ASSERT_TRUE(peer.bound());
    FakeLinquor lib;
    CLanPortManager manager(host, lib);
    CSystemThread thread(manager.Link(), CSystemThread::Transport::Udp, host.settings, nullptr, 1);
    ASSERT_TRUE(thread.OpenSocket());
    EXPECT_EQ(thread.LocalPort(), port); // bound to the PBX's port number

    const Bytes a = Frame({1, 2, 3}), b = Frame({4, 5});
    ASSERT_TRUE(thread.QueueBytes(a.data(), a.size()));
    ASSERT_TRUE(thread.QueueBytes(b.data(), b.size()));
    thread.OnLinkSend(0);
    Bytes both = a;
    both.insert(both.end(), b.begin(), b.end());
    EXPECT_EQ(peer.Receive(), both);

    // Large batches are sent whole; a frame the ring cannot take is refused whole.
    const Bytes big = Frame(Bytes(4102, 0x77));
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(thread.QueueBytes(big.data(), big.size()));
    EXPECT_FALSE(thread.QueueBytes(big.data(), big.size()));
    thread.OnLinkSend(0);
    EXPECT_EQ(peer.Receive().size(), 4 * big.size());
}

TEST_F(UdpFixture, ForeignAndMalformedDatagramsAreDroppedAlone) {
    RecordingSink sink;
    CFrameReceiver receiver(&sink);
    CLanPortSocket socket(receiver);
    ASSERT_TRUE(socket.Open(HostAddress(pbx), port, QString::fromStdString(console)));
    Peer pbxPeer(pbx, 0), stranger(LoopbackAddress(13), 0);
    pbxPeer.SendTo(console, port, Frame({1}));
    stranger.SendTo(console, port, Frame({2}));
    pbxPeer.SendTo(console, port, {0xBA, 0xEC});   // 2 bytes
    pbxPeer.SendTo(console, port, Frame({3}, 14)); // not a packet frame
    pbxPeer.SendTo(console, port, Frame({4}));
    pollfd p{socket.Fd(), POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 3000), 1);
    socket.OnReceive(); // loopback datagrams are all queued once sendto returned
    EXPECT_EQ(sink.payloads, (std::vector<Bytes>{{1}, {4}}));
}

// Five bytes announcing a frame of 4102 bytes: what a datagram cut short leaves.
const Bytes kCutFrame{0xBA, 0xEC, 0x91, 0xD0, 0x06};

TEST_F(UdpFixture, ACutDatagramCostsNothingOfTheNextOne) {
    RecordingSink sink;
    CFrameReceiver receiver(&sink);
    CLanPortSocket socket(receiver);
    ASSERT_TRUE(socket.Open(HostAddress(pbx), port, QString::fromStdString(console)));
    Peer pbxPeer(pbx, 0);
    pbxPeer.SendTo(console, port, kCutFrame);
    pbxPeer.SendTo(console, port, Frame({1}));
    Bytes two = Frame({2});
    const Bytes three = Frame({3});
    two.insert(two.end(), three.begin(), three.begin() + 6); // the next frame cut after a byte
    pbxPeer.SendTo(console, port, two);
    pbxPeer.SendTo(console, port, Frame({4}));
    pollfd p{socket.Fd(), POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 3000), 1);
    socket.OnReceive();
    EXPECT_EQ(sink.payloads, (std::vector<Bytes>{{1}, {2}, {4}}));
}

// Through the protocol library a frame may span envelopes, so only time ends a cut one: the link
// object's timer 1 (or the next bytes, whichever comes first) after 200 ms without a byte.
TEST(LinkManager, AnUnfinishedFrameIsAbandonedAfterItsIdleTime) {
    msg::ManualClockScope clock;
    FakeLinkHost host;
    FakeLinquor lib;
    CLanPortManager manager(host, lib);
    CLanPortWnd& link = manager.Link();
    const Bytes one = Frame({1}), two = Frame({2}), three = Frame({3});

    // A frame that goes on within the time is kept.
    link.FeedBytes(one.data(), 4);
    clock.clock.advance(CFrameReceiver::kIdleLimitMs - 1);
    link.FeedBytes(one.data() + 4, one.size() - 4);

    // The timer abandons a cut one once no byte came for the whole time.
    link.FeedBytes(kCutFrame.data(), kCutFrame.size());
    msg::dispatchPosted();
    EXPECT_TRUE(link.isTimerSet(CLanPortWnd::kFrameWatchTimer));
    clock.clock.advance(CFrameReceiver::kIdleLimitMs - 1);
    EXPECT_TRUE(link.Receiver().InFrame());
    clock.clock.advance(1);
    EXPECT_FALSE(link.Receiver().InFrame());
    EXPECT_FALSE(link.isTimerSet(CLanPortWnd::kFrameWatchTimer));
    link.FeedBytes(two.data(), two.size());

    // Bytes that come late are checked against the time themselves, whatever the timer does.
    link.FeedBytes(kCutFrame.data(), kCutFrame.size());
    link.FeedBytes(three.data(), three.size()); // within the time: taken as payload
    link.Receiver().Reset();
    link.FeedBytes(kCutFrame.data(), kCutFrame.size());
    // The watch's message is not delivered yet, so no timer runs: the next bytes see the time.
    clock.clock.advance(CFrameReceiver::kIdleLimitMs);
    link.FeedBytes(three.data(), three.size());

    ASSERT_TRUE(PumpUntil([&] { return host.packets.size() == 3; }));
    EXPECT_EQ(host.packets, (std::vector<QByteArray>{QByteArray("\x01"), QByteArray("\x02"),
                                                     QByteArray("\x03")}));
}

TEST_F(UdpFixture, LinkClosesWhenItsPortIsTaken) {
    Peer squatter(console, port);
    ASSERT_TRUE(squatter.bound());
    FakeLinquor lib;
    CLanPortManager manager(host, lib);
    ASSERT_TRUE(manager.Open());
    ASSERT_TRUE(PumpUntil([&] { return !manager.Link().IsOpen(); }));
    const Bytes request{0x40, 0x01};
    EXPECT_FALSE(manager.Send(request.data(), request.size()));
}

TEST_F(UdpFixture, ReopenAtOnceReusesThePort) {
    Peer peer(pbx, port);
    ASSERT_TRUE(peer.bound());
    FakeLinquor lib;
    CLanPortManager manager(host, lib);
    const Bytes request{0x40, 0x01, 0x02};
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(manager.Open());
        ASSERT_TRUE(manager.Send(request.data(), request.size()));
        EXPECT_EQ(peer.Receive(), Frame(request)) << round;
        manager.Close();
        EXPECT_FALSE(manager.Link().IsOpen());
    }
    // The PBX's packets reach the GUI through the last link.
    ASSERT_TRUE(manager.Open());
    ASSERT_TRUE(manager.Send(request.data(), request.size()));
    ASSERT_EQ(peer.Receive(), Frame(request)); // the socket is open now
    peer.SendTo(console, port, Frame({0x93, 1, 2}));
    ASSERT_TRUE(PumpUntil([&] { return host.packets.size() == 1; }));
    EXPECT_EQ(host.packets[0], QByteArray("\x93\x01\x02", 3));
}

} // namespace linkunittest
