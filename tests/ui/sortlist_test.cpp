/*
 * Drives the sorting list and the in-place editors with hand-made Qt events and checks what they
 * show and report. Most list tests start from the same four rows, sort them through the header's
 * signal or a direct call, and read the cells back from top to bottom. Messages for the owner
 * window are posted, not sent, so a test must run msg::dispatchPosted() before it looks at what
 * RecordingWindow has collected. Cell edits report through the labelEditEnded signal instead, and
 * the list's own text stays as it was.
 */
#include "msg/messages.h"
#include "msg/msg.h"
#include "ui/inplaceedit.h"
#include "ui/sortlistctrl.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

namespace sortlist_test {

// A window that records the messages its controls post.
struct RecordingWindow : QWidget, msg::MessageTarget {
    // Ids in order of arrival; loops that reuse a window clear this first, or the ids of an
    // earlier round would be counted again.
    std::vector<uint32_t> messages;
    intptr_t onMessage(const msg::Message& m) override {
        messages.push_back(m.id);
        return 0;
    }
};

// sendEvent delivers before it returns and goes straight to the widget, whether or not it has the
// focus. The text matters for characters: an editor inserts the event's text, not its key code.
void press(QWidget& w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
           const QString& text = {}) {
    QKeyEvent e(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(&w, &e);
}

// Qt's letter keys have the codes of the capitals, so 'x' is sent as key 0x58 with the text "x";
// the case survives only in the text.
void type(QWidget& w, const QString& text) {
    for (QChar c : text)
        press(w, c.toUpper().unicode(), Qt::NoModifier, QString(c));
}

// Reads the rows in their present order, so the result shows the effect of a sort directly.
QStringList column(const CListCtrl& list, int c) {
    QStringList texts;
    for (int r = 0; r < list.GetItemCount(); ++r)
        texts << list.GetItemText(r, c);
    return texts;
}

TEST(SortCompareTest, NumbersByValueTextByText) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // The first row already separates the two rules: by value 10 is above 9, while as text "10"
    // would come before "9". The rows with 20 and more digits would overflow a 64-bit integer, so
    // they pass only if the comparison does not depend on converting to one.
    const Case cases[] = {
        {"10", "9", 1},
        {"-3", "+4", -1},
        {"+4", "9", -1},
        {"-3", "-10", 1},
        {"007", "7", 0},
        {"-0", "+", 0},
        {"", "0", 0}, // an empty cell is the number 0 ...
        {"", "-1", 1},
        {"", "abc", -1},                    // ... and the empty text against a word
        {"10", "9a", -1},                   // compared as text: "1" before "9"
        {"01012345678", "01012345679", -1}, // longer than any integer
        {"99999999999999999999", "100000000000000000000", -1},
        {"-99999999999999999999", "-100000000000000000000", 1},
        {"0000000000000000000012", "11", 1},
        {"12345678901234567890", "12345678901234567890", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CSortListCtrl::CompareTexts(c.a, c.b), c.expected) << c.a << " vs " << c.b;
        // Swapping the arguments must turn the sign round, as a sort needs a consistent order; a
        // result of 0 stays 0 both ways.
        EXPECT_EQ(CSortListCtrl::CompareTexts(c.b, c.a), -c.expected) << c.b << " vs " << c.a;
        EXPECT_EQ(CSortListCtrl::CompareTexts(c.a, c.b, false), -c.expected) << "descending";
    }
}

struct SortListTest : ::testing::Test {
    RecordingWindow window;
    // Declared after window because it is built with window's address. As a child widget it is
    // deleted by its parent.
    CSortListCtrl* list = new CSortListCtrl(&window);

