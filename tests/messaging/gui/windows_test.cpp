// The SMS window and its dialogs against a fake main frame: what they show, what they send and
// what they refuse.

#include "boxrecorder.h"
#include "messaging/gui/keysetsmsdlg.h"
#include "messaging/gui/smssenddlg.h"
#include "messaging/gui/smssettingsdlg.h"
#include "messaging/gui/smstopstndlg.h"
#include "messaging/gui/smsview.h"
#include "messaging/gui/smswidgets.h"
#include "messaging/smsrules.h"
#include "msg/messages.h"
#include "smsfakes.h"
#include "ui/skinbutton.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace windowstest {

// Sets up one SMS window on a fake host, with a clock that moves only when a test advances it. The
// window is declared last because it is built on the host and its registry.
class SmsWindowsTest : public testing::Test {
protected:
    void SetUp() override { msg::setProcessClock(&clock); }
    // The window is destroyed by hand here so that it goes while the manual clock is still set;
    // left to the members' own destruction, it would outlive the reset of the clock.
    void TearDown() override {
        view.reset();
        msg::setProcessClock(nullptr);
    }
    // Posts to the SMS window and runs the queue at once, so a test can look at the outcome on its
    // next line. The last message parameter is fixed at 0; a test that needs another value posts
    // for itself.
    void Post(uint32_t id, uintptr_t w = 0) {
        msg::postMessage(view.get(), id, w, 0);
        msg::dispatchPosted();
    }
    // Flattens the hunt group tree from top to bottom: the heading, then each group followed by
    // its calls. One list comparison thus checks texts, order and nesting down to the calls.
    QStringList TreeTexts() {
        QStringList out;
        QTreeWidgetItem* root = view->Tree()->topLevelItem(0);
        out << root->text(0);
        for (int i = 0; i < root->childCount(); ++i) {
            out << root->child(i)->text(0);
            for (int j = 0; j < root->child(i)->childCount(); ++j)
                out << root->child(i)->child(j)->text(0);
        }
        return out;
    }

    msg::ManualClock clock;
    testenv::ServiceBoxes boxes;
    smstest::FakeHost host;
    std::unique_ptr<CSMSView> view = std::make_unique<CSMSView>(host, host.registry, nullptr);
};

} // namespace windowstest

using namespace windowstest;

TEST_F(SmsWindowsTest, ViewModesHuntTreeAndAnswers) {
    // The window has entered itself in the registry by the time its constructor returns.
    EXPECT_EQ(host.registry.GetView(wnd::kViewSMS), view.get());
    view->resize(400, 180);
    view->ApplyDisplayMode();
    // isVisibleTo asks whether the control would show if the window did, so the window need not be
    // on the screen.
    EXPECT_FALSE(view->Tree()->isVisibleTo(view.get()));
    EXPECT_TRUE(view->MessageBox()->isVisibleTo(view.get()));
    // The host starts with 71, which shows the message box; 70 puts the tree in its place once the
    // display mode is applied again.
    host.settings.groupInfo = 70;
    view->ApplyDisplayMode();
    EXPECT_TRUE(view->Tree()->isVisibleTo(view.get()));
    // Of the width 400, 6 on either side leave 388; of the height 180, 6 above and 7 below leave
    // 167.
    EXPECT_EQ(view->Tree()->geometry(), QRect(6, 6, 388, 167));

    // Group 801 comes in first but is expected after 701: the tree goes by group number, not by
    // arrival. The figure after the colon is the number of calls waiting in the group.
    view->UpdateGroupCallTree("801", "5", 1, "0401", "Ann", 1);
    view->UpdateGroupCallTree("701", "", 0, "201", "", 0);
    EXPECT_EQ(TreeTexts(), (QStringList{"Hunt group calls", "701 : 1", " ICM / 201 ", "801 : 1",
                                        "   5 / 0401 / Ann"}));
    host.context.loggedOn = false;
    // The row is there, but while logged off nothing may be answered. The same call is repeated
    // after logging on, so the login alone makes the difference.
    view->AnswerItem("801 : 1");
    EXPECT_TRUE(host.answers.isEmpty());
    host.context.loggedOn = true;
    view->AnswerItem("801 : 1");
    view->AnswerItem(" ICM / 201 "); // group flag 0
    EXPECT_EQ(host.answers, QStringList{"CO 5"});
    // The line number alone finds the call, the group being left empty. With its last call gone,
    // the heading of 801 goes too.
    view->RemoveGroupCall("", "5", "", 1);
    EXPECT_EQ(TreeTexts(), (QStringList{"Hunt group calls", "701 : 1", " ICM / 201 "}));
    Post(msg::WM_LOGOFF);
    EXPECT_EQ(TreeTexts(), QStringList{"Hunt group calls"});

    view->MessageBox()->setPlainText("x");
    // Posted by hand because the last parameter has to be 1 here, which Post cannot pass.
    msg::postMessage(view.get(), msg::WM_VIEW_REQUEST, 0, 1);
    msg::dispatchPosted();
    EXPECT_TRUE(view->MessageBox()->toPlainText().isEmpty());
}

