/*
 * Covers the font object that holds a description, builds a QFont from it and lends that font to a
 * painter. SelectInto puts the described font on the painter and keeps the one it replaced;
 * RestoreFrom puts the kept font back and hands out the one it removed. Just one font is kept, so
 * every selection should be followed by its own restore.
 */
#include "ui/fontex.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace fontex_test {

// The original font is 23 pixels and italic, unlike the description's defaults, so a test can tell
// which font the painter holds. The painter is declared after the image and therefore ends before
// it is destroyed.
struct FontExPainterTest : ::testing::Test {
    QImage image{10, 10, QImage::Format_ARGB32};
    QPainter painter{&image};
    QFont original;
    void SetUp() override {
        original.setPixelSize(23);
        original.setItalic(true);
        painter.setFont(original);
    }
};

TEST(FontExTest, StartsFromTheDefaultGuiFont) {
    CFontEx font;
    EXPECT_EQ(font.Description(), FontDesc::DefaultGui());
    EXPECT_EQ(font.Description().height, -11);
    EXPECT_EQ(font.Description().weight, 400);
    EXPECT_FALSE(font.HasKeptFont());
}

TEST(FontExTest, SettersChangeTheDescriptionAndAnswerWhatTheySet) {
    CFontEx font;
    // Sizes are stored negated, and the setter answers the stored value. Font() turns -14 back
    // into 14 pixels.
    EXPECT_EQ(font.SetHeight(14), -14);
    EXPECT_EQ(font.SetWidth(10), -10);
    EXPECT_EQ(font.SetBold(true), 700);
    EXPECT_TRUE(font.SetUnderline(true));
    EXPECT_TRUE(font.SetItalic(true));
    EXPECT_EQ(font.Description().height, -14);
    EXPECT_EQ(font.Description().width, -10);
    EXPECT_EQ(font.SetBold(false), 400);
    const QFont f = font.Font();
    EXPECT_EQ(f.pixelSize(), 14);
    EXPECT_EQ(f.weight(), QFont::Normal);
    EXPECT_TRUE(f.italic());
    EXPECT_TRUE(f.underline());
}

TEST(FontExTest, FaceNameIsCutToItsField) {
    CFontEx font;
    EXPECT_EQ(font.SetFaceName("Sans"), 4);
    EXPECT_EQ(font.Description().faceName, "Sans");
    const QString longName(40, QChar('x'));
    // A name of 40 characters is cut to its first 31.
    EXPECT_EQ(font.SetFaceName(longName), FontDesc::kMaxFaceName);
    EXPECT_EQ(font.Description().faceName, longName.left(31));
}

TEST_F(FontExPainterTest, SelectIntoUsesTheDescriptionAndRestoreGivesThePreviousFontBack) {
    CFontEx font;
    font.SetHeight(14);
    font.SetBold(true);
    const QFont replaced = font.SelectInto(painter);
    EXPECT_EQ(replaced, original);
    EXPECT_EQ(painter.font().pixelSize(), 14);
    EXPECT_EQ(painter.font().weight(), QFont::Bold);
    EXPECT_FALSE(painter.font().italic());
    const std::optional<QFont> back = font.RestoreFrom(painter);
    ASSERT_TRUE(back.has_value());
    // The font handed back is the 14-pixel one that was on the painter, not the original.
    EXPECT_EQ(back->pixelSize(), 14);
    EXPECT_EQ(painter.font(), original);
    EXPECT_FALSE(font.HasKeptFont());
    // A second restore has nothing to give back and leaves the painter alone.
    EXPECT_FALSE(font.RestoreFrom(painter).has_value());
    EXPECT_EQ(painter.font(), original);
}

TEST_F(FontExPainterTest, RestoreRightAfterConstructionSelectsNothing) {
    CFontEx font;
    EXPECT_FALSE(font.RestoreFrom(painter).has_value());
    EXPECT_EQ(painter.font(), original);
}

TEST_F(FontExPainterTest, SelectionsDoNotNest) {
    CFontEx font;
    font.SetHeight(14);
    font.SelectInto(painter);
    font.SetHeight(9);
    font.SelectInto(painter); // keeps the 14-pixel font, not the original
    EXPECT_EQ(painter.font().pixelSize(), 9);
    font.RestoreFrom(painter);
    // The original is lost to this object: the second selection overwrote it.
    EXPECT_EQ(painter.font().pixelSize(), 14);
}

} // namespace fontex_test
