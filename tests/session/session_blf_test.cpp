// The session's busy-lamp link against the test PBX's busy-lamp server on loopback: connect,
// the greeting with the session's console number and the first network station, lamp states
// applied to network stations only, disconnect, and the failure report; and in a real session,
// the server the log-on acknowledgement names is greeted once logged on, fed and left at
// log-off.

#include "sessionpbx.h"

#include "blfserver.h"
#include "common/settingkeys.h"
#include "common/shared.h"
#include "db/database.h"
#include "pbxlink/busylamp/blfthread.h"
#include "settings/profile.h"
#include "stations/stadoc.h"

#include <QHostAddress>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

// A namespace of its own: the suite is compiled as one unity file.
namespace sessionblftest {

using namespace sessionpbx;

std::array<uint8_t, 4> Octets(const std::string& address) {
    const uint32_t a = QHostAddress(QString::fromStdString(address)).toIPv4Address();
    return {uint8_t(a >> 24), uint8_t(a >> 16), uint8_t(a >> 8), uint8_t(a)};
}

// The link alone: a session whose station document holds two local and two network stations.
class SessionBLF : public SessionPbx {
protected:
    void SetUp() override {
        SessionPbx::SetUp();
        settings::Profile::instance().setString(keys::LinkLocalAddress.section,
                                                keys::LinkLocalAddress.key,
                                                QString::fromStdString(console));
        MakeSession(16);
        session->SetSessionNumber("2000");
        CSTADoc& doc = session->StationDoc();
        doc.AddStation(1, PackDialDigits("100"), 0);
        doc.AddStation(2, PackDialDigits("101"), 0);
        doc.AddStation(5, PackDialDigits("301"), 1);
        doc.AddStation(6, PackDialDigits("302"), 1);
    }

    void Connect() {
        session->SetBLFUse(1);
        session->SetBLFServer(1, Octets(server.Address()), server.Port(), 0);
        ASSERT_EQ(session->ConnectBLF(), 1);
        ASSERT_NE(session->BLFThread(), nullptr);
        ASSERT_TRUE(PumpUntil([&] { return server.Poll() >= 118; }));
    }

    std::string console = LoopbackAddress(64);
    pbxsim::BlfServer server{LoopbackAddress(65)};
};

TEST_F(SessionBLF, GreetsWithTheFirstNetworkStationAndAppliesLampStates) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    const auto packets = server.Packets();
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&packets[1][38])), "2000");
    // The first network station of the document's list.
    CSTADoc& doc = session->StationDoc();
    QString firstNetwork;
    for (const auto& station : doc.GetStationList())
        if (station->GetNetworkFlag() == 1 && firstNetwork.isEmpty())
            firstNetwork = station->GetNumber();
    ASSERT_FALSE(firstNetwork.isEmpty());
    EXPECT_EQ(QString::fromLatin1(reinterpret_cast<const char*>(&packets[1][54])), firstNetwork);

    const uint8_t localBefore = doc.GetStationStatus(1);
    const uint8_t otherBefore = doc.GetStationStatus(6);
    const uint16_t port = session->BLFThread()->UdpPort();
    ASSERT_TRUE(server.SendDatagram(console, port,
                                    pbxsim::BlfServer::LampStates({{"301", 5}, {"100", 2}})));
    ASSERT_TRUE(PumpUntil([&] { return doc.GetStatusFlag(5) == 1; }));
    EXPECT_EQ(doc.GetStationStatus(5), 0x40);
    EXPECT_EQ(doc.GetStationStatus(1), localBefore);
    EXPECT_EQ(doc.GetStatusFlag(1), 0);
    // Lamp states from anyone but the server (or the PBX) are not taken.
    pbxsim::BlfServer stranger(LoopbackAddress(66));
    ASSERT_TRUE(stranger.SendDatagram(console, port, pbxsim::BlfServer::LampStates({{"302", 6}})));
    ASSERT_TRUE(server.SendDatagram(console, port, pbxsim::BlfServer::LampStates({{"301", 2}})));
    ASSERT_TRUE(PumpUntil([&] { return doc.GetStationStatus(5) == 0x41; }));
    EXPECT_EQ(doc.GetStationStatus(6), otherBefore);
    EXPECT_TRUE(windows.boxes.isEmpty());
}

