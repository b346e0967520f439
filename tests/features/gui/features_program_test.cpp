// The feature dialogs the PBX's reports open, in the program against the test PBX: the music
// menu's read opens the music dialog with the reported channel; ring-mode reports open the
// own-status window once at a time; an alarm opens the alarm window, whose close acknowledges
// it; the date-and-time menu's read opens its dialog, whose OK writes the PBX's clock; the
// paging button's dialog pages. The timers run on the manual clock; the network is real.

#include "programfixture.h"

#include "clock.h"
#include "common/langtable.h"
#include "common/sessiontimers.h"
#include "common/wndregistry.h"
#include "core/commands.h"
#include "core/mainframe.h"
#include "core/menuwnd.h"
#include "core/qvnapp.h"
#include "core/toolupwnd.h"
#include "featurepbx.h"
#include "features/gui/adminpassworddlg.h"
#include "features/gui/alarmmessagedlg.h"
#include "features/gui/datetimedlg.h"
#include "features/gui/flexbtnlistdlg.h"
#include "features/gui/musicdlg.h"
#include "features/gui/mystatusdlg.h"
#include "features/gui/pagingdlg.h"
#include "features/gui/stationrangepicker.h"
#include "flexbuttons.h"
#include "messaging/gui/keysetsmsdlg.h"
#include "messaging/gui/smssenddlg.h"
#include "messaging/gui/smsview.h"
#include "pbxlink/replies/replyhandler.h"
#include "ui/listctrl.h"
#include "ui/modal.h"
#include "ui/msgboxdlg.h"
#include "ui/vemomenu.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <memory>

namespace featuresprogramtest {

using namespace linktest;
using namespace std::chrono_literals;
using pbxsim::Bytes;

class FeaturesProgram : public programtest::ProgramTest<> {
protected:
    FeaturesProgram() : ProgramTest("runtime-features") {}
    // The console of scripts/run, logged on to the test PBX with its feature answers.
    CMainFrame& StartLoggedOn() {
        StartPbx(91);
        pbx.pbx.AddPart([this](const Bytes& p) { return features.Answer(p); });
        WriteProfile();
        StartProgram();
        LogOnAtStart();
        return *frame;
    }
    // Delivers what the PBX sent until `done`.
    bool Until(const std::function<bool()>& done) { return PumpUntil(done); }

    // Each dialog the program runs modally goes here; the answer closes it.
    std::function<int(QDialog&)> answer = [](QDialog&) {
        return int(QDialog::Rejected);
    };
    modal::AnswerScope answers{[this](QDialog& d) {
        return answer(d);
    }};
    // Console "2000" on the short layout: identifier 2A AA.
    pbxsim::FeaturePbx features{{0x2A, 0xAA}};
};

TEST_F(FeaturesProgram, MusicMenuOpensTheDialogOnTheReportAndOkSetsTheChannel) {
    features.SetMusicChannel(3);
    CMainFrame& frame = StartLoggedOn();
    int opened = 0;
    int shown = -1;
    answer = [&](QDialog& d) {
        auto* dialog = qobject_cast<CMusicDlg*>(&d);
        if (!dialog)
            return int(QDialog::Rejected);
        ++opened;
        shown = dialog->Channels()->currentIndex();
        dialog->Channels()->setCurrentIndex(5);
        dialog->accept();
        return dialog->result();
    };
    auto* strip = dynamic_cast<CMenuView*>(frame.GetView(wnd::kViewMenu));
    ASSERT_NE(strip, nullptr);
    MenuItemData* item = strip->ButtonMenu(1)->FindItemByCommand(cmd::kMusic);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->action->isEnabled());
    item->action->trigger();
    ASSERT_TRUE(Until([&] { return opened > 0; }));
    EXPECT_EQ(pbx.ReceivedOf(0x4902).front(), Bytes({0x49, 0x02, 0x2A, 0xAA}));
    EXPECT_EQ(shown, 3);
    // A console of family 3 on a model without the direct request: T07505, then H.
    ASSERT_TRUE(pbx.WaitForReceived(0x91, 2));
    const auto keys = pbx.ReceivedOf(0x91);
    EXPECT_EQ(keys[keys.size() - 2],
              Bytes({0x91, 0x00, 0x08, 0x2A, 0xAA, 0x63, 0x99, 0x96, 0x94, 0x99, 0x94}));
    EXPECT_EQ(keys.back(), Bytes({0x91, 0x00, 0x03, 0x2A, 0xAA, 0x6C}));
    // The PBX keeps the channel chosen: the next read reports it.
    EXPECT_TRUE(Until([&] { return features.MusicChannel() == 5; }));
    // A report nobody asked for opens nothing.
    pbx.sim->SendPayload({0x49, 0x02, 0x2A, 0xAA, 0x04});
    PumpUntil([] { return false; }, 300ms);
    EXPECT_EQ(opened, 1);
}

