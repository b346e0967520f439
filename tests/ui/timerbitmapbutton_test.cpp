/*
 * Checks the layout and call timer of the panel, and the flashing, colours and font of the link
 * label. The panel's parts are placed from the rectangle of the large picture, so layout tests set
 * item 1 before the parts that depend on it. Timers run on a manual clock: time passes only when a
 * test advances it, which makes an hour of ticks immediate and exact.
 */
#include "msg/msg.h"
#include "ui/linkstatic.h"
#include "ui/skinbuttonhost.h"
#include "ui/textmetrics.h"
#include "ui/timerbitmapbutton.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

namespace timerbitmapbutton_test {

// One past the last pixel, unlike QRect::right(), which is one less: for x 16 and width 32 this
// gives 48, not 47.
int rightOf(const QRect& r) {
    return r.x() + r.width();
}

class CallPanelTest : public ::testing::Test {
protected:
    // Declared first so that it is in place before the panel exists and is removed only after the
    // window and its timers are gone.
    msg::ManualClockScope clock;
    QWidget window;
    CTimerBitmapButton* panel = nullptr;

    void SetUp() override {
        window.resize(420, 200);
        panel = new CTimerBitmapButton(&window);
        panel->setGeometry(0, 0, 400, 107);
        panel->SetPanelBitmap(214);
        EXPECT_EQ(panel->CreateParts(), 1);
        window.show();
    }
    QString Text(int id) { return panel->Label(id)->text(); }
    QRect Geometry(int id) { return panel->Part(id)->geometry(); }
};

TEST_F(CallPanelTest, QueueLayoutPlacesThePartsFromTheLargePicture) {
    panel->SetItem(1, 206, {});
    EXPECT_EQ(panel->LargeRect(), QRect(16, 16, 32, 32));
    EXPECT_EQ(Geometry(1), QRect(16, 16, 32, 32));
    // The picture ends at x 48, so the number starts at 48 + 7 = 55 and runs to 232, which makes
    // it 177 wide.
    panel->SetItem(3, 0, "0123456");
    EXPECT_EQ(Geometry(3), QRect(55, 26, 177, 20)); // R + 7 .. 232, T + 8 - 6 .. 16 + 30
    EXPECT_EQ(panel->Label(3)->FontDescription().height, -18);
    panel->SetItem(8, 0, "Name :");
    EXPECT_EQ(Geometry(8), QRect(16, 68, 60, 16));
    panel->SetItem(9, 0, "Company :");
    EXPECT_EQ(Geometry(9), QRect(16, 88, 90, 16));
    panel->SetItem(7, 0, "Example");
    EXPECT_EQ(Geometry(7), QRect(118, 88, 177, 16));
    panel->SetItem(1, 0, {});
    EXPECT_TRUE(Geometry(1).isEmpty());
    EXPECT_EQ(panel->LargeRect(), QRect(16, 16, 32, 32)); // kept for the other parts
}

TEST_F(CallPanelTest, LongNamesAreCutWithAMark) {
    panel->SetItem(1, 206, {});
    const QString name = "Jane Doe of the Example Trading Company Limited";
    panel->SetItem(4, 0, name);
    const QString shown = Text(4);
    ASSERT_TRUE(shown.endsWith(" ..")) << shown.toStdString();
    // Drops the three characters of the mark " .." to get back the part taken from the name.
    const QString cut = shown.chopped(3);
    EXPECT_TRUE(name.startsWith(cut));
    const QFontMetrics fm(panel->Label(4)->font());
    // The longest part of the name that fits the 175 pixels.
    EXPECT_LE(fm.horizontalAdvance(cut), 175);
    // One more character would be too wide. With the check above this pins the cut to a single
    // length; the mark itself is not counted in the 175 pixels.
    EXPECT_GT(fm.horizontalAdvance(name.left(cut.size() + 1)), 175);
    panel->SetItem(4, 0, "Jane");
    EXPECT_EQ(Text(4), "Jane");
}

TEST_F(CallPanelTest, TimeLabelTicksAndWraps) {
    panel->SetItem(1, 206, {});
    panel->SetItem(22, 0, "00:00"); // five bytes on a panel 400 wide: 400 - 74 + 0.5
    EXPECT_EQ(panel->TimeRect(), QRect(326, 38, 74, 16));
    // Item 22 is shown through part 5, so the label is read under another id than the one it was
    // set with.
    EXPECT_EQ(Geometry(5), panel->TimeRect());
    EXPECT_EQ(Text(5), "00:00");
    EXPECT_TRUE(panel->IsTimerRunning());
    clock.clock.advance(59 * 1000);
    EXPECT_EQ(Text(5), "00:59");
    clock.clock.advance(1000);
    EXPECT_EQ(Text(5), "01:00");
    // 60 seconds have already passed, so 3539 more reach 3599, or 59:59. The next tick goes back
    // to 00:00, as there is no hour field.
    clock.clock.advance((3599 - 60) * 1000);
    EXPECT_EQ(Text(5), "59:59");
    clock.clock.advance(1000);
    EXPECT_EQ(Text(5), "00:00");
    // Item 23 stops the clock and blanks the label, whatever text comes with it.
    panel->SetItem(23, 0, "00:00");
    EXPECT_FALSE(panel->IsTimerRunning());
    EXPECT_EQ(Text(5), "");
    // A new call counts from the start.
    panel->SetItem(22, 0, "00:00");
    clock.clock.advance(3000);
    EXPECT_EQ(Text(5), "00:03");
}

TEST_F(CallPanelTest, ClearPanelHidesTheCallAndStopsTheTime) {
    panel->SetItem(1, 206, {});
    panel->SetItem(3, 0, "201");
    panel->SetItem(22, 0, "00:00");
    panel->ClearPanel();
    for (int id : {1, 2, 3, 4, 5})
        EXPECT_TRUE(Geometry(id).isEmpty()) << id;
    EXPECT_FALSE(panel->IsTimerRunning());
    // The face is 311 wide here although the widget is 400; only the height is the same.
    EXPECT_EQ(panel->Face().size(), QSize(311, 107));
}

TEST_F(CallPanelTest, DetailLayoutShowsAmpersandsAndFollowsTheKeypad) {
    class Host : public ISkinButtonHost {
    public:
        int dlg = 20, keypad = 11;
        int DlgOrInform() const override { return dlg; }
        int KeypadMode() const override { return keypad; }
    } host;
    // Declared after host, so it is destroyed first and the installed pointer does not outlive the
    // object.
    skinbutton::HostScope installed(&host);
    // As high as the call information window's panel while the park strip is hidden: the
    // detail rows 20 pixels apart (the shorter panel packs them; the window's tests show it).
    panel->resize(400, 172);
    panel->SetPictureShown(true);
    panel->SetDetailItem(1, 206, {});
    EXPECT_EQ(Geometry(1), QRect(16, 16, 32, 32));
    host.keypad = 10; // the keypad takes the window: no picture
    panel->SetDetailItem(1, 206, {});
    EXPECT_TRUE(Geometry(1).isEmpty());
    host.dlg = 21;
    panel->SetPictureShown(false);
    panel->SetDetailItem(1, 0, {});
    EXPECT_TRUE(Geometry(1).isEmpty());

    panel->SetDetailItem(7, 0, "R&D");
    EXPECT_EQ(Text(7), "R&&D");                     // drawn as one ampersand
    // The picture's left is 16 and its bottom 48, giving 121 and 70. The width is 10 pixels for
    // each of the three characters of "R&D"; the doubled ampersand adds nothing.
    EXPECT_EQ(Geometry(7), QRect(121, 70, 30, 16)); // L + 105, B + 22
    panel->SetDetailItem(9, 0, "Company");
    EXPECT_EQ(Geometry(9), QRect(16, 70, 70, 16));
    panel->SetDetailItem(17, 0, ":");
    EXPECT_EQ(Geometry(17), QRect(108, 70, 10, 16));
    panel->SetDetailItem(21, 0, ":");
    // Four rows of 20 pixels below item 17: 70 + 80 = 150.
    EXPECT_EQ(Geometry(21), QRect(108, 150, 10, 16));
    panel->SetDetailItem(3, 0, "201");
    EXPECT_EQ(Geometry(3), QRect(57, 13, 36, 23)); // R + 9, T - 3 .. 16 + 20
    // A long value stops at 295.
    panel->SetDetailItem(13, 0, "A department with a long name");
    // At 10 pixels a character these 29 would take 290, so the limit and not the text sets the
    // right edge.
    EXPECT_EQ(rightOf(Geometry(13)), 295);
}

TEST(LinkStaticTest, FlashingTextAndBackground) {
    msg::ManualClockScope clock;
    CLinkStatic label("Ringing");
    label.SetBackColour(0x0000FF);
    const QColor first = label.ShownBackColour();
    // Colours are given with red in the lowest byte, so 0x0000FF is red, not blue.
    EXPECT_EQ(first, QColor(255, 0, 0));
    label.FlashText(true);
    // Each phase lasts 500 ms: blank at 500, text at 1000, blank again at 1500.
    clock.clock.advance(500);
    EXPECT_EQ(label.text(), "");
    clock.clock.advance(500);
    EXPECT_EQ(label.text(), "Ringing");
    clock.clock.advance(500);
    label.FlashText(false); // stopped in the blank phase: the text comes back
    EXPECT_EQ(label.text(), "Ringing");
    EXPECT_FALSE(label.IsFlashing());

    label.FlashBackground(true);
    // The background changes as soon as flashing starts, while the text above stays until the
    // first tick.
    EXPECT_NE(label.ShownBackColour(), first); // the first background colour in turn
    clock.clock.advance(500);
    EXPECT_EQ(label.ShownBackColour(), first);
    label.FlashBackground(false);
    EXPECT_EQ(label.ShownBackColour(), first);
    EXPECT_EQ(label.text(), "Ringing");
}

TEST(LinkStaticTest, SettersChainAndRebuildTheFont) {
    CLinkStatic label;
    // Each setter returns the label. Italic is set after size and weight and must keep both when
    // the font is rebuilt.
    label.SetColours(0xDAE1E3, 0x0000FF, true, 14).SetFontItalic(true).SetText("A&&B");
    // The bytes of 0xDAE1E3 from low to high are red E3, green E1 and blue DA.
    EXPECT_EQ(label.BackColour(), QColor(0xE3, 0xE1, 0xDA));
    EXPECT_EQ(label.TextColour(), QColor(255, 0, 0));
    EXPECT_EQ(label.font().pixelSize(), 14);
    EXPECT_EQ(label.font().weight(), QFont::Bold);
    EXPECT_TRUE(label.font().italic());
    EXPECT_EQ(label.text(), "A&&B");
}

} // namespace timerbitmapbutton_test