TEST_F(SmsWindowsTest, MessageBoxFollowsTheCorrectedHeightWithItsButtonsInThePane) {
    struct Case {
        int park, staSize, paneHeight;
        int boxHeight, buttonTop, buttonHeight;
    };
    // In each row the buttons start 13 below the box height and end 6 above the foot of the pane:
    // 212 + 13 = 225, and 225 + 22 = 247 = 253 - 6. From 81 to 79 the box keeps its 41 and the
    // buttons lose the two pixels. At 150 the box gives way instead, so that 113 + 13 = 126 still
    // leaves 18 for the buttons.
    const Case cases[] = {
        {41, 0, 253, 212, 225, 22}, // no correction
        {41, 2, 81, 41, 54, 21},    // the small station panel: 82 high
        {41, 2, 79, 41, 54, 19},
        {40, 0, 150, 113, 126, 18}, // 177 would put the buttons below the pane
    };
    view->resize(400, 300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paneHeight);
        host.settings.park = c.park;
        host.settings.staSize = c.staSize;
        // The height is handed over directly, so the window's own size of 300 plays no part in the
        // result.
        view->LayoutControls(400, c.paneHeight);
        EXPECT_EQ(view->MessageBox()->height(), c.boxHeight);
        const QRect send = view->findChild<QWidget*>("101001")->geometry();
        EXPECT_EQ(send.top(), c.buttonTop);
        EXPECT_EQ(send.height(), c.buttonHeight);
        // QRect's bottom() is the last row inside the rectangle, top + height - 1, hence the added
        // 1.
        EXPECT_LE(send.bottom() + 1, c.paneHeight - 6);
    }
}

TEST_F(SmsWindowsTest, KeysetSendFromTheMessageBoxKeepsTheLimitItShows) {
    host.dial = ISmsWindowsHost::DialLookup{"201", {}};
    // The sender's prefix "1234:" takes 5 of the 48 characters in the request, which leaves 43 for
    // the text. With 44 the message is refused as a whole, not cut.
    view->MessageBox()->setPlainText(QString(44, 'x'));
    view->SendToKeyset();
    EXPECT_TRUE(host.context.link.sent.empty());
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_TRUE(boxes.boxes[0].endsWith("(43)")) << boxes.boxes[0].toStdString();
    boxes.boxes.clear();
    view->MessageBox()->setPlainText(QString(43, 'x'));
    view->SendToKeyset(); // the confirmation is answered OK
    ASSERT_EQ(host.context.link.sent.size(), 1u);
    // 0x4B04, length, console 12 34, kind 2, count 1, port 201, 48 characters "1234:xxx...".
    const reqtest::Bytes& sent = host.context.link.sent[0];
    // Only the first 18 bytes are compared, up to the first "x"; the size check below covers the
    // rest. C9 is port 201 and 30 is the text length 48, both in hexadecimal.
    EXPECT_TRUE(reqtest::MatchesHex({sent.begin(), sent.begin() + 18},
                                    "4B 04 ss ss 12 34 02 00 01 00 C9 30 31 32 33 34 3A 78"))
        << reqtest::ToHex(sent);
    EXPECT_EQ(host.context.link.sent[0].size(), 4u + 2 + 1 + 2 + 2 + 1 + 48);
    // A network station in the dial text: the found contact's station is tried instead.
    host.context.link.sent.clear();
    ContactInfo contact;
    contact.station = "202";
    host.dial = ISmsWindowsHost::DialLookup{"299", contact};
    view->SendToKeyset();
    ASSERT_EQ(host.context.link.sent.size(), 1u);
    // The port follows 4 bytes of header, 2 of console, 1 of kind and 2 of count, so it starts at
    // byte 9, high byte first.
    EXPECT_EQ(host.context.link.sent[0][9], 0);
    EXPECT_EQ(host.context.link.sent[0][10], 202);
}

TEST_F(SmsWindowsTest, MobileSendFromTheMessageBox) {
    // One more than the mobile limit of 162, which the refusal names at its end.
    view->MessageBox()->setPlainText(QString(163, 'x'));
    host.dial = ISmsWindowsHost::DialLookup{"040-123#", {}};
    view->SendToMobile();
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_TRUE(boxes.boxes[0].endsWith("(162)"));
    view->MessageBox()->setPlainText("hi");
    view->SendToMobile();
    // A number with a hyphen and "#" goes to the relay as typed, without a country code. The
    // callback is empty, which leaves the space at the end. No "start" comes before it, since the
    // host's relay already counts as running.
    EXPECT_EQ(host.relay.calls, QStringList{"send 040-123# hi "});
    // The space keeps this from passing as a number, and there is no contact to fall back on. The
    // count of relay calls staying at 1 shows that nothing was sent.
    host.dial = ISmsWindowsHost::DialLookup{"040 123", {}};
    view->SendToMobile();
    EXPECT_EQ(host.relay.calls.size(), 1);
    EXPECT_TRUE(boxes.boxes.last().contains("Nothing in the phone book matches"));
    // The relay does not start: the operator is told.
    host.relay.running = 0;
    host.relay.starts = 0;
    // A number that would do, so that the failed start is the only thing in the way.
    host.dial = ISmsWindowsHost::DialLookup{"0401", {}};
    view->SendToMobile();
    EXPECT_TRUE(boxes.boxes.last().contains("relay could not be started"));
}

