// A new operator points the console at a PBX from the program itself: a fresh profile, the
// option dialog (from the Setting menu) with its connection page filled through its widgets,
// Apply, then a log-on reaches the test PBX; the settings file holds what was entered. The
// customize dialog switches the call log on with the PBX's administrator password. A chord
// the operator gives the answer command in the key map answers a ringing call, and is kept in
// the profile when the program ends.

#include "programfixture.h"
#include "testdeadline.h"
#include "testenv.h"

#include "calls/callqueue.h"
#include "calls/dialactions.h"
#include "common/langtable.h"
#include "common/registry.h"
#include "common/sessiontimers.h"
#include "common/settingkeys.h"
#include "common/wndregistry.h"
#include "core/accelsetup.h"
#include "core/commands.h"
#include "core/customizedlg.h"
#include "core/keymapdlg.h"
#include "core/mainframe.h"
#include "core/optiondlg.h"
#include "core/optionmodel.h"
#include "core/qvnapp.h"
#include "core/splashwnd.h"
#include "features/gui/adminpassworddlg.h"
#include "msg/messages.h"
#include "pbxlink/replies/replyhandler.h"
#include "session/session.h"
#include "settings/profile.h"
#include "ui/captionbar.h"
#include "ui/hotkeyedit.h"
#include "ui/modal.h"
#include "ui/msgboxdlg.h"
#include "ui/skinbutton.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace optionsprogramtest {

using namespace linktest;
using namespace std::chrono_literals;

class OptionsProgram : public programtest::ProgramTest<> {
protected:
    OptionsProgram() : ProgramTest("runtime-options") {}

    // The program as main() starts it, with its accelerators.
    CMainFrame& StartProgram() {
        CMainFrame& frame = ProgramTest::StartProgram(true);
        // The logo goes after its time (a click would only hide it).
        LetTheLogoGo();
        clock.clock.advance(CMainFrame::kStartupDelayMs);
        msg::dispatchPosted();
        EXPECT_EQ(CSplashWnd::Current(), nullptr);
        return frame;
    }

    QStringList boxes;
};

// What the operator does in the dialog: the connection tab, the PBX's address, port, the
// console's number and the system type typed and chosen, Apply, then OK.
struct FillConnectionPage {
    QString address, port, number, systemType;
    bool applied = false;

    int operator()(COptionDlg& d) {
        d.show();
        if (!QTest::qWaitForWindowExposed(&d, testenv::DeadlineMs()))
            return QDialog::Rejected;
        // A click on the connection tab travels through the main frame to the dialog.
        QTest::mouseClick(d.ConnectionTab(), Qt::LeftButton);
        msg::dispatchPosted();
        if (d.CurrentPage() != COptionDlg::kConnectionPage)
            return QDialog::Rejected;
        auto* addresses = d.Control<QComboBox>(1286);
        addresses->lineEdit()->clear();
        QTest::keyClicks(addresses->lineEdit(), address);
        auto* portEdit = d.Control<QLineEdit>(1172);
        portEdit->selectAll();
        QTest::keyClicks(portEdit, port);
        QTest::keyClicks(d.Control<QLineEdit>(1178), number);
        auto* types = d.Control<QComboBox>(1079);
        types->setCurrentIndex(types->findText(systemType));
        emit types->activated(types->currentIndex());
        QTest::mouseClick(d.ApplyButton(), Qt::LeftButton);
        applied = true;
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
        return d.result();
    }
};

