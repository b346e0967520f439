/*
 * Drives CKTSProtInterface against FakeLinquor, which records library calls and plays back
 * prepared messages, results and probe states, so neither a real library nor a network is needed.
 * Incoming envelopes travel from the fake through the wrapper's receive thread to a Collector;
 * outgoing ones need a send header first. The probe tests replace the wait function, so the
 * one-second pauses are counted rather than slept.
 */
#include "fakelinquor.h"
#include "testdeadline.h"

#include "pbxlink/link/ktsprotinterface.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

// A namespace of its own: the suite is compiled as one unity file.
namespace ktsprottest {

using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

// Filled on the wrapper's receive thread while the test thread looks on, hence the mutex. Fed
// returns a copy taken under it, whereas modes has to be read with m held or after the thread is
// stopped.
class Collector : public IEnvelopeReceiver {
public:
    void FeedBytes(const uint8_t* bytes, size_t count) override {
        std::lock_guard g(m);
        fed.insert(fed.end(), bytes, bytes + count);
    }
    void OnIdMode(uint32_t eightDigit, uint16_t id) override {
        std::lock_guard g(m);
        modes.push_back({eightDigit, id});
    }
    Bytes Fed() {
        std::lock_guard g(m);
        return fed;
    }
    std::mutex m;
    Bytes fed;
    std::vector<IdMode> modes;
};

TEST(ProtocolWrapper, OpensAndClosesTheLibraryInOrder) {
    FakeLinquor lib;
    {
        // The inner scope ends the wrapper's life, so its destructor must close the library
        // without an explicit StopReceiveThread.
        CKTSProtInterface w(lib);
        Collector c;
        EXPECT_TRUE(w.StartReceiveThread(&c));
    }
    EXPECT_EQ(lib.Calls(), (std::vector<std::string>{"init", "open 0,0,0", "open 3,2,0", "close 20",
                                                     "close 10", "terminate"}));
}

TEST(ProtocolWrapper, SendsOnlyWithASendHeader) {
    FakeLinquor lib;
    CKTSProtInterface w(lib);
    const Bytes env{0xFA, 0xFA, 0xFA, 0xFA, 0, 1, 0xA0, 0, 1, 0x55};
    EXPECT_FALSE(w.SendMsg(env.data(), env.size()));
    EXPECT_TRUE(lib.Sends().empty());
    w.SetSendHeader(0xC0A80164, 5588); // 192.168.1.100
    EXPECT_TRUE(w.SendMsg(env.data(), env.size()));
    ASSERT_EQ(lib.Sends().size(), 1u);
    const FakeLinquor::Sent s = lib.Sends()[0];
    EXPECT_EQ(s.queue, 20);
    EXPECT_EQ((std::vector<int>{s.a, s.b, s.c}), (std::vector<int>{0, 5, 1}));
    // Address and port stand low byte first: 0xC0A80164 becomes 64 01 A8 C0, and 5588, which is
    // 0x15D4, becomes D4 15.
    EXPECT_EQ(s.header, (Bytes{2, 4, 0x64, 0x01, 0xA8, 0xC0, 7, 2, 0xD4, 0x15}));
    EXPECT_EQ(s.data, env);
    lib.sendResult = 3;
    EXPECT_FALSE(w.SendMsg(env.data(), env.size()));
}

TEST(ProtocolWrapper, ReceiveThreadFeedsFramesAndOptions) {
    FakeLinquor lib;
    CKTSProtInterface w(lib);
    Collector c;
    ASSERT_TRUE(w.StartReceiveThread(&c));
    lib.QueueMessage({0xFA, 0xFA, 0xFA, 0xFA, 0, 1, 0xA0, 0, 3, 0xBA, 0xEC, 0x91});
    // Type 7 carries items rather than frame bytes: item 82 sets the eight-digit flag to 1, and
    // with no identifier item the id is reported as 0.
    lib.QueueMessage({0xFA, 0xFA, 0xFA, 0xFA, 0, 1, 7, 0, 5, 127, 3, 82, 1, 1});
    testenv::WaitUntil([&] {
        std::lock_guard g(c.m);
        return !c.modes.empty();
    });
    w.StopReceiveThread();
    EXPECT_EQ(c.Fed(), (Bytes{0xBA, 0xEC, 0x91}));
    ASSERT_EQ(c.modes.size(), 1u);
    EXPECT_EQ(c.modes[0], (IdMode{1, 0}));
}

TEST(ProtocolWrapper, ProbeDisabledFailsAtOnce) {
    FakeLinquor lib;
    CKTSProtInterface w(lib);
    int waits = 0;
    w.SetWaitFunction([&](int) { ++waits; });
    lib.stunStates = {32};
    EXPECT_FALSE(w.RunSTUN(0x7F000002));
    EXPECT_EQ(waits, 0);
    EXPECT_FALSE(w.StunDone());
    for (const std::string& call : lib.Calls())
        EXPECT_EQ(call.rfind("stun", 0), std::string::npos) << "no probe started";
}

TEST(ProtocolWrapper, ProbeSuccessStoresTheMappedAddress) {
    FakeLinquor lib;
    CKTSProtInterface w(lib);
    int waits = 0;
    w.SetWaitFunction([&](int ms) {
        EXPECT_EQ(ms, 1000);
        ++waits;
    });
    lib.stunEnabled = 1;
    lib.stunStates = {0, 1, 1, 16};
    // The wrapper hands on the mapped address and port in network byte order, so the checks below
    // convert them back.
    lib.mappedAddress = htonl(0x0A000001);
    lib.mappedPort = htons(4000);
    lib.natEnv = 1;
    EXPECT_TRUE(w.RunSTUN(0x7F000002));
    EXPECT_EQ(waits, 2); // the state read before the start, then two "running" polls
    EXPECT_TRUE(w.StunDone());
    EXPECT_EQ(ntohl(w.GetMappedIP()), 0x0A000001u);
    EXPECT_EQ(ntohs(w.GetMappedPort()), 4000);
    EXPECT_EQ(w.GetNatEnvironment(), 1u);
    EXPECT_EQ(lib.Calls().back(), "stun 0," + std::to_string(0x7F000002) + ",5588");
}

TEST(ProtocolWrapper, ProbeThatNeverEndsWaitsTenSecondsOnceOnly) {
    FakeLinquor lib;
    CKTSProtInterface w(lib);
    int waits = 0;
    w.SetWaitFunction([&](int) { ++waits; });
    lib.stunEnabled = 1;
    // The only prepared state is 1, running, so the probe never ends and RunSTUN gives up after
    // ten waits.
    lib.stunStates = {1};
    EXPECT_FALSE(w.RunSTUN(1));
    EXPECT_EQ(waits, 10);
    // A later registration starts the probe but does not wait for it.
    const size_t callsBefore = lib.Calls().size();
    EXPECT_FALSE(w.RunSTUN(1));
    EXPECT_EQ(waits, 10);
    // The single extra call is the start of the new probe; the wrapper remembers that it has
    // already waited in full once.
    EXPECT_EQ(lib.Calls().size(), callsBefore + 1);
    EXPECT_EQ(w.GetMappedIP(), 0u);

    // State 8: no new probe is started.
    lib.stunStates = {8};
    EXPECT_FALSE(w.RunSTUN(1));
    EXPECT_EQ(lib.Calls().size(), callsBefore + 1);
}

} // namespace ktsprottest
