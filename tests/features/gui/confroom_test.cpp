// The conference rooms: the room table (whole numbers, nine rooms at most, events), the status
// line, the activation rules, and the dialog's right-click menu with what it sends.

#include "boxrecorder.h"
#include "request_fixture.h"

#include "common/langtable.h"
#include "common/wndregistry.h"
#include "features/confroom.h"
#include "features/gui/confroompassworddlg.h"
#include "features/gui/confroomstatusdlg.h"
#include "msg/messages.h"
#include "pbxlink/requests/msgpacket.h"
#include "ui/modal.h"
#include "ui/msgboxdlg.h"
#include "ui/skinbutton.h"
#include "ui/vemomenu.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace confroomtest {

using confroom::CConfRoomTable;
using Texts = IConfRoomStatusSink::RoomTexts;
using Bytes9 = IConfRoomStatusSink::RoomBytes;

// Keys stand for their texts: "<key>".
QString Key(const QString& key) {
    return "<" + key.mid(2) + ">";
}

CConfRoomTable TableOf(int count, const Texts& numbers, const Bytes9& members,
                       const Bytes9& active) {
    CConfRoomTable table;
    table.SetRoomList(count, numbers, members, active);
    return table;
}

const Texts kRooms{"12", "123", " 3 "};

TEST(ConfRoomTable, RoomsMatchByTheirWholeNumber) {
    const CConfRoomTable t = TableOf(3, kRooms, {2, 0, 4}, {0, 1, 0});
    const struct {
        const char* text;
        int index;
    } cases[] = {
        {"12", 0}, {"123", 1}, {"3", 2},     {" 123 ", 1}, // blanks around a number do not count
        {"1", -1}, {"23", -1}, {"1234", -1},               // never a part of a number
        {"", -1},  {"  ", -1},                             // an empty number matches nothing
    };
    for (const auto& c : cases)
        EXPECT_EQ(t.Find(c.text), c.index) << c.text;
    // A button's first text is "number(participants)".
    EXPECT_EQ(t.FindByButtonText("123(0)"), 1);
    EXPECT_EQ(t.FindByButtonText("3(4)"), 2);
    EXPECT_EQ(t.FindByButtonText("(0)"), -1); // the button of an empty record
    EXPECT_EQ(t.FindByButtonText("23(0)"), -1);
}

TEST(ConfRoomTable, ListKeepsAtMostNineRoomsAndEmptiesTheRest) {
    Texts nine;
    for (int i = 0; i < 9; ++i)
        nine[size_t(i)] = QString::number(100 + i);
    // A count beyond the table (or the lists) never reads past them.
    CConfRoomTable t = TableOf(40, nine, {}, Bytes9{1, 1});
    EXPECT_EQ(t.Count(), 9);
    EXPECT_EQ(t.ActiveCount(), 2);
    EXPECT_EQ(t.Find("108"), 8);
    t.SetRoomList(-3, nine, Bytes9{}, Bytes9{});
    EXPECT_EQ(t.Count(), 0);
    // A shorter list leaves no room of the longer one behind.
    t.SetRoomList(9, nine, Bytes9{}, Bytes9{});
    t.SetRoomList(2, nine, Bytes9{}, Bytes9{});
    EXPECT_EQ(t.Count(), 2);
    EXPECT_EQ(t.Find("105"), -1);
    EXPECT_TRUE(t.At(5).number.isEmpty());
}

TEST(ConfRoomTable, EventsChangeTheirRoomOnly) {
    CConfRoomTable t = TableOf(3, kRooms, {2, 5, 4}, {0, 1, 0});
    // Activation: participants start again at 0; a password is only flagged.
    EXPECT_EQ(t.OnActivation("12", true, true), 0);
    EXPECT_TRUE(t.At(0).activated);
    EXPECT_TRUE(t.At(0).hasPassword);
    EXPECT_EQ(t.At(0).members, 0);
    // Join/leave changes the count alone.
    EXPECT_EQ(t.OnMembers("12", 3), 0);
    EXPECT_EQ(t.At(0).members, 3);
    EXPECT_TRUE(t.At(0).activated);
    // The same active room in a new list keeps its flag; deactivated, the flag goes.
    t.SetRoomList(3, kRooms, Bytes9{3, 5, 4}, Bytes9{1, 1, 0});
    EXPECT_TRUE(t.At(0).hasPassword);
    EXPECT_EQ(t.OnActivation("12", false, true), 0);
    EXPECT_FALSE(t.At(0).activated);
    EXPECT_FALSE(t.At(0).hasPassword);
    // Unknown rooms change nothing.
    EXPECT_EQ(t.OnActivation("1", true, false), -1);
    EXPECT_EQ(t.OnMembers("", 9), -1);
    EXPECT_EQ(t.ActiveCount(), 1);
}

