/*
 * Builds the password form on a dialog, once with a caption kind and once without, and checks the
 * parts handed back and how the buttons end the dialog. An untitled form has null caption and
 * close pointers.
 */
#include "ui/captionbar.h"
#include "ui/passwordform.h"
#include "ui/skinbutton.h"

#include <QDialog>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace passwordform_test {

TEST(PasswordFormTest, TitledFormHasTheBandAndACloseButtonThatCancels) {
    QDialog dialog;
    const PasswordForm form = BuildPasswordForm(dialog, 24);
    ASSERT_NE(form.caption, nullptr);
    EXPECT_EQ(form.caption->captionKind, 17);
    EXPECT_EQ(form.caption->subKind, 24);
    EXPECT_EQ(form.caption->geometry(), QRect(0, 0, 184, 26));
    EXPECT_EQ(dialog.findChild<CCaptionBar*>("1330"), form.caption);
    ASSERT_NE(form.close, nullptr);
    EXPECT_EQ(form.close->geometry(), QRect(305, 3, 19, 21));
    EXPECT_EQ(form.ok->kind, 16);
    EXPECT_EQ(form.ok->text(), "OK");
    EXPECT_TRUE(form.ok->isDefault());
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    // Shown first, so that the hidden state checked after the click is the work of the close
    // button; a dialog that was not shown would be invisible anyway.
    dialog.show();
    form.close->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(PasswordFormTest, UntitledFormKeepsItsFrame) {
    QDialog dialog;
    const PasswordForm form = BuildPasswordForm(dialog);
    EXPECT_EQ(form.caption, nullptr);
    EXPECT_EQ(form.close, nullptr);
    EXPECT_FALSE(dialog.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(form.edit->echoMode(), QLineEdit::Password);
    dialog.show();
    form.cancel->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

} // namespace passwordform_test