TEST_F(FeaturesProgram, RingModeReportsOpenTheOwnStatusWindowOneAtATime) {
    features.SetRingMode(1, 0);
    CMainFrame& frame = StartLoggedOn();
    int opened = 0;
    bool nightChecked = false;
    answer = [&](QDialog& d) {
        auto* dialog = qobject_cast<CMyStatusDlg*>(&d);
        if (!dialog)
            return int(QDialog::Rejected);
        ++opened;
        nightChecked = dialog->ModeButton(1051)->isChecked();
        return int(QDialog::Rejected);
    };
    auto* toolbar = dynamic_cast<CToolupView*>(frame.GetView(wnd::kViewToolup));
    ASSERT_NE(toolbar, nullptr);
    toolbar->OnCommand(CToolupView::kMyStatus);
    ASSERT_TRUE(Until([&] { return opened > 0; }));
    EXPECT_TRUE(nightChecked);
    EXPECT_EQ(pbx.ReceivedOf(0x4907).size(), 1u);

    // Two reports in one datagram: the window opens once. The link posts each report on its
    // own, so on a loaded machine the first can open the window before the second is handled;
    // the window then stays open until the second has arrived (the second report sets the
    // flag), as an operator's would.
    const Bytes first{0x49, 0x07, 0x00, 0x05, 0x2A, 0xAA, 0x00, 0x02, 0x00};
    const Bytes second{0x49, 0x07, 0x00, 0x05, 0x2A, 0xAA, 0x00, 0x02, 0x01};
    CQVNReplyHandler& replies = frame.Session().ReplyHandler();
    answer = [&](QDialog& d) {
        if (!qobject_cast<CMyStatusDlg*>(&d))
            return int(QDialog::Rejected);
        ++opened;
        Until([&] { return replies.GetRingModeFlag() != 0; });
        return int(QDialog::Rejected);
    };
    pbx.sim->SendPayloads({first, second});
    ASSERT_TRUE(Until([&] { return opened > 1; }));
    EXPECT_NE(replies.GetRingModeFlag(), 0);
    PumpUntil([] { return false; }, 300ms);
    EXPECT_EQ(opened, 2);
}

TEST_F(FeaturesProgram, AnAlarmOpensItsWindowAndClosingAcknowledgesIt) {
    CMainFrame& frame = StartLoggedOn();
    pbx.sim->SendPayload(features.Alarm(0x10, "", 0));
    ASSERT_TRUE(Until([&] { return frame.GetPopup(wnd::kPopupAlarmMessage) != nullptr; }));
    auto* dialog = dynamic_cast<CAlarmMessageDlg*>(frame.GetPopup(wnd::kPopupAlarmMessage));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    const QString text = TranslateKey("#:dlg_alarm_message_smdrfull");
    EXPECT_EQ(dialog->AlarmText(), text);

    // Passed on: the SMS window's key-set and mobile dialogs get the text on their send page.
    auto* sms = dynamic_cast<CSMSView*>(frame.GetView(wnd::kViewSMS));
    ASSERT_NE(sms, nullptr);
    dialog->findChild<QAbstractButton*>(QString::number(CAlarmMessageDlg::kIdToKeyset))->click();
    ASSERT_NE(sms->KeysetDialog(), nullptr);
    EXPECT_TRUE(sms->KeysetDialog()->isVisible());
    EXPECT_EQ(sms->KeysetDialog()->MessageText(), text);
    dialog->findChild<QAbstractButton*>(QString::number(CAlarmMessageDlg::kIdToMobile))->click();
    ASSERT_NE(sms->MobileDialog(), nullptr);
    EXPECT_TRUE(sms->MobileDialog()->isVisible());
    EXPECT_EQ(sms->MobileDialog()->MessageText(), text);
    EXPECT_TRUE(pbx.ReceivedOf(0x490D).empty());

    dialog->reject();
    ASSERT_TRUE(pbx.WaitForReceived(0x490D));
    // Console 2000, the fixed byte; the short layout carries no alarm code.
    EXPECT_EQ(pbx.ReceivedOf(0x490D).front(), Bytes({0x49, 0x0D, 0x00, 0x03, 0x2A, 0xAA, 0x10}));
    msg::dispatchPosted();
    EXPECT_EQ(frame.GetPopup(wnd::kPopupAlarmMessage), nullptr);
}