TEST_F(SmsWindowsTest, ReceivedPstnMessageIsStoredAndListed) {
    view->AddReceivedPSTNSMS("hello", "0401234567", "12312359");
    msg::dispatchPosted();
    ASSERT_NE(view->PstnDialog(), nullptr);
    EXPECT_EQ(view->PstnDialog()->Page(), 1);
    EXPECT_EQ(host.registry.GetPopup(wnd::kPopupSMSToPSTN), view->PstnDialog());
    QTreeWidget* list = view->PstnDialog()->ReceivedList();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "0401234567");
    // The sender's number is matched to a mobile number in the phone book to get the name.
    EXPECT_EQ(list->topLevelItem(0)->text(1), "Ann Lee");
    // The received time holds month, day, hour and minute but no seconds, so the comparison stops
    // before them. StoredTime, checked next with a fixed 7, shows how they are added in two
    // digits.
    EXPECT_TRUE(list->topLevelItem(0)->text(2).startsWith("12/31 23:59:"));
    EXPECT_EQ(CSMSView::StoredTime("12312359", 7), "12/31 23:59:07");
    // Deleting by the row's id: a second message of the same second stays.
    view->AddReceivedPSTNSMS("again", "0402", "12312359");
    msg::dispatchPosted();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    // The rows stand oldest first, so index 0 is "hello". Both rows carry the same received time,
    // so a delete that went by time could take the wrong one or both.
    list->topLevelItem(0)->setSelected(true);
    view->PstnDialog()->DeleteSelected();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(3), "again");
    Post(msg::WM_SMS_PSTN_DLG_CLOSE);
    EXPECT_EQ(view->PstnDialog(), nullptr);
    EXPECT_EQ(host.registry.GetPopup(wnd::kPopupSMSToPSTN), nullptr);

    // Too long for the store, or no store at all: said, not dropped without a word.
    boxes.boxes.clear();
    view->AddReceivedPSTNSMS(QString(241, 'x'), "0401", "12312359");
    host.withStore = false;
    view->AddReceivedPSTNSMS("lost?", "0401", "12312359");
    // Posted messages and Qt's own events are both run, so a dialog opened late by either would be
    // caught by the next check.
    msg::dispatchPosted();
    QCoreApplication::processEvents();
    EXPECT_EQ(view->PstnDialog(), nullptr);
    ASSERT_EQ(boxes.boxes.size(), 2);
    EXPECT_TRUE(boxes.boxes[0].contains("too long"));
    // The box quotes the text, so a message that could not be stored can still be read.
    EXPECT_TRUE(boxes.boxes[1].contains("lost?"));
    // Opened by hand, the dialog must work without a store as well, and its received page says
    // that there is none.
    Post(msg::WM_SMS_PSTN_DLG, 0);
    ASSERT_NE(view->PstnDialog(), nullptr);
    view->PstnDialog()->ShowReceivedPage();
    EXPECT_TRUE(view->PstnDialog()->findChild<QLabel*>("noStore")->isVisibleTo(view->PstnDialog()));
}

TEST_F(SmsWindowsTest, PstnSeriesRunsToItsResult) {
    Post(msg::WM_SMS_PSTN_DLG, 0);
    CSMSToPSTNDlg* dlg = view->PstnDialog();
    ASSERT_NE(dlg, nullptr);
    // "12#" passes as a recipient here, while the same text is refused as a sender further down.
    for (const char* n : {"+44555", "0666", "12#"}) {
        dlg->NumberEdit()->setText(n);
        dlg->AddNumber();
    }
    EXPECT_EQ(dlg->PhoneList()->topLevelItemCount(), 2); // "+44555" fails the check
    EXPECT_TRUE(boxes.boxes[0].contains("valid phone number"));
    dlg->TextEdit()->setPlainText(" hi ");
    dlg->SenderEdit()->setText("12#");
    dlg->Send();
    EXPECT_TRUE(host.context.link.sent.empty()); // a sender with "#" is refused
    dlg->SenderEdit()->setText("99");
    dlg->Send();
    // One request for two numbers: the series sends the first and holds the second until the
    // result is in. The blanks around " hi " are gone, as its length byte 02 shows.
    ASSERT_EQ(host.context.link.sent.size(), 1u);
    // 0x4917, length, console, kind 1, "0666", "hi", "99".
    EXPECT_TRUE(reqtest::MatchesHex(host.context.link.sent[0],
                                    "49 17 ss ss 12 34 01 04 30 36 36 36 02 68 69 02 39 39"))
        << reqtest::ToHex(host.context.link.sent[0]);
    Post(msg::WM_PSTN_SMS_RESULT, 1); // through the SMS window
    // Post has already run the queue once; this second run is for anything that handling the
    // result posted in turn.
    msg::dispatchPosted();
    ASSERT_EQ(host.context.link.sent.size(), 2u);
    // "O" marks an accepted number and "--" one still without a result. The same result also set
    // off the second request counted above.
    EXPECT_EQ(dlg->PhoneList()->topLevelItem(0)->text(2), "O");
    EXPECT_EQ(dlg->PhoneList()->topLevelItem(1)->text(2), "--");
    Post(msg::WM_PSTN_SMS_RESULT, 1);
    msg::dispatchPosted();
    EXPECT_EQ(dlg->PhoneList()->topLevelItem(1)->text(2), "O");
    EXPECT_TRUE(boxes.boxes.last().contains("accepted every message"));
    // A reply that never comes ends the series with a message.
    dlg->Send();
    clock.advance(CPstnSmsSeries::kReplyTimeoutMs);
    EXPECT_EQ(dlg->PhoneList()->topLevelItem(0)->text(2), "X");
    EXPECT_EQ(dlg->PhoneList()->topLevelItem(1)->text(2), "--");
    EXPECT_FALSE(dlg->Series().Running());
    EXPECT_TRUE(boxes.boxes.last().contains("did not answer"));
}

