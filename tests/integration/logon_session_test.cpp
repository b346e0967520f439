// The console's session against the test PBX over loopback: log-on, the system-information
// download, alive supervision and log-off, on the console's own UDP link and through the
// protocol library. Session timers run on the manual clock; the network is real.

#include "fakelinkhost.h"
#include "testenv.h"

#include "calls/coclassmanager.h"
#include "common/langtable.h"
#include "common/msgbox.h"
#include "common/settingkeys.h"
#include "core/mainframe.h"
#include "core/qvnapp.h"
#include "db/database.h"
#include "directory/directoryservice.h"
#include "logonpbx.h"
#include "msg/messages.h"
#include "pbxlink/lanportmanager.h"
#include "pbxlink/lanportwnd.h"
#include "pbxsim.h"
#include "session/logmanager.h"
#include "session/session.h"
#include "session/sessionhost.h"
#include "session/sysinfomanager.h"
#include "settings/profile.h"
#include "stations/stadoc.h"
#include "ui/modal.h"
#include "ui/msgboxdlg.h"

#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

// A namespace of its own: the suite is compiled as one unity file.
namespace logonsessiontest {

using namespace linktest;
using namespace std::chrono_literals;
using pbxsim::Bytes;
using pbxsim::LogonConfig;

constexpr char kConsole[] = "2000";

// A test calls StartUdp or StartLinquor first, then LogOn, then LoggedOn. The start creates the
// test PBX and, through MakeFrame, the console frame. Two kinds of time run side by side: session
// timers move only when a test calls Advance, while packets need real time and are awaited with
// PumpUntil. So a test waits for the packet that belongs to a timer before it advances the clock
// past that timer.
class LogOnSession : public ::testing::Test {
protected:
    void SetUp() override { testenv::resetProfile(); }

    // The frame goes first, while the simulator it talks to still runs. `sim` is null when no
    // start succeeded. The environment variable belongs to the whole process, so it is removed
    // here or a later test would inherit it; removing it when it was not set does no harm.
    void TearDown() override {
        frame.reset();
        if (sim)
            sim->Stop();
        unsetenv("LINQUOR_LOCAL_ADDRESS");
    }

    // Family 3 over the console's own UDP link: the console on one loopback address, the test
    // PBX on another, both on the same port.
    void StartUdp(LogonConfig config = {}, uint16_t systemType = 16) {
        // A port picked at random may be taken, so each attempt builds a new simulator with
        // another port. One that cannot start is dropped at the end of its pass, and the loop ends
        // as soon as `sim` is set.
        for (int attempt = 0; attempt < 20 && !sim; ++attempt) {
            pbxsim::Config c;
            c.address = LoopbackAddress(31);
            c.consoleAddress = LoopbackAddress(32);
            c.port = RandomPort();
            auto s = std::make_unique<pbxsim::Sim>(c);
            if (s->Start())
                sim = std::move(s);
        }
        ASSERT_TRUE(sim);
        // The console's end of the link is given through the profile. It has to be the same
        // address the simulator was configured with as its console address.
        settings::Profile::instance().setString(
            keys::LinkLocalAddress.section, keys::LinkLocalAddress.key,
            QString::fromStdString(sim->config().consoleAddress));
        MakeFrame(config, systemType, sim->config().port);
    }

    // Families 1 and 2 through the protocol library: the test PBX on port 5588.
    void StartLinquor(LogonConfig config, uint16_t systemType) {
        for (int attempt = 0; attempt < 20 && !sim; ++attempt) {
            pbxsim::Config c;
            c.transport = pbxsim::Transport::Linquor;
            c.address = LoopbackAddress(33);
            c.port = pbxsim::kLinquorPort;
            auto s = std::make_unique<pbxsim::Sim>(c);
            if (s->Start())
                sim = std::move(s);
        }
        ASSERT_TRUE(sim);
        setenv("LINQUOR_LOCAL_ADDRESS", LoopbackAddress(34).c_str(), 1);
        // The 6000 only fills the console's port setting; the simulator listens on kLinquorPort.
        // In StartUdp the two are the same port.
        MakeFrame(config, systemType, 6000);
    }

