// The main frame's session control where no PBX is needed: the checks before a log-on, the
// network-station check list, the custom status texts, and the task progress window.

#include "testenv.h"

#include "common/langtable.h"
#include "common/msgbox.h"
#include "core/mainframe.h"
#include "core/qvnapp.h"
#include "db/database.h"
#include "directory/directoryservice.h"
#include "msg/messages.h"
#include "paths/paths.h"
#include "pbxlink/lanportmanager.h"
#include "pbxlink/lanportwnd.h"
#include "session/session.h"
#include "session/sysinfomanager.h"
#include "ui/modal.h"
#include "ui/msgboxdlg.h"
#include "ui/taskprogressdlg.h"

#include <QFile>
#include <gtest/gtest.h>

// A namespace of its own: the suite is compiled as one unity file.
namespace sessiontest_core {

class SessionControl : public ::testing::Test {
protected:
    void SetUp() override { testenv::resetProfile(); }

    msg::ManualClockScope clock;
    QStringList boxes;
    modal::AnswerScope answers{[this](QDialog& d) {
        if (auto* box = qobject_cast<CMsgBoxDlg*>(&d))
            boxes << box->Message();
        return IDOK;
    }};
    CQVNApp app;
    CMainFrame frame{app};
};

TEST_F(SessionControl, LogOnNeedsAnAddressAndAValidSystemType) {
    msg::sendMessage(&frame, msg::WM_LOGON);
    frame.Settings().pbxAddress = 0x7F000001;
    frame.Settings().systemType = 0xFFFF;
    msg::sendMessage(&frame, msg::WM_LOGON);
    EXPECT_EQ(boxes, (QStringList{TranslateKey("#:error_msg_set_ip"),
                                  TranslateKey("#:error_msg_invalid_system_type")}));
    EXPECT_FALSE(boxes[0].isEmpty());
    EXPECT_FALSE(frame.LinkManager().Link().IsOpen());
}

TEST_F(SessionControl, NetCheckListHoldsTheNetworkStationsOfThePhoneBookOnce) {
    const QString file = paths::dataPath("QVN.mdb");
    QFile::remove(file);
    EXPECT_EQ(frame.BuildNetCheckList(), 0); // no phone book at all
    ASSERT_TRUE(frame.Directory().Open(file));
    {
        db::Database& db = *frame.Directory().QvnDatabase();
        const std::vector<std::pair<const char*, const char*>> rows{
            {"305", "N_Sales"}, {"1204", "n_hq"}, {"305", "N_Other"}, {"", "N_Empty"},
            {"400", "N"},       {"401", "Sales"}, {"210", "N_"},
        };
        for (const auto& [station, department] : rows)
            db.execute("INSERT INTO PhoneBook (STATION, DEPARTMENT) VALUES (?, ?)",
                       {QString(station), QString(department)});
    }
    EXPECT_EQ(frame.BuildNetCheckList(), 3);
    EXPECT_EQ(frame.Session().NetCheckNumbers(), (QStringList{"1204", "210", "305"}));
    // The phone book answers the station look-ups of the download.
    StationContact contact;
    EXPECT_TRUE(frame.Session().LookupStation("1204", contact));
    EXPECT_EQ(contact.department, "n_hq");
    EXPECT_FALSE(frame.Session().LookupStation("999", contact));
    frame.Directory().Close();
    QFile::remove(file);
}

TEST_F(SessionControl, CustomStatusTextsComeBackAfterTheSession) {
    EXPECT_EQ(frame.GetCustomMessage(1), "LUNCH,RETURN AT (HH:MM)");
    EXPECT_EQ(frame.GetCustomMessage(10), "AT BRANCH OFFICE");
    frame.Session().SetCustomMessage(11, "From the PBX");
    frame.Session().SetCustomMessage(21, "nowhere");
    EXPECT_EQ(frame.GetCustomMessage(11), "From the PBX");
    frame.ResetSession();
    EXPECT_EQ(frame.GetCustomMessage(11), "");
    EXPECT_EQ(frame.GetCustomMessage(21), "");
}

TEST_F(SessionControl, ClosingTheProgressWindowDuringTheDownloadLogsOff) {
    frame.SysInfoManager().ShowProgress();
    ASSERT_TRUE(frame.SysInfoManager().IsProgressOpen());
    EXPECT_FALSE(frame.isEnabled()); // the window keeps the operator out meanwhile
    msg::sendMessage(&frame, msg::WM_TASK_PROGRESS, CTaskProgressDlg::kClosed);
    EXPECT_FALSE(frame.SysInfoManager().IsProgressOpen());
    EXPECT_TRUE(frame.isEnabled());
    // The log-off request went out (to a closed link) and waits for its answer.
    EXPECT_TRUE(frame.Session().isTimerSet(4));
    // No answer: the session is reset and the operator told.
    clock.clock.advance(3000);
    EXPECT_EQ(boxes, QStringList{TranslateKey("#:log_off_by_nrvsystem")});
}

TEST_F(SessionControl, OnlyAKnownModelBecomesTheSystemType) {
    frame.Settings().systemType = 16;
    // A version text that names no model leaves the setting alone.
    frame.SysInfoManager().SetVersionText("unknown software");
    frame.SysInfoManager().DecodeSystemModel();
    EXPECT_FALSE(frame.AdoptPbxModel());
    EXPECT_EQ(frame.Settings().systemType, 16);
    frame.SysInfoManager().SetVersionText("NRV 60 R2");
    frame.SysInfoManager().DecodeSystemModel();
    EXPECT_TRUE(frame.AdoptPbxModel());
    EXPECT_EQ(frame.Settings().systemType, 48);
    EXPECT_EQ(CQVNApp::ConfiguredSystemType(), 48); // saved
}

} // namespace sessiontest_core
