// The session object where no PBX is needed: the checks before a log-on, the network-station
// check list, the custom status texts, the progress window's close, the PBX's model as the
// system type, the session facts the models read, and the session's precise timers.

#include "sessionpbx.h"

#include "common/sessiontimers.h"
#include "db/database.h"
#include "pbxlink/link/lanportmanager.h"
#include "pbxlink/link/lanportwnd.h"
#include "pbxlink/link/linkcontext.h"
#include "session/sysinfomanager.h"
#include "stations/stationhost.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

// A namespace of its own: the suite is compiled as one unity file.
namespace sessionservicestest {

using namespace sessionpbx;

class SessionServices : public SessionPbx {
protected:
    void SetUp() override {
        SessionPbx::SetUp();
        MakeSession(16);
    }
};

TEST_F(SessionServices, LogOnNeedsAnAddressAndAValidSystemType) {
    msg::sendMessage(session.get(), msg::WM_LOGON);
    settings.pbxAddress = 0x7F000001;
    settings.systemType = 0xFFFF;
    msg::sendMessage(session.get(), msg::WM_LOGON);
    msg::dispatchPosted(); // the session's boxes show after the work in hand
    EXPECT_EQ(windows.boxes, (QStringList{TranslateKey("#:error_msg_set_ip"),
                                          TranslateKey("#:error_msg_invalid_system_type")}));
    EXPECT_FALSE(windows.boxes[0].isEmpty());
    EXPECT_FALSE(LinkOpen());
}

TEST_F(SessionServices, NetCheckListHoldsTheNetworkStationsOfThePhoneBookOnce) {
    EXPECT_EQ(session->BuildNetCheckList(), 0); // no phone book at all
    ASSERT_NO_FATAL_FAILURE(OpenPhoneBook("netcheck.mdb"));
    db::Database& db = *directory.QvnDatabase();
    const std::vector<std::pair<const char*, const char*>> rows{
        {"305", "N_Sales"}, {"1204", "n_hq"}, {"305", "N_Other"}, {"", "N_Empty"},
        {"400", "N"},       {"401", "Sales"}, {"210", "N_"},
    };
    for (const auto& [station, department] : rows)
        db.execute("INSERT INTO PhoneBook (STATION, DEPARTMENT) VALUES (?, ?)",
                   {QString(station), QString(department)});
    EXPECT_EQ(session->BuildNetCheckList(), 3);
    EXPECT_EQ(session->NetCheckNumbers(), (QStringList{"1204", "210", "305"}));
    // The phone book answers the station look-ups of the download.
    StationContact contact;
    EXPECT_TRUE(session->LookupStation("1204", contact));
    EXPECT_EQ(contact.department, "n_hq");
    EXPECT_FALSE(session->LookupStation("999", contact));
}

TEST_F(SessionServices, CustomStatusTextsComeBackAfterTheSession) {
    EXPECT_EQ(session->GetCustomMessage(1), "LUNCH,RETURN AT (HH:MM)");
    EXPECT_EQ(session->GetCustomMessage(10), "AT BRANCH OFFICE");
    session->SetCustomMessage(11, "From the PBX");
    session->SetCustomMessage(21, "nowhere");
    EXPECT_EQ(session->GetCustomMessage(11), "From the PBX");
    session->ResetSession();
    EXPECT_EQ(session->GetCustomMessage(11), "");
    EXPECT_EQ(session->GetCustomMessage(21), "");
}

TEST_F(SessionServices, ClosingTheProgressWindowDuringTheDownloadLogsOff) {
    session->SysInfoManager().ShowProgress();
    ASSERT_TRUE(session->SysInfoManager().IsProgressOpen());
    EXPECT_EQ(windows.progressNotify, session.get());
    msg::sendMessage(session.get(), msg::WM_TASK_PROGRESS, 2); // closed by the operator
    EXPECT_FALSE(session->SysInfoManager().IsProgressOpen());
    // The log-off request went out (to a closed link) and waits for its answer.
    EXPECT_TRUE(session->isTimerSet(sessiontimer::kLogOffAnswer));
    // No answer: the session is reset and the operator told.
    Advance(sessiontimer::kLogOffAnswerMs);
    EXPECT_EQ(windows.boxes, QStringList{TranslateKey("#:log_off_by_nrvsystem")});
}

TEST_F(SessionServices, OnlyAKnownModelBecomesTheSystemTypeAndIsSaved) {
    // A version text that names no model leaves the setting alone.
    session->SysInfoManager().SetVersionText("unknown software");
    session->SysInfoManager().DecodeSystemModel();
    EXPECT_FALSE(session->AdoptPbxModel());
    EXPECT_EQ(settings.systemType, 16);
    EXPECT_EQ(windows.saves, 0);
    session->SysInfoManager().SetVersionText("NRV 60 R2");
    session->SysInfoManager().DecodeSystemModel();
    EXPECT_TRUE(session->AdoptPbxModel());
    EXPECT_EQ(settings.systemType, 48);
    EXPECT_EQ(windows.saves, 1);
}

// Every host the session gives a model answers the same facts, from the settings and the log-on.
TEST_F(SessionServices, EveryHostAnswersTheSessionsFacts) {
    session->SetSessionNumber("2001"); // as the log-on takes it
    session->StoreIdMode(1, 0x0123);   // as the protocol library reports it
    IRequestContext& requests = *session;
    IStationHost& stations = *session;
    ICOLineHost& lines = *session;
    ISessionHost& managers = *session;
    for (const ISessionFacts* facts :
         std::vector<const ISessionFacts*>{&requests, &stations, &lines, &managers}) {
        EXPECT_EQ(facts->SystemType(), 16);
        EXPECT_EQ(facts->OwnNumber(), "2001");
        EXPECT_TRUE(facts->EightDigitMode());
        EXPECT_EQ(facts->AssignedId(), 0x0123);
        EXPECT_FALSE(facts->IsLoggedOn());
    }
    settings.systemType = 103;
    EXPECT_EQ(stations.SystemType(), 103);
}

// A 90 s give-up is three timers in a row: on the real clock they are precise timers, which do
// not drift by a share of their period.
TEST_F(SessionServices, TheSessionsTimersArePrecise) {
    msg::RealClock real;
    session->setClock(&real);
    session->OnLoggedOn(); // arms the alive and the system-setting timers
    EXPECT_TRUE(real.isPrecise(session.get(), sessiontimer::kAlive));
    EXPECT_TRUE(real.isPrecise(session.get(), sessiontimer::kSystemSetting));
    session->ResetSession();
    session->setClock(nullptr);
}

} // namespace sessionservicestest