TEST_F(SmsWindowsTest, KeysetDialogSearchTreeSendAndPages) {
    Post(msg::WM_SMS_KEYSET_DLG, 0);
    CKeysetSMSDlg* dlg = view->KeysetDialog();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->TextLimit(), 43);
    dlg->SearchBox()->setText("201");
    // Searching twice for the same station must list it once.
    dlg->Search();
    dlg->Search();
    EXPECT_EQ(dlg->Recipients(), QStringList{"201 /Ann Lee"});
    // The department is found in spite of its small letter. It holds 201 and 202, but 201 is
    // already listed, so only 202 is added.
    dlg->AddTreeItem("sales"); // the department: its stations
    EXPECT_EQ(dlg->Recipients(), (QStringList{"201 /Ann Lee", "202 /Bo Ek"}));
    // A known station, but the host gives it another status than the rest; it ends up among those
    // reported as left out.
    dlg->AddRecipient("205");
    dlg->AddRecipient("999"); // not a station: listed, and reported when sent
    // Unlike the send from the message box, which refuses a long text, the dialog cuts it at 43.
    dlg->SetMessageText(QString(50, 'y'));
    EXPECT_EQ(dlg->MessageText().size(), 43);
    dlg->SetMessageText("hi");
    dlg->Send();
    ASSERT_EQ(host.context.link.sent.size(), 1u);
    // The count is 2 though four are listed: only ports C9 (201) and CA (202) go out. The text
    // length 07 covers "1234:hi".
    EXPECT_TRUE(
        reqtest::MatchesHex(host.context.link.sent[0],
                            "4B 04 ss ss 12 34 02 00 02 00 C9 00 CA 07 31 32 33 34 3A 68 69"))
        << reqtest::ToHex(host.context.link.sent[0]);
    // First the box for those left out, then the one for those handed over, so each recipient is
    // named in one of the two.
    ASSERT_EQ(boxes.boxes.size(), 2);
    EXPECT_TRUE(boxes.boxes[0].contains("[ 205, 999 ]"));
    EXPECT_TRUE(boxes.boxes[1].contains("[ 201, 202 ]"));
    EXPECT_TRUE(boxes.boxes[1].contains("handed to the PBX"));

    // The tree opens the company, then a department.
    QTreeWidgetItem* root = dlg->Tree()->topLevelItem(0);
    root->setExpanded(true);
    ASSERT_EQ(root->childCount(), 1); // Admin's only station is not known
    EXPECT_EQ(root->child(0)->text(0), "Sales");
    root->child(0)->setExpanded(true);
    EXPECT_EQ(root->child(0)->childCount(), 2);

    // The received page: the newest message, zero-padded local time, paging and delete.
    host.doc.AddKeysetSMS("first", "202", 3, 4, 5, 6, 1);
    // The arguments 3, 4, 9 and 7 come out as "4/3 09:07": the first two change places, and the
    // hour and minute are padded to two digits.
    host.doc.AddKeysetSMS("second", "201", 3, 4, 9, 7, 2);
    // The message's parameter picks the page: 0 the send page, 1 the received page.
    Post(msg::WM_SMS_KEYSET_DLG, 1);
    EXPECT_EQ(dlg->Page(), 1);
    EXPECT_EQ(dlg->ReceivedPage()->Label(), "2 / 2");
    EXPECT_TRUE(dlg->ReceivedPage()->Header().endsWith("( 4/3 09:07 )"))
        << dlg->ReceivedPage()->Header().toStdString();
    EXPECT_EQ(dlg->ReceivedPage()->Body(), "second");
    // Emitted as the page itself would on a delete. The page then has to fall back to the older
    // message, and the document must have lost one.
    emit dlg->ReceivedPage()->deleteShown();
    EXPECT_EQ(dlg->ReceivedPage()->Body(), "first");
    EXPECT_EQ(host.doc.GetKeysetSMSCount(), 1);
    // The texts are read again when the settings change (the language among them).
    for (QLabel* label : dlg->findChildren<QLabel*>())
        if (label->text() == "Departments")
            label->setText("stale");
    Post(msg::WM_SETTINGS_CHANGED);
    bool stale = false;
    for (QLabel* label : dlg->findChildren<QLabel*>())
        stale |= label->text() == "stale";
    EXPECT_FALSE(stale);
    Post(msg::WM_SMS_KEYSET_DLG_CLOSE);
    EXPECT_EQ(view->KeysetDialog(), nullptr);
}

