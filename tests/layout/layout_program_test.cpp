// Every window and dialog of the program, opened as an operator opens them (menu commands, tool
// bar buttons, keys, the PBX's reports, the buttons of other dialogs) while the console is
// logged on to the test PBX, at the default font and at a font a quarter larger, each looked at
// by the layout check. The timers run on the manual clock; the network is real, and each wait
// ends when what it waits for happens (the shared test deadline bounds it).

#include "layoutcheck.h"
#include "programfixture.h"
#include "testenv.h"

#include "calls/gui/informview.h"
#include "clock.h"
#include "common/sessiontimers.h"
#include "common/wndregistry.h"
#include "confrooms.h"
#include "core/accelsetup.h"
#include "core/commands.h"
#include "core/mainframe.h"
#include "core/menuwnd.h"
#include "core/optiondlg.h"
#include "core/qvnapp.h"
#include "core/splashwnd.h"
#include "core/toolupwnd.h"
#include "directory/contactinfo.h"
#include "directory/gui/phonebooksubview.h"
#include "directory/gui/phonebookview.h"
#include "featurepbx.h"
#include "features/gui/vmibgreetingdlg.h"
#include "features/gui/zqflexbtnlistdlg.h"
#include "flexbuttons.h"
#include "msg/messages.h"
#include "msg/msg.h"
#include "programming.h"
#include "session/session.h"
#include "session/sessionwindows.h"
#include "ui/listctrl.h"
#include "ui/modal.h"
#include "ui/msgboxdlg.h"
#include "ui/vemomenu.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFont>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace layoutprogramtest {

using namespace linktest;

// How a window is named in the offences: its class, and its object name where it has one.
QString WindowName(const QWidget& w) {
    QString name = QString::fromLatin1(w.metaObject()->className());
    if (!w.objectName().isEmpty())
        name += QStringLiteral(" (%1)").arg(w.objectName());
    // A message box by its message.
    if (auto* box = qobject_cast<const CMsgBoxDlg*>(&w))
        name += QStringLiteral(" \"%1\"").arg(box->Message().left(40));
    return name;
}

// Dialogs of the toolkit itself, not of the program: not looked at.
bool IsToolkitDialog(const QDialog& d) {
    return d.inherits("QFileDialog") || d.inherits("QPrintDialog") ||
           d.inherits("QPageSetupDialog");
}

// The key map's commands of the keypad and the account code.
constexpr uint32_t kKeypadCommand = 32851;
constexpr uint32_t kAccountCodeCommand = 32932;

// Windows without the title band of the console's dialogs: the message box and the flexible
// button type dialog draw their title on the band themselves, the own-status drop-down and the
// keypad beside the call information window have none, the trace view is a window of the
// desktop's own frame.
const QStringList kOwnTitles = {"CMsgBoxDlg", "CFlexBtnTypeDlg", "CMyStatusDlg", "CDialKeypadDlg",
                                "CTraceViewDlg"};

// Overlaps the program means.
const std::vector<layoutcheck::AllowedOverlap> kAllowedOverlaps = {};

// The windows the walk must have looked at (by class): every one the README shows.
const QStringList kEveryWindow = {
    "CMainFrame",        "CAboutDlg",        "CTraceDlg",       "CTraceViewDlg",
    "COptionDlg",        "CKeyMapDlg",       "CCustomizeDlg",   "CCodeSettingDlg",
    "CSTAGroupSetDlg",   "CSelectStnDlg",    "CSendMailDlg",    "COutlookFolderDlg",
    "CKeysetSMSDlg",     "CSMSSendDlg",      "CSMSToPSTNDlg",   "CCOLineStateDlg",
    "CWakeUpDlg",        "CCngCosDlg",       "CTempCosDlg",     "CAuthCodeDlg",
    "CAdminPasswordDlg", "CQVNCancelDlg",    "CPrepaidCallDlg", "CConfRoomStatusDlg",
    "CPreselectMsgDlg",  "CCustomMsgDlg",    "CFlexBtnListDlg", "CFlexBtnTypeDlg",
    "CStationNameDlg",   "CPagingDlg",       "CMusicDlg",       "CDateTimeDlg",
    "CMyStatusDlg",      "CAlarmMessageDlg", "CMsgBoxDlg"};
