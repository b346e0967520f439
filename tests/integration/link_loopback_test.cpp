// The console's link against the test PBX on loopback, over both transports.

#include "fakelinkhost.h"
#include "testdeadline.h"
#include "testpbx.h"

#include "pbxlink/link/lanportmanager.h"
#include "pbxlink/link/lanportwnd.h"
#include "pbxlink/link/systemthread.h"
#include "pbxsim.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace loopbacktest {

using namespace linktest;
using namespace std::chrono_literals;

using Bytes = std::vector<uint8_t>;

QByteArray Q(const Bytes& b) {
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}

Bytes Payload(uint8_t tag, size_t size) {
    Bytes p(size);
    for (size_t i = 0; i < size; ++i)
        p[i] = uint8_t(tag + i);
    return p;
}

// A console link and a test PBX talking over loopback.
class Loopback : public ::testing::Test {
protected:
    void TearDown() override {
        manager.reset();
        if (sim)
            sim->Stop();
        unsetenv("LINQUOR_LOCAL_ADDRESS");
        unsetenv("LINQUOR_STUN");
    }

    // Family 3: the console binds <console>:P, the test PBX <pbx>:P.
    void StartUdp() {
        sim = StartTestPbx(21, {.transport = pbxsim::Transport::Udp});
        ASSERT_TRUE(sim);
        host.settings.systemType = 16;
        host.settings.pbxAddress = HostAddress(sim->config().address);
        host.settings.pbxPort = sim->config().port;
        host.settings.localAddress = QString::fromStdString(sim->config().consoleAddress);
        OpenConsole();
    }

    // Family 1 or 2: the protocol library on <console>, the test PBX on <pbx>:5588.
    void StartLinquor(uint16_t systemType, size_t envelopeChunk = 256) {
        sim = StartTestPbx(
            23, {.transport = pbxsim::Transport::Linquor, .envelopeChunk = envelopeChunk});
        ASSERT_TRUE(sim);
        consoleAddress = LoopbackAddress(24);
        setenv("LINQUOR_LOCAL_ADDRESS", consoleAddress.c_str(), 1);
        host.settings.systemType = systemType;
        host.settings.pbxAddress = HostAddress(sim->config().address);
        host.settings.consoleNumber = "2345";
        OpenConsole();
        // The registration comes first and tells the test PBX where the console is.
        ASSERT_TRUE(
            sim->WaitFor([&] { return !sim->Registrations().empty(); }, testenv::Deadline()));
    }

    void OpenConsole() {
        manager = std::make_unique<CLanPortManager>(host);
        ASSERT_TRUE(manager->Open());
        ASSERT_TRUE(PumpUntil([&] {
            CSystemThread* t = manager->Link().LinkThread();
            return t && t->State() == CSystemThread::SocketState::Open;
        }));
    }

    // The console sends; the test PBX must get exactly these packets, intact and in order.
    void ExpectRequestsArrive(const std::vector<Bytes>& requests) {
        for (const Bytes& r : requests)
            ASSERT_TRUE(manager->Send(r.data(), r.size()));
        ASSERT_TRUE(sim->WaitForPackets(requests.size(), testenv::Deadline()));
        EXPECT_EQ(sim->Packets(), requests);
    }

    bool WaitForPackets(size_t n) {
        return PumpUntil([&] { return host.packets.size() >= n; });
    }

    FakeLinkHost host;
    std::unique_ptr<pbxsim::Sim> sim;
    std::unique_ptr<CLanPortManager> manager;
    std::string consoleAddress;
};

TEST_F(Loopback, UdpPacketsArriveInOrderBothWays) {
    StartUdp();
    ExpectRequestsArrive({{0x40, 0x01, 0x00, 0x04, 0x12, 0x34}, Payload(1, 300), Payload(9, 4102)});

    sim->SendPayload({0x93, 1});
    sim->SendPayloads({{0x95, 2}, Payload(0x40, 1000), {}}); // three frames in one datagram
    sim->SendPayload(Payload(3, 4102));
    ASSERT_TRUE(WaitForPackets(5));
    EXPECT_EQ(host.packets,
              (std::vector<QByteArray>{Q({0x93, 1}), Q({0x95, 2}), Q(Payload(0x40, 1000)), Q({}),
                                       Q(Payload(3, 4102))}));
}