    void SetUp() override {
        window.resize(300, 200);
        list->setGeometry(0, 0, 300, 200);
        list->InsertColumn(0, "Number", 100);
        list->InsertColumn(1, "Name", 100);
        for (const auto& [number, name] : std::vector<std::pair<const char*, const char*>>{
                 {"10", "b"}, {"9", "a"}, {"-3", "c"}, {"+4", "a"}})
            list->AddItem(list->GetItemCount(), {number, name});
    }
    // Emits the header's signal directly, so no mouse position or visible window is needed to
    // sort.
    void clickHeader(int c) { emit list->header()->sectionClicked(c); }
};

TEST_F(SortListTest, HeaderClickSortsThenReversesAndAnotherColumnStartsAscending) {
    clickHeader(0);
    EXPECT_EQ(column(*list, 0), (QStringList{"-3", "+4", "9", "10"}));
    clickHeader(0);
    EXPECT_EQ(column(*list, 0), (QStringList{"10", "9", "+4", "-3"}));
    EXPECT_FALSE(list->IsAscending());
    // Equal names keep the order they had.
    clickHeader(1);
    EXPECT_TRUE(list->IsAscending());
    // Before this click the rows ran 10 b, 9 a, +4 a, -3 c. A stable sort on the names therefore
    // leaves 9 ahead of +4; starting from the ascending order it would be the reverse.
    EXPECT_EQ(column(*list, 0), (QStringList{"9", "+4", "10", "-3"}));
    EXPECT_EQ(column(*list, 1), (QStringList{"a", "a", "b", "c"}));
}

TEST_F(SortListTest, ItemDataIsTheRowIndexBeforeTheSort) {
    list->ResetSort(); // -3, +4, 9, 10 from 10, 9, -3, +4
    std::vector<intptr_t> data;
    for (int r = 0; r < list->GetItemCount(); ++r)
        data.push_back(list->GetItemData(r));
    // Read by new position: -3 was row 2, +4 row 3, 9 row 1 and 10 row 0.
    EXPECT_EQ(data, (std::vector<intptr_t>{2, 3, 1, 0}));
}

TEST_F(SortListTest, ResortOfANeverSortedListUsesColumnZeroAscending) {
    // -1 stands for "not sorted yet"; Resort() replaces it with column 0.
    EXPECT_EQ(list->SortColumn(), -1);
    list->Resort();
    EXPECT_EQ(list->SortColumn(), 0);
    EXPECT_EQ(column(*list, 0), (QStringList{"-3", "+4", "9", "10"}));
    clickHeader(1);
    clickHeader(1); // descending on names
    list->Resort(); // keeps what was chosen
    EXPECT_EQ(column(*list, 1), (QStringList{"c", "b", "a", "a"}));
}

TEST_F(SortListTest, SelectionFollowsTheRowsThroughASort) {
    list->Row(0)->setSelected(true); // "10"
    clickHeader(0);
    ASSERT_EQ(list->selectedItems().size(), 1);
    // "10" moves from row 0 to row 3, so the check goes by the text of the selected item, not by
    // its row.
    EXPECT_EQ(list->selectedItems().first()->text(0), "10");
}

TEST_F(SortListTest, DeleteIsReportedByKindsZeroOneAndThree) {
    for (int kind : {0, 1, 2, 3}) {
        window.messages.clear();
        list->SetListKind(kind);
        list->setCurrentItem(list->Row(0));
        press(*list, Qt::Key_Delete);
        // The key press only queues the message; without this call the list of ids would be empty
        // for each kind.
        msg::dispatchPosted();
        const std::vector<uint32_t> expected =
            kind == 2 ? std::vector<uint32_t>{} : std::vector<uint32_t>{msg::WM_LIST_DELETE};
        EXPECT_EQ(window.messages, expected) << "kind " << kind;
        EXPECT_EQ(list->GetItemCount(), 4); // the key itself deletes nothing
    }
}

TEST_F(SortListTest, CellEditCommitsOnFocusLossAndCancelsOnEscape) {
    window.show();
    // Row, column, text and whether the edit was cancelled, in the order of the signal's
    // arguments.
    std::vector<std::tuple<int, int, QString, bool>> ends;
    QObject::connect(list, &CListCtrl::labelEditEnded, [&](int r, int c, const QString& t, bool x) {
        ends.emplace_back(r, c, t, x);
    });
    // QPointer turns null when the editor is destroyed, which is what the check for its
    // disappearance relies on.
    QPointer<CInPlaceEdit> edit = list->EditLabel(1, 1);
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->text(), "a");
    // The old text starts out selected, so typing "xy" replaces "a" and does not add to it.
    EXPECT_EQ(edit->selectedText(), "a");
    type(*edit, "xy");
    press(*edit, Qt::Key_Return); // Enter does not end a cell edit
    EXPECT_TRUE(ends.empty());
    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(edit, &out);
    // No event loop runs here, so deferred deletions have to be carried out by hand before the
    // pointer is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(edit); // the editor is gone
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0], std::make_tuple(1, 1, QString("xy"), false));

    edit = list->EditLabel(2, 0);
    type(*edit, "zz");
    press(*edit, Qt::Key_Escape);
    QFocusEvent out2(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(edit, &out2);
    // Escape followed by a loss of focus must give one report, not two: one from the first edit
    // plus one from this.
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[1], std::make_tuple(2, 0, QString(), true));
    EXPECT_EQ(list->GetItemText(2, 0), "-3"); // the list's text is the owner's to change
}