// Those of the long-identifier systems (types 103 and 104).
const QStringList kEveryLongIdWindow = {"CVMIBGreetingDlg", "CVMIBRecordDlg", "CZqFlexBtnListDlg",
                                        "CZqFlexBtnSetDlg"};

class LayoutWalk : public programtest::ProgramTest<::testing::TestWithParam<double>> {
protected:
    LayoutWalk() : ProgramTest("runtime-layout") {}

    void SetUp() override {
        font_ = QApplication::font();
        QFont scaled = font_;
        scaled.setPointSizeF(font_.pointSizeF() * GetParam());
        QApplication::setFont(scaled);
        ProgramTest::SetUp();
    }
    void TearDown() override {
        answers.reset();
        ProgramTest::TearDown();
        QApplication::setFont(font_);
    }

    // Logged on to a PBX of system type 16, or of type 103 (a long-identifier system, through
    // the protocol library).
    CMainFrame& StartLoggedOn(bool longId = false) {
        pbxsim::LogonConfig config;
        config.longId = longId;
        if (longId) {
            config.model = "WBQ 56M";
            // The protocol library's port is fixed: each font's walk has addresses of its own.
            StartPbx(GetParam() == 1.0 ? 96 : 99, config, pbxsim::Transport::Linquor);
        } else {
            StartPbx(93, config);
        }
        programming.emplace(longId);
        pbx.pbx.AddPart([this](const pbxsim::Bytes& p) { return features.Answer(p); });
        pbx.pbx.AddPart([this](const pbxsim::Bytes& p) { return clockPart.Answer(p); });
        pbx.pbx.AddPart([this](const pbxsim::Bytes& p) { return rooms.Answer(p); });
        pbx.pbx.AddPart([this](const pbxsim::Bytes& p) { return buttons.Answer(p); });
        pbx.pbx.AddPart([this](const pbxsim::Bytes& p) { return programming->Answer(p); });
        // The contact store's root is there, as on a console whose contacts were exchanged.
        QDir().mkpath(qEnvironmentVariable("TARVO_HOME") + QStringLiteral("/contacts"));
        // The keypad as a window of its own, the park strip shown (the window modes count only
        // all together).
        QString settings = pbx.RunSettings();
        if (longId)
            settings.replace(QStringLiteral("System=16"), QStringLiteral("System=103"));
        EXPECT_TRUE(testenv::appendToProfile(
            settings + "[WNDMODE]\nStaSize=0\nDlgOrInform=21\nIsKeypad=11\n"
                       "IsGroupInfo=71\nListIcon=32\nPark=40\nPhoneRegist=51\nMain=60\n"
                       "IsViewCoLine=81\nIsViewWakeupOrRecorder=90\n"
                       "IsViewGroupOrSelectStn=100\nNameViewType=110\n"));
        CMainFrame& frame = StartProgram(true);
        // The logo goes, as it does after its time (else it takes the first key).
        clock.clock.advance(std::max<int>(CMainFrame::kStartupDelayMs, CSplashWnd::kShowMs));
        msg::dispatchPosted();
        clock.clock.advance(sessiontimer::kLogOnPauseMs);
        EXPECT_TRUE(PumpUntil([&] { return frame.Session().IsLoggedOn(); }));
        return frame;
    }

    // Shows a window, lets it settle and looks at it.
    void Look(QWidget& w, const QString& name, bool captionStrip = true) {
        if (!w.isVisible())
            w.show();
        w.activateWindow();
        PumpUntil([&] { return w.isActiveWindow(); });
        QApplication::processEvents();
        layoutcheck::Options options;
        options.captionStrip =
            captionStrip && !kOwnTitles.contains(QString::fromLatin1(w.metaObject()->className()));
        options.tabChain = captionStrip;
        LookAt(w, name, options);
        // By its class and the classes it is made from (a dialog of the program's core is made
        // from its feature's).
        for (const QMetaObject* m = w.metaObject(); m; m = m->superClass())
            looked.insert(QString::fromLatin1(m->className()));
    }
    void LookAt(QWidget& w, const QString& name, layoutcheck::Options options) {
        options.allowedOverlaps = kAllowedOverlaps;
        offences << layoutcheck::Check(w, name, options);
        // With TARVO_LAYOUT_SHOTS set, each window's picture is saved there to be looked at.
        if (const QString dir = qEnvironmentVariable("TARVO_LAYOUT_SHOTS"); !dir.isEmpty())
            w.grab().save(QStringLiteral("%1/%2-%3.png")
                              .arg(dir, QString(name).replace(QRegularExpression("[^A-Za-z0-9]+"),
                                                              QStringLiteral("_")))
                              .arg(GetParam()));
    }

