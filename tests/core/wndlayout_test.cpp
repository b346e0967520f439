/*
 * Checks the pane rectangles computed from a work area and the frame settings, and the placing of
 * the main frame on the screen. Each test fills a fake area, builds a layout on it and compares
 * rectangles written as left, top, right, bottom. The layout reads the area again at each call, so
 * a test may change size or settings after building it. The expected numbers depend on one
 * another: neighbouring panes are mostly 3 apart, so moving one edge moves the panes beside it.
 */
#include "core/wndlayout.h"

#include <gtest/gtest.h>

namespace wndlayout_test {

// Settings are handed out by reference and the work area is a plain field, so a change made by a
// test reaches a layout that already exists.
struct FakeArea : IWorkArea {
    WndRect work{0, 0, 1024, 768};
    CFrameSettings settings;
    WndRect GetWorkRect() const override { return work; }
    const CFrameSettings& Settings() const override { return settings; }
};

void PrintTo(const WndRect& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

// The defaults (stations in the main pane, size class 0, park hidden) on a 1024 x 768 client:
// W = 1019, H = 766, B = 729, main-pane bottom 473.
TEST(WndLayoutTest, DefaultPanesTileTheClientArea) {
    FakeArea area;
    // The client is the work area less 5 in width and less 2 in height: 1024 x 768 gives 1019 x
    // 766.
    CWndLayout l(area);
    EXPECT_EQ(l.GetMenuRect(), (WndRect{0, 0, 1019, 21}));
    EXPECT_EQ(l.GetToolupRect(), (WndRect{0, 21, 1019, 62}));
    EXPECT_EQ(l.GetTooldownRect(), (WndRect{0, 732, 1019, 766}));
    EXPECT_EQ(l.GetParkRect(), kNoPane);
    EXPECT_EQ(l.GetQueueRect(), (WndRect{3, 65, 326, 473}));
    EXPECT_EQ(l.GetInformRect(), (WndRect{3, 476, 326, 729}));
    EXPECT_EQ(l.GetMainPaneRect(), (WndRect{329, 91, 989, 473}));
    EXPECT_EQ(l.GetStationGroupRect(), (WndRect{329, 65, 989, 91}));
    EXPECT_EQ(l.GetTitleRect(), (WndRect{989, 65, 1016, 473}));
    // SMS takes round(0.6 * (660 + 27)) = 412 at the right.
    EXPECT_EQ(l.GetSMSRect(), (WndRect{604, 476, 1016, 729}));
    // Schedule and preselect share the height left of the SMS pane: 253 less the gap of 3 leaves
    // 125 for each.
    EXPECT_EQ(l.GetScheduleRect(), (WndRect{329, 476, 601, 601}));
    EXPECT_EQ(l.GetPreselectRect(), (WndRect{329, 604, 601, 729}));
}

TEST(WndLayoutTest, ParkPaneShownRaisesTheLowerEdge) {
    FakeArea area;
    area.settings.park = 40;
    CWndLayout l(area);
    // The park pane sits on the lower tool bar, whose top is 766 - 34 = 732. The panes above end 3
    // before it, at 694 instead of 729.
    EXPECT_EQ(l.GetParkRect(), (WndRect{0, 697, 1019, 732}));
    EXPECT_EQ(l.GetInformRect().bottom, 766 - 72);
    EXPECT_EQ(l.GetSMSRect().bottom, 766 - 72);
}

TEST(WndLayoutTest, MainPaneBottomFollowsStationSizeListIconAndPark) {
    struct Case {
        int staSize, listIcon, park, bottom;
    };
    const int H = 766;
    const Case cases[] = {
        {0, 32, 41, H - 293}, {1, 31, 41, H - 226}, {1, 32, 41, H - 206}, {1, 30, 40, H - 206},
        {2, 31, 40, H - 72},  {2, 31, 41, H - 121}, {2, 32, 41, H - 119}, {2, 30, 41, H - 119},
    };
    for (const Case& c : cases) {
        FakeArea area;
        area.settings.staSize = c.staSize;
        area.settings.listIcon = c.listIcon;
        area.settings.park = c.park;
        CWndLayout l(area);
        SCOPED_TRACE(testing::Message()
                     << "size " << c.staSize << " icon " << c.listIcon << " park " << c.park);
        EXPECT_EQ(l.GetMainPaneRect().bottom, c.bottom);
        EXPECT_EQ(l.GetTitleRect().bottom, c.bottom);
        // With size 2, icon 31 and park 41 the bottom is 766 - 121 = 645, so the SMS pane starts
        // at 648.
        EXPECT_EQ(l.GetSMSRect().top, std::max(c.bottom + 3, 65));
    }
}

TEST(WndLayoutTest, PhoneBookAndCallLogModesGiveTheWholeMainPane) {
    for (int mode : {61, 62}) {
        FakeArea area;
        area.settings.layoutMode = mode;
        area.settings.staSize = 1; // only the station layout looks at it
        CWndLayout l(area);
        SCOPED_TRACE(mode);
        EXPECT_EQ(l.GetMainPaneRect(), (WndRect{329, 91, 989, 729}));
        EXPECT_EQ(l.GetTitleRect(), (WndRect{989, 65, 1016, 729}));
        EXPECT_EQ(l.GetStationGroupRect(), (WndRect{329, 65, 989, 91}));
        EXPECT_EQ(l.GetSMSRect(), kNoPane);
        EXPECT_EQ(l.GetScheduleRect(), kNoPane);
        EXPECT_EQ(l.GetPreselectRect(), kNoPane);
    }
}

TEST(WndLayoutTest, TinyClientKeepsTheLowerToolBarBelowTheUpperOne) {
    FakeArea area;
    area.work = {0, 0, 400, 90}; // H = 88
    CWndLayout l(area);
    // 88 - 34 would give 54, but the top is held at 65, which is 3 below the upper tool bar.
    EXPECT_EQ(l.GetTooldownRect(), (WndRect{0, 65, 395, 88})); // not 54
    EXPECT_EQ(l.GetInformRect().top, 65);
    area.settings.park = 40;
    EXPECT_EQ(l.GetParkRect(), (WndRect{0, 65, 395, 54}));
}

TEST(WndLayoutTest, MainPaneOf600GivesAnSmsPaneOf376) {
    FakeArea area;
    area.work = {0, 0, 964, 768}; // W = 959, main pane 329 .. 929
    CWndLayout l(area);
    ASSERT_EQ(l.GetMainPaneRect().width(), 600);
    const WndRect sms = l.GetSMSRect();
    // 0.6 * (600 + 27) = 376.2, rounded to 376. The pane runs from 580 to 956, so the schedule
    // pane ends at 577.
    EXPECT_EQ(sms.width(), 376);
    EXPECT_EQ(sms.right, 956);
    EXPECT_EQ(l.GetScheduleRect().right, sms.left - 3);
}

TEST(WndLayoutTest, WorkSizeIsReadAgainByEveryOperation) {
    FakeArea area;
    CWndLayout l(area);
    EXPECT_EQ(l.GetMenuRect().right, 1019);
    area.work = {0, 0, 800, 600};
    EXPECT_EQ(l.GetMenuRect().right, 795);
    EXPECT_EQ(l.Height(), 598);
}

TEST(WndLayoutTest, MainFramePlacement) {
    // The frame of 1024 x 768 is centred on each axis separately: (1920 - 1024) / 2 = 448 and
    // (1040 - 768) / 2 = 136.
    EXPECT_EQ(CWndLayout::PlaceMainFrame(1920, 1040), (WndRect{448, 136, 1472, 904}));
    EXPECT_EQ(CWndLayout::PlaceMainFrame(1024, 768), (WndRect{0, 0, 1024, 768}));
    // Smaller than the frame: at the edge, the maximised size less 8.
    EXPECT_EQ(CWndLayout::PlaceMainFrame(800, 600), (WndRect{0, 0, 792, 592}));
    // Wide enough but too low: centred across at 128, while the height becomes 700 - 8 = 692 from
    // the top edge.
    EXPECT_EQ(CWndLayout::PlaceMainFrame(1280, 700), (WndRect{128, 0, 1152, 692}));
    EXPECT_EQ(CWndLayout::PlaceMainFrame(1000, 900), (WndRect{0, 66, 992, 834}));
}

} // namespace wndlayout_test
