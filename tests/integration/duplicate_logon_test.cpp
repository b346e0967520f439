// A log-on over a network that delivers every datagram twice: the console sends exactly the
// requests of a normal log-on, because the download moves on only on the reply that answers
// the request in flight. Short identifier over the console's own UDP link, 12 and 200
// stations; the session timers run on the manual clock, the network is real.

#include "session/session.h"
#include "testenv.h"
#include "testpbxsession.h"

#include "core/mainframe.h"
#include "core/qvnapp.h"
#include "directory/directoryservice.h"
#include "msg/messages.h"
#include "session/sessionhost.h"
#include "stations/stadoc.h"
#include "ui/modal.h"
#include "ui/msgboxdlg.h"

#include <QFile>
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <memory>

// A namespace of its own: the suite is compiled as one unity file.
namespace duplicatelogontest {

using namespace linktest;
using namespace std::chrono_literals;

constexpr char kConsole[] = "2000";
constexpr uint16_t kLogDbWaitTimeReq = 0x4010; // the console's first request once logged on

struct LogOnRun {
    size_t requests = 0;
    int stations = 0;
    bool detailComplete = false;
};

class DuplicateLogOn : public ::testing::TestWithParam<int> {
protected:
    // Logs a new console on to a new test PBX with `stations` stations; every datagram the PBX
    // sends is sent twice when `duplicate` is set. The requests counted are those the PBX
    // received up to the console's first request after the log-on.
    LogOnRun LogOn(int stations, bool duplicate) {
        testenv::resetProfile();
        LogOnRun result;
        TestPbxSession pbx;
        pbxsim::LogonConfig c;
        c.consoleNumber = kConsole;
        c.stations = uint16_t(stations);
        c.firstStation = 200;
        pbx.Start(pbxsim::Transport::Udp, duplicate ? 61 : 71, c);
        if (!pbx.sim)
            return result;
        pbxsim::StationPart part = pbx.pbx.Stations();
        part.suites = {{"210", {"211"}}};
        pbx.pbx.SetStations(part);

        msg::ManualClockScope clock;
        CQVNApp app;
        auto frame = std::make_unique<CMainFrame>(app);
        const QString book = testenv::root() + "/duplicate-logon.mdb";
        QFile::remove(book);
        EXPECT_TRUE(frame->Directory().Open(book));
        CFrameSettings& s = frame->Settings();
        s.pbxAddress = pbx.Address();
        s.pbxPort = pbx.ConsolePort();
        s.consoleNumber = kConsole;
        s.systemType = 16;
        if (duplicate)
            pbx.sim->SetFaults({.drop = 0, .duplicate = INT_MAX, .corrupt = 0, .delayMs = 0});

        msg::sendMessage(frame.get(), msg::WM_LOGON);
        clock.clock.advance(sessiontimer::kLogOnPauseMs);
        EXPECT_TRUE(PumpUntil([&] { return frame->Session().IsLoggedOn(); }));
        EXPECT_TRUE(pbx.WaitForReceived(kLogDbWaitTimeReq));
        const std::vector<uint16_t> codes = pbx.Received();
        const auto end = std::find(codes.begin(), codes.end(), kLogDbWaitTimeReq);
        result.requests = size_t(end - codes.begin());
        result.stations = int(frame->Session().StationDoc().GetStationList().size());
        result.detailComplete = frame->Session().StationDoc().IsDetailComplete();
        frame->Directory().Close();
        frame.reset();
        return result;
    }

    QStringList boxes;
    modal::AnswerScope answers{[this](QDialog& d) {
        if (auto* box = qobject_cast<CMsgBoxDlg*>(&d))
            boxes << box->Message();
        return IDOK;
    }};
};

TEST_P(DuplicateLogOn, EveryDatagramTwiceSendsTheNormalRequests) {
    const int stations = GetParam();
    const LogOnRun normal = LogOn(stations, false);
    const LogOnRun doubled = LogOn(stations, true);
    std::printf("log-on with %d stations: %zu requests normally, %zu with every datagram "
                "duplicated\n",
                stations, normal.requests, doubled.requests);
    RecordProperty("normal_requests", int(normal.requests));
    RecordProperty("duplicated_requests", int(doubled.requests));
    EXPECT_GT(normal.requests, size_t(stations));
    EXPECT_EQ(doubled.requests, normal.requests);
    EXPECT_EQ(doubled.stations, stations);
    EXPECT_TRUE(doubled.detailComplete);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Stations, DuplicateLogOn, ::testing::Values(12, 200));

} // namespace duplicatelogontest