TEST_F(Loopback, UdpForeignSenderIsIgnored) {
    StartUdp();
    ASSERT_TRUE(sim->SendFrom(LoopbackAddress(25), pbxsim::BuildFrame(17, {0x66})));
    sim->SendPayload({0x77});
    ASSERT_TRUE(WaitForPackets(1));
    EXPECT_EQ(host.packets, (std::vector<QByteArray>{Q({0x77})}));
}

TEST_F(Loopback, UdpFaultsDropDuplicateCorruptAndDelay) {
    StartUdp();
    sim->SetFaults({1, 0, 0, 0});
    sim->SendPayload({1}); // dropped
    sim->SetFaults({0, 1, 0, 0});
    sim->SendPayload({2}); // twice
    sim->SetFaults({0, 0, 1, 0});
    sim->SendPayload({3}); // end byte broken: the receiver drops the frame
    sim->SetFaults({0, 0, 0, 30});
    sim->SendPayload({4}); // late, still in order
    sim->SendPayload({5});
    ASSERT_TRUE(WaitForPackets(4));
    EXPECT_EQ(host.packets, (std::vector<QByteArray>{Q({2}), Q({2}), Q({4}), Q({5})}));
}

TEST_F(Loopback, LinquorPacketsArriveInOrderBothWays) {
    StartLinquor(64, 100); // family 1; frames reach the console in 100-byte envelopes
    const std::vector<Bytes> regs = sim->Registrations();
    ASSERT_EQ(regs.size(), 1u);
    EXPECT_EQ(regs[0].size(), 41u);
    ExpectRequestsArrive({{0x40, 0x01, 0x12, 0x34}, Payload(5, 300), Payload(7, 4102)});

    sim->SendPayload({0x40, 0x02});
    sim->SendPayload(Payload(0x20, 1500)); // longer than 1 KB, split over 16 envelopes
    sim->SendPayloads({{0x93, 1}, {0x94, 2}});
    ASSERT_TRUE(WaitForPackets(4));
    EXPECT_EQ(host.packets, (std::vector<QByteArray>{Q({0x40, 0x02}), Q(Payload(0x20, 1500)),
                                                     Q({0x93, 1}), Q({0x94, 2})}));
}

TEST_F(Loopback, LinquorOptionsReachTheMainFrame) {
    StartLinquor(64);
    sim->SendOptions(1, 0x0BCD);
    ASSERT_TRUE(PumpUntil([&] { return host.idModeMessages == 1; }));
    EXPECT_EQ(host.eightDigit.load(), 1u);
    EXPECT_EQ(host.assignedId.load(), 0x0BCD);
}

TEST_F(Loopback, LinquorForeignSenderIsIgnored) {
    StartLinquor(103);
    EXPECT_EQ(sim->Registrations()[0].size(), 38u);
    for (const Bytes& e : pbxsim::BuildEnvelopes(pbxsim::BuildFrame(17, {0x66}), 256))
        ASSERT_TRUE(sim->SendFrom(LoopbackAddress(26), e));
    sim->SendPayload({0x77});
    ASSERT_TRUE(WaitForPackets(1));
    EXPECT_EQ(host.packets, (std::vector<QByteArray>{Q({0x77})}));
}

TEST_F(Loopback, LinquorProbeReportsTheMappedAddress) {
    setenv("LINQUOR_STUN", "1", 1);
    StartLinquor(64);
    const Bytes reg = sim->Registrations()[0];
    ASSERT_EQ(reg.size(), 41u);
    // Local address and signalling port, then the mapped address and port the test PBX saw:
    // on loopback they are the same.
    const uint32_t mapped = uint32_t(reg[20]) | uint32_t(reg[21]) << 8 | uint32_t(reg[22]) << 16 |
                            uint32_t(reg[23]) << 24;
    EXPECT_EQ(mapped, HostAddress(consoleAddress));
    EXPECT_EQ(reg[26], reg[16]);
    EXPECT_EQ(reg[27], reg[17]);
    EXPECT_NE(reg[16] | reg[17], 0);
    EXPECT_EQ(reg[30], 0); // no NAT between them
}

} // namespace loopbacktest
