// Requests built by the console travel through the real link and arrive at the test PBX as the
// same bytes, each the payload of one type-17 frame, over both transports.

#include "loopbackfixture.h"
#include "request_fixture.h"
#include "testdeadline.h"

#include "pbxlink/requests/msgpacket.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace requestloopback {

using namespace linktest;
using namespace std::chrono_literals;

using Bytes = std::vector<uint8_t>;

// The session state a request reads, sending through whichever link it is given.
class Context : public IRequestContext {
public:
    IPacketLink* Link() override { return link; }
    ITraceSink* TraceSink() override { return nullptr; }
    msg::MessageTarget* SessionTarget() override { return nullptr; }
    uint16_t SystemType() const override { return systemType; }
    QString OwnNumber() const override { return QString(); } // the requests name it
    bool EightDigitMode() const override { return false; }
    uint16_t AssignedId() const override { return 0; }
    bool IsLoggedOn() const override { return true; }
    uint8_t LocalIpByte(int n) const override { return uint8_t(126 + n); } // 127.0.0.2
    uint32_t PbxVersion() const override { return 259; }

    IPacketLink* link = nullptr;
    uint16_t systemType = 0;
};

// What the console sends in a session, including a multi-key text long enough for the largest
// request and a station batch of several entries.
void SendSomeRequests(CMsgPacket& p) {
    const QString console = QStringLiteral("1234");
    EXPECT_TRUE(p.ReqLogOnEx(LogOnKind::Plain, console, ""));
    EXPECT_TRUE(p.ReqSysMyId(console));
    EXPECT_TRUE(p.ReqMultiPktuEvent(console, QString(4096, '7')));
    for (uint16_t i = 0; i < 40; ++i)
        EXPECT_TRUE(p.AddStnMultiReq(console, 0, i, i == 39));
    EXPECT_TRUE(p.ReqSmsToKeyset(console, 2, 2, std::vector<uint16_t>{0x10, 0x11}, "hello"));
    EXPECT_TRUE(p.ReqActivateConfRoom(console, "12", "abcde"));
}

class RequestLoopback : public ::testing::Test {
protected:
    void Start(pbxsim::Transport transport, uint16_t systemType) {
        ASSERT_NO_FATAL_FAILURE(loop.Start(transport, systemType, 31));
        sim = loop.sim.get();
        manager = loop.manager.get();
    }

    // The bytes the requests make, then the same requests through the link.
    void ExpectSameBytesArrive(uint16_t systemType) {
        reqtest::RecordingLink recorder;
        Context offline;
        offline.systemType = systemType;
        offline.link = &recorder;
        CMsgPacket built(offline);
        SendSomeRequests(built);

        Context online;
        online.systemType = systemType;
        online.link = manager;
        CMsgPacket sent(online);
        SendSomeRequests(sent);

        ASSERT_TRUE(sim->WaitForPackets(recorder.sent.size(), testenv::Deadline()));
        const std::vector<pbxsim::Frame> frames = sim->Frames();
        ASSERT_EQ(frames.size(), recorder.sent.size());
        for (size_t i = 0; i < frames.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(frames[i].type, 17);
            EXPECT_EQ(frames[i].payload, recorder.sent[i]);
        }
    }

    ConsoleLoopback loop;
    pbxsim::Sim* sim = nullptr;
    CLanPortManager* manager = nullptr;
};

TEST_F(RequestLoopback, ShortIdRequestsOverTheUdpLink) {
    ASSERT_NO_FATAL_FAILURE(Start(pbxsim::Transport::Udp, 16));
    ExpectSameBytesArrive(16);
    // One known request, byte for byte.
    EXPECT_EQ(sim->Packets()[1], (Bytes{0x41, 0x05, 0x00, 0x02, 0x12, 0x34}));
}

TEST_F(RequestLoopback, LongIdRequestsThroughTheProtocolLibrary) {
    ASSERT_NO_FATAL_FAILURE(Start(pbxsim::Transport::Linquor, 103));
    ExpectSameBytesArrive(103);
    EXPECT_EQ(sim->Packets()[1], (Bytes{0x41, 0x05, 0x00, 0x04, 0x00, 0x00, 0x12, 0x34}));
    EXPECT_EQ(sim->Packets()[2].size(), 4102u); // the largest request a frame carries
}

} // namespace requestloopback
