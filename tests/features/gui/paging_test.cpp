// The paging dialog: zones by PBX model, the feature event of each choice, and how clicks and
// the all-zones buttons choose.

#include "boxrecorder.h"
#include "request_fixture.h"

#include "common/langtable.h"
#include "features/gui/pagingdlg.h"
#include "features/paging.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace pagingtest {

using paging::Page;

// Each Zones pair holds the internal count first, then the external: model 16 has 35 internal and
// 3 external zones. The all-external answer is checked separately because the counts don't settle
// it: 80 and 98 both have {10, 1}, yet only 98 offers it.
TEST(Paging, ZonesByModel) {
    const struct {
        uint8_t model;
        paging::Zones zones;
        bool allExternal;
    } cases[] = {
        {16, {35, 3}, true},  {32, {15, 3}, true},  {84, {35, 2}, true},  {65, {10, 2}, true},
        {80, {10, 1}, false}, {96, {10, 1}, false}, {98, {10, 1}, true},  {105, {100, 2}, true},
        {103, {30, 1}, true}, {104, {15, 1}, true}, {'Z', {10, 1}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(paging::ZonesOf(c.model), c.zones) << int(c.model);
        EXPECT_EQ(paging::HasAllExternal(c.model), c.allExternal) << int(c.model);
    }
}

// An internal zone travels in the second byte, counted from 0, under a fixed first byte of 1. An
// external zone goes into the first byte instead: zone 2 gives 4 + 2 = 6, with the second byte
// left at 0. Choosing nothing yields no page rather than a zero one.
TEST(Paging, ChoiceToFeatureAndValue) {
    const struct {
        int choice;
        int zone;
        std::optional<Page> page;
    } cases[] = {
        {paging::kNothing, 0, std::nullopt},   {paging::kOneInternal, 0, Page{1, 0}},
        {paging::kOneInternal, 1, Page{1, 1}}, {paging::kOneInternal, 99, Page{1, 99}},
        {paging::kOneExternal, 0, Page{4, 0}}, {paging::kOneExternal, 1, Page{5, 0}},
        {paging::kOneExternal, 2, Page{6, 0}}, {paging::kAllInternal, 0, Page{2, 0}},
        {paging::kAllExternal, 0, Page{7, 0}}, {paging::kSystemWide, 0, Page{8, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(paging::PageOf(c.choice, c.zone), c.page) << c.choice << " " << c.zone;
}

// Dialogs send through `requests`, whose link keeps every packet, and `boxes` collects the message
// boxes. GoogleTest builds a new fixture for each test, so both start empty there but are shared
// by all dialogs within one test.
class PagingDialog : public ::testing::Test {
protected:
    reqtest::FakeContext requests;
    testenv::BoxRecorder boxes;

    // An item view takes its mouse events on the viewport, and visualItemRect gives viewport
    // coordinates, so the click must go there and not to the list itself. `row` counts from 0.
    static void Click(QListWidget* list, int row, Qt::KeyboardModifiers keys = {}) {
        const QRect cell = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, keys, cell.center());
    }
    // The buttons carry their control id, written as a decimal number, as object name. An id
    // without a button gives null, and the tests use the result unchecked.
    static QPushButton* ButtonOf(CPagingDlg& dialog, int id) {
        return dialog.findChild<QPushButton*>(QString::number(id));
    }
    // The pages sent so far.
    std::vector<reqtest::Bytes> Pages() const { return requests.link.sent; }
};

TEST_F(PagingDialog, ListsAndButtonsFollowTheModel) {
    CPagingDlg zq(requests, 103);
    EXPECT_EQ(zq.InternalList()->count(), 30);
    EXPECT_EQ(zq.ExternalList()->count(), 1);
    // Rows count from 0 but labels from 1, so the last of 30 rows reads 30.
    EXPECT_EQ(zq.InternalList()->item(29)->text(),
              TranslateKey("#:dlg_page_inter_zone") + QStringLiteral(" 30"));
    // The dialog is never shown, so isVisible would be false for every button; isHidden tells only
    // whether the button itself was hidden.
    EXPECT_FALSE(ButtonOf(zq, CPagingDlg::kIdAllExternal)->isHidden());

    CPagingDlg small(requests, 80);
    EXPECT_TRUE(ButtonOf(small, CPagingDlg::kIdAllExternal)->isHidden());
    // Without an all-external button the system-wide one takes over its place, leaving no gap.
    EXPECT_EQ(ButtonOf(small, CPagingDlg::kIdSystemWide)->geometry(),
              ButtonOf(small, CPagingDlg::kIdAllExternal)->geometry());
}

// The last two bytes sent are the Page pair: internal row 1 ends in 01 01, external row 2 in 06
// 00.
TEST_F(PagingDialog, AClickedZoneIsPaged) {
    const struct {
        int list; // 0 internal, 1 external
        int row;
        const char* sent;
    } cases[] = {
        {0, 1, "92 12 34 01 01"},
        {1, 2, "92 12 34 06 00"},
        {1, 0, "92 12 34 04 00"},
    };
    for (const auto& c : cases) {
        // The link is shared by the three rounds; without clearing, the second would find two
        // packets.
        requests.link.sent.clear();
        CPagingDlg dialog(requests, 16);
        Click(c.list == 0 ? dialog.InternalList() : dialog.ExternalList(), c.row);
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        ASSERT_EQ(Pages().size(), 1u);
        EXPECT_TRUE(reqtest::MatchesHex(Pages()[0], c.sent)) << reqtest::ToHex(Pages()[0]);
    }
}

TEST_F(PagingDialog, TheLastChoiceHoldsAndOnlyAClickChooses) {
    CPagingDlg dialog(requests, 16);
    QTest::mouseClick(ButtonOf(dialog, CPagingDlg::kIdAllInternal), Qt::LeftButton);
    EXPECT_TRUE(dialog.Highlighted(dialog.InternalList()));
    EXPECT_FALSE(dialog.Highlighted(dialog.ExternalList()));
    // System-wide covers both lists, so the external one lights up as well.
    QTest::mouseClick(ButtonOf(dialog, CPagingDlg::kIdSystemWide), Qt::LeftButton);
    EXPECT_TRUE(dialog.Highlighted(dialog.ExternalList()));
    EXPECT_EQ(dialog.Choice(), paging::kSystemWide);

    // A click on one external zone replaces the system-wide choice and takes the highlight off the
    // internal list.
    Click(dialog.ExternalList(), 1);
    EXPECT_EQ(dialog.Choice(), paging::kOneExternal);
    EXPECT_FALSE(dialog.Highlighted(dialog.InternalList()));
    // Keys move the selection, not the choice.
    dialog.InternalList()->setFocus();
    // If the key did choose, the accept below would send an internal page, first byte 1, instead
    // of 05 00 for external row 1.
    QTest::keyClick(dialog.InternalList(), Qt::Key_Down);
    EXPECT_EQ(dialog.Choice(), paging::kOneExternal);
    dialog.accept();
    ASSERT_EQ(Pages().size(), 1u);
    EXPECT_TRUE(reqtest::MatchesHex(Pages()[0], "92 12 34 05 00"));
}

TEST_F(PagingDialog, NothingOrSeveralZonesSendNothing) {
    {
        CPagingDlg dialog(requests, 16);
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << "nothing chosen closes";
        EXPECT_TRUE(Pages().empty());
    }
    CPagingDlg dialog(requests, 16);
    Click(dialog.InternalList(), 0);
    // Ctrl adds to the selection, so rows 0 and 3, zones 1 and 4, are now both selected.
    Click(dialog.InternalList(), 3, Qt::ControlModifier);
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // Exactly one box in the whole test, so the empty accept of the first dialog raised none.
    EXPECT_EQ(boxes.boxes, QStringList{TranslateKey("#:warning_page_one_item")});
    EXPECT_EQ(dialog.Choice(), paging::kNothing);
    EXPECT_TRUE(Pages().empty());
    // Zone 4 ctrl-clicked off again leaves zone 1 alone selected: zone 1 is paged, not the
    // zone clicked last.
    Click(dialog.InternalList(), 3, Qt::ControlModifier);
    // The refusal left the dialog usable: the same one now accepts and sends its single page.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(Pages().size(), 1u);
    EXPECT_TRUE(reqtest::MatchesHex(Pages()[0], "92 12 34 01 00")) << reqtest::ToHex(Pages()[0]);
}

} // namespace pagingtest
