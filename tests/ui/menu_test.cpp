/*
 * Builds menus from definition tables or item by item, then checks the resulting tree, its texts,
 * its flags and the pictures painted for single items. A loaded table becomes a bar whose entries
 * are pop-ups, and lookups on the bar reach the items inside them. Each item has a stored text,
 * often a language key, and an action whose text is worked out when the pop-up is about to show,
 * so the tests emit that signal before reading shown texts. Command images live in a store shared
 * by the menus. The drawing tests measure and paint one item into an image and probe its pixels.
 */
#include "common/langtable.h"
#include "ui/menudefs.h"
#include "ui/vemomenu.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <gtest/gtest.h>

namespace menu_test {

using namespace menuflag;

// The order matters, as tests address these entries by position: 0 is the log-on item, 1 the empty
// entry that loads as a separator, 2 carries a shortcut after its tab, 3 is the cancel item.
constexpr MenuItemDef kFileItems[] = {
    {kLogOnOffText, 32865},
    {},
    {"#:dlg_ok\tCtrl+K", 40001},
    {"#:dlg_cancel", 40002},
};
constexpr MenuItemDef kMoreItems[] = {{"#:dlg_ok", 40003}};
constexpr MenuItemDef kBar[] = {
    {"File", 0, -1, kFileItems},
    {"More", 0, -1, kMoreItems},
};

// Reads the action's text, which is the translated one and is current only after aboutToShow has
// been emitted for this menu.
QStringList shownTexts(const VemoMenu& m) {
    QStringList texts;
    for (int i = 0; i < m.GetMenuItemCount(); ++i)
        texts << m.Item(i)->action->text();
    return texts;
}

// Reads the item's own text, the untranslated key, which showing the menu leaves as it is.
QStringList storedTexts(const VemoMenu& m) {
    QStringList texts;
    for (int i = 0; i < m.GetMenuItemCount(); ++i)
        texts << m.Item(i)->text;
    return texts;
}

QPixmap solid(QColor c, QSize size = {16, 15}) {
    QPixmap p(size);
    p.fill(c);
    return p;
}

TEST(VemoMenuTest, LoadsADefinitionAsABarOfPopups) {
    VemoMenu menu;
    ASSERT_TRUE(menu.LoadMenu(kBar));
    ASSERT_EQ(menu.GetMenuItemCount(), 2);
    EXPECT_EQ(menu.Item(0)->text, "File");
    // Compared for equality, not tested bit by bit: a pop-up on the bar has no owner-draw flag,
    // while the items inside the pop-up do.
    EXPECT_EQ(menu.Item(0)->flags, kByPosition | kPopup);
    VemoMenu* file = menu.GetSubMenu(0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(menu.GetSubMenu("More"), menu.GetSubMenu(1));
    ASSERT_EQ(file->GetMenuItemCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(file->Item(i)->flags & kOwnerDraw) << i;
    EXPECT_EQ(file->Item(1)->flags, kSeparator | kOwnerDraw);
    EXPECT_TRUE(file->Item(1)->text.isEmpty());
    EXPECT_EQ(file->Item(2)->commandId, 40001u);
    // The search starts at the bar and finds the very item object held by the sub-menu, not a
    // copy.
    EXPECT_EQ(menu.FindItemByCommand(40003), menu.GetSubMenu(1)->Item(0));
    EXPECT_EQ(menu.FindItemByText("#:dlg_cancel"), file->Item(3));
    EXPECT_EQ(menu.GetMenuText(40002, 0), "#:dlg_cancel");
    EXPECT_EQ(file->GetMenuText(0, kByPosition), kLogOnOffText);

    EXPECT_FALSE(menu.LoadMenu(9999)); // no such menu
    ASSERT_TRUE(menu.LoadMenu(157));   // one of the program's tables
    ASSERT_NE(menu.GetSubMenu(0), nullptr);
    // Position 1 was the separator of the first table's File pop-up; a command there shows that
    // the new table has taken its place, so `file` is not used after this load.
    EXPECT_EQ(menu.GetSubMenu(0)->Item(1)->commandId, 32911u);
}

TEST(VemoMenuTest, TextsAreTranslatedWhenShownAndLogOnFollowsTheSession) {
    VemoMenu menu;
    menu.LoadMenu(kBar);
    bool loggedOn = false;
    // Set on the bar alone; the File pop-up has no query of its own and has to reach this one
    // through its parent.
    menu.SetLoggedOnQuery([&] { return loggedOn; });
    VemoMenu* file = menu.GetSubMenu(0);
    file->AppendMenu("File", kString, 40009); // plain text is no key: shows nothing
    // Emitted by hand, since nothing is popped up here; without it the actions would not yet hold
    // the translated texts.
    emit file->aboutToShow();
    EXPECT_EQ(shownTexts(*file), (QStringList{TranslateKey("#:menu_file_log_on"), "",
                                              TranslateKey("#:dlg_ok") + "\tCtrl+K",
                                              TranslateKey("#:dlg_cancel"), ""}));
    loggedOn = true; // the sub-menu asks its top menu
    emit file->aboutToShow();
    EXPECT_EQ(file->Item(0)->action->text(), TranslateKey("#:menu_file_log_off"));
    EXPECT_EQ(file->Item(0)->text, kLogOnOffText); // the stored text stays
    // With flags 0 the first argument is a command, so this changes the item at position 3, found
    // by its command 40002.
    file->SetMenuText(40002, "#:menu_file_log_on", 0);
    emit file->aboutToShow();
    EXPECT_EQ(file->Item(3)->action->text(), TranslateKey("#:menu_file_log_on"));
}

TEST(VemoMenuTest, AppendInsertAndSeparatorFlags) {
    VemoMenu menu;
    menu.AppendMenu("#:dlg_ok", kString, 501);
    menu.AppendMenu("", kString, 0);
    // With kByPosition the first argument is an index. The new separator lands at 1, between the
    // first item and the separator appended before it.
    menu.InsertMenu(1, "", kByPosition, 0);
    menu.InsertMenu(501, "#:dlg_cancel", kString, 502); // before the item of command 501
    menu.AppendMenu("#:dlg_ok", kGrayed | kChecked, 503);
    // Traced: ok; ok, sep; ok, sep, sep; cancel goes before ok; the last ok is appended. So index
    // 3 is the appended separator and index 2 the inserted one, which keeps its kByPosition flag.
    EXPECT_EQ(storedTexts(menu), (QStringList{"#:dlg_cancel", "#:dlg_ok", "", "", "#:dlg_ok"}));
    EXPECT_EQ(menu.Item(3)->flags, kSeparator | kOwnerDraw);
    EXPECT_EQ(menu.Item(2)->flags, kSeparator | kOwnerDraw | kByPosition);
    EXPECT_FALSE(menu.Item(4)->action->isEnabled());
    EXPECT_TRUE(menu.Item(4)->action->isChecked());
    EXPECT_FALSE(menu.InsertMenu(777, "#:dlg_ok", kString, 504)); // no item of 777
    EXPECT_EQ(menu.actions().size(), 5);
}

TEST(VemoMenuTest, DeleteAndRemoveByCommandAnywhereInTheTree) {
    VemoMenu menu;
    menu.LoadMenu(kBar);
    VemoMenu* file = menu.GetSubMenu(0);
    EXPECT_TRUE(menu.DeleteMenu(40002, 0));
    EXPECT_EQ(file->GetMenuItemCount(), 3);
    // The widget's actions must shrink together with the item list, or a deleted item would still
    // be shown.
    EXPECT_EQ(file->actions().size(), 3);
    EXPECT_EQ(menu.FindItemByCommand(40002), nullptr);
    EXPECT_FALSE(menu.DeleteMenu(40002, 0));      // gone already
    EXPECT_TRUE(menu.RemoveMenu(0, kByPosition)); // the File pop-up with its items
    EXPECT_EQ(menu.GetMenuItemCount(), 1);
    // Removing a pop-up by position takes its items out of the command search too; 32865 was
    // inside File.
    EXPECT_EQ(menu.FindItemByCommand(32865), nullptr);
    EXPECT_EQ(menu.GetSubMenu("More")->Item(0)->commandId, 40003u);
    EXPECT_FALSE(menu.RemoveMenu(5, kByPosition));
}

TEST(VemoMenuTest, RemoveByTextTakesNeighboursByKind) {
    struct Case {
        int kind;
        QStringList left;
    };
    // The kind says how many adjoining separators go with the item: 0 takes none, 1 and 2 take one
    // each, 3 takes both. As the separators look alike, the lists for 1 and 2 are the same.
    const Case cases[] = {
        {0, {"#:a", "", "", "#:c"}},
        {1, {"#:a", "", "#:c"}},
        {2, {"#:a", "", "#:c"}},
        {3, {"#:a", "#:c"}},
    };
    for (const Case& c : cases) {
        VemoMenu menu;
        // The letter after "#:" serves as a distinct non-zero command, for instance 'b' gives 98.
        // The empty text gets 0 and so becomes a separator.
        for (const char* t : {"#:a", "", "#:b", "", "#:c"})
            menu.AppendMenu(t, kString, *t ? uint32_t(t[2]) : 0);
        EXPECT_TRUE(menu.DeleteMenu(QString("#:b"), c.kind));
        EXPECT_EQ(storedTexts(menu), c.left) << "kind " << c.kind;
        EXPECT_FALSE(menu.RemoveMenu(QString("#:b"), c.kind));
    }
}

TEST(VemoMenuTest, MnemonicsFindTheFirstItemWithTheLetter) {
    VemoMenu menu;
    menu.AppendMenu(kLogOnOffText, kString, 1);               // "Log &On"
    menu.AppendMenu("#:sms_left_pop_mobile_sms", kString, 2); // "&Mobile SMS"
    menu.AppendMenu("#:dlg_ok", kString, 3);                  // "OK": no ampersand
    // The result is the item's position, not its command. The letter is matched in the translated
    // text, after the ampersand and without regard to case.
    EXPECT_EQ(VemoMenu::HandleMenuChar('o', &menu), 0);
    EXPECT_EQ(VemoMenu::HandleMenuChar('O', &menu), 0);
    EXPECT_EQ(VemoMenu::HandleMenuChar('m', &menu), 1);
    EXPECT_EQ(VemoMenu::HandleMenuChar('k', &menu), -1);
    EXPECT_EQ(VemoMenu::HandleMenuChar('o', nullptr), -1);
}

TEST(VemoMenuTest, AMnemonicKeyChoosesItsCommand) {
    VemoMenu menu;
    menu.AppendMenu("#:dlg_ok", kString, 3);
    menu.AppendMenu("#:sms_left_pop_mobile_sms", kString, 2);
    std::vector<uint32_t> chosen;
    QObject::connect(&menu, &QMenu::triggered,
                     [&](QAction* a) { chosen.push_back(VemoMenu::CommandOf(a)); });
    // popup() returns at once, unlike exec(), so the test can go on and send the key to the open
    // menu.
    menu.popup(QPoint(10, 10));
    QKeyEvent m(QEvent::KeyPress, Qt::Key_M, Qt::NoModifier, "m");
    QApplication::sendEvent(&menu, &m);
    EXPECT_EQ(chosen, std::vector<uint32_t>{2});
}

TEST(VemoMenuTest, CommandImagesAreSharedAndReplacedInPlace) {
    VemoMenu one;
    VemoMenu two;
    one.AppendMenu("#:dlg_ok", kString, 61001);
    two.AppendMenu("#:dlg_ok", kString, 61001);
    // The null first argument leaves the choice of the item to the command; the call fails if the
    // menu has no item of that command.
    ASSERT_TRUE(one.ModifyMenu(nullptr, 61001, solid(Qt::red)));
    const int index = one.Item(0)->sharedImageIndex;
    ASSERT_GE(index, 0);
    EXPECT_EQ(VemoMenu::SharedImageIndexOf(61001), index);
    // Another menu's new item of the command takes the stored image.
    two.AppendMenu("#:dlg_cancel", kString, 61001);
    EXPECT_EQ(two.Item(1)->sharedImageIndex, index);
    ASSERT_TRUE(two.ModifyMenu(nullptr, 61001, solid(Qt::blue)));
    // The new picture goes into the existing slot, so an index already held by an item of another
    // menu stays valid and now shows blue.
    EXPECT_EQ(two.Item(0)->sharedImageIndex, index);
    EXPECT_EQ(VemoMenu::SharedImage(index).toImage().pixelColor(3, 3), QColor(Qt::blue));
    EXPECT_FALSE(one.ModifyMenu(nullptr, 61999, solid(Qt::blue))); // no item of the command
}

TEST(VemoMenuTest, ToolBarStripGivesImagesToItsCommandsOnly) {
    VemoMenu menu;
    menu.AppendMenu("#:dlg_ok", kString, 62001);
    menu.AppendMenu("#:dlg_cancel", kString, 62003);
    // The 0 entry uses up no picture. The three real commands take the 20-pixel cells at x 0, 20
    // and 40, so 62003 owns the cell that starts at 40.
    static constexpr uint16_t kCommands[] = {62001, 0, 62002, 62003};
    const ToolBarDef strip{9001, 20, 20, kCommands};
    QImage picture(60, 20, QImage::Format_ARGB32);
    picture.fill(Qt::black);
    QPainter(&picture).fillRect(40, 0, 20, 20, Qt::green); // the third image: 62003
    ASSERT_TRUE(menu.AddToolBarImages(strip, picture));
    EXPECT_EQ(menu.ImageWidth(), 20);
    EXPECT_EQ(menu.ImageHeight(), 20);
    EXPECT_EQ(VemoMenu::SharedImageIndexOf(62002), -1); // not in the menu
    const QPixmap image = VemoMenu::SharedImage(menu.Item(1)->sharedImageIndex);
    EXPECT_EQ(image.size(), QSize(20, 20));
    EXPECT_EQ(image.toImage().pixelColor(5, 5), QColor(Qt::green));
    EXPECT_FALSE(menu.AddToolBarImages(424242)); // no such strip
}

TEST(VemoMenuTest, CheckImagesNeedTwoIds) {
    VemoMenu menu;
    menu.SetCheckImages(0, 5);
    EXPECT_FALSE(menu.HasCheckImages());
    menu.SetCheckImages(290, 287);
    EXPECT_TRUE(menu.HasCheckImages());
    EXPECT_TRUE(menu.AppendPopup("#:dlg_ok")->HasCheckImages()); // shared with pop-ups
}

TEST(VemoMenuTest, BlendToWhite) {
    // The steps towards 255 are cut off, not rounded: 255 * 0.5 = 127.5 gives 7F. With 0.25 below,
    // 40 is 64 + 47.75 = 111.75, which gives 6F. A share above 1 leaves the colour unchanged.
    EXPECT_EQ(VemoMenu::BlendToWhite(0x000000, 0.5), 0x7F7F7Fu);
    EXPECT_EQ(VemoMenu::BlendToWhite(0x123456, 0.0), 0x123456u);
    EXPECT_EQ(VemoMenu::BlendToWhite(0x123456, 1.5), 0x123456u);
    EXPECT_EQ(VemoMenu::BlendToWhite(0xFF0000, 1.0), 0xFFFFFFu);
    EXPECT_EQ(VemoMenu::BlendToWhite(0x00FF40, 0.25), 0x3FFF6Fu);
}

// ---- drawing ----

struct DrawTest : ::testing::Test {
    VemoMenu menu;
    // Paints one item without showing a menu. A height of 0 in `size` stands for the measured
    // height, and the magenta ground makes any pixel that DrawItem leaves out differ from the
    // palette colours.
    QImage draw(const MenuItemData& item, const QString& text, VemoMenu::ItemState s,
                QSize size = {200, 0}) {
        if (size.height() == 0)
            size.setHeight(menu.MeasureItem(item, text).height());
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::magenta);
        QPainter p(&image);
        menu.DrawItem(p, image.rect(), item, text, s);
        return image;
    }
    QColor window() const { return menu.palette().color(QPalette::Base); }
    QColor face() const { return menu.palette().color(QPalette::Button); }
};

TEST_F(DrawTest, DefaultItemMetrics) {
    menu.AppendMenu("#:dlg_ok", kString, 1);
    const QSize item = menu.MeasureItem(*menu.Item(0), "OK");
    EXPECT_EQ(item.height(), std::max(22, QFontMetrics(menu.font()).height() + 6));
    // The empty text keeps glyphs away from the probed pixels, so they show the plain grounds: x 0
    // to 22 is the image column, 23 the first pixel of the text area.
    const QImage image = draw(*menu.Item(0), "", {});
    EXPECT_EQ(image.pixelColor(22, 5), face()); // the image column is 23 wide
    EXPECT_EQ(image.pixelColor(23, 5), window());
    menu.AppendMenu("", kString, 0);
    const QSize separator = menu.MeasureItem(*menu.Item(1), "");
    EXPECT_EQ(separator.height(), std::max(11, (QFontMetrics(menu.font()).height() + 6) / 2));
}

TEST_F(DrawTest, ImageSitsFourPixelsIntoTheColumn) {
    menu.AppendMenu("#:dlg_ok", kString, 2, solid(Qt::red));
    const QImage image = draw(*menu.Item(0), "", {});
    const int y = image.height() / 2;
    EXPECT_NE(image.pixelColor(3, y), image.pixelColor(4, y)); // faded red starts at x 4
    EXPECT_EQ(image.pixelColor(3, y), face());
}

TEST_F(DrawTest, DisabledItemIsNeverHighlightedAndGrey) {
    menu.AppendMenu("#:dlg_ok", kString, 3);
    const QColor highlight = menu.palette().color(QPalette::Highlight);
    const QImage hot = draw(*menu.Item(0), "OK", {.selected = true});
    EXPECT_EQ(hot.pixelColor(0, 0), highlight); // the frame of a selected item
    const QImage grey = draw(*menu.Item(0), "OK", {.selected = true, .grayed = true});
    EXPECT_EQ(grey.pixelColor(0, 0), face());
    EXPECT_EQ(grey.pixelColor(100, 2), window());
    // Smoothed glyph edges have mixed colours and their place depends on the font, so the test
    // looks for a single pixel of the exact disabled colour in the label's area.
    bool greyText = false;
    const QColor disabled = menu.palette().color(QPalette::Disabled, QPalette::Text);
    for (int x = 30; x < 80; ++x)
        for (int y = 0; y < grey.height(); ++y)
            greyText = greyText || grey.pixelColor(x, y) == disabled;
    EXPECT_TRUE(greyText);
}

TEST_F(DrawTest, ShortcutEndsAnImageWidthBeforeTheRightEdge) {
    menu.AppendMenu("#:dlg_ok", kString, 4);
    const QImage image = draw(*menu.Item(0), "Label\tCtrl+K", {}, {240, 0});
    int rightmost = -1;
    int leftmost = 1000;
    // Starts right of the 23-pixel image column, whose different ground would otherwise count as
    // ink.
    for (int x = 24; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(x, y) != window()) {
                rightmost = std::max(rightmost, x);
                leftmost = std::min(leftmost, x);
            }
    EXPECT_LE(rightmost, 240 - 16); // the last glyph's ink may touch the margin
    EXPECT_GT(rightmost, 240 - 16 - 10);
    EXPECT_GE(leftmost, 23 + 8); // the label starts after the column and the indent
    EXPECT_LT(leftmost, 23 + 8 + 4);
}

TEST_F(DrawTest, CheckedItemWithoutImageShowsABox) {
    menu.AppendMenu("#:dlg_ok", kChecked, 5);
    const QColor highlight = menu.palette().color(QPalette::Highlight);
    const QImage image = draw(*menu.Item(0), "OK", {.checked = true});
    // Centres the 16-pixel box and rounds up: a height of 22 gives (22 - 16 + 1) / 2 = 3. The box
    // covers x 4 to 19, so the two frame probes are its opposite corners.
    const int top = (image.height() - 16 + 1) / 2;
    EXPECT_EQ(image.pixelColor(4, top), highlight); // the box frame
    EXPECT_EQ(image.pixelColor(19, top + 15), highlight);
    EXPECT_NE(image.pixelColor(4 + 5 + 2, top + 4 + 5), image.pixelColor(4 + 1, top + 1)); // tick
}

} // namespace menu_test
