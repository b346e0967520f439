/*
 * Exercises the message box from its line counting up to its modal run. The layout tests build a
 * text of a wanted line count and compare the geometry that follows from it, while others press
 * buttons or keys and read the result left in the dialog. Controls are found by their numeric id.
 * The last test runs the box through an answering scope, so no user is needed.
 */
#include "ui/modal.h"
#include "ui/msgboxdlg.h"
#include "ui/textmetrics.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace msgbox_test {

// The controls carry their id as object name, in decimal. The result is null when no child of type
// T has that name, and the callers use it unchecked.
template <typename T> T* control(CMsgBoxDlg& box, int id) {
    return box.findChild<T*>(QString::number(id));
}

// A message that needs exactly `lines` lines in the box's font.
QString messageOfLines(const CMsgBoxDlg& box, int lines) {
    // Growing the text by one short word at a time stops at the first text that reaches the count.
    // For 0 lines the loop never runs and the text stays empty.
    QString text;
    while (CountTextLines(text, box.fontMetrics(), CMsgBoxDlg::kLineWidth) < lines)
        text += "word ";
    return text;
}

// sendEvent delivers the key before it returns, so a caller can read the box's result on the next
// line.
void pressKey(QWidget& w, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&w, &press);
}

TEST(TextLinesTest, CountsByMeasuredWidthRoundedUp) {
    const QFontMetrics fm(QApplication::font());
    const QString text = "A message for the operator";
    const int w = fm.horizontalAdvance(text);
    EXPECT_EQ(CountTextLines(text, fm, w), 1);
    // One pixel less than the text needs already costs a second line, since the quotient is
    // rounded up.
    EXPECT_EQ(CountTextLines(text, fm, w - 1), 2);
    EXPECT_EQ(CountTextLines("  " + text + "\t\n", fm, w), 1); // trimmed first
    // The width is a third of the text, rounded up. For w = 100 it is 34, and 100 / 34 rounds up
    // to 3.
    EXPECT_EQ(CountTextLines(text, fm, (w + 2) / 3), 3);
    EXPECT_EQ(CountTextLines("", fm, 230), 0);
    EXPECT_EQ(CountTextLines(" \t\r\n ", fm, 230), 0);
}

TEST(MsgBoxTest, SizesFollowTheLineCount) {
    struct Case {
        int lines, height, frame, message;
    };
    // One line is 103 high, not 95.
    const Case cases[] = {{0, 73, 31, 0}, {1, 103, 63, 19}, {2, 117, 75, 38}, {3, 139, 97, 57}};
    // The message label grows by 19 pixels a line, so three lines give 57, while the buttons keep
    // their places at any height.
    for (const Case& c : cases) {
        CMsgBoxDlg box;
        box.SetMessage(messageOfLines(box, c.lines), "Title");
        box.show();
        SCOPED_TRACE(c.lines);
        EXPECT_EQ(box.LineCount(), c.lines);
        EXPECT_EQ(box.size(), QSize(374, c.height));
        EXPECT_EQ(control<QGroupBox>(box, CMsgBoxDlg::kIdFrame)->geometry(),
                  QRect(12, 28, 254, c.frame));
        EXPECT_EQ(control<QLabel>(box, CMsgBoxDlg::kIdMessage)->geometry(),
                  QRect(18, 53, 238, c.message));
        EXPECT_EQ(control<QPushButton>(box, CMsgBoxDlg::kIdOk)->geometry(), QRect(276, 36, 84, 22));
        EXPECT_EQ(control<QPushButton>(box, CMsgBoxDlg::kIdCancel)->geometry(),
                  QRect(276, 68, 84, 22));
        EXPECT_EQ(control<QPushButton>(box, CMsgBoxDlg::kIdClose)->geometry(),
                  QRect(354, 4, 16, 18));
    }
}

