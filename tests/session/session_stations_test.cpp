// The station model filled by a real log-on: the session logs on to the test PBX with 200
// stations (local stations of several states, network stations found through the phone book,
// hotel suites and room states in the short layout) over loopback, on the console's own UDP link
// (short identifier) and through the protocol library (long identifier). No window exists: the
// station window is a message target of the windows side.

#include "sessionpbx.h"

#include "db/database.h"
#include "msg/messages.h"
#include "stations/stadoc.h"
#include "stations/stationnotice.h"

#include <gtest/gtest.h>

#include <memory>

// A namespace of its own: the suite is compiled as one unity file.
namespace sessionstationstest {

using namespace sessionpbx;

constexpr int kLocal = 190;
constexpr int kNetwork = 10;
constexpr int kFirstNumber = 200;

// The station window: records the status notices it receives.
class StationViewProbe : public msg::MessageTarget {
public:
    intptr_t onMessage(const msg::Message& m) override {
        if (m.id == msg::WM_STA_STATUS_BATCH) {
            for (const StationNotice& n : UnpackStationNotices(m.data))
                notices.emplace_back(n.port, n.rebuild);
        }
        return 0;
    }
    std::vector<std::pair<uint16_t, int>> notices;
};

// Each local station's state and name, as the test PBX holds them.
uint8_t StateOf(int port) {
    constexpr uint8_t kStates[] = {64, 16, 65, 18, 67, 1};
    return kStates[port % 6];
}
std::string NameOf(int port) {
    return "ROOM " + std::to_string(kFirstNumber + port) + (port % 2 ? " EAST" : " WEST");
}

class StationLogOn : public SessionPbx, public ::testing::WithParamInterface<bool> {
protected:
    bool LongId() const { return GetParam(); }

    // The test PBX with its stations; the session with a phone book that names the network
    // stations (department "N_..."), so the log-on checks their numbers.
    void StartStations() {
        pbxsim::LogonConfig c;
        c.longId = LongId();
        c.stations = kLocal;
        c.firstStation = kFirstNumber;
        c.networkStations = kNetwork;
        if (LongId())
            c.model = "WBQ 56M";
        ASSERT_NO_FATAL_FAILURE(
            Start(LongId() ? pbxsim::Transport::Linquor : pbxsim::Transport::Udp,
                  LongId() ? 54 : 51, c, LongId() ? 103 : 16));
        pbxsim::StationPart part = pbx.pbx.Stations();
        for (pbxsim::SimStation& s : part.stations) {
            s.status = StateOf(s.port);
            s.name = NameOf(s.port);
            s.roomStatus = uint8_t(s.port % 7);
        }
        part.suites = {{"210", {"211", "212"}}, {"220", {"221"}}};
        pbx.pbx.SetStations(part);

        windows.stationView = &view;
        ASSERT_NO_FATAL_FAILURE(OpenPhoneBook("station-logon.mdb"));
        db::Database& db = *directory.QvnDatabase();
        for (const std::string& number : part.NetworkNumbers())
            db.execute("INSERT INTO PhoneBook (STATION, DEPARTMENT, FIRSTNAME, LASTNAME) "
                       "VALUES (?, 'N_BRANCH', 'Net', ?)",
                       {QString::fromStdString(number), QString::fromStdString("N" + number)});
    }

    void LogOnAll() {
        LogOn();
        ASSERT_TRUE(LoggedOn());
    }

    StationViewProbe view;
};

TEST_P(StationLogOn, TwoHundredStationsArriveWithTheirNamesAndStates) {
    ASSERT_NO_FATAL_FAILURE(StartStations());
    ASSERT_NO_FATAL_FAILURE(LogOnAll());
    EXPECT_TRUE(windows.boxes.isEmpty()) << windows.boxes.join("|").toStdString();

    CSTADoc& doc = session->StationDoc();
    ASSERT_EQ(doc.GetStationList().size(), size_t(kLocal + kNetwork));
    EXPECT_EQ(doc.GetStationCount(), kLocal);
    EXPECT_EQ(doc.GetNetworkCount(), kNetwork);
    EXPECT_TRUE(doc.IsDetailComplete());
    // Local stations in port order, network stations after them.
    for (int i = 0; i < kLocal + kNetwork; ++i) {
        const CSTAInfo& s = *doc.GetStationList()[size_t(i)];
        SCOPED_TRACE(i);
        if (i < kLocal) {
            EXPECT_EQ(s.GetPort(), i);
            EXPECT_EQ(s.GetNetworkFlag(), 0);
            EXPECT_EQ(s.GetNumber(), QString::number(kFirstNumber + i));
            EXPECT_EQ(s.GetName(), QString::fromStdString(NameOf(i)));
            EXPECT_EQ(s.GetStatus(), StateOf(i));
            EXPECT_EQ(s.GetRoomStatus(), LongId() ? 2 : i % 7); // 2 until the PBX says
        } else {
            const int k = i - kLocal;
            EXPECT_EQ(s.GetPort(), 500 + k);
            EXPECT_EQ(s.GetNetworkFlag(), 1);
            EXPECT_EQ(s.GetNumber(), QString::number(8000 + k));
            EXPECT_EQ(s.GetLastName(), QString("N%1").arg(8000 + k));
        }
    }
    const pbxsim::StationPart::Counts asked = pbx.pbx.Stations().RequestCounts();
    EXPECT_EQ(asked.queries, kLocal); // one query per station, none repeated
    EXPECT_EQ(asked.checks, kNetwork);
    if (LongId()) {
        // The long layouts have no hotel data to ask for.
        EXPECT_EQ(asked.suitePages, 0);
        EXPECT_EQ(asked.roomPages, 0);
    } else {
        EXPECT_EQ(asked.roomPages, 4);
        EXPECT_EQ(doc.GetSuites().size(), 2u);
        EXPECT_EQ(doc.GetSuiteMainNumber("212"), "210");
        EXPECT_EQ(doc.GetSuiteMainNumber("221"), "220");
    }

    // A status message afterwards changes the one record and tells the station window.
    msg::dispatchPosted();
    view.notices.clear();
    pbxsim::StatusEntry ring;
    ring.port = 42;
    ring.status = 18;
    const pbxsim::Bytes status = pbx.pbx.Stations().StnStatus({ring});
    pbx.sim->SendPayload(status);
    ASSERT_TRUE(PumpUntil([&] { return !view.notices.empty(); }));
    EXPECT_EQ(view.notices, (std::vector<std::pair<uint16_t, int>>{{42, 0}}));
    EXPECT_EQ(doc.GetStationStatus(42), 18);
    EXPECT_EQ(doc.GetStationStatus(41), StateOf(41));
    EXPECT_EQ(doc.GetStationStatus(43), StateOf(43));
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, StationLogOn, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("LongIdThroughTheProtocolLibrary")
                                               : std::string("ShortIdOverUdp");
                         });

} // namespace sessionstationstest
