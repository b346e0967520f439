// The password dialogs: the input dialog's limit, its text as typed and every way to close it,
// the administrator dialog's digits and trimming, and the typed secret leaving the edit.

#include "common/langtable.h"
#include "features/gui/adminpassworddlg.h"
#include "features/gui/confroompassworddlg.h"
#include "ui/captionbar.h"
#include "ui/modal.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace passwordtest {

// Both password dialogs name their edit after the same control id, so one lookup serves them all.
QLineEdit* EditOf(QDialog& dialog) {
    return dialog.findChild<QLineEdit*>(QString::number(CPasswordDlg::kIdPassword));
}

// Runs `dialog` modally; in place of the operator `act` types and closes it.
int RunModal(CConfRoomPasswordDlg& dialog, const std::function<void(QDialog&)>& act) {
    // The scope must be alive while DoModal runs, as its handler stands in for the operator. The
    // handler returns the result that `act` closed the dialog with.
    modal::AnswerScope answer([&](QDialog& d) {
        d.show();
        act(d);
        return d.result();
    });
    return dialog.DoModal();
}

TEST(PasswordInput, TitleLimitAndTheTextAsTyped) {
    CConfRoomPasswordDlg dialog;
    dialog.SetTitle(CConfRoomPasswordDlg::kKindLogOn, QString());
    dialog.SetMaxLength(5, 1);
    // The kind given to SetTitle has to arrive at the caption bar.
    EXPECT_EQ(dialog.findChild<CCaptionBar*>()->subKind, CConfRoomPasswordDlg::kKindLogOn);
    QLineEdit* edit = EditOf(dialog);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    const int result = RunModal(dialog, [&](QDialog&) {
        // Seven keys against a limit of five: blank, 4, blank, 2, blank fit, while 6 and 7 are
        // dropped. Blanks count towards the limit.
        QTest::keyClicks(edit, " 4 2 67");
        EXPECT_EQ(edit->text(), " 4 2 ") << "no sixth character";
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(dialog.Password(), " 4 2 ") << "blanks are the caller's to remove";
    EXPECT_TRUE(edit->text().isEmpty()) << "the secret left the edit";
    // Emptying the text alone would not do, since an undo could bring the secret back.
    EXPECT_FALSE(edit->isUndoAvailable());
}

// The buttons are found by their object names, "2" and "1102"; Escape goes to the edit, where the
// focus would be while typing.
TEST(PasswordInput, EveryOtherWayOutReturnsTwoWithoutAPassword) {
    const struct {
        const char* way;
        std::function<void(QDialog&)> close;
    } cases[] = {
        {"Cancel",
         [](QDialog& d) {
             d.findChild<QPushButton*>("2")->click();
         }},
        {"close button",
         [](QDialog& d) {
             d.findChild<QPushButton*>("1102")->click();
         }},
        {"Escape",
         [](QDialog& d) {
             QTest::keyClick(EditOf(d), Qt::Key_Escape);
         }},
    };
    for (const auto& c : cases) {
        CConfRoomPasswordDlg dialog;
        const int result = RunModal(dialog, [&](QDialog& d) {
            // Something is typed first, so that an empty password afterwards proves it was
            // discarded and not merely never entered.
            QTest::keyClicks(EditOf(d), "secret");
            c.close(d);
        });
        EXPECT_EQ(result, 2) << c.way;
        EXPECT_TRUE(dialog.Password().isEmpty()) << c.way;
        EXPECT_TRUE(EditOf(dialog)->text().isEmpty()) << c.way;
    }
}

TEST(AdminPassword, DigitsOnlyWithinTheLimitAndTrimmed) {
    CAdminPasswordDlg dialog(4);
    EXPECT_EQ(dialog.objectName(), QString::fromLatin1(CAdminPasswordDlg::kDialogName));
    QLineEdit* edit = EditOf(dialog);
    // The letters are refused without using up the limit: 1, 2, 3 and 4 get in, and 5 is one too
    // many.
    QTest::keyClicks(edit, "1a2b345");
    EXPECT_EQ(edit->text(), "1234");
    // setText does not go through the validator, so blanks can get in this way; the four
    // characters just fit the limit. Here accept trims them, unlike the input dialog, which keeps
    // blanks.
    edit->setText(" 12 "); // pasted with blanks around it
    dialog.accept();
    EXPECT_EQ(dialog.Password(), "12");
    EXPECT_TRUE(edit->text().isEmpty());
}

TEST(AdminPassword, ThePromptGivesWhatWasTypedOrNothing) {
    CAdminPasswordPrompt prompt;
    for (const bool ok : {true, false}) {
        // The prompt creates its dialog itself, so the test reaches it only through this handler.
        // The limit passed to AskAdminPassword shows up as the edit's maxLength.
        modal::AnswerScope answer([ok](QDialog& d) {
            EXPECT_EQ(EditOf(d)->maxLength(), 12);
            EditOf(d)->setText("4711");
            if (ok)
                d.accept();
            else
                d.reject();
            return d.result();
        });
        // A marker text shows that a cancelled prompt leaves the caller's string untouched instead
        // of clearing it.
        QString password = "unchanged";
        EXPECT_EQ(prompt.AskAdminPassword(12, password), ok);
        EXPECT_EQ(password, ok ? "4711" : "unchanged");
    }
}

} // namespace passwordtest