TEST_F(SessionBLF, DisconnectForgetsTheServerAndClosesTheConnection) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    EXPECT_EQ(session->DisconnectBLF(), 1);
    EXPECT_EQ(session->BLFThread(), nullptr);
    EXPECT_EQ(session->BLFUse(), 0);
    EXPECT_TRUE(session->BLFServerText().isEmpty());
    EXPECT_EQ(session->BLFPort(), 0);
    EXPECT_TRUE(session->NetCheckNumbers().isEmpty());
    ASSERT_TRUE(PumpUntil([&] { return server.Poll(), server.PeerClosed(); }));
    EXPECT_EQ(server.Received().size(), 118u); // no farewell
    // The next session connects again on a new thread.
    ASSERT_NO_FATAL_FAILURE(Connect());
    EXPECT_TRUE(windows.boxes.isEmpty());
}

TEST_F(SessionBLF, NoServerAddressAndAFailedConnectionAreReported) {
    EXPECT_EQ(session->ConnectBLF(), 0);
    session->SetBLFServer(1, {0, 0, 0, 0}, 9000, 0);
    EXPECT_EQ(session->ConnectBLF(), 0);
    EXPECT_EQ(session->BLFThread(), nullptr);
    msg::postMessage(session.get(), msg::WM_BLF_CONNECT_FAILED);
    msg::dispatchPosted();
    ASSERT_EQ(windows.boxes.size(), 1);
    EXPECT_EQ(windows.boxes[0], TranslateKey("#:inform_blf_retry"));

    // A server that refuses: the thread is stopped and the operator told once.
    const uint16_t closedPort = [&] {
        pbxsim::BlfServer gone(server.Address());
        return gone.Port();
    }();
    session->SetBLFServer(1, Octets(server.Address()), closedPort, 0);
    ASSERT_EQ(session->ConnectBLF(), 1);
    ASSERT_TRUE(PumpUntil([&] { return windows.boxes.size() == 2; }));
    EXPECT_EQ(session->BLFThread(), nullptr);
}

// A real session: the test PBX's log-on acknowledgement names its busy-lamp server.
class SessionBLFLogOn : public SessionPbx {
protected:
    pbxsim::BlfServer server{LoopbackAddress(71)};
};

TEST_F(SessionBLFLogOn, TheAcknowledgedServerIsGreetedFedAndLeft) {
    ASSERT_TRUE(server.Ok());
    pbxsim::LogonConfig c;
    c.stations = 4;
    c.networkStations = 2;
    c.blfUse = 1;
    c.blfAddress = Octets(server.Address());
    c.blfPort = server.Port();
    ASSERT_NO_FATAL_FAILURE(Start(pbxsim::Transport::Udp, 72, c, 16));
    const std::vector<std::string> network = pbx.pbx.Stations().NetworkNumbers();
    ASSERT_EQ(network.size(), 2u);
    // The phone book names the network stations, so the download checks them.
    ASSERT_NO_FATAL_FAILURE(OpenPhoneBook("blf-logon.mdb"));
    for (const std::string& n : network)
        directory.QvnDatabase()->execute(
            "INSERT INTO PhoneBook (STATION, DEPARTMENT) VALUES (?, 'N_BRANCH')",
            {QString::fromStdString(n)});

    LogOn();
    ASSERT_TRUE(LoggedOn());
    EXPECT_EQ(session->BLFServerText().toStdString(), server.Address());
    EXPECT_EQ(session->BLFPort(), server.Port());

    ASSERT_TRUE(PumpUntil([&] { return server.Poll() >= 118; }));
    const auto packets = server.Packets();
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0][1], 9);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&packets[1][38])), c.consoleNumber);
    const std::string greeted(reinterpret_cast<const char*>(&packets[1][54]));
    EXPECT_NE(std::find(network.begin(), network.end(), greeted), network.end());

    // A lamp state for the greeted network station reaches its record.
    CSTADoc& doc = session->StationDoc();
    const uint16_t port = doc.GetPortByNumber(QString::fromStdString(greeted));
    ASSERT_NE(port, 0xFFFF);
    ASSERT_NE(session->BLFThread(), nullptr);
    ASSERT_TRUE(server.SendDatagram(pbx.sim->config().consoleAddress,
                                    session->BLFThread()->UdpPort(),
                                    pbxsim::BlfServer::LampStates({{greeted, 6}})));
    ASSERT_TRUE(PumpUntil([&] { return doc.GetStationStatus(port) == 0x12; }));

    // The log-off's session reset leaves the server without a farewell.
    msg::sendMessage(session.get(), msg::WM_LOGOFF);
    ASSERT_TRUE(LoggedOff());
    ASSERT_TRUE(PumpUntil([&] { return server.Poll(), server.PeerClosed(); }));
    EXPECT_EQ(session->BLFThread(), nullptr);
    EXPECT_EQ(server.Received().size(), 118u);
    EXPECT_TRUE(windows.boxes.isEmpty()) << windows.boxes.join("|").toStdString();
}

} // namespace sessionblftest
