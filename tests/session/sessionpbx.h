#pragma once
// The session object without a window, against the test PBX over loopback: a settings copy, a
// phone book, a windows side that records what the session asks of it, and the session; the
// test PBX on the console's own UDP link or through the protocol library. The session's timers
// run on the manual clock; the network is real. No widget exists while these tests run.

#include "session_fixture.h"
#include "testenv.h"
#include "testpbxsession.h"

#include "common/framesettings.h"
#include "common/langtable.h"
#include "directory/directoryservice.h"
#include "msg/messages.h"
#include "msg/msg.h"
#include "pbxlink/link/lanportmanager.h"
#include "pbxlink/link/lanportwnd.h"
#include "session/session.h"
#include "session/sessionwindows.h"

#ifdef QT_WIDGETS_LIB
#include <QApplication>
#endif
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace sessionpbx {

using namespace linktest;
using namespace std::chrono_literals;

// The windows side of the session, recording: the boxes (their translated texts), the
// captions, the posts to views, the saves of the settings and the progress window's reports.
class RecordingWindows : public ISessionWindows, public IReplyForwarders, public IReplyDialogs {
public:
    // ISessionWindows
    void SaveSettings() override { ++saves; }
    void SetCaption(const QString& number) override { captions << number; }
    void ShowMessageBox(const QString&, const QString& textKey) override {
        boxes << TranslateKey(textKey);
    }
    void ShowMessageText(const QString&, const QString& text) override { boxes << text; }
    ITraceSink* TraceSink() override { return nullptr; }
    bool RunHotDeskPasswordDialog(IRequestContext&, const QString&) override {
        ++passwordDialogs;
        return false;
    }
    bool RunStationPasswordDialog(int, QString&) override {
        ++passwordDialogs;
        return false;
    }
    bool RunNumberInput(QString*) override { return false; }
    std::unique_ptr<ITaskProgress> OpenTaskProgress(const QStringList& tasks,
                                                    msg::MessageTarget& notify) override {
        progressTasks = tasks;
        progressNotify = &notify;
        return std::make_unique<sessiontest::FakeProgress>(progress);
    }
    bool PostToView(int view, uint32_t id, uintptr_t, intptr_t) override {
        posts.emplace_back(view, id);
        return false; // no view is open
    }
    bool PostToPopup(int popup, uint32_t id, uintptr_t, intptr_t) override {
        popupPosts.emplace_back(popup, id);
        return false; // no dialog is open
    }
    msg::MessageTarget* MainWindow() override { return nullptr; }
    msg::MessageTarget* StationView() override { return stationView; }
    msg::MessageTarget* COLineWindow() override { return nullptr; }
    void RemoveAllCOButtons() override {}
    void ShowStationPanes(int show) override {
        if (stationPanes)
            stationPanes(show);
    }
    IReplyForwarders& ReplyForwarders() override { return *this; }
    IReplyDialogs& ReplyDialogs() override { return *this; }
    IConfRoomStatusSink* ConfRoomDialog() override { return confRoom; }
    ISmsDocTarget* SmsDoc() override { return nullptr; }
    void FocusDialEdit() override {}
    void OnStationDetail(const QString& number, const QString&, const QString& detail) override {
        details << number + ": " + detail;
    }
    IHuntGroupTree* HuntGroupTree() override { return nullptr; }
    IParkWindow* ParkWindow() override { return nullptr; }
    ICallLogList* LogList() override { return logList; }
    ICallLogRows* LogBookRows() override { return logRows; }

    // IReplyForwarders, IReplyDialogs: nothing is open, but for the flexible-button lists a
    // test opens.
    void OnFlexBtnReply(int button, int type, int value, const QString& text) override {
        if (flexBtnList)
            flexBtnList(button, type, value, text);
    }
    void OnZqFlexBtnReply(int number, int type, const QString& text, int option,
                          int access) override {
        if (zqFlexReply)
            zqFlexReply(number, type, text, option, access);
    }
    void ShowAlarm(int, const QString&, int) override {}
    void OnPrepaidCallInfo(int, const QString&, const QString&, const QString&) override {}
    void OnStationSMSEvent(const QString&, const QString&, const QString&) override {}
    void OnPSTNSMSEvent(const QString&, const QString&, const QString&) override {}
    void OnSMSFromKeyset(const QString&, const QString&) override {}
    void OnGetSMSReply(const QString&, const QString&, int, int, int, int, int) override {}
    void OnVmibSlotReply(int, const QByteArray&) override {}
    void OnVmibGreetingReply(const VmibGreetingReply&) override {}
    void OnAuthCodeInfo(const AuthCodeInfoReply&) override {}
    void OnAuthCodeSetting(const AuthCodeSettingReply&) override {}
    void OnAuthCodeSetResult(const AuthCodeSetResult&) override {}
    void RunDateTimeDialog(const PbxDateTime& when, int hourMode, uint8_t order) override {
        if (dateTimeDialog)
            dateTimeDialog(when, hourMode, order);
    }
    void RunMusicDialog(uint8_t) override {}
    void RunMyStatusDialog() override {}
    void ShowMessage(const QString& messageKey, const QString&) override {
        boxes << TranslateKey(messageKey);
    }

    QStringList boxes;
    QStringList captions;
    QStringList details;
    std::vector<std::pair<int, uint32_t>> posts;
    std::vector<std::pair<int, uint32_t>> popupPosts;
    int saves = 0;
    int passwordDialogs = 0;
    QStringList progressTasks;
    msg::MessageTarget* progressNotify = nullptr;
    std::vector<std::pair<int, int>> progress;
    msg::MessageTarget* stationView = nullptr;
    IConfRoomStatusSink* confRoom = nullptr; // the conference room dialog, when one is open
    // The flexible-button list of the long-identifier systems, when one is open.
    std::function<void(int, int, const QString&, int, int)> zqFlexReply;
    std::function<void(int)> stationPanes; // the station window's panes, when one is open
    std::function<void(int, int, int, const QString&)> flexBtnList;
    // The log book window, when a test opens one.
    ICallLogList* logList = nullptr;
    ICallLogRows* logRows = nullptr;
    // The date and time dialog a report opens, when a test stands in for it.
    std::function<void(const PbxDateTime&, int, uint8_t)> dateTimeDialog;
};

// The session and the test PBX. Start() the PBX, then MakeSession() with the settings the
// console would have for it.
// No widget exists; a suite without the widget library cannot make one.
inline bool NoWidgets() {
#ifdef QT_WIDGETS_LIB
    return QApplication::allWidgets().isEmpty();
#else
    return true;
#endif
}

class SessionPbx : public ::testing::Test {
protected:
    void SetUp() override {
        testenv::resetProfile();
        EXPECT_TRUE(NoWidgets());
    }
    void TearDown() override {
        EXPECT_TRUE(NoWidgets()) << "a session test made a widget";
        session.reset();
        directory.Close();
        pbx.Stop();
    }

    // The test PBX on `transport` (UDP: family 3; the protocol library: families 1 and 2) on
    // loopback net `net`, then the session pointed at it with system type `systemType`.
    void Start(pbxsim::Transport transport, int net, pbxsim::LogonConfig config,
               uint16_t systemType) {
        config.consoleNumber = number.toStdString();
        ASSERT_NO_FATAL_FAILURE(pbx.Start(transport, net, config));
        MakeSession(systemType, config.eightDigit);
    }
    // The session with the settings of a console pointed at the test PBX, when it runs.
    void MakeSession(uint16_t systemType, bool eightDigit = false) {
        if (pbx.sim) {
            settings.pbxAddress = pbx.Address();
            settings.pbxPort = pbx.ConsolePort();
        }
        settings.consoleNumber = number;
        settings.systemType = systemType;
        settings.eightDigit = eightDigit ? 1 : 0;
        session = std::make_unique<CSession>(settings, directory, windows);
        session->SetBLFUdpPort(0);
    }
    // A phone book of its own in the test's folder, opened.
    void OpenPhoneBook(const QString& name) {
        const QString file = testenv::root() + "/" + name;
        QFile::remove(file);
        ASSERT_TRUE(directory.Open(file));
    }

    // Asks for the log-on as the menu does, and lets the short pause before the request pass.
    void LogOn() {
        msg::sendMessage(session.get(), msg::WM_LOGON);
        Advance(sessiontimer::kLogOnPauseMs);
    }
    bool LoggedOn() {
        return PumpUntil([&] { return session->IsLoggedOn(); });
    }
    bool LoggedOff() {
        return PumpUntil([&] { return !session->IsLoggedOn(); });
    }
    // The timers due meanwhile fire, then what they posted (the session's boxes) is delivered.
    void Advance(int ms) {
        clock.clock.advance(ms);
        msg::dispatchPosted();
    }
    bool LinkOpen() { return session->LinkManager().Link().IsOpen(); }

    // What the test PBX received after the last packet of `code`.
    std::vector<uint16_t> ReceivedAfterLast(uint16_t code) const {
        const auto codes = pbx.Received();
        const auto last = std::find(codes.rbegin(), codes.rend(), code);
        return std::vector<uint16_t>(last.base(), codes.end());
    }

    QString number = QStringLiteral("2000");
    msg::ManualClockScope clock;
    CFrameSettings settings;
    CDirectoryService directory{settings, [] {
                                    return 1;
                                }};
    RecordingWindows windows;
    TestPbxSession pbx;
    std::unique_ptr<CSession> session;
};

} // namespace sessionpbx