    static QWidget* VisibleWindow(const char* className) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits(className) && w->isVisible())
                return w;
        return nullptr;
    }

    // What follows the look at a dialog of some class: the dialogs it opens in turn.
    void FollowUp(QDialog& d) {
        if (d.inherits("CAdminPasswordDlg")) {
            d.findChild<QLineEdit*>()->setText(
                QString::fromStdString(pbxsim::LogonConfig{}.adminPassword));
        } else if (d.inherits("CAboutDlg")) {
            // The service code opens the trace dialog; its visible box and OK the trace view.
            QWidget* keyboard = d.focusWidget() ? d.focusWidget() : &d;
            for (QChar digit : QStringLiteral("418257")) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + digit.digitValue(), Qt::NoModifier,
                                QString(digit));
                QApplication::sendEvent(keyboard, &press);
            }
            if (QWidget* trace = VisibleWindow("CTraceDlg")) {
                Look(*trace, WindowName(*trace));
                trace->findChild<QCheckBox*>(QStringLiteral("1273"))->setChecked(true);
                trace->findChild<QAbstractButton*>(QStringLiteral("1"))->click();
            }
            if (QWidget* view = VisibleWindow("CTraceViewDlg")) {
                Look(*view, WindowName(*view));
                view->hide();
            }
        } else if (d.inherits("COptionDlg")) {
            msg::sendMessage(dynamic_cast<msg::MessageTarget*>(&d), msg::WM_OPTION_PAGE, 1);
            Look(d, WindowName(d) + QStringLiteral(" connection page"));
            // The relay server's settings of its two outlets: the modem and the shared folders.
            auto& options = static_cast<COptionDlg&>(d);
            options.Control<QCheckBox>(1067)->setChecked(true);
            for (int type : {0, 1}) {
                options.Control<QComboBox>(1299)->setCurrentIndex(type);
                options.OnSmsSettings();
            }
        } else if (d.inherits("CFlexBtnListDlg")) {
            // A range read, its first button chosen: Setting opens the button's type dialog.
            for (const char* bound : {"1001", "1002"})
                d.findChild<QLineEdit*>(QLatin1String(bound))->setText(QStringLiteral("100"));
            auto* list = d.findChild<QTreeWidget*>(QStringLiteral("1234"));
            list->setCurrentItem(list->topLevelItem(0));
            d.findChild<QAbstractButton*>(QStringLiteral("1177"))->click();
        } else if (auto* greetings = qobject_cast<CVMIBGreetingDlg*>(&d)) {
            // A slot of the board read, a greeting chosen: Record opens the record dialog.
            greetings->SetSlotList(1, QByteArray("\x01", 1));
            greetings->Slots()->setCurrentIndex(0);
            greetings->Read();
            greetings->List()->setCurrentItem(greetings->List()->Row(0));
            d.findChild<QAbstractButton*>(QString::number(CVMIBGreetingDlg::kIdRecord))->click();
        } else if (d.inherits("CZqFlexBtnListDlg")) {
            // A range, its first button chosen: Setting opens the button's setting dialog.
            for (const char* bound : {"1001", "1002"})
                d.findChild<QLineEdit*>(QLatin1String(bound))->setText(QStringLiteral("100"));
            auto* list = d.findChild<QTreeWidget*>(QString::number(CZqFlexBtnListDlg::kIdList));
            list->setCurrentItem(list->topLevelItem(0));
            d.findChild<QAbstractButton*>(QString::number(CZqFlexBtnListDlg::kIdSetting))->click();
        }
    }

    // Sends a command as the menu strip's item does; true when something opened.
    bool Command(CMainFrame& frame, uint32_t id, bool waitForPbx = false) {
        auto* menu = dynamic_cast<msg::MessageTarget*>(frame.GetView(wnd::kViewMenu));
        std::set<QWidget*> before;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                before.insert(w);
        const int answeredBefore = answered;
        msg::sendMessage(FindCommand(id) && menu ? menu : &frame, msg::WM_COMMAND, uintptr_t(id));
        auto opened = [&] {
            msg::dispatchPosted();
            QApplication::processEvents();
            if (answered > answeredBefore)
                return true;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && !before.count(w) && !w->inherits("QMenu"))
                    return true;
            return false;
        };
        const bool any = waitForPbx ? PumpUntil(opened) : (opened(), opened());
        LookAtNewWindows(before);
        return any;
    }

    void LookAtNewWindows(const std::set<QWidget*>& before) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !before.count(w) && !w->inherits("QMenu")) {
                Look(*w, WindowName(*w));
                // The SMS dialogs' received page.
                for (QRadioButton* page : w->findChildren<QRadioButton*>())
                    if (page->property("langKey").toString().contains(
                            QRegularExpression("_re?c"))) {
                        // The operator's click leaves the focus on the page's radio button.
                        page->click();
                        layoutcheck::Options received;
                        received.focusAtOpen = false;
                        LookAt(*w, WindowName(*w) + QStringLiteral(" received page"), received);
                    }
                w->hide();
            }
    }

    // Every window of `windows` was looked at, and none offends.
    void ExpectLookedAtEveryOne(const QStringList& windows) {
        QStringList missing;
        for (const QString& name : windows)
            if (!looked.count(name))
                missing << name;
        EXPECT_TRUE(missing.isEmpty()) << "not opened: " << missing.join(", ").toStdString();
        EXPECT_TRUE(offences.isEmpty()) << offences.join('\n').toStdString();
    }

    std::optional<modal::AnswerScope> answers{std::in_place, [this](QDialog& d) {
                                                  ++answered;
                                                  if (IsToolkitDialog(d))
                                                      return int(QDialog::Rejected);
                                                  Look(d, WindowName(d));
                                                  FollowUp(d);
                                                  return d.inherits("CAdminPasswordDlg")
                                                             ? int(QDialog::Accepted)
                                                             : int(QDialog::Rejected);
                                              }};
    pbxsim::FeaturePbx features{{0x2A, 0xAA}};
    pbxsim::ClockPbx clockPart{{0x2A, 0xAA}};
    pbxsim::ConfRoomPbx rooms{{0x2A, 0xAA}, false};
    pbxsim::FlexButtonPbx buttons;
    std::optional<pbxsim::ProgrammingPbx> programming;
    QFont font_;
    int answered = 0;
    QStringList offences;
    std::set<QString> looked;
};

