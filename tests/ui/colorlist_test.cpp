/*
 * Exercises the list that formats its cells, mostly by asking LookOf for the resolved font and
 * colours of a cell instead of inspecting pixels. Formats set on a cell, its row and its column
 * are combined there, with separate formats for selected rows, while user values, texts and column
 * moves must leave those formats attached to the right cells. The last two tests use the plain
 * report list inside a window and cover in-place editing and the focus change on scrolling.
 */
#include "gfx/colorref.h"
#include "ui/colorlistctrl.h"
#include "ui/inplaceedit.h"
#include "ui/reportlistctrl.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace colorlist_test {

// Each test starts with three rows: column 0 holds the row number, column 1 holds 100 plus the row
// number, and column 2 is empty. The texts in column 1 identify the rows after a sort.
struct ColorListTest : ::testing::Test {
    CColorListCtrl list;
    void SetUp() override {
        list.InsertColumn(0, "Kind", 40);
        list.InsertColumn(1, "Number", 80);
        list.InsertColumn(2, "Name", 80);
        for (int r = 0; r < 3; ++r) {
            list.InsertItem(r, QString::number(r), 0);
            list.SetItemText(r, 1, QString::number(100 + r));
        }
    }
    QFont plain() const { return list.font(); }
};

TEST_F(ColorListTest, UserValuesAreKeptApartFromTheFormats) {
    EXPECT_EQ(list.GetItemData(0), 0);
    EXPECT_FALSE(list.SetItemData(0, 7)); // the row was given no value
    EXPECT_EQ(list.GetItemData(0), 0);
    // SetItemParam gives the row its value; from then on SetItemData may change it.
    ASSERT_TRUE(list.SetItemParam(0, 5));
    EXPECT_TRUE(list.SetItemData(0, 7));
    EXPECT_EQ(list.GetItemData(0), 7);
    list.SetRowFontStyle(0, CItemFormat::kBold); // formats do not touch the value
    EXPECT_EQ(list.GetItemData(0), 7);
    const int row = list.InsertItem(3, "x", -1, 7);
    EXPECT_EQ(list.FindItemByData(7), 0);
    // The second argument is the row after which the search starts. Row 0 also holds 7 but is
    // passed over.
    EXPECT_EQ(list.FindItemByData(7, 0), row);
    EXPECT_EQ(list.FindItemByData(8), -1);
}

TEST_F(ColorListTest, SortItemsComparesUserValues) {
    list.SetItemParam(0, 30);
    list.SetItemParam(2, 10); // row 1 has none: 0
    list.SetRowFontStyle(0, CItemFormat::kBold);
    // The values are 30, 0 and 10, so ascending order puts the old rows 1, 2 and 0 on top of each
    // other, which reads 101, 102, 100.
    list.SortItems([](intptr_t a, intptr_t b, intptr_t dir) { return int((a - b) * dir); }, 1);
    EXPECT_EQ(list.GetItemText(0, 1), "101");
    EXPECT_EQ(list.GetItemText(1, 1), "102");
    EXPECT_EQ(list.GetItemText(2, 1), "100");
    EXPECT_TRUE(list.LookOf(2, 1, false).font.bold()); // the format went with its row
}

TEST_F(ColorListTest, RowStyleAndTheIgnoreBits) {
    list.SetRowFontStyle(1, CItemFormat::kBold);
    for (int c = 0; c < 3; ++c)
        EXPECT_TRUE(list.LookOf(1, c, false).font.bold()) << c;
    EXPECT_FALSE(list.LookOf(0, 1, false).font.bold());
    // The ignore bit shuts out the row's bold for this one cell.
    list.SetCellFontStyle(1, 2, CItemFormat::kIgnoreRow); // no font bits of its own
    EXPECT_FALSE(list.LookOf(1, 2, false).font.bold());
    list.SetColumnFontStyle(1, CItemFormat::kItalic);
    EXPECT_TRUE(list.LookOf(0, 1, false).font.italic());
    // The same for a column: the cell no longer inherits its italic.
    list.SetCellFontStyle(0, 1, CItemFormat::kIgnoreColumn);
    EXPECT_FALSE(list.LookOf(0, 1, false).font.italic());
}

TEST_F(ColorListTest, ColoursNeedTheirStyleBits) {
    // Colours are stored with red in the lowest byte, so 0x0000FF is red. Storing one has no
    // effect until the matching use bit is set.
    list.SetCellTextColor(0, 1, 0x0000FF);
    EXPECT_EQ(list.LookOf(0, 1, false).text, list.palette().color(QPalette::Text));
    list.SetCellFontStyle(0, 1, CItemFormat::kUseTextColor);
    EXPECT_EQ(list.LookOf(0, 1, false).text, QColor(255, 0, 0));
    list.SetRowBkColor(2, 0x00FF00);
    list.SetRowFontStyle(2, CItemFormat::kUseBkColor);
    EXPECT_EQ(list.LookOf(2, 0, false).background, QColor(0, 255, 0));
    // The column's colour comes last.
    list.SetColumnBkColor(0, 0xFF0000);
    list.SetColumnFontStyle(0, CItemFormat::kUseBkColor);
    // Row 2 has its own green and keeps it. Row 1 has no colour, so the column's 0xFF0000, which
    // is blue, shows through.
    EXPECT_EQ(list.LookOf(2, 0, false).background, QColor(0, 255, 0));
    EXPECT_EQ(list.LookOf(1, 0, false).background, QColor(0, 0, 255));
}

