// The main frame's busy-lamp link against the test PBX's busy-lamp server on loopback: connect,
// the greeting with the session's console number and the first network station, lamp states
// applied to network stations only, disconnect, and the failure report.

#include "boxrecorder.h"
#include "fakelinkhost.h"
#include "testenv.h"

#include "blfserver.h"
#include "common/langtable.h"
#include "common/settingkeys.h"
#include "common/shared.h"
#include "core/mainframe.h"
#include "core/qvnapp.h"
#include "msg/messages.h"
#include "pbxlink/blfthread.h"
#include "session/session.h"
#include "stations/stadoc.h"

#include <QHostAddress>
#include <gtest/gtest.h>

namespace blfframetest {

using linktest::LoopbackAddress;
using linktest::PumpUntil;

std::array<uint8_t, 4> Octets(const std::string& address) {
    const uint32_t a = QHostAddress(QString::fromStdString(address)).toIPv4Address();
    return {uint8_t(a >> 24), uint8_t(a >> 16), uint8_t(a >> 8), uint8_t(a)};
}

class BLFFrame : public ::testing::Test {
protected:
    // The profile is reset first, or the local address would be lost with it, and that address is
    // set before the frame exists. UDP port 0 lets the system pick a free port, which tests read
    // back from the thread. Stations 1 and 2 are local, 5 and 6 are network stations.
    void SetUp() override {
        testenv::resetProfile();
        CQVNApp::SetText(keys::LinkLocalAddress, QString::fromStdString(console));
        frame = std::make_unique<CMainFrame>(app);
        frame->Session().SetBLFUdpPort(0);
        frame->SetSessionNumber("2000");
        CSTADoc& doc = frame->StationDoc();
        doc.AddStation(1, PackDialDigits("100"), 0);
        doc.AddStation(2, PackDialDigits("101"), 0);
        doc.AddStation(5, PackDialDigits("301"), 1);
        doc.AddStation(6, PackDialDigits("302"), 1);
    }

    // An ASSERT that fails here only leaves this helper, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test. Use flag and server are set on each call because
    // DisconnectBLF clears them.
    void Connect() {
        frame->Session().SetBLFUse(1);
        frame->Session().SetBLFServer(1, Octets(server.Address()), server.Port(), 0);
        ASSERT_EQ(frame->ConnectBLF(), 1);
        ASSERT_NE(frame->Session().BLFThread(), nullptr);
        // 118 bytes are the whole greeting: 48 of announce and 70 of log-on.
        ASSERT_TRUE(PumpUntil([&] { return server.Poll() >= 118; }));
    }

    msg::ManualClockScope clock;
    testenv::BoxRecorder recorder;
    // Refers into recorder, which must therefore be declared before it.
    QStringList& boxes = recorder.boxes;
    std::string console = LoopbackAddress(64);
    pbxsim::BlfServer server{LoopbackAddress(65)};
    CQVNApp app;
    // Declared last so that it is destroyed first, while the application object it was given and
    // the server still exist.
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(BLFFrame, GreetsWithTheFirstNetworkStationAndAppliesLampStates) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    const auto packets = server.Packets();
    ASSERT_EQ(packets.size(), 2u);
    // The log-on packet holds the console number at byte 38 and the station number at byte 54,
    // both padded with zeros, which end the string here.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&packets[1][38])), "2000");
    // The first network station of the document's list.
    CSTADoc& doc = frame->StationDoc();
    // Searched in list order instead of expecting "301", since the order is the document's own.
    QString firstNetwork;
    for (const auto& station : doc.GetStationList())
        if (station->GetNetworkFlag() == 1 && firstNetwork.isEmpty())
            firstNetwork = station->GetNumber();
    ASSERT_FALSE(firstNetwork.isEmpty());
    EXPECT_EQ(QString::fromLatin1(reinterpret_cast<const char*>(&packets[1][54])), firstNetwork);