TEST_F(SmsWindowsTest, EachDialogsMessageKeepsWhatItsPeerTakes) {
    Post(msg::WM_SMS_MOBILE_DLG, 0);
    Post(msg::WM_SMS_PSTN_DLG, 0);
    ASSERT_NE(view->MobileDialog(), nullptr);
    ASSERT_NE(view->PstnDialog(), nullptr);
    // The two dialogs are reached in different ways, one through its own methods and one through
    // its edit control; the function pairs let one loop test both.
    struct Case {
        const char* what;
        std::function<void(const QString&)> set;
        std::function<QString()> get;
        int limit;
    };
    CSMSSendDlg* mobile = view->MobileDialog();
    QPlainTextEdit* pstn = view->PstnDialog()->TextEdit();
    const Case cases[] = {
        {"mobile", [&](const QString& t) { mobile->SetMessageText(t); },
         [&] { return mobile->MessageText(); }, smsrules::kMobileTextLimit},
        {"PSTN", [&](const QString& t) { pstn->setPlainText(t); },
         [&] { return pstn->toPlainText(); }, smsrules::kPstnTextLimit},
    };
    for (const Case& c : cases) {
        // A text of exactly the limit must stay whole. The second text uses another letter, so
        // that what is left over from the first cannot pass for a correct cut.
        c.set(QString(c.limit, 'x'));
        EXPECT_EQ(c.get().size(), c.limit) << c.what;
        c.set(QString(c.limit + 1, 'y'));
        EXPECT_EQ(c.get(), QString(c.limit, 'y')) << c.what;
    }
}

// Tab in a message box goes on to the next control, as in any field: a tab character is no
// part of a text message, and Send and Close are reached by the keyboard.
TEST_F(SmsWindowsTest, TabLeavesEveryMessageBox) {
    Post(msg::WM_SMS_KEYSET_DLG, 0);
    Post(msg::WM_SMS_MOBILE_DLG, 0);
    Post(msg::WM_SMS_PSTN_DLG, 0);
    ASSERT_TRUE(view->KeysetDialog() && view->MobileDialog() && view->PstnDialog());
    // The keyboard focus goes to a control in a shown and active window, so the SMS window is
    // shown here and each window is made active in the loop.
    view->show();
    const struct {
        const char* what;
        QWidget* box;
    } cases[] = {
        {"pane", view->MessageBox()},
        {"key set", view->KeysetDialog()->findChild<QPlainTextEdit*>("1115")},
        {"mobile", view->MobileDialog()->findChild<QPlainTextEdit*>("1115")},
        {"PSTN", view->PstnDialog()->TextEdit()},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.box, nullptr) << c.what;
        QApplication::setActiveWindow(c.box->window());
        c.box->setFocus();
        QTest::keyClicks(c.box, "hi");
        QTest::keyClick(c.box, Qt::Key_Tab);
        // The boxes are of two kinds with no common text method. What is not a QPlainTextEdit is
        // taken for a QTextEdit unchecked, so a new case has to be one of the two.
        const auto* plain = qobject_cast<QPlainTextEdit*>(c.box);
        const QString text =
            plain ? plain->toPlainText() : static_cast<QTextEdit*>(c.box)->toPlainText();
        EXPECT_EQ(text, "hi") << c.what;
        // The focus is asked of the box's own window, so this shows that Tab moved on within it.
        EXPECT_NE(c.box->window()->focusWidget(), c.box) << c.what;
    }
}

