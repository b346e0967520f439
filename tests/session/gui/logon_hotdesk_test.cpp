// The hot-desk password: what goes out for each family, and the dialog around it.

#include "request_fixture.h"

#include "pbxlink/gui/hotdeskpassworddlg.h"
#include "session/hotdeskpassword.h"
#include "ui/modal.h"
#include "ui/msgboxdlg.h"

#include <QLineEdit>
#include <gtest/gtest.h>

// A namespace of its own: the suite is compiled as one unity file.
namespace hotdesktest {

using namespace reqtest;

TEST(HotDeskPassword, WhatEachFamilySends) {
    struct Case {
        uint16_t type;
        const char* typed;
        HotDeskSubmit result;
        uint16_t code;      // 0: nothing sent
        const char* suffix; // the password bytes at the request's end
    };
    // Blanks around the password are dropped before it is judged, so three blanks count as Empty
    // and " 7 " goes out as "7/". The short-id type needs three characters, ends with E and uses
    // another code; the long-id type accepts two.
    const Case cases[] = {
        {kFamily1Type, "   ", HotDeskSubmit::Empty, 0, ""},
        {kFamily1Type, " 7 ", HotDeskSubmit::Sent, 0x4012, "7/"},
        {kLongIdType, "ab", HotDeskSubmit::Sent, 0x4012, "ab/"},
        {kShortIdType, "ab", HotDeskSubmit::TooShort, 0, ""},
        {kShortIdType, "abc", HotDeskSubmit::Sent, 0x4015, "abcE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        FakeContext context;
        context.systemType = c.type;
        EXPECT_EQ(SubmitHotDeskPassword(context, kConsole, c.typed), c.result);
        // A refused password must leave the link untouched, so there is no message to inspect.
        if (c.code == 0) {
            EXPECT_TRUE(context.link.sent.empty());
            continue;
        }
        ASSERT_EQ(context.link.sent.size(), 1u);
        const Bytes& sent = context.link.sent[0];
        // The code is the first two bytes, high byte first: 0x40 and 0x15 give 0x4015.
        EXPECT_EQ(sent[0] << 8 | sent[1], c.code);
        const std::string suffix(c.suffix);
        EXPECT_EQ(std::string(sent.end() - long(suffix.size()), sent.end()), suffix);
        // The password never shows in a trace.
        for (const auto& line : context.trace.lines)
            EXPECT_FALSE(line.second.contains("61  62  63")) << line.second.toStdString();
    }
    EXPECT_EQ(HotDeskPasswordLimit(kFamily1Type, "1234"), 16);
    EXPECT_EQ(HotDeskPasswordLimit(kShortIdType, "1234"), 11);
}

TEST(HotDeskPassword, DialogKeepsATooShortPasswordForAnotherTry) {
    FakeContext context;
    QStringList boxes;
    // Notes the text of message boxes and answers 1 to whichever dialog it is given.
    modal::AnswerScope answers{[&](QDialog& d) {
        if (auto* box = qobject_cast<CMsgBoxDlg*>(&d))
            boxes << box->Message();
        return 1;
    }};
    CHotDeskPasswordDlg dialog(context, kConsole);
    // The edit field is found by its object name, the control id written in decimal.
    auto* edit = dialog.findChild<QLineEdit*>(QString::number(CHotDeskPasswordDlg::kIdPassword));
    ASSERT_TRUE(edit);
    // The fake context's default type gets 11, the same limit as the short-id type above.
    EXPECT_EQ(edit->maxLength(), 11);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    edit->setText("ab");
    dialog.OnOK();
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(edit->text(), "");
    EXPECT_EQ(dialog.result(), 0); // still open
    // result() is 0 both before closing and after a rejection, so Sent() is checked as well.
    EXPECT_FALSE(dialog.Sent());
    edit->setText("abcd");
    dialog.OnOK();
    EXPECT_TRUE(dialog.Sent());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

} // namespace hotdesktest
