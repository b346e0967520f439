// The preselected and custom message dialogs: the apply's refusals in the operator's order, the
// request bytes of each kind of message, the range's detail refresh, the tabs, and the custom
// texts registered one after the other.

#include "../../stations/stationfixture.h"
#include "boxrecorder.h"
#include "request_fixture.h"

#include "common/langtable.h"
#include "common/wndregistry.h"
#include "features/custommsg.h"
#include "features/gui/custommsgdlg.h"
#include "features/gui/preselectmsgdlg.h"
#include "features/gui/stationrangepicker.h"
#include "features/premsg.h"
#include "msg/messages.h"
#include "stations/requestsequence.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>

namespace premsgtest {

using premsg::Field;

constexpr uint8_t kIdle = 64;
constexpr uint8_t kInvalid = 1;

// Stations 201 to 203 on ports 1 to 3, the console's own 1234 on port 9, 300 on port 4 of a
// networked PBX.
struct Stations : stationtest::DocFixture {
    Stations() {
        for (const auto& [port, number] :
             {std::pair<uint16_t, const char*>{1, "201"}, {2, "202"}, {3, "203"}, {9, "1234"}})
            Add(port, number);
        doc.AddNetStation(4);
        doc.SetNumberText(4, "300");
    }
    void Add(uint16_t port, const QString& number) {
        doc.AddStation(port, 0, 0);
        doc.SetNumberText(port, number);
        doc.SetStationStatusEx(port, kIdle, 0, 0);
    }
};

premsg::Input Message(int row, const char* first, const char* last = "") {
    premsg::Input in;
    in.row = row;
    in.first = first;
    in.last = last;
    return in;
}

TEST(PreselectMessage, ApplyRefusesInTheOperatorsOrder) {
    Stations s;
    s.Add(5, "205");
    s.Add(6, "1000");
    s.doc.SetStationStatusEx(5, kInvalid, 0, 0);
    premsg::Facts facts;
    facts.myId = 9;
    auto in = [](int row, const char* first, const char* last, auto change) {
        premsg::Input i = Message(row, first, last);
        change(i);
        return i;
    };
    const auto same = [](premsg::Input&) {
    };
    const auto custom = [](premsg::Input& i) {
        i.mode = premsg::kCustomised;
    };
    const struct {
        premsg::Input in;
        bool loggedOn;
        const char* key;
        const char* title;
        Field focus;
    } cases[] = {
        {in(4, "201", "", same), false, "#:warning_not_logon", "#:title_warning", Field::None},
        {in(4, "", "", same), true, "#:warning_set_range", "#:title_warning", Field::First},
        {in(4, "999", "203", same), true, "#:error_msg_select_valid_stn_range", "#:title_error",
         Field::First},
        {in(4, "201", "999", same), true, "#:error_msg_select_valid_stn_range", "#:title_error",
         Field::Last},
        {in(4, "", "999", same), true, "#:error_msg_select_valid_stn_range", "#:title_error",
         Field::Last},
        {in(4, "201", "1234", same), true, "#:error_msg_qvn_cannot_set_preselmsg", "#:title_error",
         Field::First},
        // Numbers, not texts: "1000" sorts before "203" but is the greater number.
        {in(4, "1000", "203", same), true, "#:error_msg_select_valid_stn_range", "#:title_error",
         Field::First},
        {in(4, "205", "", same), true, "#:warning_exist_invalid_stn", "#:title_warning",
         Field::First},
        {in(premsg::kNoRow, "201", "", same), true, "#:warning_no_choice", "#:title_warning",
         Field::None},
        {in(0, "201", "", [](premsg::Input& i) { i.hour = 24; }), true,
         "#:warning_enter_valide_value", "#:title_warning", Field::None},
        {in(3, "201", "", [](premsg::Input& i) { i.month = 13; }), true,
         "#:warning_enter_valide_value", "#:title_warning", Field::None},
        {in(5, "201", "", same), true, "#:warning_set_data", "#:title_warning", Field::Phone},
        {in(5, "201", "", [](premsg::Input& i) { i.phone = "12a4"; }), true,
         "#:warning_enter_valide_value", "#:title_warning", Field::Phone},
        {in(6, "201", "", [](premsg::Input& i) { i.station = "999"; }), true,
         "#:warning_enter_valide_value", "#:title_warning", Field::Station},
        {in(6, "201", "", [](premsg::Input& i) { i.station = "300"; }), true,
         "#:warning_enter_valide_value", "#:title_warning", Field::Station},
        {in(2, "201", "", custom), true, "#:warning_no_cust_msg", "#:title_warning", Field::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        reqtest::FakeContext session;
        session.loggedOn = c.loggedOn;
        const premsg::Plan plan = premsg::Prepare(c.in, session, s.doc, facts);
        EXPECT_EQ(plan.refusalKey, c.key);
        EXPECT_EQ(plan.titleKey, c.title);
        EXPECT_EQ(plan.focus, c.focus);
        EXPECT_FALSE(premsg::Send(session, plan));
        EXPECT_TRUE(session.link.sent.empty());
    }
    // A forwarded console is refused before anything else is looked at.
    s.doc.SetStatusFlag(9, 1);
    reqtest::FakeContext session;
    EXPECT_EQ(premsg::Prepare(in(4, "", "", same), session, s.doc, facts).refusalKey,
              "#:warning_qvn_fwdstate");
}

TEST(PreselectMessage, RequestBytesOfEachKind) {
    Stations s;
    premsg::Facts facts;
    facts.myId = 9;
    facts.customTexts[0] = "BACK SOON";
    const struct {
        premsg::Input in;
        const char* message; // after 41 10 and the patched length
        int firstPort;       // the detail requests that follow, one port after the other
        int details;
    } cases[] = {
        // Message 01 at 9:05 on 201..203: code 2, four characters, a closing 0, the word 2 and
        // both stations packed.
        {[] {
             auto i = Message(0, "201", "203");
             i.hour = 9;
             i.minute = 5;
             return i;
         }(),
         "12 34 10 02 04 30 39 30 35 00 00 02 02 A1 02 A3", 1, 3},
        // Message 02, month 12 and day 5: the day goes first.
        {[] {
             auto i = Message(1, "201");
             i.month = 12;
             i.day = 5;
             return i;
         }(),
         "12 34 10 03 04 30 35 31 32 00 00 02 02 A1 02 A1", 1, 1},
        // Message 06: digits with * and #.
        {[] {
             auto i = Message(5, "", "202");
             i.phone = "9*1#";
             return i;
         }(),
         "12 34 10 07 04 39 2A 31 23 00 00 02 02 A2 02 A2", 2, 1},
        // Message 07: the station packed on two bytes, high byte first.
        {[] {
             auto i = Message(6, "201", "202");
             i.station = "203";
             return i;
         }(),
         "12 34 10 08 02 02 A3 00 00 02 02 A1 02 A2", 1, 2},
        // Message 10 with the voice announcement: kind 0x20, code 11.
        {[] {
             auto i = Message(9, "201");
             i.voice = true;
             return i;
         }(),
         "12 34 20 0B 00 00 00 02 02 A1 02 A1", 1, 1},
        // Remove: code 99, no parameter, never with the voice announcement.
        {[] {
             auto i = Message(premsg::kRemoveRow, "201", "203");
             i.voice = true;
             return i;
         }(),
         "12 34 10 63 00 00 00 02 02 A1 02 A3", 1, 3},
        // Custom message 11: code 12, no parameter; a single station asks for its details too.
        {[] {
             auto i = Message(0, "203");
             i.mode = premsg::kCustomised;
             i.voice = true;
             return i;
         }(),
         "12 34 10 0C 00 00 00 02 02 A3 02 A3", 3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        reqtest::FakeContext session;
        const premsg::Plan plan = premsg::Prepare(c.in, session, s.doc, facts);
        ASSERT_FALSE(plan.Refused()) << plan.refusalKey.toStdString();
        ASSERT_TRUE(premsg::Send(session, plan));
        ASSERT_EQ(session.link.sent.size(), size_t(1 + c.details));
        const std::string sent = reqtest::ToHex(session.link.sent[0]);
        EXPECT_EQ(sent.substr(0, 6), "41 10 ");
        EXPECT_EQ(sent.substr(12), c.message);
        // Then each station's details: 43 0B, length 5, the console, 0 and the port.
        for (int d = 0; d < c.details; ++d) {
            reqtest::Bytes expected = reqtest::Hex("43 0B 00 05 12 34 00 00 00");
            expected.back() = uint8_t(c.firstPort + d);
            EXPECT_EQ(session.link.sent[size_t(1 + d)], expected);
        }
    }
}

TEST(PreselectMessage, LongIdentifiersCarryFourByteNumbers) {
    Stations s;
    reqtest::FakeContext session;
    session.systemType = reqtest::kLongIdType;
    premsg::Facts facts;
    facts.myId = 1; // these systems let the console's own port end a range
    auto in = Message(6, "201");
    in.station = " 203 ";
    const premsg::Plan plan = premsg::Prepare(in, session, s.doc, facts);
    ASSERT_FALSE(plan.Refused());
    ASSERT_TRUE(premsg::Send(session, plan));
    // The station parameter as its characters, both stations on four bytes.
    EXPECT_EQ(reqtest::ToHex(session.link.sent[0]).substr(12),
              "00 00 12 34 10 08 03 32 30 33 00 00 02 00 00 02 A1 00 00 02 A1");
    // In the assigned-identifier mode the station parameter is two packed halves.
    reqtest::FakeContext assigned;
    facts.myId = 50;
    assigned.eightDigit = true;
    assigned.assignedId = 7;
    s.Add(7, "20345678");
    in.station = "20345678";
    EXPECT_EQ(premsg::Prepare(in, assigned, s.doc, facts).parameter,
              QByteArray::fromHex("2A345678"));
}

TEST(PreselectMessage, AHundredStationsAndTheWholeRangeRefreshed) {
    Stations s;
    for (uint16_t i = 0; i < 101; ++i)
        s.Add(uint16_t(100 + i), QString::number(1000 + i));
    premsg::Facts facts;
    reqtest::FakeContext session;
    const auto plan100 = premsg::Prepare(Message(4, "1000", "1099"), session, s.doc, facts);
    ASSERT_FALSE(plan100.Refused());
    // Every station of the range, the last included.
    ASSERT_EQ(plan100.detailPorts.size(), 100u);
    EXPECT_EQ(plan100.detailPorts.back(), 199);
    EXPECT_EQ(premsg::Prepare(Message(4, "1000", "1100"), session, s.doc, facts).refusalKey,
              "#:warning_max_range");
    // A networked station in the range gets the message but is not asked for details.
    const auto plan = premsg::Prepare(Message(4, "201", "1000"), session, s.doc, facts);
    EXPECT_EQ(plan.detailPorts, (std::vector<uint16_t>{1, 2, 3, 100}));
}

TEST(PreselectMessageDialog, TabsSwitchTheListsAndApplySends) {
    testenv::BoxRecorder boxes;
    Stations s;
    CWndRegistry registry;
    reqtest::FakeContext session;
    premsg::Facts facts;
    facts.myId = 9;
    facts.customTexts[1] = "IN THE LAB";
    {
        CPreselectMsgDlg dialog({session, s.doc, registry, facts, true});
        EXPECT_EQ(registry.GetPopup(wnd::kPopupPreselectMsg), &dialog);
        auto* first = dialog.findChild<QRadioButton*>("1047");
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->text(), "01");
        EXPECT_EQ(dialog.MessageText(0)->text(), TranslateKey("#:premsg_txt_first"));
        EXPECT_TRUE(dialog.Voice()->isVisibleTo(&dialog));
        dialog.SelectRow(1);
        // The right tab's click comes back from the main frame.
        msg::sendMessage(&dialog, msg::WM_PRESEL_MODE, premsg::kCustomised);
        EXPECT_EQ(first->text(), "11");
        EXPECT_EQ(dialog.MessageText(1)->text(), "IN THE LAB");
        EXPECT_TRUE(dialog.Phone()->isHidden());
        EXPECT_FALSE(dialog.Voice()->isVisibleTo(&dialog));
        EXPECT_GT(dialog.MessageText(1)->width(), 300);
        EXPECT_EQ(dialog.SelectedRow(), premsg::kNoRow);
        dialog.SelectRow(1);
        dialog.Picker()->SetRange("", "202");
        EXPECT_TRUE(dialog.Apply());
        EXPECT_EQ(dialog.Picker()->First(), "202");
        // Remove stays chosen across a tab change, here from the keyboard.
        dialog.SelectRow(premsg::kRemoveRow);
        QTest::keyClick(&dialog, Qt::Key_PageUp, Qt::ControlModifier);
        EXPECT_EQ(dialog.Mode(), premsg::kPreselected);
        EXPECT_EQ(dialog.SelectedRow(), premsg::kRemoveRow);
        EXPECT_FALSE(dialog.Phone()->isHidden());
        // A refusal leaves the input as it was.
        dialog.Picker()->SetRange("203", "201");
        EXPECT_FALSE(dialog.Apply());
        EXPECT_EQ(dialog.Picker()->First(), "203");
    }
    EXPECT_EQ(registry.GetPopup(wnd::kPopupPreselectMsg), nullptr);
    EXPECT_EQ(boxes.boxes, QStringList{TranslateKey("#:error_msg_select_valid_stn_range")});
    ASSERT_EQ(session.link.sent.size(), 2u);
    EXPECT_EQ(reqtest::ToHex(session.link.sent[0]).substr(12),
              "12 34 10 0D 00 00 00 02 02 A2 02 A2");
}

TEST(PreselectMessageDialog, LimitsFollowTheSystem) {
    Stations s;
    CWndRegistry registry;
    for (const bool longId : {false, true}) {
        reqtest::FakeContext session;
        session.systemType = longId ? reqtest::kLongIdType : reqtest::kShortIdType;
        CPreselectMsgDlg dialog({session, s.doc, registry, {}, false});
        EXPECT_EQ(dialog.Phone()->maxLength(), longId ? 24 : 17);
        EXPECT_EQ(dialog.Station()->maxLength(), longId ? 8 : 4);
        // The custom list does not exist on the long-identifier systems.
        EXPECT_EQ(dialog.findChild<QWidget*>("1127")->isHidden(), longId);
        EXPECT_FALSE(dialog.Voice()->isVisibleTo(&dialog));
        EXPECT_EQ(dialog.MessageText(5)->text(),
                  TranslateKey(longId ? "#:premsg_txt_zq_sixth" : "#:premsg_txt_sixth"));
    }
}

TEST(CustomMessage, TenTextsStoredAtOnceAndRegisteredFiftyMillisecondsApart) {
    msg::ManualClockScope clock;
    reqtest::FakeContext session;
    CRequestSequence sequence;
    std::vector<std::pair<int, QString>> stored;
    QStringList texts{"AT LUNCH", "", "123456789012345678901234"};
    custommsg::StoreAndRegister(
        texts, [&stored](int n, const QString& t) { stored.emplace_back(n, t); }, session,
        sequence);
    ASSERT_EQ(stored.size(), 10u);
    EXPECT_EQ(stored.front(), std::make_pair(11, QString("AT LUNCH")));
    EXPECT_EQ(stored.back(), std::make_pair(20, QString()));
    ASSERT_EQ(session.link.sent.size(), 1u);
    // Kind 0x10, code 12 for message 11, the counted text.
    EXPECT_EQ(reqtest::ToHex(session.link.sent[0]),
              "41 0F 00 0C 12 34 10 0C 08 41 54 20 4C 55 4E 43 48");
    clock.clock.advance(49);
    EXPECT_EQ(session.link.sent.size(), 1u);
    clock.clock.advance(1);
    // An empty text goes with no text bytes.
    ASSERT_EQ(session.link.sent.size(), 2u);
    EXPECT_EQ(reqtest::ToHex(session.link.sent[1]), "41 0F 00 04 12 34 10 0D 00");
    clock.clock.advance(50);
    EXPECT_EQ(session.link.sent[2].size(), 9u + 24u); // 24 characters, whole
    clock.clock.advance(7 * 50);
    ASSERT_EQ(session.link.sent.size(), 10u);
    EXPECT_EQ(session.link.sent[9][7], 21); // message 20
    EXPECT_FALSE(sequence.IsWaiting());
}

TEST(CustomMessageDialog, UpperCaseTwentyFourCharactersAndNothingWhileLoggedOff) {
    testenv::BoxRecorder boxes;
    reqtest::FakeContext session;
    CCustomMsgDlg dialog(session, {"IN A MEETING", "gone"});
    EXPECT_EQ(dialog.Edit(0)->text(), "IN A MEETING");
    QTest::keyClicks(dialog.Edit(2), "back at 3pm, room b-12 and more");
    EXPECT_EQ(dialog.Edit(2)->text(), "BACK AT 3PM, ROOM B-12 A");
    EXPECT_EQ(dialog.Texts().size(), 10);
    session.loggedOn = false;
    dialog.accept();
    EXPECT_EQ(boxes.boxes, QStringList{TranslateKey("#:warning_not_logon")});
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// Enter in a message field presses OK (the dialog's default button); Escape is Cancel.
TEST(CustomMessageDialog, EnterInAFieldIsOkAndEscapeCancels) {
    testenv::BoxRecorder boxes;
    reqtest::FakeContext session;
    for (const auto& [key, result] :
         {std::pair{Qt::Key_Return, QDialog::Accepted}, std::pair{Qt::Key_Enter, QDialog::Accepted},
          std::pair{Qt::Key_Escape, QDialog::Rejected}}) {
        CCustomMsgDlg dialog(session, {"IN A MEETING"});
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        dialog.Edit(3)->setFocus();
        QTest::keyClick(dialog.Edit(3), key);
        EXPECT_FALSE(dialog.isVisible()) << key;
        EXPECT_EQ(dialog.result(), result) << key;
    }
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

} // namespace premsgtest
