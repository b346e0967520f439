// The main frame around the session object: its messages and start-up work reach the session,
// and what the session asks of windows reaches the operator through the frame's real windows
// (the message box, the task progress window, the saved settings). The session's own behaviour
// is tested on the session alone (tests/session).

#include "boxrecorder.h"
#include "testdeadline.h"
#include "testenv.h"

#include "common/langtable.h"
#include "common/msgbox.h"
#include "common/sessiontimers.h"
#include "common/shared.h"
#include "core/mainframe.h"
#include "core/qvnapp.h"
#include "msg/messages.h"
#include "pbxlink/link/lanportmanager.h"
#include "pbxlink/link/lanportwnd.h"
#include "session/logmanager.h"
#include "session/resultboxes.h"
#include "session/session.h"
#include "session/sysinfomanager.h"
#include "ui/modal.h"
#include "ui/msgboxdlg.h"
#include "ui/taskprogressdlg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

// A namespace of its own: the suite is compiled as one unity file.
namespace sessiontest_core {

class SessionControl : public ::testing::Test {
protected:
    void SetUp() override { testenv::resetProfile(); }

    msg::ManualClockScope clock;
    testenv::BoxRecorder recorder;
    QStringList& boxes = recorder.boxes;
    CQVNApp app;
    CMainFrame frame{app};
};

TEST_F(SessionControl, LogOnThroughTheFrameShowsTheSessionsBoxes) {
    msg::sendMessage(&frame, msg::WM_LOGON);
    frame.Settings().pbxAddress = 0x7F000001;
    frame.Settings().systemType = 0xFFFF;
    msg::sendMessage(&frame, msg::WM_LOGON);
    msg::dispatchPosted(); // the session's boxes show after the work in hand
    EXPECT_EQ(boxes, (QStringList{TranslateKey("#:error_msg_set_ip"),
                                  TranslateKey("#:error_msg_invalid_system_type")}));
    EXPECT_FALSE(boxes[0].isEmpty());
    EXPECT_FALSE(frame.Session().LinkManager().Link().IsOpen());
}

TEST_F(SessionControl, AutomaticLogOnWithoutAddressAsksForIt) {
    frame.Settings().pbxAddress = 0;
    frame.Settings().autoLogon = 1;
    frame.msg::MessageTarget::setTimer(CMainFrame::kStartupTimer, CMainFrame::kStartupDelayMs);
    clock.clock.advance(CMainFrame::kStartupDelayMs);
    msg::dispatchPosted(); // the start-up work posts the log-on to the session
    EXPECT_EQ(boxes, QStringList{TranslateKey("#:error_msg_set_ip")});
    EXPECT_FALSE(frame.Session().LinkManager().Link().IsOpen());
    EXPECT_FALSE(frame.Session().IsLoggedOn());
}

TEST_F(SessionControl, ClosingTheProgressWindowDuringTheDownloadLogsOff) {
    frame.Session().SysInfoManager().ShowProgress();
    ASSERT_TRUE(frame.Session().SysInfoManager().IsProgressOpen());
    EXPECT_FALSE(frame.isEnabled()); // the window keeps the operator out meanwhile
    CTaskProgressDlg* progress = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<CTaskProgressDlg*>(w))
            progress = dialog;
    ASSERT_NE(progress, nullptr);
    // The operator closes it: its report reaches the session.
    progress->reject();
    msg::dispatchPosted();
    EXPECT_FALSE(frame.Session().SysInfoManager().IsProgressOpen());
    EXPECT_TRUE(frame.isEnabled());
    // The log-off request went out (to a closed link) and waits for its answer.
    EXPECT_TRUE(frame.Session().isTimerSet(sessiontimer::kLogOffAnswer));
    // No answer: the session is reset and the operator told.
    clock.clock.advance(sessiontimer::kLogOffAnswerMs);
    msg::dispatchPosted();
    EXPECT_EQ(boxes, QStringList{TranslateKey("#:log_off_by_nrvsystem")});
}