TEST_F(SmsWindowsTest, DeleteOnEachDialogsRecipientListRemovesTheSelectedOnes) {
    Post(msg::WM_SMS_KEYSET_DLG, 0);
    Post(msg::WM_SMS_MOBILE_DLG, 0);
    Post(msg::WM_SMS_PSTN_DLG, 0);
    CKeysetSMSDlg* keyset = view->KeysetDialog();
    CSMSSendDlg* mobile = view->MobileDialog();
    CSMSToPSTNDlg* pstn = view->PstnDialog();
    ASSERT_TRUE(keyset && mobile && pstn);
    keyset->AddRecipient("201");
    keyset->AddRecipient("202");
    mobile->AddRecipient("0401234567");
    mobile->AddRecipient("0777");
    for (const char* n : {"0666", "0777"}) {
        pstn->NumberEdit()->setText(n);
        pstn->AddNumber();
    }
    // The lists are of different kinds, so the loop holds them by their common base class and
    // counts rows through a function. Each dialog starts with two recipients.
    struct Case {
        const char* what;
        QAbstractItemView* list;
        std::function<int()> count;
        std::function<void()> showReceived;
    };
    const Case cases[] = {
        {"key set", keyset->RecipientList(), [&] { return int(keyset->Recipients().size()); },
         [&] {
             keyset->ShowReceivedPage();
         }},
        {"mobile", mobile->RecipientList(), [&] { return int(mobile->Recipients().Rows().size()); },
         [&] {
             mobile->ShowReceivedPage();
         }},
        {"PSTN", pstn->PhoneList(), [&] { return pstn->PhoneList()->topLevelItemCount(); },
         [&] {
             pstn->ShowReceivedPage();
         }},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.count(), 2) << c.what;
        // Selecting through the model works for lists and trees alike; the Rows flag takes in all
        // columns of a tree's row.
        c.list->selectionModel()->select(c.list->model()->index(0, 0),
                                         QItemSelectionModel::ClearAndSelect |
                                             QItemSelectionModel::Rows);
        QApplication::setActiveWindow(c.list->window());
        c.list->setFocus();
        QTest::keyClick(c.list, Qt::Key_Delete); // confirmed
        msg::dispatchPosted();
        EXPECT_EQ(c.count(), 1) << c.what;
        // With the received page showing, the list's Delete removes nothing.
        c.list->selectionModel()->select(c.list->model()->index(0, 0),
                                         QItemSelectionModel::ClearAndSelect |
                                             QItemSelectionModel::Rows);
        c.showReceived();
        // The key goes straight to the list, although its page is no longer the one in front.
        QTest::keyClick(c.list, Qt::Key_Delete);
        msg::dispatchPosted();
        EXPECT_EQ(c.count(), 1) << c.what;
    }
}

TEST_F(SmsWindowsTest, MobileDialogComposesNumbersAndPassesMessagesOn) {
    Post(msg::WM_SMS_MOBILE_DLG, 0);
    CSMSSendDlg* dlg = view->MobileDialog();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(host.registry.GetPopup(wnd::kPopupSMSSend), dlg);
    // Adds two: Ann and Cy. Bo has no mobile number and is passed over.
    dlg->AddTreeItem("Acme"); // the company: everyone with a mobile number
    dlg->SearchBox()->setText("0777 55");
    dlg->Search(); // unknown digits: added as typed, without a name
    // Neither digits nor a name in the phone book, so it is refused and the list stays at three.
    dlg->SearchBox()->setText("nobody");
    dlg->Search();
    EXPECT_TRUE(boxes.boxes.last().contains("Nothing in the phone book matches"));
    ASSERT_EQ(dlg->Recipients().Rows().size(), 3u);
    dlg->SetMessageText("hi");
    dlg->Send();
    // A leading 0 gives way to the host's country code 44, so "0777 55" becomes "+4477755". A
    // number with its own "+" keeps its code and loses only the space. All three go to the relay
    // in one call.
    EXPECT_EQ(host.relay.calls, QStringList{"send +44401234567,+358401111111,+4477755 hi "});
    // Sending is refused while the saved send type is "none".
    host.settings.sms.sendType = 2;
    dlg->Send();
    EXPECT_EQ(host.relay.calls.size(), 1);
    EXPECT_TRUE(boxes.boxes.last().contains("switched off"));

    // A received message passed on to a key set opens that dialog at once, text in place.
    host.doc.AddMobileSMS("call me", "+358");
    Post(msg::WM_SMS_MOBILE_DLG, 1);
    EXPECT_EQ(dlg->ReceivedPage()->Body(), "call me");
    EXPECT_EQ(dlg->ReceivedPage()->Label(), "1 / 1");
    // No message is dispatched before the next check, so the key set dialog must be open when this
    // call returns.
    dlg->PassOnToKeyset();
    ASSERT_NE(view->KeysetDialog(), nullptr);
    EXPECT_EQ(view->KeysetDialog()->MessageText(), "call me");
    // Here the same dialog turns from its received page back to its send page, with the text
    // carried over.
    dlg->PassOnToMobile();
    EXPECT_EQ(dlg->Page(), 0);
    EXPECT_EQ(dlg->MessageText(), "call me");
    Post(msg::WM_SMS_MOBILE_DLG_CLOSE);
    EXPECT_EQ(host.registry.GetPopup(wnd::kPopupSMSSend), nullptr);
}

