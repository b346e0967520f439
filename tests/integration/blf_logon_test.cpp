// The busy-lamp link in a real session: the test PBX's log-on acknowledgement names its
// busy-lamp server, the console greets it once logged on (with the first network station the
// download found), takes its lamp states for that station, and leaves it at log-off.

#include "boxrecorder.h"
#include "testenv.h"
#include "testpbxsession.h"

#include "blfserver.h"
#include "core/mainframe.h"
#include "core/qvnapp.h"
#include "db/database.h"
#include "directory/directoryservice.h"
#include "msg/messages.h"
#include "pbxlink/blfthread.h"
#include "session/session.h"
#include "session/sessionhost.h"
#include "stations/stadoc.h"

#include <QFile>
#include <QHostAddress>
#include <gtest/gtest.h>

#include <memory>

namespace blflogontest {

using namespace linktest;
using namespace std::chrono_literals;

// Holds the two servers and the frame of one session. The frame is created by the test itself,
// after both servers are up.
class BLFLogOn : public ::testing::Test {
protected:
    void SetUp() override { testenv::resetProfile(); }
    void TearDown() override {
        // The frame is null if the test stopped before creating it. Otherwise its phone book is
        // closed first, then the frame goes, and the PBX it talks to is stopped last.
        if (frame)
            frame->Directory().Close();
        frame.reset();
        pbx.Stop();
    }

    // Session timers run on this clock, which moves only when the test advances it.
    msg::ManualClockScope clock;
    testenv::BoxRecorder recorder;
    QStringList& boxes = recorder.boxes;
    CQVNApp app;
    pbxsim::BlfServer server{LoopbackAddress(71)};
    TestPbxSession pbx;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(BLFLogOn, TheAcknowledgedServerIsGreetedFedAndLeft) {
    ASSERT_TRUE(server.Ok());
    pbxsim::LogonConfig c;
    c.stations = 4;
    c.networkStations = 2;
    c.blfUse = 1;
    const uint32_t address = QHostAddress(QString::fromStdString(server.Address())).toIPv4Address();
    c.blfAddress = {uint8_t(address >> 24), uint8_t(address >> 16), uint8_t(address >> 8),
                    uint8_t(address)};
    c.blfPort = server.Port();
    ASSERT_NO_FATAL_FAILURE(pbx.Start(pbxsim::Transport::Udp, 72, c));
    const std::vector<std::string> network = pbx.pbx.Stations().NetworkNumbers();
    ASSERT_EQ(network.size(), 2u);

    frame = std::make_unique<CMainFrame>(app);
    // Port 0 lets the system choose a free port; the test asks the thread for the actual one
    // before sending to it.
    frame->Session().SetBLFUdpPort(0);
    // The phone book names the network stations, so the download checks them.
    const QString book = testenv::root() + "/blf-logon.mdb";
    // Removes a database left by an earlier run, whose rows would mix with those inserted here.
    QFile::remove(book);
    ASSERT_TRUE(frame->Directory().Open(book));
    for (const std::string& number : network)
        frame->Directory().QvnDatabase()->execute(
            "INSERT INTO PhoneBook (STATION, DEPARTMENT) VALUES (?, 'N_BRANCH')",
            {QString::fromStdString(number)});
    CFrameSettings& s = frame->Settings();
    s.pbxAddress = pbx.Address();
    s.pbxPort = pbx.ConsolePort();
    s.consoleNumber = QString::fromStdString(c.consoleNumber);
    s.systemType = 16;

    msg::sendMessage(frame.get(), msg::WM_LOGON);
    // The log-on pauses on the manual clock, so without this step the wait below would run out.
    clock.clock.advance(sessiontimer::kLogOnPauseMs);
    ASSERT_TRUE(PumpUntil([&] { return frame->IsLoggedOn(); }, 20s));
    EXPECT_EQ(frame->Session().BLFServerText().toStdString(), server.Address());
    EXPECT_EQ(frame->Session().BLFPort(), server.Port());

    // Waits for the total of both greeting packets, 118 bytes, so that the list taken next is
    // complete.
    ASSERT_TRUE(PumpUntil([&] { return server.Poll() >= 118; }, 20s));
    const auto packets = server.Packets();
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0][1], 9);
    // The text is read up to its terminating zero: the console number starts at byte 38 of the
    // second packet, the station at byte 54.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&packets[1][38])), c.consoleNumber);
    const std::string greeted(reinterpret_cast<const char*>(&packets[1][54]));
    // Either of the two network stations is accepted, so the test does not depend on their
    // download order.
    EXPECT_NE(std::find(network.begin(), network.end(), greeted), network.end());

    // A lamp state for the greeted network station reaches its record.
    CSTADoc& doc = frame->StationDoc();
    const uint16_t port = doc.GetPortByNumber(QString::fromStdString(greeted));
    // 0xFFFF is the answer for a number without a port, and no status could be checked for it.
    ASSERT_NE(port, 0xFFFF);
    ASSERT_NE(frame->Session().BLFThread(), nullptr);
    // The datagram goes to the port the thread really bound. Lamp state 6 has to appear as station
    // status 0x12.
    ASSERT_TRUE(server.SendDatagram(pbx.sim->config().consoleAddress,
                                    frame->Session().BLFThread()->UdpPort(),
                                    pbxsim::BlfServer::LampStates({{greeted, 6}})));
    ASSERT_TRUE(PumpUntil([&] { return doc.GetStationStatus(port) == 0x12; }, 20s));

    // The log-off's session reset leaves the server without a farewell.
    msg::sendMessage(frame.get(), msg::WM_LOGOFF);
    ASSERT_TRUE(PumpUntil([&] { return !frame->IsLoggedOn(); }, 20s));
    // The comma runs Poll for its effect and then yields PeerClosed, because the close is noticed
    // only by polling.
    ASSERT_TRUE(PumpUntil([&] { return server.Poll(), server.PeerClosed(); }, 20s));
    EXPECT_EQ(frame->Session().BLFThread(), nullptr);
    // Still the 118 bytes of the greeting, so the console sent nothing more before it closed.
    EXPECT_EQ(server.Received().size(), 118u);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
}

} // namespace blflogontest