    const uint8_t localBefore = doc.GetStationStatus(1);
    const uint8_t otherBefore = doc.GetStationStatus(6);
    const uint16_t port = frame->Session().BLFThread()->UdpPort();
    // Both stations travel in one datagram, so when the flag of 301 shows, the entry for local
    // station 100 has been handled as well and its unchanged status means something.
    ASSERT_TRUE(server.SendDatagram(console, port,
                                    pbxsim::BlfServer::LampStates({{"301", 5}, {"100", 2}})));
    ASSERT_TRUE(PumpUntil([&] { return doc.GetStatusFlag(5) == 1; }));
    EXPECT_EQ(doc.GetStationStatus(5), 0x40);
    EXPECT_EQ(doc.GetStationStatus(1), localBefore);
    EXPECT_EQ(doc.GetStatusFlag(1), 0);
    // Lamp states from anyone but the server (or the PBX) are not taken.
    pbxsim::BlfServer stranger(LoopbackAddress(66));
    ASSERT_TRUE(stranger.SendDatagram(console, port, pbxsim::BlfServer::LampStates({{"302", 6}})));
    // Sent after the stranger's datagram as a marker: once 301 turns to 0x41, the earlier one for
    // 302 has had its chance, so no fixed wait is needed.
    ASSERT_TRUE(server.SendDatagram(console, port, pbxsim::BlfServer::LampStates({{"301", 2}})));
    ASSERT_TRUE(PumpUntil([&] { return doc.GetStationStatus(5) == 0x41; }));
    EXPECT_EQ(doc.GetStationStatus(6), otherBefore);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(BLFFrame, DisconnectForgetsTheServerAndClosesTheConnection) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    EXPECT_EQ(frame->DisconnectBLF(), 1);
    EXPECT_EQ(frame->Session().BLFThread(), nullptr);
    EXPECT_EQ(frame->Session().BLFUse(), 0);
    EXPECT_TRUE(frame->Session().BLFServerText().isEmpty());
    EXPECT_EQ(frame->Session().BLFPort(), 0);
    EXPECT_TRUE(frame->Session().NetCheckNumbers().isEmpty());
    // The session lets go of the thread at once, but the socket closes later, so this is waited
    // for. Poll runs first in the comma expression to let the server notice the closing.
    ASSERT_TRUE(PumpUntil([&] { return server.Poll(), server.PeerClosed(); }));
    EXPECT_EQ(server.Received().size(), 118u); // no farewell
    // The next session connects again on a new thread.
    ASSERT_NO_FATAL_FAILURE(Connect());
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(BLFFrame, NoServerAddressAndAFailedConnectionAreReported) {
    EXPECT_EQ(frame->ConnectBLF(), 0);
    // An address of all zeros counts as none, even with a port given.
    frame->Session().SetBLFServer(1, {0, 0, 0, 0}, 9000, 0);
    EXPECT_EQ(frame->ConnectBLF(), 0);
    EXPECT_EQ(frame->Session().BLFThread(), nullptr);
    // Posted by hand to test the handler alone. The two refused calls above showed no box, so this
    // one is the first.
    msg::postMessage(frame.get(), msg::WM_BLF_CONNECT_FAILED);
    msg::dispatchPosted();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], TranslateKey("#:inform_blf_retry"));

    // A server that refuses: the thread is stopped and the operator told once.
    const uint16_t closedPort = [&] {
        // The server binds a port and releases it when the lambda returns, leaving a port number
        // on which a connection is refused.
        pbxsim::BlfServer gone(server.Address());
        return gone.Port();
    }();
    frame->Session().SetBLFServer(1, Octets(server.Address()), closedPort, 0);
    // Returns 1 because the attempt has only been started; the refusal arrives later as a message
    // and brings the second box.
    ASSERT_EQ(frame->ConnectBLF(), 1);
    ASSERT_TRUE(PumpUntil([&] { return boxes.size() == 2; }));
    EXPECT_EQ(frame->Session().BLFThread(), nullptr);
}

} // namespace blfframetest