TEST_F(SmsWindowsTest, MobileInsertActsOnWhatHadTheFocusBeforeIt) {
    Post(msg::WM_SMS_MOBILE_DLG, 0);
    CSMSSendDlg* dlg = view->MobileDialog();
    ASSERT_NE(dlg, nullptr);
    QApplication::setActiveWindow(dlg);
    auto* insert = dlg->findChild<CSkinButton*>("1107");
    ASSERT_NE(insert, nullptr);
    // A click takes the focus to the button before it acts.
    const auto click = [&] {
        // QAbstractButton's click() leaves the focus where it is, so the move that a mouse makes
        // is done by hand.
        insert->setFocus(Qt::MouseFocusReason);
        insert->click();
    };
    // The tree opened on Sales, then a name typed in the search box: the name is searched.
    QTreeWidgetItem* root = dlg->Tree()->topLevelItem(0);
    dlg->Tree()->setFocus();
    root->setExpanded(true);
    ASSERT_GT(root->childCount(), 0);
    // The department stays selected in the tree while the search box is used. The two choices can
    // thus be told apart: the search adds Cy, the tree would add Ann.
    dlg->Tree()->setCurrentItem(root->child(root->childCount() - 1)); // Sales, sorted last
    ASSERT_EQ(dlg->Tree()->SelectedText(), "Sales");
    dlg->SearchBox()->setFocus();
    dlg->SearchBox()->setText("Cy");
    click();
    ASSERT_EQ(dlg->Recipients().Rows().size(), 1u);
    EXPECT_EQ(dlg->Recipients().Rows()[0].first, "Cy Ma");
    // Back in the tree: its selected department is added.
    dlg->Tree()->setFocus();
    click();
    ASSERT_EQ(dlg->Recipients().Rows().size(), 2u);
    // One row more, not two: of the two people in Sales only Ann has a mobile number.
    EXPECT_EQ(dlg->Recipients().Rows()[1].first, "Ann Lee");
}

TEST_F(SmsWindowsTest, TheDialogsOpenCentredOverTheConsole) {
    view->setGeometry(200, 150, 400, 220);
    // The dialogs are looked up after the message has been handled, since they do not exist before
    // it.
    const auto dialogOf = [&](uint32_t open) -> QWidget* {
        if (open == msg::WM_SMS_KEYSET_DLG)
            return view->KeysetDialog();
        if (open == msg::WM_SMS_MOBILE_DLG)
            return view->MobileDialog();
        return view->PstnDialog();
    };
    for (uint32_t open : {msg::WM_SMS_KEYSET_DLG, msg::WM_SMS_MOBILE_DLG, msg::WM_SMS_PSTN_DLG}) {
        SCOPED_TRACE(open);
        Post(open, 0);
        QWidget* dialog = dialogOf(open);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->geometry().center(), view->geometry().center());
        // Moved aside and asked for again: back in the middle.
        dialog->move(0, 0);
        Post(open, 0);
        EXPECT_EQ(dialog->geometry().center(), view->geometry().center());
    }
}

TEST_F(SmsWindowsTest, SelectionsOfOtherWindowsFillTheDialogs) {
    // Stands for a window with a selection. For the key set dialog it adds recipients one by one;
    // for the mobile dialog it sets one recipient together with a text.
    struct Source : ISmsRecipientSource {
        void SendSelectionToKeysetSms(ISmsRecipients& d) override {
            d.AddRecipient("201");
            d.AddRecipient("202");
        }
        void SendSelectionToMobileSms(ISmsRecipients& d) override {
            d.SetRecipient("0401234567", "missed call");
        }
    } source;
    host.stationSource = &source;
    Post(msg::WM_SMS_KEYSET_DLG, 0);
    // The dialog is opened first, then filled. The parameter 0 names the source, and the host
    // hands out the one set above.
    Post(msg::WM_SMS_KEYSET_FILL, 0);
    EXPECT_EQ(view->KeysetDialog()->Recipients(), (QStringList{"201 /Ann Lee", "202 /Bo Ek"}));
    Post(msg::WM_SMS_MOBILE_DLG, 0);
    Post(msg::WM_SMS_MOBILE_FILL, 0);
    EXPECT_EQ(view->MobileDialog()->MessageText(), "missed call");
    EXPECT_EQ(view->MobileDialog()->Recipients().Rows()[0].first, "Ann Lee");
    Post(msg::WM_SMS_MOBILE_FILL, 1); // no such window: nothing
}

TEST(SmsSettingsDialogs, SerialPortChoices) {
    // Three of these values do not fit the dialog as they stand, namely the baud rate, the parity
    // and the stop bits, and the checks below follow each of them.
    CSmsComPortConfig config{3, 14400, 9, 7, 1, 2};
    CComPortSetDlg dlg;
    dlg.SetPortSettings(&config);
    EXPECT_EQ(dlg.Combo(0)->currentText(), "COM 3");
    EXPECT_EQ(dlg.Combo(1)->currentText(), "19200"); // 14400 is not in the list
    EXPECT_EQ(dlg.Combo(2)->currentIndex(), -1);     // parity 9: nothing selected
    EXPECT_EQ(dlg.Combo(4)->currentText(), "1");     // stop bits 1 read as 10
    dlg.Combo(1)->setCurrentIndex(0);                // 110
    dlg.accept();
    // Accepting writes back through the pointer given to SetPortSettings, so the settings must
    // live as long as the dialog is used. With nothing selected the parity becomes 0, and one stop
    // bit is written as 10.
    EXPECT_EQ(config, (CSmsComPortConfig{3, 110, 0, 7, 10, 2}));
    CSmsComPortConfig untouched = config;
    CComPortSetDlg cancelled;
    cancelled.SetPortSettings(&untouched);
    // A changed choice, so that rejecting has something to throw away.
    cancelled.Combo(0)->setCurrentIndex(3);
    cancelled.reject();
    EXPECT_EQ(untouched, config);
}