TEST_P(LayoutWalk, EveryWindowPassesTheLayoutCheck) {
    CMainFrame& frame = StartLoggedOn();
    // The size the frame opens at on a screen of 1280 x 1024 (this screen is smaller).
    frame.resize(1024, 768);
    QApplication::processEvents();
    Look(frame, QStringLiteral("CMainFrame"), false);

    // The menu strip's menus.
    auto* strip = dynamic_cast<CMenuView*>(frame.GetView(wnd::kViewMenu));
    for (int button = 0; button < 4; ++button) {
        VemoMenu* menu = strip->ButtonMenu(button);
        menu->TranslateItems();
        menu->popup(frame.mapToGlobal(QPoint(10 + 60 * button, 20)));
        PumpUntil([&] { return menu->isVisible(); });
        offences << layoutcheck::CheckMenu(*menu, QStringLiteral("menu %1").arg(button));
        menu->hide();
    }

    // The menus' commands; the PBX's answer opens some of the windows.
    const std::set<uint32_t> skipped{cmd::kExit,     cmd::kLogOnOff,         cmd::kHelp,
                                     cmd::kPrint,    cmd::kPageSetup,        cmd::kNewDatabase,
                                     cmd::kNewSheet, cmd::kVoiceMailGreeting};
    const std::set<uint32_t> answeredByPbx{cmd::kMusic, cmd::kDateTime};
    for (const CommandDef& command : MenuCommands()) {
        if (!skipped.count(command.id)) {
            EXPECT_TRUE(Command(frame, command.id, answeredByPbx.count(command.id))) << command.key;
        }
    }

    // The main pane's other layouts: the phone book, its speed dial form and the log book.
    msg::sendMessage(&frame, msg::WM_CAPTION_CLICK, 1, 13);
    Look(frame, QStringLiteral("CMainFrame phone book"), false);
    auto* phoneBook = dynamic_cast<CPhoneBookView*>(frame.GetView(wnd::kViewPhoneBook));
    // The entry panel reads like a dialog: Tab follows its fields.
    {
        layoutcheck::Options panel;
        panel.captionStrip = false;
        panel.windowTitle = false;
        panel.focusAtOpen = false;
        phoneBook->PhoneBook().OnRegister();
        LookAt(phoneBook->PhoneBook(), QStringLiteral("CPhoneBookSubView"), panel);
        phoneBook->PhoneBook().findChild<QAbstractButton*>(QStringLiteral("1045"))->click();
    }
    phoneBook->SetMode(CPhoneBookView::kModeSpeed);
    Look(frame, QStringLiteral("CMainFrame speed dial"), false);
    phoneBook->SetMode(0);
    msg::sendMessage(&frame, msg::WM_CAPTION_CLICK, 2, 13);
    Look(frame, QStringLiteral("CMainFrame log book"), false);
    msg::sendMessage(&frame, msg::WM_CAPTION_CLICK, 0, 13);

    // The call information window's other modes beside the park strip: a station's details in
    // the window, every row filled, and the keypad in the window.
    const auto informMode = [&](int dlgOrInform, int keypad) {
        frame.Settings().dlgOrInform = dlgOrInform;
        frame.Settings().keypad = keypad;
        frame.RecalcChildLayout(0x3FFF, 1);
    };
    informMode(20, 11);
    auto* inform = dynamic_cast<CInformView*>(frame.GetView(wnd::kViewInform));
    ASSERT_NE(inform, nullptr);
    ContactInfo contact;
    contact.station = QStringLiteral("101");
    contact.firstName = QStringLiteral("Ann");
    contact.lastName = QStringLiteral("Smith");
    contact.company = QStringLiteral("Acme");
    contact.mobilePhone = QStringLiteral("0555123");
    contact.email = QStringLiteral("ann@example.org");
    contact.department = QStringLiteral("Sales");
    inform->SetShownContact(contact);
    inform->DialEdit()->setText(contact.station);
    inform->ShowContact(1);
    inform->OnStationDetail(contact.station, QStringLiteral("to 102"), QString());
    Look(frame, QStringLiteral("CMainFrame call information, details"), false);
    informMode(20, 10);
    Look(frame, QStringLiteral("CMainFrame call information, keypad in the window"), false);
    informMode(21, 11);

    // Keys: the keypad pop-up, the account code.
    EXPECT_TRUE(Command(frame, kKeypadCommand));

    EXPECT_TRUE(Command(frame, kAccountCodeCommand));
    // The PBX's own questions: a CO line's number, the station password at log-on, the
    // hot-desk password.
    frame.Session().Windows().RunNumberInput(nullptr);
    QString password;
    frame.Session().Windows().RunStationPasswordDialog(4, password);
    frame.Session().Windows().RunHotDeskPasswordDialog(frame.Session().RequestContext(),
                                                       QStringLiteral("100"));

    // The upper tool bar's own status: the PBX's ring mode opens its window.
    auto* toolbar = dynamic_cast<CToolupView*>(frame.GetView(wnd::kViewToolup));
    const int answeredBefore = answered;
    toolbar->OnCommand(CToolupView::kMyStatus);
    EXPECT_TRUE(PumpUntil([&] { return answered > answeredBefore; }));

    // A PBX alarm opens its window.
    std::set<QWidget*> before;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            before.insert(w);
    pbx.sim->SendPayload(features.Alarm(0x10, "", 0));
    EXPECT_TRUE(PumpUntil([&] { return frame.GetPopup(wnd::kPopupAlarmMessage) != nullptr; }));
    if (QWidget* alarm = frame.GetPopup(wnd::kPopupAlarmMessage))
        Look(*alarm, WindowName(*alarm));

    ExpectLookedAtEveryOne(kEveryWindow);
}

TEST_P(LayoutWalk, TheLongIdentifierSystemsWindowsPassTheLayoutCheck) {
    CMainFrame& frame = StartLoggedOn(true);
    EXPECT_TRUE(Command(frame, cmd::kVoiceMailGreeting));
    EXPECT_TRUE(Command(frame, cmd::kFlexButtons));
    ExpectLookedAtEveryOne(kEveryLongIdWindow);
}

INSTANTIATE_TEST_SUITE_P(Fonts, LayoutWalk, ::testing::Values(1.0, 1.25));

} // namespace layoutprogramtest