TEST(MsgBoxTest, LookOfTheBox) {
    CMsgBoxDlg box;
    box.SetMessage("Message", "");
    box.show();
    const QImage img = box.grab().toImage();
    EXPECT_EQ(img.pixelColor(0, 0), QColor(0x32, 0x30, 0x31));  // dark edge
    EXPECT_EQ(img.pixelColor(1, 30), QColor(Qt::white));        // raised inner edge
    EXPECT_EQ(img.pixelColor(5, 10), QColor(0xAD, 0xA8, 0x94)); // title band, 25 high
    // Rows 24 and 25 pin the border between the title band and the face.
    EXPECT_EQ(img.pixelColor(5, 24), QColor(0xAD, 0xA8, 0x94));
    EXPECT_EQ(img.pixelColor(5, 25), QColor(0xE3, 0xE1, 0xDA)); // face
    EXPECT_EQ(img.pixelColor(5, 90), QColor(0xE3, 0xE1, 0xDA));
    EXPECT_EQ(control<QPushButton>(box, CMsgBoxDlg::kIdOk)->text(), "OK");
    EXPECT_EQ(control<QPushButton>(box, CMsgBoxDlg::kIdCancel)->text(), "Cancel");
    EXPECT_FALSE(control<QLabel>(box, CMsgBoxDlg::kIdTitle)->isVisible());
}

TEST(MsgBoxTest, ButtonStylesAndResults) {
    struct Case {
        int style;
        bool ok, cancel;
    };
    // Style 7 is none of the styles 0 to 2 and shows both buttons, as style 0 does. The close
    // button stays in every case.
    for (const Case c :
         {Case{0, true, true}, Case{1, true, false}, Case{2, false, true}, Case{7, true, true}}) {
        CMsgBoxDlg box;
        box.SetMessageEx("Continue?", "Confirm", c.style);
        box.show();
        SCOPED_TRACE(c.style);
        EXPECT_EQ(control<QPushButton>(box, CMsgBoxDlg::kIdOk)->isVisible(), c.ok);
        EXPECT_EQ(control<QPushButton>(box, CMsgBoxDlg::kIdCancel)->isVisible(), c.cancel);
        EXPECT_TRUE(control<QPushButton>(box, CMsgBoxDlg::kIdClose)->isVisible());
    }
    const std::pair<int, int> presses[] = {{CMsgBoxDlg::kIdOk, IDOK},
                                           {CMsgBoxDlg::kIdCancel, IDCANCEL},
                                           {CMsgBoxDlg::kIdClose, IDCANCEL}};
    // Each press needs a new box, because a click ends the box and hides it. Closing counts as
    // cancelling.
    for (const auto& [id, result] : presses) {
        CMsgBoxDlg box;
        box.SetMessage("Continue?", "Confirm");
        box.show();
        control<QPushButton>(box, id)->click();
        EXPECT_EQ(box.result(), result) << id;
        EXPECT_FALSE(box.isVisible());
    }
}

TEST(MsgBoxTest, EscapeCancelsEvenWithoutCancelButtonAndEnterIsOk) {
    CMsgBoxDlg okOnly;
    okOnly.SetMessageEx("Done.", "Information", kMsgBoxOk);
    okOnly.show();
    pressKey(okOnly, Qt::Key_Escape);
    EXPECT_EQ(okOnly.result(), IDCANCEL);

    CMsgBoxDlg both;
    both.SetMessage("Continue?", "Confirm");
    both.show();
    pressKey(both, Qt::Key_Return);
    EXPECT_EQ(both.result(), IDOK);
}

TEST(MsgBoxTest, ModalRunsGoThroughTheAnsweringService) {
    QString seenTitle, seenMessage;
    int seenStyle = -1;
    modal::AnswerScope answer([&](QDialog& d) {
        auto* box = qobject_cast<CMsgBoxDlg*>(&d);
        EXPECT_NE(box, nullptr);
        seenTitle = box->Title();
        seenMessage = box->Message();
        seenStyle = box->Style();
        // The value returned here becomes the result of the modal run; the box itself is never
        // clicked.
        return IDCANCEL;
    });
    EXPECT_EQ(ShowMsgBoxKeys("#:dlg_cancel", "#:title_error", kMsgBoxCancel), IDCANCEL);
    EXPECT_EQ(seenTitle, "Error");
    EXPECT_EQ(seenMessage, "Cancel");
    EXPECT_EQ(seenStyle, kMsgBoxCancel);
    {
        // The inner scope takes over only until its block ends.
        modal::AnswerScope inner([](QDialog&) { return IDOK; });
        EXPECT_EQ(ShowMsgBox("Sure?", "Confirm"), IDOK);
    }
    EXPECT_EQ(ShowMsgBox("Sure?", "Confirm"), IDCANCEL); // the outer answerer again
}

} // namespace msgbox_test