    // Needs a running `sim`. The PBX side is configured and attached before the frame exists, so
    // the first request already finds someone to answer it. The console number in `config` is
    // overwritten with `number`, and the eight-digit setting is taken from `config`, so that both
    // sides agree.
    void MakeFrame(LogonConfig config, uint16_t systemType, uint16_t port) {
        config.consoleNumber = QString(number).toStdString();
        pbx.SetConfig(config);
        calls = std::make_unique<pbxsim::CallPbx>(pbxsim::CallConfigFor(config));
        pbx.AddPart([this](const Bytes& packet) { return calls->Answer(packet); });
        pbx.Attach(*sim);
        frame = std::make_unique<CMainFrame>(app);
        CFrameSettings& s = frame->Settings();
        s.pbxAddress = HostAddress(sim->config().address);
        s.pbxPort = port;
        s.consoleNumber = number;
        s.systemType = systemType;
        s.eightDigit = config.eightDigit ? 1 : 0;
    }

    // Asks for the log-on as the menu does, and lets the short pause before the request pass.
    void LogOn() {
        msg::sendMessage(frame.get(), msg::WM_LOGON);
        Advance(sessiontimer::kLogOnPauseMs);
    }

    // Gives the network up to 20 seconds of real time but does not move the manual clock. A log-on
    // that needs a timer to expire on the way must be advanced by the test before this call.
    bool LoggedOn() {
        return PumpUntil([&] { return frame->IsLoggedOn(); }, 20s);
    }

    void Advance(int ms) { clock.clock.advance(ms); }

    // The codes of the packets the test PBX received, in order.
    std::vector<uint16_t> Received() const {
        std::vector<uint16_t> codes;
        for (const Bytes& p : sim->Packets())
            codes.push_back(pbxsim::CodeOf(p));
        return codes;
    }
    size_t CountReceived(uint16_t code) const {
        const auto codes = Received();
        return size_t(std::count(codes.begin(), codes.end(), code));
    }
    // `count` is the total since the simulator started, not since the previous call. To wait for a
    // repeated request, pass the new total: the second log-off of a test is awaited with 2.
    bool WaitForReceived(uint16_t code, size_t count = 1) {
        return PumpUntil([&] { return CountReceived(code) >= count; }, 20s);
    }
    // What the test PBX received after the last packet of `code`.
    std::vector<uint16_t> ReceivedAfterLast(uint16_t code) const {
        const auto codes = Received();
        // The search runs backwards, and base() of the match points just behind it. With codes A,
        // B, A, C and `code` A the result is C alone. If `code` was never received, base() is the
        // beginning and the whole list is returned.
        const auto last = std::find(codes.rbegin(), codes.rend(), code);
        return std::vector<uint16_t>(last.base(), codes.end());
    }

    bool LinkOpen() { return frame->LinkManager().Link().IsOpen(); }