TEST_F(SortListTest, CellEditorGrowsWithItsTextUpToTheListsEdge) {
    window.show();
    CInPlaceEdit* edit = list->EditLabel(0, 0);
    const int start = edit->width();
    type(*edit, "a wider text than the cell");
    EXPECT_GT(edit->width(), start);
    // The editor keeps at least 5 pixels beyond the width of its text.
    EXPECT_GE(edit->width(), edit->fontMetrics().horizontalAdvance(edit->text()) + 5);
    type(*edit, QString(80, 'w'));
    const int edge = list->viewport()->rect().right();
    // At the edge the width stops growing, and further typing must leave the right side where it
    // is.
    EXPECT_EQ(edit->geometry().right(), edge);
    type(*edit, "more");
    EXPECT_EQ(edit->geometry().right(), edge);
}

TEST_F(SortListTest, FunctionKeysTypedInACellEditorAreSwallowed) {
    window.show();
    CInPlaceEdit* edit = list->EditLabel(0, 0);
    // Qt sends ShortcutOverride before it looks for a matching shortcut; accepting it makes the
    // key an ordinary key press for the focused widget.
    QKeyEvent f5(QEvent::ShortcutOverride, Qt::Key_F5, Qt::NoModifier);
    QApplication::sendEvent(edit, &f5);
    EXPECT_TRUE(f5.isAccepted()); // no window shortcut fires
}

TEST(InPlaceEditTest, EnterPostsTheMessageOfItsKindAndSelectsTheText) {
    RecordingWindow window;
    auto* edit = new CInPlaceEdit(&window);
    window.show();
    struct Case {
        int kind;
        std::vector<uint32_t> messages;
    };
    const Case cases[] = {{24, {msg::WM_EDIT_ENTER}},       {25, {msg::WM_EDIT_ENTER}},
                          {26, {msg::WM_EDIT_ENTER}},       {27, {msg::WM_GROUP_MEMBER_ENTER}},
                          {28, {msg::WM_GROUP_NAME_ENTER}}, {0, {}}};
    for (const Case& c : cases) {
        window.messages.clear();
        edit->SetEditKind(c.kind);
        edit->setText("1204");
        // Puts the cursor inside the text with nothing selected, so a selection found afterwards
        // was made by Enter.
        edit->setCursorPosition(2);
        press(*edit, Qt::Key_Return);
        msg::dispatchPosted();
        EXPECT_EQ(window.messages, c.messages) << "kind " << c.kind;
        EXPECT_EQ(edit->text(), "1204");
        if (!c.messages.empty()) {
            EXPECT_EQ(edit->selectedText(), "1204") << "kind " << c.kind;
        }
    }
}

TEST(InPlaceEditTest, TabUpAndDownDoNothingAndEscapeIsTheWindows) {
    QWidget window;
    auto* edit = new CInPlaceEdit(&window);
    // Gives Tab somewhere to go; without a second field the focus could not move and the last
    // check would prove nothing.
    auto* other = new CInPlaceEdit(&window);
    edit->SetEditKind(24);
    window.show();
    edit->setFocus();
    edit->setText("abc");
    edit->setCursorPosition(1);
    for (int key : {Qt::Key_Tab, Qt::Key_Up, Qt::Key_Down}) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(edit, &e);
    }
    EXPECT_EQ(edit->cursorPosition(), 1);
    EXPECT_EQ(edit->text(), "abc");
    QKeyEvent ctrlEnd(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(edit, &ctrlEnd);
    EXPECT_EQ(edit->cursorPosition(), 1);
    // Escape in a window's field is the window's (a dialog closes on it), not the field's.
    QKeyEvent overrideEscape(QEvent::ShortcutOverride, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(edit, &overrideEscape);
    EXPECT_FALSE(overrideEscape.isAccepted());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(edit, &escape);
    // An ignored key event is passed on to the parent, and the plain QWidget ignores it too, so it
    // ends unaccepted.
    EXPECT_FALSE(escape.isAccepted());
    EXPECT_FALSE(edit->IsCancelled());
    EXPECT_FALSE(other->hasFocus());
}

TEST(InPlaceEditTest, KindTwentyNineBreaksTheLineAfterTheSelection) {
    CInPlaceTextEdit edit;
    edit.setText("Hello world");
    QTextCursor c = edit.textCursor();
    c.setPosition(2);
    c.setPosition(5, QTextCursor::KeepAnchor); // "llo" selected
    // textCursor() returns a copy, so the selection takes effect only once it is set back.
    edit.setTextCursor(c);
    press(edit, Qt::Key_Return);
    EXPECT_EQ(edit.text(), "Hello\r\n world");
    // The break is two characters in text() but one position in the document: 5 for "Hello" plus
    // 1.
    EXPECT_EQ(edit.textCursor().position(), 6); // after the break
    type(edit, "X");
    EXPECT_EQ(edit.text(), "Hello\r\nX world");
}

} // namespace sortlist_test