TEST(ConfRoomTexts, StatusLineButtonTextAndHint) {
    CConfRoomTable t;
    EXPECT_EQ(confroom::StatusLine(t, Key),
              "<dlg_conference_room_status> - <dlg_conference_room_current_activated>(0/0)");
    EXPECT_EQ(confroom::ButtonText(t.At(4)), "(0)");
    t = TableOf(3, kRooms, {2, 0, 4}, {0, 1, 0});
    EXPECT_TRUE(confroom::StatusLine(t, Key).endsWith("(1/3)"));
    EXPECT_EQ(confroom::ButtonText(t.At(0)), "12(2)");
    EXPECT_EQ(confroom::ButtonHint(t.At(1), Key),
              "<dlg_conference_room_number> : 123\n"
              "<dlg_conference_room_status> : <dlg_conference_current_activated>\n"
              "<dlg_conference_room_number_of_participant> : 0");
}

TEST(ConfRoomRules, PasswordsAndAnswers) {
    const struct {
        const char* typed;
        bool longId;
        const char* sent; // the cleaned password
        bool refused;
    } cases[] = {
        {" 12 345 ", false, "12345", false}, {"", false, "", false},  {"1234", false, "1234", true},
        {"a b", false, "ab", true},          {"1", true, "1", false}, {"", true, "", false},
    };
    for (const auto& c : cases) {
        const QString password = confroom::CleanPassword(c.typed);
        EXPECT_EQ(password, c.sent);
        EXPECT_EQ(!confroom::PasswordRefusal(password, c.longId).isEmpty(), c.refused) << c.typed;
    }
    EXPECT_EQ(confroom::PasswordLimit(true), 6);
    EXPECT_EQ(confroom::PasswordLimit(false), 5);

    const struct {
        bool activate, ok;
        uint8_t reason;
        const char *title, *text;
    } answers[] = {
        {true, true, 7, "#:title_inform", "#:dlg_conf_activate_success"},
        {true, false, 0, "#:title_error", "#:dlg_conf_activate_wrong_room"},
        {true, false, 1, "#:title_error", "#:dlg_conf_activate_room_overflow"},
        {true, false, 2, "#:title_error", "#:dlg_conf_activate_room_already"},
        {true, false, 3, "#:title_error", "#:dlg_conf_unknown_error"},
        {false, true, 0, "#:title_inform", "#:dlg_conf_deactivate_success"},
        {false, false, 1, "#:title_error", "#:dlg_conf_deactivate_not_activate"},
        {false, false, 2, "#:title_error", "#:dlg_conf_deactivate_in_used"},
        {false, false, 255, "#:title_error", "#:dlg_conf_unknown_error"},
    };
    for (const auto& a : answers) {
        const confroom::Outcome o = confroom::ResultMessage(a.activate, a.ok, a.reason);
        EXPECT_EQ(o.titleKey, a.title);
        EXPECT_EQ(o.textKey, a.text) << a.activate << " " << int(a.reason);
    }
}

TEST(ConfRoomRequests, ARoomNumberLongerThanItsFieldIsRefusedNotCut) {
    for (const uint16_t type : {reqtest::kShortIdType, reqtest::kLongIdType}) {
        reqtest::FakeContext context;
        context.systemType = type;
        // Eight packed digits (long-id) or four characters (short-id) fit; one more does not.
        const QString fits = type == reqtest::kLongIdType ? "12345678" : "1234";
        EXPECT_TRUE(CMsgPacket(context).ReqDeactivateConfRoom(reqtest::kConsole, fits));
        EXPECT_FALSE(CMsgPacket(context).ReqDeactivateConfRoom(reqtest::kConsole, fits + "9"));
        EXPECT_FALSE(CMsgPacket(context).ReqActivateConfRoom(reqtest::kConsole, fits + "9", ""));
        EXPECT_EQ(context.link.sent.size(), 1u) << type;
    }
}