    // MakeFrame copies this to both the PBX and the frame settings, so a test that wants another
    // number sets it before the start call.
    QString number = kConsole;
    msg::ManualClockScope clock;
    QStringList boxes;
    // Every dialog is answered with OK at once, so no test blocks on one. Only the texts of
    // message boxes are kept; another kind of dialog leaves no trace in `boxes`.
    modal::AnswerScope answers{[this](QDialog& d) {
        if (auto* box = qobject_cast<CMsgBoxDlg*>(&d))
            boxes << box->Message();
        return IDOK;
    }};
    CQVNApp app;
    pbxsim::LogonPbx pbx;
    std::unique_ptr<pbxsim::CallPbx> calls;
    std::unique_ptr<pbxsim::Sim> sim;
    // Declared last and so destroyed first, before the application object, the clock and the PBX
    // parts.
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(LogOnSession, UdpLogOnDownloadsTheSystemAndSetsTheConsoleUp) {
    LogonConfig c;
    c.settingItem1 = 1;
    StartUdp(c);
    LogOn();
    ASSERT_TRUE(LoggedOn());

    EXPECT_EQ(frame->windowTitle(), QString("Tarvo Attendant( %1 )").arg(kConsole));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
    EXPECT_EQ(frame->StationDoc().GetStationCount(), 8);
    EXPECT_EQ(frame->StationDoc().IsDetailComplete(), 1);
    EXPECT_EQ(frame->SysInfoManager().GetAdminPassword(), "1234");
    EXPECT_EQ(frame->GetModelLetter(), 16);
    // The index counts from zero, so 11 is the twelfth message.
    EXPECT_EQ(frame->GetCustomMessage(11), "Custom message 12");
    // The CO lines with their names, one request at a time.
    EXPECT_EQ(frame->COManager().GetCOCount(), 4);
    EXPECT_TRUE(frame->COManager().AllNamesReceived());
    EXPECT_TRUE(frame->COManager().AllBinNamesReceived());
    EXPECT_EQ(calls->NameRequests(), 4);
    EXPECT_FALSE(frame->SysInfoManager().IsProgressOpen());
    EXPECT_TRUE(frame->Session().isTimerSet(sessiontimer::kAlive));

    // The download in its order, then the completion requests.
    const std::vector<uint16_t> codes = Received();
    ASSERT_GE(codes.size(), 5u);
    EXPECT_EQ(codes.front(), pbxsim::logon::LOG_ON_REQ_EX);
    EXPECT_EQ(std::vector<uint16_t>(codes.begin() + 1, codes.begin() + 5),
              (std::vector<uint16_t>{0x4105, 0x4008, 0x4108, 0x4101}));
    // The second of these requests (0x4010) ends the expected sequence below. Waiting for it
    // ensures that the whole tail has arrived before it is compared.
    ASSERT_TRUE(WaitForReceived(pbxsim::logon::LOG_DBWAIT_TIME_REQ, 2));
    EXPECT_EQ(ReceivedAfterLast(0x4311),
              (std::vector<uint16_t>{0x4404, 0x4404, 0x4404, 0x4404, 0x4405, 0x4405, 0x4405, 0x4405,
                                     0x4201, 0x4202, 0x4010, 0x4010}));
    const std::vector<Bytes> packets = sim->Packets();
    const auto para = std::find_if(packets.begin(), packets.end(),
                                   [](const Bytes& p) { return pbxsim::CodeOf(p) == 0x4202; });
    ASSERT_NE(para, packets.end());
    EXPECT_EQ(*para, (Bytes{0x42, 0x02, 3, 1, 20}));

    // 600 ms later the system settings are asked for; their item 1 brings the PSTN messages.
    EXPECT_EQ(CountReceived(pbxsim::logon::SYSTEM_SETTING), 0u);
    Advance(600);
    ASSERT_TRUE(WaitForReceived(pbxsim::logon::PSTN_SMS_READ_REQ));
    EXPECT_EQ(ReceivedAfterLast(0x4010), (std::vector<uint16_t>{pbxsim::logon::SYSTEM_SETTING,
                                                                pbxsim::logon::PSTN_SMS_READ_REQ}));
}

TEST_F(LogOnSession, DatabaseWaitFollowsThePhoneBook) {
    StartUdp();
    const QString file = testenv::root() + "/phonebook-wait.mdb";
    // Entries left in the file by an earlier run would change the count the wait time is computed
    // from.
    QFile::remove(file);
    ASSERT_TRUE(frame->Directory().Open(file));
    db::Database& db = *frame->Directory().QvnDatabase();
    db.execute("BEGIN");
    for (int i = 0; i < 250; ++i)
        db.execute("INSERT INTO PhoneBook (STATION) VALUES (?)", {QString::number(3000 + i)});
    db.execute("COMMIT");
    LogOn();
    ASSERT_TRUE(LoggedOn());
    ASSERT_TRUE(WaitForReceived(pbxsim::logon::LOG_DBWAIT_TIME_REQ, 2));
    std::vector<Bytes> waits;
    // The last two bytes carry the value, high byte first. The exact quotient here is 2.5, and the
    // expected bytes 0, 2 show that the fraction is dropped.
    for (const Bytes& p : sim->Packets())
        if (pbxsim::CodeOf(p) == pbxsim::logon::LOG_DBWAIT_TIME_REQ)
            waits.push_back(Bytes(p.end() - 2, p.end()));
    // 250 entries: 250 x 200 / 20000 = 2, then the end mark.
    EXPECT_EQ(waits, (std::vector<Bytes>{{0, 2}, {0xFF, 0xFF}}));
    frame->Directory().Close();
}

TEST_F(LogOnSession, RefusedLogOnShowsItsReasonAndResets) {
    LogonConfig c;
    c.logOn = LogonConfig::LogOn::Refuse;
    c.refuseReason = 3;
    StartUdp(c);
    LogOn();
    ASSERT_TRUE(PumpUntil([&] { return !boxes.isEmpty(); }, 20s));
    EXPECT_EQ(boxes, QStringList{TranslateKey("#:log_on_nak_same_qvn")});
    EXPECT_FALSE(frame->IsLoggedOn());
    EXPECT_FALSE(LinkOpen());
    EXPECT_FALSE(frame->Session().isTimerSet(sessiontimer::kLogOnAnswer));
    EXPECT_TRUE(frame->Session().isTimerSet(sessiontimer::kRefused));
}

TEST_F(LogOnSession, UnansweredLogOnTimesOut) {
    LogonConfig c;
    c.logOn = LogonConfig::LogOn::Silent;
    StartUdp(c);
    LogOn();
    ASSERT_TRUE(WaitForReceived(pbxsim::logon::LOG_ON_REQ_EX));
    // The request has arrived, so the answer timer is running. Its expiry is handled inside the
    // advance, which is why the box can be checked without pumping.
    Advance(4000);
    EXPECT_EQ(boxes, QStringList{TranslateKey("#:log_on_no_vokresponse")});
    EXPECT_FALSE(LinkOpen());
}

TEST_F(LogOnSession, ThreeUnansweredAliveRequestsLogOff) {
    StartUdp();
    LogOn();
    ASSERT_TRUE(LoggedOn());

    // An answered request resets the count.
    Advance(30000);
    ASSERT_TRUE(WaitForReceived(pbxsim::logon::LOG_ALIVE));
    // The reply must be processed before the PBX is made silent, or the first request could count
    // as missed too.
    ASSERT_TRUE(PumpUntil([&] { return !frame->Session().isTimerSet(sessiontimer::kAliveReply); }));
    EXPECT_EQ(frame->Session().GetAliveMissCount(), 0);
    EXPECT_TRUE(frame->Session().isTimerSet(sessiontimer::kAlive)); // supervision goes on

    LogonConfig silent = pbx.Config();
    silent.answerAlive = false;
    pbx.SetConfig(silent);
    Advance(30000);
    // Request 1 was answered, so the count starts at 2. Requests 2, 3 and 4 each go unanswered for
    // 20 seconds; the first two expiries bring the next request, and the third ends the session.
    // The console must still be logged on before each expiry.
    for (size_t sent = 2; sent <= 4; ++sent) {
        ASSERT_TRUE(WaitForReceived(pbxsim::logon::LOG_ALIVE, sent));
        EXPECT_TRUE(frame->IsLoggedOn());
        Advance(20000);
    }
    EXPECT_FALSE(frame->IsLoggedOn());
    EXPECT_EQ(boxes, QStringList{TranslateKey("#:log_off_by_nrvsystem")});
    EXPECT_EQ(frame->LogManager().IsAcknowledged(), 0);
    EXPECT_FALSE(LinkOpen());
}

TEST_F(LogOnSession, LogOffIsAnsweredOrTimesOut) {
    StartUdp();
    LogOn();
    ASSERT_TRUE(LoggedOn());
    msg::sendMessage(frame.get(), msg::WM_LOGOFF);
    // Nothing has been pumped since the log-off was asked for, so the answer has not been handled
    // and the title still names the console.
    EXPECT_EQ(frame->windowTitle(), QString("Tarvo Attendant( %1 )").arg(kConsole));
    ASSERT_TRUE(PumpUntil([&] { return !frame->IsLoggedOn(); }, 20s));
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_FALSE(frame->Session().isTimerSet(sessiontimer::kLogOffAnswer));
    EXPECT_FALSE(LinkOpen());

    // Again, with a PBX that does not answer the log-off: timer 4 ends the session.
    LogonConfig mute = pbx.Config();
    mute.answerLogOff = false;
    pbx.SetConfig(mute);
    LogOn();
    ASSERT_TRUE(LoggedOn());
    msg::sendMessage(frame.get(), msg::WM_LOGOFF);
    // The first log-off is in the record as well, hence 2. The session stays logged on until the
    // timer expires.
    ASSERT_TRUE(WaitForReceived(pbxsim::logon::LOG_OFF, 2));
    EXPECT_TRUE(frame->IsLoggedOn());
    Advance(3000);
    EXPECT_FALSE(frame->IsLoggedOn());
    EXPECT_EQ(boxes, QStringList{TranslateKey("#:log_off_by_nrvsystem")});
}

TEST_F(LogOnSession, UnansweredDownloadRequestFailsOnTheFourthExpiry) {
    LogonConfig c;
    c.silentFor = {0x4108};
    StartUdp(c);
    LogOn();
    // The request is sent once and repeated on the first three expiries, which makes four sends.
    // The fourth expiry, 20 seconds after the first send, gives up instead of sending a fifth.
    for (size_t sent = 1; sent <= 4; ++sent) {
        ASSERT_TRUE(WaitForReceived(0x4108, sent));
        EXPECT_TRUE(LinkOpen());
        Advance(5000);
    }
    EXPECT_FALSE(frame->IsLoggedOn());
    EXPECT_EQ(frame->LogManager().IsAcknowledged(), 0);
    EXPECT_FALSE(LinkOpen());
    EXPECT_EQ(CountReceived(0x4108), 4u);
    // The PBX is told the console gave up.
    ASSERT_TRUE(WaitForReceived(pbxsim::logon::LOG_OFF));
}

TEST_F(LogOnSession, AutomaticLogOnWithoutAddressAsksForIt) {
    StartUdp();
    frame->Settings().pbxAddress = 0;
    frame->Settings().autoLogon = 1;
    // The test starts the start-up timer itself and never calls LogOn, so the log-on attempt comes
    // from the automatic path alone.
    frame->msg::MessageTarget::setTimer(CMainFrame::kStartupTimer, CMainFrame::kStartupDelayMs);
    Advance(CMainFrame::kStartupDelayMs);
    ASSERT_TRUE(PumpUntil([&] { return !boxes.isEmpty(); }));
    EXPECT_EQ(boxes, QStringList{TranslateKey("#:error_msg_set_ip")});
    EXPECT_FALSE(LinkOpen());
    EXPECT_FALSE(frame->IsLoggedOn());
}

TEST_F(LogOnSession, Family1EightDigitLogOnThroughTheProtocolLibrary) {
    number = "12345678";
    LogonConfig c;
    c.eightDigit = true;
    c.assignedId = 0x0123;
    c.version = 0x102; // older software: stations come as STN_MULTI1_REP
    StartLinquor(c, 64);
    LogOn();
    // Checked before LoggedOn pumps the network, while the log-on is still waiting under this
    // timer.
    EXPECT_TRUE(frame->Session().isTimerSet(sessiontimer::kIdMode));
    ASSERT_TRUE(LoggedOn());
    EXPECT_EQ(frame->AssignedId(), 0x0123);
    EXPECT_TRUE(frame->EightDigitMode());
    EXPECT_EQ(frame->StationDoc().IsDetailComplete(), 1);
    // The requests carry the assigned identifier.
    const Bytes logOn = sim->Packets().front();
    ASSERT_EQ(pbxsim::CodeOf(logOn), pbxsim::logon::LOG_ON_REQ_EX);
    // Bytes 12 and 13 hold the identifier, high byte first: 0x0123 is sent as 01 23.
    EXPECT_EQ(Bytes(logOn.begin() + 12, logOn.begin() + 14), (Bytes{0x01, 0x23}));
}

TEST_F(LogOnSession, Family2LongIdentifierLogOnThroughTheProtocolLibrary) {
    LogonConfig c;
    c.longId = true;
    c.model = "WBQ 56M";
    StartLinquor(c, 103);
    LogOn();
    // This layout has no suite-room or room-status answers: each page is given up after two
    // sends.
    for (uint16_t page : {uint16_t(0x4310), uint16_t(0x4311)}) {
        ASSERT_TRUE(WaitForReceived(page));
        // Each send must have arrived before the clock moves, so that the 2 seconds run against
        // that send. Page 0x4310 is sent, repeated after 2 seconds and given up after 2 more; then
        // 0x4311 goes the same way. LoggedOn could not get past these pages by itself, because it
        // does not advance the clock.
        Advance(2000);
        ASSERT_TRUE(WaitForReceived(page, 2));
        Advance(2000);
    }
    ASSERT_TRUE(LoggedOn());
    EXPECT_EQ(frame->GetModelLetter(), 103);
    EXPECT_EQ(frame->StationDoc().GetStationCount(), 8);
    EXPECT_EQ(frame->StationDoc().IsDetailComplete(), 1);
}

} // namespace logonsessiontest
