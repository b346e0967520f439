// The account code and number input dialogs: what the edits take, how Enter and the close
// button leave them, and the account code request.

#include "request_fixture.h"

#include "features/accountcode.h"
#include "features/gui/digitinputdlg.h"
#include "ui/modal.h"
#include "ui/skinbutton.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace reqtest;

// After 49 10 come a two-byte length, the id, a count byte and the ASCII digits. The length leaves
// out the count byte: " 45 \t" is trimmed to 45, giving length 2 + 2 = 4 and count 2. A blank code
// is still sent, with count 0; a thirteenth digit refuses the code instead of cutting it.
TEST(AccountCode, RequestBytes) {
    const struct {
        const char* code;
        const char* bytes; // empty: refused, nothing sent
    } cases[] = {
        {"123", "49 10 00 05 12 34 03 31 32 33"},
        {" 45 \t", "49 10 00 04 12 34 02 34 35"},
        {"", "49 10 00 02 12 34 00"},
        {"   ", "49 10 00 02 12 34 00"},
        {"123456789012", "49 10 00 0E 12 34 0C 31 32 33 34 35 36 37 38 39 30 31 32"},
        {"1234567890123", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        FakeContext ctx;
        const bool sent = accountcode::Send(ctx, QString::fromLatin1(c.code));
        if (*c.bytes == 0) {
            EXPECT_FALSE(sent);
            EXPECT_TRUE(ctx.link.sent.empty());
            continue;
        }
        EXPECT_TRUE(sent);
        ASSERT_EQ(ctx.link.sent.size(), 1u);
        EXPECT_EQ(ToHex(ctx.link.sent[0]), ToHex(Hex(c.bytes)));
    }
}

// The id takes four bytes here, so two digits give length 4 + 2 = 6.
TEST(AccountCode, LongIdLayout) {
    FakeContext ctx;
    ctx.systemType = kLongIdType;
    ASSERT_TRUE(accountcode::Send(ctx, QStringLiteral("77")));
    ASSERT_EQ(ctx.link.sent.size(), 1u);
    EXPECT_EQ(ToHex(ctx.link.sent[0]), ToHex(Hex("49 10 00 06 00 00 12 34 02 37 37")));
}

// Types into the dialog's edit, then leaves with Enter (or the close button when `close`).
template <class Dlg> int RunDialog(Dlg& dialog, const QString& typed, bool close, QString* edited) {
    // Must be in place before DoModal, since this handler does the typing and the leaving.
    modal::AnswerScope answer([&](QDialog&) {
        QTest::keyClicks(dialog.Edit(), typed);
        *edited = dialog.Edit()->text();
        if (close)
            QTest::mouseClick(
                dialog.template findChild<CSkinButton*>(QString::number(Dlg::kIdClose)),
                Qt::LeftButton);
        else
            QTest::keyClick(dialog.Edit(), Qt::Key_Return);
        // Passes on the result that the key or click left in the dialog, not a fixed answer.
        return dialog.result();
    });
    return dialog.DoModal();
}

TEST(DigitInputDialogs, EditTakesDigitsUpToItsField) {
    // 38 digits, more than either field holds. The letter, dash and blank take up no place, so the
    // edits keep the first 12 and the first 32 digits.
    const QString typed = QStringLiteral("12a3-4 5678901234567890123456789012345678");
    {
        CAccountCodeDlg dialog;
        QString edited;
        EXPECT_EQ(RunDialog(dialog, typed, false, &edited), 1);
        EXPECT_EQ(edited, QStringLiteral("123456789012"));
        EXPECT_EQ(dialog.Text(), edited);
    }
    {
        CNumberInputDlg dialog;
        QString edited;
        EXPECT_EQ(RunDialog(dialog, typed, false, &edited), 1);
        EXPECT_EQ(edited, QStringLiteral("12345678901234567890123456789012"));
        EXPECT_EQ(dialog.Text(), edited);
    }
}

// Enter on an empty edit gives 1, unlike the close button's 0, so callers can tell an empty entry
// from a cancel.
TEST(DigitInputDialogs, EnterWithNothingTypedIsOk) {
    CAccountCodeDlg dialog;
    QString edited;
    EXPECT_EQ(RunDialog(dialog, QString(), false, &edited), 1);
    EXPECT_TRUE(dialog.Text().isEmpty());
}

// Text() does not follow the edit: 42 was typed, yet closing leaves it empty.
TEST(DigitInputDialogs, CloseButtonCancels) {
    CAccountCodeDlg account;
    QString edited;
    EXPECT_EQ(RunDialog(account, QStringLiteral("42"), true, &edited), 0);
    EXPECT_TRUE(account.Text().isEmpty());
    CNumberInputDlg number;
    EXPECT_EQ(RunDialog(number, QStringLiteral("42"), true, &edited), 0);
    EXPECT_TRUE(number.Text().isEmpty());
}

} // namespace