// The dialog on a recording link, with the answers' boxes recorded.
struct DialogFixture {
    explicit DialogFixture(uint16_t systemType) {
        context.systemType = systemType;
        dialog = std::make_unique<CConfRoomStatusDlg>(
            context, registry,
            [this](const QString& title, const QString& text) { results << title + " " + text; });
    }
    void List() { dialog->SetRoomList(3, kRooms, {2, 0, 4}, {0, 1, 0}); }
    // The right click on a room button, as the button's host does it, then the menu message.
    bool RightClick(int index) {
        if (!dialog->SelectRoom(dialog->RoomButton(index)->numberText))
            return false;
        msg::sendMessage(dialog.get(), msg::WM_CONFROOM_MENU);
        return true;
    }
    // Chooses the shown menu's item; its command arrives posted.
    void Choose() {
        VemoMenu* menu = dialog->ShownMenu();
        ASSERT_TRUE(menu);
        ASSERT_FALSE(menu->actions().isEmpty());
        menu->actions().front()->trigger();
        msg::dispatchPosted();
    }

    CWndRegistry registry;
    reqtest::FakeContext context;
    QStringList results;
    std::unique_ptr<CConfRoomStatusDlg> dialog;
};

// Answers the password prompt with `typed`, and other boxes with OK.
struct PasswordAnswer {
    explicit PasswordAnswer(QString typed) : typed_(std::move(typed)) {}
    QStringList boxes;
    int prompts = 0;
    int limit = 0;
    modal::AnswerScope scope{[this](QDialog& d) {
        if (auto* prompt = qobject_cast<CConfRoomPasswordDlg*>(&d)) {
            ++prompts;
            auto* edit =
                prompt->findChild<QLineEdit*>(QString::number(CConfRoomPasswordDlg::kIdPassword));
            limit = edit->maxLength();
            edit->setText(typed_);
            prompt->accept();
            return 1;
        }
        if (auto* box = qobject_cast<CMsgBoxDlg*>(&d))
            boxes << box->Message();
        return 1;
    }};

private:
    QString typed_;
};

TEST(ConfRoomDialog, ShowsTheRoomsTheirStateAndRegistersAsPopup8) {
    DialogFixture f(reqtest::kShortIdType);
    EXPECT_EQ(f.registry.GetPopup(wnd::kPopupConfRoomStatus), f.dialog.get());
    // Before any answer: nine empty rooms, 0 of 0 activated; no room, so none is enabled.
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(f.dialog->RoomButton(i)->numberText, "(0)");
        EXPECT_FALSE(f.dialog->RoomButton(i)->isEnabled()) << i;
    }
    EXPECT_TRUE(f.dialog->StatusText().endsWith("(0/0)"));
    f.List();
    EXPECT_EQ(f.dialog->RoomButton(1)->numberText, "123(0)");
    EXPECT_EQ(f.dialog->RoomButton(3)->numberText, "(0)");
    // The listed rooms are enabled, the empty records beyond them stay disabled.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(f.dialog->RoomButton(i)->isEnabled(), i < 3) << i;
    EXPECT_TRUE(f.dialog->StatusText().endsWith("(1/3)"));
    f.dialog->OnRoomActivationEvent("12", true, "secret");
    EXPECT_TRUE(f.dialog->StatusText().endsWith("(2/3)"));
    EXPECT_EQ(f.dialog->RoomButton(0)->numberText, "12(0)");
    f.dialog->OnMemberJoinLeave("12", 4);
    EXPECT_EQ(f.dialog->RoomButton(0)->numberText, "12(4)");
    // Closed, it takes nothing more; destroyed, it leaves its slot.
    f.dialog->reject();
    f.dialog->OnMemberJoinLeave("12", 6);
    EXPECT_EQ(f.dialog->RoomButton(0)->numberText, "12(4)");
    f.dialog.reset();
    EXPECT_EQ(f.registry.GetPopup(wnd::kPopupConfRoomStatus), nullptr);
}

TEST(ConfRoomDialog, ActivationAsksForAPasswordAndSendsIt) {
    const struct {
        uint16_t type;
        const char* typed;
        int limit;
        const char* sent; // null: refused
    } cases[] = {
        // Short-id: the room as four characters, the password in five (blanks for none).
        {reqtest::kShortIdType, "12345", 5, "49 15 00 0B 12 34 20 20 31 32 31 32 33 34 35"},
        {reqtest::kShortIdType, "", 5, "49 15 00 0B 12 34 20 20 31 32 20 20 20 20 20"},
        {reqtest::kShortIdType, "1234", 5, nullptr},
        // Long-id: the room packed, the password counted, whatever its length.
        {reqtest::kLongIdType, "7", 6, "49 15 00 0A 00 00 12 34 00 00 00 12 01 37"},
    };
    for (const auto& c : cases) {
        DialogFixture f(c.type);
        f.List();
        PasswordAnswer answer(c.typed);
        ASSERT_TRUE(f.RightClick(0));
        f.Choose();
        EXPECT_EQ(answer.prompts, 1);
        EXPECT_EQ(answer.limit, c.limit);
        if (c.sent) {
            ASSERT_EQ(f.context.link.sent.size(), 1u) << c.typed;
            EXPECT_EQ(reqtest::ToHex(f.context.link.sent[0]), c.sent);
            EXPECT_TRUE(answer.boxes.isEmpty());
        } else {
            EXPECT_TRUE(f.context.link.sent.empty());
            EXPECT_EQ(answer.boxes, QStringList{TranslateKey("#:dlg_conf_pass_length_error")});
            // The box names the rule the password broke.
            EXPECT_TRUE(answer.boxes.value(0).contains(QStringLiteral("5 or more characters")));
        }
        EXPECT_TRUE(f.dialog->SelectedRoom().isEmpty());
    }
}