TEST_F(OptionsProgram, ConnectionSetFromTheDialogLogsOnToTheTestPbx) {
    ASSERT_NO_FATAL_FAILURE(pbx.Start(pbxsim::Transport::Udp, 71, pbxsim::LogonConfig{}));
    CMainFrame& frame = StartProgram();
    EXPECT_FALSE(frame.Session().IsLoggedOn());
    EXPECT_EQ(frame.Settings().pbxAddress, 0u);

    const QString address = options::AddressText(pbx.Address());
    FillConnectionPage fill{address, QString::number(pbx.ConsolePort()), "2000", "NRV-300 OFFICE"};
    auto* menu = dynamic_cast<msg::MessageTarget*>(frame.GetView(wnd::kViewMenu));
    ASSERT_NE(menu, nullptr);
    int result = -1;
    {
        modal::AnswerScope answers([&](QDialog& d) {
            if (auto* options = dynamic_cast<COptionDlg*>(&d))
                return result = fill(*options);
            if (auto* box = qobject_cast<CMsgBoxDlg*>(&d))
                boxes << box->Message();
            return IDOK;
        });
        // The Setting menu's Options.
        msg::sendMessage(menu, msg::WM_COMMAND, cmd::kOptions);
    }
    ASSERT_TRUE(fill.applied);
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
    EXPECT_EQ(frame.GetPopup(wnd::kPopupOption), nullptr);
    EXPECT_EQ(frame.windowTitle(), "Tarvo Attendant( 2000 )");

    // The settings file holds the values.
    settings::Profile::instance().sync();
    QSettings file(settings::Profile::instance().file(), QSettings::IniFormat);
    EXPECT_EQ(file.value("WNDSETTING/IP").toUInt(), pbx.Address());
    EXPECT_EQ(file.value("WNDSETTING/Port").toInt(), pbx.ConsolePort());
    EXPECT_EQ(file.value("WNDSETTING/QVN Number").toString(), "2000");
    EXPECT_EQ(file.value("WNDSETTING/System").toInt(), 16);
    EXPECT_EQ(file.value("WNDSETTING/System IP 1").toString(), address);

    // Log On (the menu's log-on item posts this) reaches the test PBX.
    msg::postMessage(&frame, msg::WM_LOGON);
    msg::dispatchPosted();
    clock.clock.advance(sessiontimer::kLogOnPauseMs);
    ASSERT_TRUE(pbx.WaitForReceived(pbxsim::logon::LOG_ON_REQ_EX));
    ASSERT_TRUE(PumpUntil([&] { return frame.Session().IsLoggedOn(); }));
    EXPECT_EQ(frame.Session().OwnNumber(), "2000");

    // Switching the call log on in the customize dialog (the Setting menu's Customize) takes the
    // administrator password the PBX sent: a wrong one is refused and OK keeps the dialog open;
    // the right one switches it on, and the profile is saved.
    QStringList passwords{"9999", "1234"};
    bool stayedOpen = false;
    int customizeResult = -1;
    boxes.clear();
    {
        modal::AnswerScope answers([&](QDialog& d) {
            if (auto* customize = dynamic_cast<CCustomizeDlg*>(&d)) {
                customize->show();
                auto* logview = customize->Control<QComboBox>(1080);
                if (!logview->isEnabled())
                    return int(QDialog::Rejected);
                logview->setCurrentIndex(logview->findText("ON"));
                QTest::mouseClick(customize->OkButton(), Qt::LeftButton);
                stayedOpen = customize->isVisible();
                QTest::mouseClick(customize->OkButton(), Qt::LeftButton);
                return customizeResult = customize->result();
            }
            if (d.objectName() == QLatin1String(CAdminPasswordPrompt::kDialogName)) {
                if (passwords.isEmpty())
                    return int(QDialog::Rejected);
                d.findChild<QLineEdit*>()->setText(passwords.takeFirst());
                return int(QDialog::Accepted);
            }
            if (auto* box = qobject_cast<CMsgBoxDlg*>(&d))
                boxes << box->Message();
            return IDOK;
        });
        msg::sendMessage(menu, msg::WM_COMMAND, cmd::kCustomize);
    }
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(customizeResult, QDialog::Accepted);
    EXPECT_TRUE(passwords.isEmpty());
    EXPECT_EQ(boxes, QStringList{TranslateKey("#:error_msg_mismatch_adm_password")});
    EXPECT_EQ(frame.Settings().logviewDisplay, 1);
    settings::Profile::instance().sync();
    EXPECT_EQ(QSettings(settings::Profile::instance().file(), QSettings::IniFormat)
                  .value("CUSTOMIZE/Logview Display")
                  .toInt(),
              1);

    // The operator gives the answer command a chord of their own in the key map (the Setting
    // menu's Key Map), OK keeps it; a ringing call is then answered by that chord.
    bool assigned = false;
    {
        modal::AnswerScope answers([&](QDialog& d) {
            auto* keymap = dynamic_cast<CKeyMapDlg*>(&d);
            if (!keymap)
                return IDOK;
            keymap->show();
            const auto items = keymap->CommandList()->findItems(
                TranslateKey("#:dlg_keymap_answercall"), Qt::MatchExactly);
            if (items.size() != 1)
                return int(QDialog::Rejected);
            keymap->CommandList()->setCurrentItem(items[0]);
            keymap->NewKeyEdit()->setFocus();
            QTest::keyClick(keymap->NewKeyEdit(), Qt::Key_F6);
            QTest::mouseClick(keymap->AssignButton(), Qt::LeftButton);
            assigned = keymap->CurrentKeys()->count() == 2;
            return int(QDialog::Accepted);
        });
        msg::sendMessage(menu, msg::WM_COMMAND, cmd::kKeyMap);
    }
    ASSERT_TRUE(assigned);

    pbx.sim->SendPayloads(pbx.calls->RingCo(2, "0555123"));
    ASSERT_TRUE(PumpUntil([&] { return !frame.Session().CallQueue().GetList().empty(); }));
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame, testenv::DeadlineMs()));
    QTest::keyClick(&frame, Qt::Key_F6);
    EXPECT_TRUE(PumpUntil(
        [&] { return frame.Session().ReplyHandler().GetMyStatus() == CallFacts::kCoCall; }));

    // The new chord is written to the profile as the program ends: unlocked, F6 (0x75) with
    // the virtual-key flag.
    frame.close();
    app->ExitInstance();
    app.reset();
    accelerators.reset();
    CRegistry registry;
    std::vector<uint32_t> words;
    ASSERT_TRUE(registry.Open(RegRoot::CurrentUser, CAcceleratorSetup::RegistryKey()));
    ASSERT_TRUE(registry.ReadWordArray(keys::kKeyboardValue, words));
    EXPECT_NE(std::find(words.begin(), words.end(), 2u << 24 | 0x01u << 16 | 0x75u), words.end());
}

} // namespace optionsprogramtest
