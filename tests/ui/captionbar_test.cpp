/*
 * Checks the caption strips at two levels: the functions that turn a kind, a sub kind and a press
 * state into a picture number, a title key or a title layout are called directly, and the widget
 * itself is driven with synthetic mouse events. A click travels from mouse() into the strip,
 * through the installed host's main window as a posted message, and ends up in Main::clicks once
 * Clicks() dispatches the queue. Clicks() also empties that record, so an expectation covers what
 * arrived since the previous call.
 */
#include "msg/messages.h"
#include "msg/msg.h"
#include "ui/captionbar.h"
#include "ui/skinbuttonhost.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <vector>

namespace captionbar_test {

using caption::LayoutTitle;
using caption::Picture;
using caption::TitleKey;

// A fixed ten pixels per character makes the layout sums independent of installed fonts:
// "Reception1" measures 100.
const TextWidthFn kTenPixels = [](const QString& t) {
    return 10 * int(t.size());
};

TEST(CaptionTest, PicturesByKindSubKindAndPress) {
    struct Case {
        int kind, sub;
        int normal, pressed;
    };
    // A 0 stands for no picture. Pairs just outside a kind's range are included on purpose, such
    // as 17/36, 18/2 and 11/-1, so that a lookup without a bounds check shows up here.
    const Case cases[] = {
        {11, 0, 338, 339}, {11, 1, 334, 336}, {11, 2, 335, 337},  {11, 3, 338, 339},
        {11, 4, 174, 175}, {11, 9, 174, 175}, {13, 0, 184, 179},  {13, 1, 182, 183},
        {13, 2, 181, 180}, {13, 3, 178, 178}, {13, 4, 185, 185},  {13, 5, 0, 0},
        {17, 0, 173, 173}, {17, 8, 325, 325}, {17, 35, 173, 173}, {17, 36, 0, 0},
        {18, 0, 259, 259}, {18, 1, 262, 262}, {19, 0, 254, 254},  {19, 1, 256, 256},
        {22, 0, 259, 259}, {23, 1, 256, 256}, {18, 2, 0, 0},      {12, 0, 0, 0},
        {11, -1, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Picture(c.kind, c.sub, false), c.normal) << c.kind << "/" << c.sub;
        EXPECT_EQ(Picture(c.kind, c.sub, true), c.pressed) << c.kind << "/" << c.sub;
    }
}

TEST(CaptionTest, TitleKeys) {
    EXPECT_EQ(TitleKey(17, 0, 3), "#:dlg_grpset_title");
    EXPECT_EQ(TitleKey(17, 15, 3), "#:dlg_about_title");
    EXPECT_EQ(TitleKey(17, 35, 3), "#:dlg_auth_code_main_title");
    // The third argument matters for sub kind 8: 1 and 2 give the first title, 3 gives the other.
    EXPECT_EQ(TitleKey(17, 8, 1), "#:dlg_vok_music_title");
    EXPECT_EQ(TitleKey(17, 8, 2), "#:dlg_vok_music_title");
    EXPECT_EQ(TitleKey(17, 8, 3), "#:dlg_music_title");
    EXPECT_EQ(TitleKey(17, 36, 3), "");
    EXPECT_EQ(TitleKey(18, 1, 3), "#:dlg_selmsg_title_presel");
    EXPECT_EQ(TitleKey(19, 0, 3), "#:dlg_selmsg_title_custom");
    EXPECT_EQ(TitleKey(22, 0, 3), "#:dlg_option_dis_title");
    EXPECT_EQ(TitleKey(23, 1, 3), "#:dlg_option_settings");
    EXPECT_EQ(TitleKey(23, 2, 3), "");
    EXPECT_EQ(TitleKey(11, 0, 3), ""); // kind 11 shows the owner's text
}

TEST(CaptionTest, TitleLayout) {
    const int centred = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine;
    // A group name that needs 100 pixels in a strip 80 wide: cut to what fits in 65 pixels and
    // "..", then
    // set left-aligned from 6 to the width less 4.
    auto t = LayoutTitle(11, 4, "Reception1", QRect(0, 0, 80, 26), kTenPixels);
    // Six characters take 60 of the 65 pixels and a seventh would need 70. The two dots are added
    // after the cut.
    EXPECT_EQ(t.text, "Recept..");
    // The left edge is 6 and the right edge 80 - 4 = 76, which leaves a width of 70. The top 3
    // pixels are skipped, so the height is 26 - 3 = 23.
    EXPECT_EQ(t.rect, QRect(6, 3, 70, 23));
    EXPECT_EQ(t.flags, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine);
    // In a strip of 90 or more it is centred, from 5.
    t = LayoutTitle(11, 4, "Reception1", QRect(0, 0, 90, 26), kTenPixels);
    EXPECT_EQ(t.text, "Recept..");
    EXPECT_EQ(t.rect, QRect(5, 3, 85, 23));
    EXPECT_EQ(t.flags, centred);
    // 84 pixels are not cut; "&" shows as itself (no mnemonic flag).
    t = LayoutTitle(11, 5, "R&D-East", QRect(0, 0, 90, 26), kTenPixels);
    // Eight characters measure 80 pixels, which is within the limit of 84.
    EXPECT_EQ(t.text, "R&D-East");
    EXPECT_EQ(t.flags & Qt::TextShowMnemonic, 0);
    // The title and selected-stations strips keep the text; "&" marks a mnemonic.
    t = LayoutTitle(11, 0, "All &groups of the console", QRect(0, 0, 164, 26), kTenPixels);
    // These 26 characters measure 260 pixels in a strip of 164 and still are not shortened.
    EXPECT_EQ(t.text, "All &groups of the console");
    EXPECT_EQ(t.rect, QRect(0, 3, 164, 23));
    EXPECT_EQ(t.flags, centred | Qt::TextShowMnemonic);
    // The music dialog's band is 30 pixels wider.
    EXPECT_EQ(LayoutTitle(17, 8, "Music", QRect(0, 0, 184, 26), kTenPixels).rect,
              QRect(0, 3, 214, 23));
    // The extra width belongs to sub kind 8 alone; its neighbour 7 keeps the strip's 184.
    EXPECT_EQ(LayoutTitle(17, 7, "Names", QRect(0, 0, 184, 26), kTenPixels).rect,
              QRect(0, 3, 184, 23));
}

// Stands in for the main window and records caption clicks as pairs of wParam and lParam, which
// carry the strip's sub kind and kind in that order. Other messages are ignored.
class Main : public msg::MessageTarget {
public:
    std::vector<std::pair<uintptr_t, intptr_t>> clicks;
    intptr_t onMessage(const msg::Message& m) override {
        if (m.id == msg::WM_CAPTION_CLICK)
            clicks.push_back({m.wParam, m.lParam});
        return 0;
    }
};

class Host : public ISkinButtonHost {
public:
    Main* main = nullptr;
    msg::MessageTarget* MainWindow() override { return main; }
};

// Sends the event synchronously, so the strip's handler has finished when this returns. The set of
// held buttons describes the state after the event, as Qt reports it: empty for a release or a
// move, the button itself for a press or a double click.
void mouse(QWidget& w, QEvent::Type type, Qt::MouseButton button = Qt::LeftButton) {
    const QPointF pos(5, 5);
    QMouseEvent e(type, pos, w.mapToGlobal(pos), button,
                  type == QEvent::MouseButtonRelease || type == QEvent::MouseMove
                      ? Qt::MouseButtons()
                      : Qt::MouseButtons(button),
                  Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

class CaptionBarTest : public ::testing::Test {
protected:
    Main main;
    Host host;
    // Declared after host, whose address it takes, and before window. Members are destroyed in
    // reverse order, so the strips go first while the host is still installed.
    skinbutton::HostScope installed{&host};
    QWidget window;

    void SetUp() override {
        host.main = &main;
        window.resize(300, 120);
        window.show();
    }
    // The window owns the strip and deletes it, so tests keep a plain pointer. Kind and sub kind
    // are set before the strip is shown.
    CCaptionBar* Make(int kind, int sub, QSize size = {164, 26}) {
        auto* bar = new CCaptionBar(&window);
        bar->captionKind = kind;
        bar->subKind = sub;
        bar->resize(size);
        bar->show();
        return bar;
    }
    // Clicks are posted, not sent, so the queue must be dispatched before the record is read.
    std::vector<std::pair<uintptr_t, intptr_t>> Clicks() {
        msg::dispatchPosted();
        auto got = main.clicks;
        main.clicks.clear();
        return got;
    }
    using Clicked = std::vector<std::pair<uintptr_t, intptr_t>>;
};

TEST_F(CaptionBarTest, ArrowsReportOnReleaseOtherGroupStripsOnPress) {
    CCaptionBar* arrow = Make(11, 2, {20, 26});
    mouse(*arrow, QEvent::MouseButtonPress);
    EXPECT_TRUE(arrow->IsPressed());
    EXPECT_TRUE(Clicks().empty());
    mouse(*arrow, QEvent::MouseButtonRelease);
    EXPECT_FALSE(arrow->IsPressed());
    // The pair is sub kind 2, then kind 11.
    EXPECT_EQ(Clicks(), (Clicked{{2, 11}}));

    CCaptionBar* group = Make(11, 5, {90, 26});
    mouse(*group, QEvent::MouseButtonPress);
    // A group strip reports at once and takes no pressed look, so the release below has nothing to
    // report.
    EXPECT_FALSE(group->IsPressed());
    EXPECT_EQ(Clicks(), (Clicked{{5, 11}}));
    mouse(*group, QEvent::MouseButtonRelease);
    EXPECT_TRUE(Clicks().empty());
    mouse(*group, QEvent::MouseButtonDblClick); // swallowed
    EXPECT_TRUE(Clicks().empty());
    mouse(*group, QEvent::MouseButtonPress, Qt::RightButton);
    EXPECT_TRUE(Clicks().empty());
}

TEST_F(CaptionBarTest, LayoutTabsBandsAndTwoTabHeaders) {
    CCaptionBar* layout = Make(13, 1, {27, 110});
    mouse(*layout, QEvent::MouseButtonPress);
    EXPECT_TRUE(layout->IsPressed());
    EXPECT_EQ(Clicks(), (Clicked{{1, 13}}));

    CCaptionBar* band = Make(17, 15, {184, 26});
    mouse(*band, QEvent::MouseButtonPress);
    // A title band takes the pressed state but tells the main window nothing.
    EXPECT_TRUE(band->IsPressed());
    EXPECT_TRUE(Clicks().empty());

    struct Case {
        int kind, from, to;
    };
    // A press on a two-tab header switches to the other tab, and the message carries the new sub
    // kind, not the one that was showing.
    for (const Case c : {Case{18, 1, 0}, Case{19, 0, 1}, Case{22, 1, 0}, Case{23, 0, 1}}) {
        CCaptionBar* tab = Make(c.kind, c.from, {138, 26});
        mouse(*tab, QEvent::MouseButtonPress);
        EXPECT_EQ(tab->subKind, c.to);
        EXPECT_EQ(Clicks(), (Clicked{{uintptr_t(c.to), c.kind}})) << c.kind;
    }
    layout->SetPressed(false);
    EXPECT_FALSE(layout->IsPressed());
}

TEST_F(CaptionBarTest, TipIsTheGroupTitleLastPainted) {
    CCaptionBar* title = Make(11, 0);
    title->captionText = "All groups";
    mouse(*title, QEvent::MouseMove);
    EXPECT_FALSE(title->IsTipActive()); // nothing painted yet
    // Grabbing renders the strip, which runs its paint code and so fixes the text the tip will
    // show.
    title->grab();
    mouse(*title, QEvent::MouseMove);
    EXPECT_EQ(title->TipText(), "All groups");
    EXPECT_TRUE(title->IsTipActive());

    CCaptionBar* band = Make(17, 0, {184, 26});
    band->grab();
    mouse(*band, QEvent::MouseMove);
    // Painting alone is not enough: a band of kind 17 gives no tip.
    EXPECT_FALSE(band->IsTipActive());
}

TEST_F(CaptionBarTest, PaintsItsPictureOrNothing) {
    // A white window behind the strip ensures that the sampled pixel can have the band's colour
    // only if the picture was drawn.
    window.setAutoFillBackground(true);
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, Qt::white);
    window.setPalette(pal);
    CCaptionBar* band = Make(17, 0, {184, 26});
    EXPECT_EQ(band->grab().toImage().pixelColor(2, 22), QColor(0xAD, 0xA8, 0x94));
    // Sub kind 36 has picture 0, so the background stays visible.
    band->subKind = 36;
    EXPECT_NE(band->grab().toImage().pixelColor(2, 22), QColor(0xAD, 0xA8, 0x94));
}

} // namespace captionbar_test
