// The session object against the test PBX over loopback: log-on, the system-information
// download, alive supervision and log-off, on the console's own UDP link (family 3) and through
// the protocol library (families 1 and 2). No window exists: what the session asks of windows
// is recorded.

#include "sessionpbx.h"

#include "calls/coclassmanager.h"
#include "common/sessiontimers.h"
#include "common/wndregistry.h"
#include "db/database.h"
#include "logonpbx.h"
#include "pbxlink/link/lanportmanager.h"
#include "pbxlink/link/lanportwnd.h"
#include "pbxsim.h"
#include "session/adminlock.h"
#include "session/logmanager.h"
#include "session/speedtransfer.h"
#include "session/sysinfomanager.h"
#include "stations/stadoc.h"

#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// A namespace of its own: the suite is compiled as one unity file.
namespace sessionlogontest {

using namespace sessionpbx;
using pbxsim::Bytes;
using pbxsim::LogonConfig;
using pbxsim::Transport;

class SessionLogOn : public SessionPbx {
protected:
    // Family 3 over the console's own UDP link: the console on one loopback address, the test
    // PBX on another, both on the same port.
    void StartUdp(LogonConfig config = {}) { Start(Transport::Udp, 31, config, 16); }
    // Families 1 and 2 through the protocol library: the test PBX on port 5588.
    void StartLinquor(LogonConfig config, uint16_t systemType) {
        Start(Transport::Linquor, 33, config, systemType);
    }
};

TEST_F(SessionLogOn, UdpLogOnDownloadsTheSystemAndSetsTheConsoleUp) {
    LogonConfig c;
    c.settingItem1 = 1;
    ASSERT_NO_FATAL_FAILURE(StartUdp(c));
    LogOn();
    ASSERT_TRUE(LoggedOn());

    EXPECT_EQ(windows.captions.last(), number);
    EXPECT_TRUE(windows.boxes.isEmpty()) << windows.boxes.join("|").toStdString();
    EXPECT_EQ(session->StationDoc().GetStationCount(), 8);
    EXPECT_TRUE(session->StationDoc().IsDetailComplete());
    EXPECT_EQ(session->SysInfoManager().GetAdminPassword(), "1234");
    EXPECT_EQ(session->GetModelLetter(), 16);
    EXPECT_EQ(session->GetCustomMessage(11), "Custom message 11");
    EXPECT_EQ(session->GetCustomMessage(20), "Custom message 20");
    // The CO lines with their names, one request at a time.
    EXPECT_EQ(session->COManager().GetCOCount(), 4);
    EXPECT_TRUE(session->COManager().AllNamesReceived());
    EXPECT_TRUE(session->COManager().AllBinNamesReceived());
    EXPECT_EQ(pbx.calls->NameRequests(), 4);
    // The progress window showed the download, reported to the session and is closed.
    EXPECT_FALSE(windows.progressTasks.isEmpty());
    EXPECT_EQ(windows.progressNotify, session.get());
    EXPECT_FALSE(session->SysInfoManager().IsProgressOpen());
    EXPECT_TRUE(session->isTimerSet(sessiontimer::kAlive));
    // The views that follow the session are told, in this order (the speed-dial view is asked
    // to take the PBX's model; without it the session takes it).
    const std::vector<std::pair<int, uint32_t>> told{{wnd::kViewPhoneBookSub, msg::WM_LOGON},
                                                     {wnd::kViewQueue, msg::WM_LOGON},
                                                     {wnd::kViewStationGroup, msg::WM_LOGON},
                                                     {wnd::kViewToolup, msg::WM_LOGON},
                                                     {wnd::kViewSpeedSub, 0x434},
                                                     {wnd::kViewPark, msg::WM_LOGON},
                                                     {wnd::kViewSMS, msg::WM_LOGON}};
    EXPECT_EQ(windows.posts, told);

    // The download in its order, then the completion requests.
    const std::vector<uint16_t> codes = pbx.Received();
    ASSERT_GE(codes.size(), 5u);
    EXPECT_EQ(codes.front(), pbxsim::logon::LOG_ON_REQ_EX);
    EXPECT_EQ(std::vector<uint16_t>(codes.begin() + 1, codes.begin() + 5),
              (std::vector<uint16_t>{0x4105, 0x4008, 0x4108, 0x4101}));
    ASSERT_TRUE(pbx.WaitForReceived(pbxsim::logon::LOG_DBWAIT_TIME_REQ, 2));
    EXPECT_EQ(ReceivedAfterLast(0x4311),
              (std::vector<uint16_t>{0x4404, 0x4404, 0x4404, 0x4404, 0x4405, 0x4405, 0x4405, 0x4405,
                                     0x4201, 0x4202, 0x4010, 0x4010}));
    const std::vector<Bytes> packets = pbx.sim->Packets();
    const auto para = std::find_if(packets.begin(), packets.end(),
                                   [](const Bytes& p) { return pbxsim::CodeOf(p) == 0x4202; });
    ASSERT_NE(para, packets.end());
    EXPECT_EQ(*para, (Bytes{0x42, 0x02, 3, 1, 20}));

    // 600 ms later the system settings are asked for; their item 1 brings the PSTN messages.
    EXPECT_EQ(pbx.CountReceived(pbxsim::logon::SYSTEM_SETTING), 0u);
    Advance(600);
    ASSERT_TRUE(pbx.WaitForReceived(pbxsim::logon::PSTN_SMS_READ_REQ));
    EXPECT_EQ(ReceivedAfterLast(0x4010), (std::vector<uint16_t>{pbxsim::logon::SYSTEM_SETTING,
                                                                pbxsim::logon::PSTN_SMS_READ_REQ}));
}

TEST_F(SessionLogOn, DatabaseWaitFollowsThePhoneBook) {
    ASSERT_NO_FATAL_FAILURE(StartUdp());
    ASSERT_NO_FATAL_FAILURE(OpenPhoneBook("phonebook-wait.mdb"));
    db::Database& db = *directory.QvnDatabase();
    db.execute("BEGIN");
    for (int i = 0; i < 250; ++i)
        db.execute("INSERT INTO PhoneBook (STATION) VALUES (?)", {QString::number(3000 + i)});
    db.execute("COMMIT");
    LogOn();
    ASSERT_TRUE(LoggedOn());
    ASSERT_TRUE(pbx.WaitForReceived(pbxsim::logon::LOG_DBWAIT_TIME_REQ, 2));
    std::vector<Bytes> waits;
    for (const Bytes& p : pbx.sim->Packets())
        if (pbxsim::CodeOf(p) == pbxsim::logon::LOG_DBWAIT_TIME_REQ)
            waits.push_back(Bytes(p.end() - 2, p.end()));
    // 250 entries: 250 x 200 / 20000 = 2, then the end mark.
    EXPECT_EQ(waits, (std::vector<Bytes>{{0, 2}, {0xFF, 0xFF}}));
}

// The log-on's own delivery neither reads nor writes the phone book's station entries (a large
// book's take longer than a frame): they follow the PBX's numbering on the database worker, after
// the file's check as every background write, and the phone book's list is read again then.
TEST_F(SessionLogOn, ThePhoneBookFollowsTheStationsOnTheDatabaseWorker) {
    ASSERT_NO_FATAL_FAILURE(StartUdp());
    directory.HoldWritesUntilChecked();
    ASSERT_NO_FATAL_FAILURE(OpenPhoneBook("phonebook-stations.mdb"));
    db::Database& db = *directory.QvnDatabase();
    // Port 2 is station 102 now; station 103 is on port 3.
    db.execute("INSERT INTO PhoneBook (STATION, PHYSICALSTATION, FIRSTNAME) VALUES "
               "('150', '2', 'Moved'), ('103', NULL, 'No port'), ('', NULL, 'Outside')");
    const auto stations = [&] {
        return db.rows("SELECT STATION, PHYSICALSTATION FROM PhoneBook ORDER BY rowid");
    };
    const std::vector<db::Row> before = stations();
    const auto bookReloads = [&] {
        return std::count(windows.posts.begin(), windows.posts.end(),
                          std::pair<int, uint32_t>{wnd::kViewPhoneBookSub, msg::WM_LOGON});
    };
    LogOn();
    ASSERT_TRUE(LoggedOn());
    EXPECT_EQ(stations(), before);
    EXPECT_EQ(bookReloads(), 0);

    directory.DatabaseChecked(false);
    const std::vector<db::Row> after{{"102", "2"}, {"103", "3"}, {"", QVariant()}};
    ASSERT_TRUE(PumpUntil([&] { return bookReloads() == 1; }));
    EXPECT_EQ(stations(), after);
}

TEST_F(SessionLogOn, RefusedLogOnShowsItsReasonAndResets) {
    LogonConfig c;
    c.logOn = LogonConfig::LogOn::Refuse;
    c.refuseReason = 3;
    ASSERT_NO_FATAL_FAILURE(StartUdp(c));
    LogOn();
    ASSERT_TRUE(PumpUntil([&] { return !windows.boxes.isEmpty(); }));
    EXPECT_EQ(windows.boxes, QStringList{TranslateKey("#:log_on_nak_same_qvn")});
    EXPECT_FALSE(session->IsLoggedOn());
    EXPECT_FALSE(LinkOpen());
    EXPECT_FALSE(session->isTimerSet(sessiontimer::kLogOnAnswer));
    EXPECT_TRUE(session->isTimerSet(sessiontimer::kRefused));
}

TEST_F(SessionLogOn, UnansweredLogOnTimesOut) {
    LogonConfig c;
    c.logOn = LogonConfig::LogOn::Silent;
    ASSERT_NO_FATAL_FAILURE(StartUdp(c));
    LogOn();
    ASSERT_TRUE(pbx.WaitForReceived(pbxsim::logon::LOG_ON_REQ_EX));
    Advance(4000);
    EXPECT_EQ(windows.boxes, QStringList{TranslateKey("#:log_on_no_vokresponse")});
    EXPECT_FALSE(LinkOpen());
}

TEST_F(SessionLogOn, ThreeUnansweredAliveRequestsLogOff) {
    ASSERT_NO_FATAL_FAILURE(StartUdp());
    LogOn();
    ASSERT_TRUE(LoggedOn());

    // An answered request resets the count.
    Advance(30000);
    ASSERT_TRUE(pbx.WaitForReceived(pbxsim::logon::LOG_ALIVE));
    ASSERT_TRUE(PumpUntil([&] { return !session->isTimerSet(sessiontimer::kAliveReply); }));
    EXPECT_EQ(session->GetAliveMissCount(), 0);
    EXPECT_TRUE(session->isTimerSet(sessiontimer::kAlive)); // supervision goes on

    LogonConfig silent = pbx.pbx.Config();
    silent.answerAlive = false;
    pbx.pbx.SetConfig(silent);
    Advance(30000);
    for (size_t sent = 2; sent <= 4; ++sent) {
        ASSERT_TRUE(pbx.WaitForReceived(pbxsim::logon::LOG_ALIVE, sent));
        EXPECT_TRUE(session->IsLoggedOn());
        Advance(20000);
    }
    EXPECT_FALSE(session->IsLoggedOn());
    EXPECT_EQ(windows.boxes, QStringList{TranslateKey("#:log_off_by_nrvsystem")});
    EXPECT_EQ(session->LogManager().IsAcknowledged(), 0);
    EXPECT_FALSE(LinkOpen());
}

TEST_F(SessionLogOn, LogOffIsAnsweredOrTimesOut) {
    ASSERT_NO_FATAL_FAILURE(StartUdp());
    LogOn();
    ASSERT_TRUE(LoggedOn());
    msg::sendMessage(session.get(), msg::WM_LOGOFF);
    EXPECT_EQ(windows.captions.last(), settings.consoleNumber);
    ASSERT_TRUE(LoggedOff());
    EXPECT_TRUE(windows.boxes.isEmpty());
    EXPECT_FALSE(session->isTimerSet(sessiontimer::kLogOffAnswer));
    EXPECT_FALSE(LinkOpen());

    // Again, with a PBX that does not answer the log-off: timer 4 ends the session.
    LogonConfig mute = pbx.pbx.Config();
    mute.answerLogOff = false;
    pbx.pbx.SetConfig(mute);
    LogOn();
    ASSERT_TRUE(LoggedOn());
    // A speed-bin transfer in hand ends with the log-off, not with the session's end.
    session->SpeedTransfer().Begin(CSpeedTransfer::kDownload);
    ASSERT_EQ(session->SpeedTransfer().GetState(), CSpeedTransfer::State::Starting);
    msg::sendMessage(session.get(), msg::WM_LOGOFF);
    EXPECT_EQ(session->SpeedTransfer().GetState(), CSpeedTransfer::State::Idle);
    ASSERT_TRUE(pbx.WaitForReceived(pbxsim::logon::LOG_OFF, 2));
    EXPECT_TRUE(session->IsLoggedOn());
    Advance(3000);
    EXPECT_FALSE(session->IsLoggedOn());
    EXPECT_EQ(windows.boxes, QStringList{TranslateKey("#:log_off_by_nrvsystem")});
}

TEST_F(SessionLogOn, UnansweredDownloadRequestFailsOnTheFourthExpiry) {
    LogonConfig c;
    c.silentFor = {0x4108};
    ASSERT_NO_FATAL_FAILURE(StartUdp(c));
    LogOn();
    for (size_t sent = 1; sent <= 4; ++sent) {
        ASSERT_TRUE(pbx.WaitForReceived(0x4108, sent));
        EXPECT_TRUE(LinkOpen());
        Advance(5000);
    }
    EXPECT_FALSE(session->IsLoggedOn());
    EXPECT_EQ(session->LogManager().IsAcknowledged(), 0);
    EXPECT_FALSE(LinkOpen());
    EXPECT_EQ(pbx.CountReceived(0x4108), 4u);
    // The PBX is told the console gave up.
    ASSERT_TRUE(pbx.WaitForReceived(pbxsim::logon::LOG_OFF));
}

TEST_F(SessionLogOn, Family1EightDigitLogOnThroughTheProtocolLibrary) {
    number = "12345678";
    LogonConfig c;
    c.eightDigit = true;
    c.assignedId = 0x0123;
    c.version = 0x102; // older software: stations come as STN_MULTI1_REP
    ASSERT_NO_FATAL_FAILURE(StartLinquor(c, 64));
    msg::sendMessage(session.get(), msg::WM_LOGON);
    // The log-on waits for the PBX's identifier notice (checked before anything is delivered:
    // the notice may already be on its way).
    EXPECT_TRUE(session->isTimerSet(sessiontimer::kIdMode));
    Advance(sessiontimer::kLogOnPauseMs);
    ASSERT_TRUE(LoggedOn());
    EXPECT_EQ(session->AssignedId(), 0x0123);
    EXPECT_TRUE(session->EightDigitMode());
    EXPECT_TRUE(session->StationDoc().IsDetailComplete());
    // The requests carry the assigned identifier.
    const Bytes logOn = pbx.sim->Packets().front();
    ASSERT_EQ(pbxsim::CodeOf(logOn), pbxsim::logon::LOG_ON_REQ_EX);
    EXPECT_EQ(Bytes(logOn.begin() + 12, logOn.begin() + 14), (Bytes{0x01, 0x23}));
}

TEST_F(SessionLogOn, Family2LongIdentifierLogOnThroughTheProtocolLibrary) {
    LogonConfig c;
    c.longId = true;
    c.model = "WBQ 56M";
    ASSERT_NO_FATAL_FAILURE(StartLinquor(c, 103));
    LogOn();
    // This layout has no suite-room or room-status answers the console can read: the download
    // asks for none and so waits for none (the clock stands still).
    ASSERT_TRUE(LoggedOn());
    EXPECT_EQ(pbx.CountReceived(0x4310), 0u);
    EXPECT_EQ(pbx.CountReceived(0x4311), 0u);
    EXPECT_GE(pbx.CountReceived(0x4309), 8u); // the station details were read
    EXPECT_EQ(session->GetModelLetter(), 103);
    EXPECT_EQ(session->StationDoc().GetStationCount(), 8);
    EXPECT_TRUE(session->StationDoc().IsDetailComplete());
}

} // namespace sessionlogontest