TEST(SmsSettingsDialogs, FoldersAreCheckedAndNothingChangesOnRefusal) {
    testenv::ServiceBoxes boxes;
    QTemporaryDir dir;
    const QString out = dir.filePath("out");
    const QString in = dir.filePath("in");
    QDir().mkpath(out);
    QDir().mkpath(in);
    CSmsFolderConfig config{"", "", "proto", "AB1"};
    CSmsFolderDlg dlg;
    dlg.SetFolderConfig(&config);
    // The folder picker is replaced by a function, so no real dialog waits for a user. An empty
    // result stands for a cancelled one.
    dlg.SetFolderBrowser([&](QWidget*, const QString&) { return QString(); });
    dlg.BrowseOut(); // cancelled: the text stays
    EXPECT_TRUE(dlg.OutEdit()->text().isEmpty());
    dlg.SetFolderBrowser([&](QWidget*, const QString&) { return out; });
    dlg.BrowseOut();
    dlg.InEdit()->setText(in);
    // Two characters where three are needed. The folders are in order, so the id alone causes the
    // refusal.
    dlg.IdEdit()->setText("AB");
    dlg.accept();
    EXPECT_TRUE(boxes.boxes.last().contains("3 characters"));
    EXPECT_EQ(config, (CSmsFolderConfig{"", "", "proto", "AB1"})); // nothing written
    dlg.IdEdit()->setText("XY9");
    // Now the id is good and a folder is not. The id in the settings must still be the old one,
    // which shows that writing starts only after all checks have passed.
    dlg.InEdit()->setText(dir.filePath("missing"));
    dlg.accept();
    EXPECT_TRUE(boxes.boxes.last().contains("does not exist"));
    EXPECT_EQ(config.givenId, "AB1");
    dlg.InEdit()->setText(in);
    dlg.accept();
    // The settings list the incoming folder first, while the dialog was filled with the outgoing
    // one first. The protocol has no part in this dialog's input here and stays as it was.
    EXPECT_EQ(config, (CSmsFolderConfig{in, out, "proto", "XY9"}));
}

// The SMS pane, the key-set dialog's send page and the PSTN dialog's received page as an
// operator sees them; with TARVO_DOCS_DIR set the picture is saved there as sms.png (the README
// shows it).
TEST_F(SmsWindowsTest, Picture) {
    view->resize(host.PaneSize());
    view->ApplyDisplayMode();
    view->MessageBox()->setPlainText("Your visitor is waiting at the front desk.");
    Post(msg::WM_SMS_KEYSET_DLG, 0);
    CKeysetSMSDlg* keyset = view->KeysetDialog();
    keyset->AddTreeItem("Sales");
    keyset->Tree()->topLevelItem(0)->setExpanded(true);
    keyset->Tree()->topLevelItem(0)->child(0)->setExpanded(true);
    keyset->SetMessageText("Meeting moved to 3 pm, room 2.");
    view->AddReceivedPSTNSMS("Please call me back about the delivery.", "0401234567", "06151432");
    // This number has no phone book row, so the picture also shows a sender without a name.
    view->AddReceivedPSTNSMS("Running late, there in 20 minutes.", "0555123", "06151447");
    msg::dispatchPosted();
    CSMSToPSTNDlg* pstn = view->PstnDialog();
    pstn->ReceivedList()->topLevelItem(0)->setSelected(true);
    // The text is put in directly, so the picture does not depend on the selection filling the
    // field.
    pstn->ReceivedText()->setPlainText("Please call me back about the delivery.");
    // Pending layout work is done before the windows are grabbed, or the picture could show them
    // half arranged.
    QCoreApplication::processEvents();

    const QPixmap pane = view->grab();
    const QPixmap dialog = keyset->grab();
    const QPixmap received = pstn->grab();
    // The 80 in the width is four gaps of 20, around and between the three pictures; the 40 in the
    // height is one gap above and one below the tallest.
    QImage picture(pane.width() + dialog.width() + received.width() + 80,
                   std::max({pane.height(), dialog.height(), received.height()}) + 40,
                   QImage::Format_RGB32);
    picture.fill(QColor(0xA4, 0xA8, 0xAD));
    QPainter painter(&picture);
    painter.drawPixmap(20, 20, pane);
    painter.drawPixmap(pane.width() + 40, 20, dialog);
    painter.drawPixmap(pane.width() + dialog.width() + 60, 20, received);
    // Painting has to be finished before the image is saved.
    painter.end();
    EXPECT_EQ(keyset->Recipients().size(), 2);
    // Without the variable no file is written, but the windows are still built and drawn and the
    // two recipients of Sales are checked.
    if (const QByteArray dir = qgetenv("TARVO_DOCS_DIR"); !dir.isEmpty()) {
        EXPECT_TRUE(picture.save(QString::fromUtf8(dir) + "/sms.png"));
    }
}