// One station result as the PBX sends it (short layout): code, length, this console's
// identifier, a non-zero kind, the result word (0 success).
QByteArray StationResult(uint16_t code, uint8_t kind, uint16_t result) {
    const uint16_t id = uint16_t(PackDialDigits("2000"));
    const char body[] = {char(id >> 8), char(id), char(kind), char(result >> 8),
                         char(result & 0xFF)};
    QByteArray m;
    m.append(char(code >> 8)).append(char(code)).append('\0').append(char(sizeof body));
    return m.append(body, sizeof body);
}

TEST_F(SessionControl, FloodOfResultRepliesShowsOneBoxPerKindNeverNested) {
    CSession& session = frame.Session();
    session.SetSessionNumber("2000");
    session.LogManager().HandleLogResult(1); // the PBX's replies are read from now on
    session.SysInfoManager().CloseProgress();
    // 20,000 results in three datagrams of about 60 KB: wake-up (0x4306) and class-of-service
    // (0x4307) results, successes and failures.
    std::vector<QByteArray> packets(3);
    for (int i = 0; i < 20000; ++i)
        packets[size_t(i % 3)] +=
            StationResult(i % 2 ? 0x4306 : 0x4307, i % 2 ? 1 : 0x10, uint16_t(i % 5 == 0));
    for (const QByteArray& p : packets)
        ASSERT_LT(p.size(), 65507);

    // Each box is answered by the operator after its modal loop has delivered what came
    // meanwhile: the first one while the other two datagrams arrive.
    int depth = 0, deepest = 0;
    bool flooded = false;
    QStringList shown;
    modal::AnswerScope operatorAnswers([&](QDialog& d) {
        deepest = std::max(deepest, ++depth);
        if (!std::exchange(flooded, true)) {
            for (size_t i = 1; i < packets.size(); ++i)
                msg::postMessage(&session, msg::WM_PBX_PACKET, 0, 0, packets[i]);
            msg::dispatchPosted();
        }
        if (auto* box = qobject_cast<CMsgBoxDlg*>(&d))
            shown << box->Message();
        --depth;
        return IDOK;
    });
    QElapsedTimer took;
    took.start();
    msg::postMessage(&session, msg::WM_PBX_PACKET, 0, 0, packets[0]);
    msg::dispatchPosted();
    EXPECT_LT(took.elapsed(), testenv::DeadlineMs()); // the flood is handled, not stacked
    EXPECT_EQ(deepest, 1);
    // One box per kind, each counting every result of its kind.
    ASSERT_EQ(shown.size(), 4) << shown.join("|").toStdString();
    const QString count = TranslateKey("#:msgbox_result_count");
    const std::pair<const char*, int> kinds[] = {{"#:inform_chg_cos_success", 8000},
                                                 {"#:error_msg_chg_cos_fail", 2000},
                                                 {"#:inform_wakeup_success", 8000},
                                                 {"#:error_msg_wakeup_fail", 2000}};
    for (const auto& [key, n] : kinds) {
        const QString expected = TranslateKey(key) + '\n' + count.arg(n);
        EXPECT_TRUE(shown.contains(expected)) << key << ": " << shown.join("|").toStdString();
    }
    EXPECT_FALSE(session.Boxes().IsOpen());
    EXPECT_EQ(session.Boxes().Waiting(), 0);

    // The console goes on: the next result opens its box again, alone.
    shown.clear();
    msg::postMessage(&session, msg::WM_PBX_PACKET, 0, 0, StationResult(0x4306, 1, 0));
    msg::dispatchPosted();
    EXPECT_EQ(shown, QStringList{TranslateKey("#:inform_wakeup_success")});
}

TEST_F(SessionControl, TheModelTheSessionAdoptsIsSaved) {
    frame.Settings().systemType = 16;
    frame.Session().SysInfoManager().SetVersionText("NRV 60 R2");
    frame.Session().SysInfoManager().DecodeSystemModel();
    EXPECT_TRUE(frame.Session().AdoptPbxModel());
    EXPECT_EQ(frame.Settings().systemType, 48);
    EXPECT_EQ(CQVNApp::ConfiguredSystemType(), 48); // saved
}

} // namespace sessiontest_core