TEST(ConfRoomDialog, ActiveRoomDeactivatesAtOnceAndAnswersAreReported) {
    DialogFixture f(reqtest::kShortIdType);
    f.List();
    PasswordAnswer answer("");
    ASSERT_TRUE(f.RightClick(1)); // room 123 is active
    f.Choose();
    EXPECT_EQ(answer.prompts, 0);
    ASSERT_EQ(f.context.link.sent.size(), 1u);
    EXPECT_EQ(reqtest::ToHex(f.context.link.sent[0]), "49 16 00 06 12 34 20 31 32 33");
    // The answers go to the result boxes; the table waits for the events.
    f.dialog->OnDeactivateResult("123", false, 2);
    f.dialog->OnActivateResult("12", true, 0);
    EXPECT_EQ(f.results, (QStringList{"#:title_error #:dlg_conf_deactivate_in_used",
                                      "#:title_inform #:dlg_conf_activate_success"}));
    EXPECT_TRUE(f.dialog->Rooms().At(1).activated);
    // Without room events on this system, a success asks for the list again.
    ASSERT_EQ(f.context.link.sent.size(), 2u);
    EXPECT_EQ(reqtest::ToHex(f.context.link.sent[1]), "49 11 12 34");
}

TEST(ConfRoomDialog, TheMenuKeyOnARoomButtonOpensItsMenu) {
    DialogFixture f(reqtest::kShortIdType);
    f.List();
    QTest::keyClick(f.dialog->RoomButton(1), Qt::Key_F10, Qt::ShiftModifier);
    msg::dispatchPosted();
    ASSERT_NO_FATAL_FAILURE(f.Choose()); // room 123 is active: Deactivate
    ASSERT_EQ(f.context.link.sent.size(), 1u);
    EXPECT_EQ(reqtest::ToHex(f.context.link.sent[0]), "49 16 00 06 12 34 20 31 32 33");
    // An empty record's button has no menu.
    f.dialog->ShownMenu()->close();
    QTest::keyClick(f.dialog->RoomButton(4), Qt::Key_Menu);
    msg::dispatchPosted();
    EXPECT_EQ(f.dialog->ShownMenu(), nullptr);
}

TEST(ConfRoomDialog, RightClickOffersNothingWithoutARoomOrALogOn) {
    DialogFixture f(reqtest::kShortIdType);
    f.List();
    // An empty record's button matches no room.
    EXPECT_FALSE(f.RightClick(5));
    // Logged off: no menu, the selection goes, nothing is sent.
    f.context.loggedOn = false;
    ASSERT_TRUE(f.RightClick(0));
    EXPECT_EQ(f.dialog->ShownMenu(), nullptr);
    EXPECT_TRUE(f.dialog->SelectedRoom().isEmpty());
    msg::sendMessage(f.dialog.get(), msg::WM_COMMAND, CConfRoomStatusDlg::kCmdActivate);
    EXPECT_TRUE(f.context.link.sent.empty());
}

TEST(ConfRoomDialog, LogOffClosesItAndThePasswordPrompt) {
    DialogFixture f(reqtest::kShortIdType);
    f.List();
    f.dialog->show();
    f.context.link.sent.clear(); // the list request of the opening
    ASSERT_TRUE(f.RightClick(0));
    // The log-off comes while the password is asked for.
    modal::AnswerScope answer([&f](QDialog& prompt) {
        f.context.loggedOn = false;
        msg::sendMessage(f.dialog.get(), msg::WM_LOGOFF);
        return prompt.result();
    });
    f.Choose();
    EXPECT_FALSE(f.dialog->isVisible());
    EXPECT_EQ(f.dialog->result(), QDialog::Rejected);
    EXPECT_TRUE(f.context.link.sent.empty());
    f.dialog->OnMemberJoinLeave("12", 6);
    EXPECT_EQ(f.dialog->RoomButton(0)->numberText, "12(2)");
}

} // namespace confroomtest