namespace sessionlogontest {

// The administrator lock against the password the test PBX sent at log-on.
class TypedPassword : public IAdminPasswordPrompt {
public:
    explicit TypedPassword(QString text) : text_(std::move(text)) {}
    bool AskAdminPassword(int, QString& password) override {
        ++asked;
        password = text_;
        return true;
    }
    int asked = 0;

private:
    QString text_;
};

TEST_F(SessionLogOn, AdminLockChecksThePasswordThePbxSent) {
    LogonConfig c;
    c.adminPassword = "4711";
    ASSERT_NO_FATAL_FAILURE(StartUdp(c));
    session->ApplyAdminLock(); // the setting is on unless the profile says 0
    LogOn();
    ASSERT_TRUE(LoggedOn());
    TypedPassword right("4711"), wrong("4712");
    EXPECT_TRUE(PassAdminLock(*session, right));
    EXPECT_FALSE(PassAdminLock(*session, wrong));
    msg::dispatchPosted(); // the box shows after the work in hand
    EXPECT_EQ(windows.boxes.size(), 1);
    EXPECT_EQ(windows.boxes.last(), TranslateKey("#:error_msg_mismatch_adm_password"));

    settings.adminLock = 0;
    session->ApplyAdminLock();
    TypedPassword unasked("");
    EXPECT_TRUE(PassAdminLock(*session, unasked));
    EXPECT_EQ(unasked.asked, 0);
    // The commands reserved to the administrator ask with the lock off too.
    TypedPassword always("4711");
    EXPECT_TRUE(PassAdminLock(*session, always, true));
    EXPECT_EQ(always.asked, 1);

    // Logged off, the password the PBX sent still guards: the right one passes, no other.
    msg::sendMessage(session.get(), msg::WM_LOGOFF);
    ASSERT_TRUE(LoggedOff());
    TypedPassword again("4711"), empty("");
    EXPECT_TRUE(PassAdminLock(*session, again, true));
    EXPECT_FALSE(PassAdminLock(*session, empty, true));
}

TEST_F(SessionLogOn, AdminLockRefusesWhenThePbxSentNoPassword) {
    LogonConfig c;
    c.adminPassword = "";
    ASSERT_NO_FATAL_FAILURE(StartUdp(c));
    session->ApplyAdminLock();
    LogOn();
    ASSERT_TRUE(LoggedOn());
    TypedPassword empty("");
    EXPECT_FALSE(PassAdminLock(*session, empty));
    EXPECT_EQ(empty.asked, 0);
    msg::dispatchPosted();
    EXPECT_EQ(windows.boxes, QStringList{TranslateKey("#:error_msg_no_adm_password")});
}

} // namespace sessionlogontest