TEST_F(FeaturesProgram, FlexibleButtonMenuOpensTheListWhichTheReportsReach) {
    pbxsim::FlexButtonPbx buttons;
    buttons.SetButton(4, {2, {0x00, 0x03}}); // CO line 3
    CMainFrame& frame = StartLoggedOn();
    pbx.pbx.AddPart([&buttons](const Bytes& p) { return buttons.Answer(p); });
    int opened = 0;
    int asked = 0;
    QStringList row;
    answer = [&](QDialog& d) {
        // The administrator lock is on: the gate asks first.
        if (d.objectName() == QLatin1String(CAdminPasswordPrompt::kDialogName)) {
            ++asked;
            d.findChild<QLineEdit*>()->setText("1234");
            return int(QDialog::Accepted);
        }
        auto* list = qobject_cast<CFlexBtnListDlg*>(&d);
        if (!list)
            return int(QDialog::Rejected);
        ++opened;
        EXPECT_EQ(frame.GetPopup(wnd::kPopupFlexBtnList), list);
        list->Picker()->SetRange("100", "107");
        EXPECT_TRUE(list->ReadButtons());
        Until([&] { return list->List()->GetItemText(3, 1) != ""; });
        row = QStringList{list->List()->GetItemText(3, 1), list->List()->GetItemText(3, 2)};
        list->reject();
        return list->result();
    };
    auto* strip = dynamic_cast<CMenuView*>(frame.GetView(wnd::kViewMenu));
    ASSERT_NE(strip, nullptr);
    MenuItemData* item = strip->ButtonMenu(2)->FindItemByCommand(cmd::kFlexButtons);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->action->isEnabled());
    item->action->trigger();
    ASSERT_TRUE(Until([&] { return opened > 0; }));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(row, (QStringList{TranslateKey("#:flexbtn_item_cobtn"), "3"}));
    // Console 2000 reads stations 100 to 107.
    EXPECT_EQ(pbx.ReceivedOf(0x490B).front(),
              Bytes({0x49, 0x0B, 0x00, 0x08, 0x2A, 0xAA, 0x00, 0x00, 0x01, 0xAA, 0x01, 0xA7}));
    EXPECT_EQ(frame.GetPopup(wnd::kPopupFlexBtnList), nullptr);
}

} // namespace featuresprogramtest

namespace featuresprogramtest {

TEST_F(FeaturesProgram, DateTimeMenuOpensTheDialogOnTheReportAndOkWritesTheClock) {
    pbxsim::ClockPbx pbxClock{{0x2A, 0xAA}};
    // 24-hour display, month first, 09:15 on 14 March 2026.
    pbxClock.SetClock({0, 1, 9, 15, 3, 14, 26});
    CMainFrame& frame = StartLoggedOn();
    pbx.pbx.AddPart([&pbxClock](const Bytes& p) { return pbxClock.Answer(p); });
    int opened = 0;
    QStringList boxes;
    answer = [&](QDialog& d) {
        if (auto* box = qobject_cast<CMsgBoxDlg*>(&d)) {
            boxes << box->Message();
            return int(QDialog::Accepted);
        }
        auto* dialog = qobject_cast<CDateTimeDlg*>(&d);
        if (!dialog)
            return int(QDialog::Rejected);
        ++opened;
        EXPECT_EQ(dialog->ShownTime(), (datetime::Time{false, 9, 15, hourclock::kNoAmPm}));
        EXPECT_EQ(dialog->DateText(), "03/14/2026 " + TranslateKey("#:dlg_datetime_datemode_2"));
        dialog->findChild<QSpinBox*>(QString::number(CDateTimeDlg::kIdHour))->setValue(23);
        dialog->findChild<QSpinBox*>(QString::number(CDateTimeDlg::kIdMinute))->setValue(59);
        dialog->accept();
        return dialog->result();
    };
    auto* strip = dynamic_cast<CMenuView*>(frame.GetView(wnd::kViewMenu));
    ASSERT_NE(strip, nullptr);
    MenuItemData* item = strip->ButtonMenu(1)->FindItemByCommand(cmd::kDateTime);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->action->isEnabled());
    item->action->trigger();
    ASSERT_TRUE(Until([&] { return opened > 0; }));
    EXPECT_EQ(pbx.ReceivedOf(0x4901).front(), Bytes({0x49, 0x01, 0x00, 0x03, 0x2A, 0xAA, 0x00}));
    ASSERT_TRUE(Until([&] { return !boxes.isEmpty(); }));
    EXPECT_EQ(boxes, QStringList{TranslateKey("#:inform_datetime_success")});
    ASSERT_TRUE(pbxClock.LastWrite());
    EXPECT_EQ(*pbxClock.LastWrite(), Bytes({0, 1, 23, 59, 3, 14, 26}));
    EXPECT_EQ(opened, 1);
}

TEST_F(FeaturesProgram, PagingButtonOpensTheDialogAndOkPages) {
    CMainFrame& frame = StartLoggedOn();
    int opened = 0;
    answer = [&](QDialog& d) {
        auto* dialog = qobject_cast<CPagingDlg*>(&d);
        if (!dialog)
            return int(QDialog::Rejected);
        ++opened;
        // The zones of the model the test PBX's version text names.
        EXPECT_EQ(dialog->InternalList()->count(), 35);
        EXPECT_EQ(dialog->ExternalList()->count(), 3);
        dialog->ChooseAll(paging::kSystemWide);
        dialog->accept();
        return dialog->result();
    };
    auto* toolbar = dynamic_cast<CToolupView*>(frame.GetView(wnd::kViewToolup));
    ASSERT_NE(toolbar, nullptr);
    toolbar->OnCommand(CToolupView::kPaging);
    EXPECT_EQ(opened, 1);
    ASSERT_TRUE(pbx.WaitForReceived(0x92));
    EXPECT_EQ(pbx.ReceivedOf(0x92).back(), Bytes({0x92, 0x2A, 0xAA, 0x08, 0x00}));
}

} // namespace featuresprogramtest