TEST_F(ColorListTest, SelectedRowsUseTheHighlightUnlessTheirSelectedFormatSaysOtherwise) {
    list.SetHighlightColor(Qt::darkBlue);
    list.SetHighlightTextColor(Qt::yellow);
    EXPECT_EQ(list.LookOf(0, 1, true).background, QColor(Qt::darkBlue));
    EXPECT_EQ(list.LookOf(0, 1, true).text, QColor(Qt::yellow));
    list.SetRowSelTextColor(0, 0x000000);
    // The selected format has its own style bits; without this one the black set above would not
    // replace the highlight text colour.
    list.SetRowSelFontStyle(0, CItemFormat::kUseTextColor);
    EXPECT_EQ(list.LookOf(0, 1, true).text, QColor(Qt::black));
    // A normal bold style still applies while selected when the selected format has no font.
    list.SetCellFontStyle(1, 1, CItemFormat::kBold);
    EXPECT_TRUE(list.LookOf(1, 1, true).font.bold());
}

TEST_F(ColorListTest, CellAndColumnFontsMerge) {
    list.SetCellFontStyle(0, 1, CItemFormat::kBold);
    list.SetColumnFontStyle(1, CItemFormat::kItalic);
    const QFont f = list.LookOf(0, 1, false).font;
    EXPECT_TRUE(f.bold());
    EXPECT_TRUE(f.italic());
    QFont big = plain();
    big.setPixelSize(30);
    // The row's font supplies the size, and the cell's bold is still applied on top of it.
    list.SetRowFont(0, big);
    const QFont g = list.LookOf(0, 1, false).font;
    EXPECT_EQ(g.pixelSize(), 30);
    EXPECT_TRUE(g.bold());
}

TEST_F(ColorListTest, ColumnsInsertedAndDeletedKeepTheCellFormats) {
    list.SetCellFontStyle(0, 2, CItemFormat::kBold);
    // Inserting at 1 moves the old columns 1 and 2 to 2 and 3, with both their texts and their
    // formats.
    list.InsertColumn(1, "New", 30);
    EXPECT_TRUE(list.LookOf(0, 3, false).font.bold()); // moved with its column
    EXPECT_EQ(list.GetItemText(0, 2), "100");
    list.DeleteColumn(1);
    EXPECT_TRUE(list.LookOf(0, 2, false).font.bold());
    // Deleting from the right keeps the remaining indexes valid.
    list.DeleteColumn(2);
    list.DeleteColumn(1);
    EXPECT_EQ(list.GetItemCount(), 3);
    list.DeleteColumn(0); // the last column: the rows go with it
    EXPECT_EQ(list.GetItemCount(), 0);
}

TEST_F(ColorListTest, ColumnOrderKeepsFormatsWithTheirColumns) {
    list.SetColumnFontStyle(2, CItemFormat::kBold);
    // The array names the logical column for each position from the left. LookOf goes on using
    // logical indexes, so the bold stays at 2.
    ASSERT_TRUE(list.SetColumnOrderArray({2, 0, 1}));
    EXPECT_EQ(list.header()->logicalIndex(0), 2);
    EXPECT_TRUE(list.LookOf(0, 2, false).font.bold());
    EXPECT_FALSE(list.LookOf(0, 1, false).font.bold());
    // An order that repeats a column, or leaves one out as below, is refused.
    EXPECT_FALSE(list.SetColumnOrderArray({0, 0, 1}));
    EXPECT_FALSE(list.SetColumnOrderArray({0, 1}));
}

TEST_F(ColorListTest, SelectionSurvivesPainting) {
    list.resize(300, 200);
    list.Row(1)->setSelected(true);
    list.SetRowFontStyle(1, CItemFormat::kBold);
    const QImage shot = list.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    // Painting a selected row that has a format must not leave its selection state changed.
    EXPECT_TRUE(list.Row(1)->isSelected());
}

TEST(ReportListTest, FinishedEditsAreWrittenAndCancelledOnesAreNot) {
    QWidget window;
    auto* list = new CReportListCtrl("Some Text", &window);
    list->setGeometry(0, 0, 200, 100);
    list->InsertColumn(0, "Name", 150);
    list->InsertItem(0, "Anna");
    window.show();
    CInPlaceEdit* edit = list->EditLabel(0, 0);
    edit->setText("Berta");
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(edit, &esc);
    // Ending the edit after Escape must not write "Berta" after all.
    edit->EndEdit();
    EXPECT_EQ(list->GetItemText(0, 0), "Anna");
    edit = list->EditLabel(0, 0);
    edit->setText("Carla");
    edit->EndEdit();
    EXPECT_EQ(list->GetItemText(0, 0), "Carla");
}

TEST(ReportListTest, ScrollingMovesTheFocusToTheList) {
    QWidget window;
    auto* other = new QLineEdit(&window);
    auto* list = new CReportListCtrl("Some Text", &window);
    list->setGeometry(0, 30, 200, 60);
    list->InsertColumn(0, "Name", 150);
    // Thirty rows in a list 60 pixels high guarantee something to scroll.
    for (int i = 0; i < 30; ++i)
        list->InsertItem(i, QString::number(i));
    window.show();
    // A widget has the keyboard focus only in the active window, so hasFocus() would be false
    // without this.
    QApplication::setActiveWindow(&window);
    other->setFocus();
    // Acts like a click on the scroll bar's arrow. Unlike setValue(), it also emits
    // actionTriggered.
    list->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_TRUE(list->hasFocus());
    EXPECT_GT(list->verticalScrollBar()->value(), 0);
}

} // namespace colorlist_test
