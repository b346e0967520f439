#include "ui/skinbuttontext.h"
#include "ui/textmetrics.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <utility>

namespace skinbuttontext_test {

using namespace skin;

// One pixel per character, so widths are lengths.
const TextWidthFn kOnePixel = [](const QString& t) {
    return int(t.size());
};
// Ten pixels per character.
const TextWidthFn kTenPixels = [](const QString& t) {
    return 10 * int(t.size());
};

// One QChar but two bytes in ByteLength, so a function that mixes up characters and bytes gives a
// different result with it.
const QString kWide = QString(QChar(0x6F22)); // a double-byte character

// Fields not set here keep the defaults of LineContext. Tests that depend on others, such as
// hasDid or park, set them on the returned copy.
LineContext Ctx(int kind, QRect item = {}, int command = 0) {
    LineContext c;
    c.kind = kind;
    c.item = item;
    c.command = command;
    return c;
}
LineContext Station(QRect item, int nameBytes) {
    LineContext c = Ctx(2, item);
    c.nameBytes = nameBytes;
    return c;
}

TEST(SkinTextTest, SchemeColours) {
    struct Case {
        int scheme;
        uint32_t in, out, focus;
    };
    // Scheme 1 is the one row with three different colours, so it is the row that catches any two
    // of them being swapped.
    const Case cases[] = {{0, 0xDAE1E3, 0xDAE1E3, 0xDAE1E3}, {1, 0xC7D2D7, 0xDAE1E3, 0xD8DFFF},
                          {2, 0xC7D2D7, 0xC7D2D7, 0xD8DFFF}, {3, 0xDAD8DA, 0xDAD8DA, 0xDAD8DA},
                          {4, 0xBCBCBC, 0xBCBCBC, 0xBCBCBC}, {5, 0xBCBCBC, 0xBCBCBC, 0xBCBCBC},
                          {6, 0xDAE1E3, 0xDAE1E3, 0xDAE1E3}, {7, 0xDAE1E3, 0xDAE1E3, 0xDAE1E3},
                          {8, 0xC7D2D7, 0xC7D2D7, 0xD8DFFF}};
    for (const Case& c : cases) {
        const auto colours = SchemeColors(c.scheme);
        // Stops the test on an empty result, because the next line dereferences the optional.
        ASSERT_TRUE(colours.has_value()) << c.scheme;
        EXPECT_EQ(*colours, (Colors{c.in, 0, c.out, 0, c.focus, 0})) << c.scheme;
    }
    // 9 and -1 lie just outside the table on either side and must give an empty result, not a
    // default scheme.
    EXPECT_FALSE(SchemeColors(9).has_value());
    EXPECT_FALSE(SchemeColors(-1).has_value());
}

TEST(SkinTextTest, ShiftColourKeepsTheHue) {
    struct Case {
        uint32_t colour;
        int offset;
        std::optional<uint32_t> result;
    };
    // Colours are packed with blue in the high byte and red in the low one. All three components
    // move by the same amount, limited by the one with the least room: for 0x102030 and 255, red
    // 0x30 has 207 left, so the result is 0xDF, 0xEF, 0xFF. An offset of 256 either way is refused
    // with an empty result instead of being limited.
    const Case cases[] = {
        {0x00C8F0, 40, 0x0FD7FF},   // red 240 has 15 left: every component moves 15
        {0x00C8F0, -40, 0x00C8F0},  // blue 0 has no room below
        {0x102030, -8, 0x081828},   // room enough
        {0x102030, -100, 0x001020}, // blue 16... red 0x30, green 0x20, blue 0x10: 16 at most
        {0x102030, 0, 0x102030},       {0x102030, 255, 0xDFEFFF},
        {0x102030, 256, std::nullopt}, {0x102030, -256, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShiftColor(c.colour, c.offset), c.result)
            << std::hex << c.colour << " " << std::dec << c.offset;
}

TEST(SkinTextTest, NumberLine) {
    struct Case {
        const char* number;
        const char* from;
        const char* expected;
    };
    const Case cases[] = {
        {"201", "A100", "201"},
        {"201", "a100", "201"}, // own number, any letter case
        {"201", "305", "201 From 305"},
        {"", "305", "From 305"},
        {"", "A100", ""},
        {"201", "", "201"},
        {"", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumberLine(c.number, c.from, "A100"), c.expected) << c.number << "/" << c.from;
}

TEST(SkinTextTest, DidLine) {
    EXPECT_EQ(DidLine("5000", ""), "DID : 5000");
    EXPECT_EQ(DidLine("", "Sales"), "NAME : Sales"); // the two leading blanks are trimmed
    EXPECT_EQ(DidLine("5000", "Sales"), "DID : 5000  NAME : Sales");
    EXPECT_EQ(DidLine("", ""), "");
}

TEST(SkinTextTest, FittedTextCutsOnlyWhatIsWider) {
    // A text exactly as wide as the limit stays whole. The mark is added after the cut and does
    // not count towards the limit, so the second result is 173 pixels wide for a limit of 170.
    const QString n170(170, 'x'), n171(171, 'x');
    EXPECT_EQ(FittedText(n170, kOnePixel, 170), n170);
    EXPECT_EQ(FittedText(n171, kOnePixel, 170), n170 + " ..");
    // Four characters take 40 of the 45 pixels and a fifth would need 50, so "Jane" is kept and
    // the mark follows it.
    EXPECT_EQ(FittedText("Jane Doe", kTenPixels, 45), "Jane ..");
}

TEST(SkinTextTest, FitTextToWidthAndByteCounts) {
    // Blanks are trimmed before measuring: the raw text is 70 pixels wide, while the trimmed one
    // is exactly 30 and fits.
    EXPECT_EQ(FitTextToWidth("  abc  ", kTenPixels, 30), "abc");
    EXPECT_EQ(FitTextToWidth("   ", kTenPixels, 5), "");
    // The longest prefix that fits, never one wider than the width.
    EXPECT_EQ(FitTextToWidth("abcdef", kTenPixels, 25), "ab");
    EXPECT_EQ(FitTextToWidth("abcdef", kTenPixels, 30), "abc");
    EXPECT_EQ(FitTextToWidth("abcdef", kTenPixels, 5), "");
    EXPECT_EQ(ByteLength("ab\u00e9"), 3); // the code page holds it: one byte
    EXPECT_EQ(ByteLength("a" + kWide), 3);
    EXPECT_EQ(TruncateDbcs("a" + kWide + "b", 2), "a"); // no half character
    // The limit counts bytes: one for the letter and two for the wide character use up all 3.
    EXPECT_EQ(TruncateDbcs("a" + kWide + "b", 3), "a" + kWide);
    EXPECT_EQ(TruncateDbcs("abc", 10), "abc");
}

// The cut is found with a few measurements, not one per character, and it is the cut a walk
// through the prefixes of a real font finds.
TEST(SkinTextTest, FitTextToWidthMeasuresLittleAndCutsWhereAWalkWould) {
    int measured = 0;
    const TextWidthFn counting = [&measured](const QString& t) {
        ++measured;
        return 10 * int(t.size());
    };
    // 30 characters take 300 pixels and 31 would take 310, so the cut falls after 30 of the 64.
    EXPECT_EQ(FitTextToWidth(QString(64, 'x'), counting, 305), QString(30, 'x'));
    EXPECT_LE(measured, 8); // the whole text, then at most log2(63) + 1 prefixes

    QFont font;
    font.setPixelSize(12);
    const TextWidthFn real = WidthIn(QFontMetrics(font));
    const QString pair = QString::fromUtf8("\xF0\x9F\x93\x9E"); // one character, two QChars
    for (const QString& text :
         {QString("Reception Desk North"), QString("iiiiWWWWiiiiWWWW"), "a" + kWide + "b" + kWide,
          pair + "x" + pair + pair + "yz", QString::fromUtf8("Ängström Łódź"), QString("A")}) {
        // The texts have no outer blanks, so trimming cannot disturb the comparison. A cut may
        // still end in a blank, as after "Reception ", and that blank has to be kept.
        for (int width = 0; width <= real(text); width += 3) {
            qsizetype walk = 0;
            // Ends before the full length, since the whole text is handled by the expected value
            // below. For the one-character text the loop does not run and the walk stays at 0.
            for (qsizetype n = 1; n < text.size(); ++n) {
                // A prefix ending in a high surrogate would split a character, so it is never a
                // candidate and the previous cut stands.
                if (text[n - 1].isHighSurrogate())
                    continue;
                if (real(text.left(n)) > width)
                    break;
                walk = n;
            }
            const QString expected = real(text) <= width ? text : text.left(walk);
            EXPECT_EQ(FitTextToWidth(text, real, width), expected)
                << text.toStdString() << " at " << width;
        }
    }
}

// An edge line sets the pixels the pen sets: along a row or a column in either direction, a
// single point, partly outside the image, moved by the painter, and on a denser device.
TEST(SkinTextTest, EdgeLineSetsThePixelsOfThePen) {
    const QColor colour(0x52, 0x4C, 0x3B);
    // The painter's shift and the device ratio decide what is outside. At ratio 2 the 60 pixels
    // are 30 logical units, so the line from (3, 30) to (3, 31) misses the image, but shifted by
    // (3, -2) it lands on rows 28 and 29.
    const std::pair<QPoint, QPoint> lines[] = {
        {{2, 10}, {2, 3}}, {{2, 3}, {20, 3}},   {{19, 9}, {19, -1}}, {{5, 5}, {5, 5}},
        {{29, 0}, {0, 0}}, {{29, 0}, {29, 29}}, {{-3, 7}, {40, 7}},  {{3, 30}, {3, 31}},
    };
    for (const qreal ratio : {1.0, 2.0})
        for (const QPoint shift : {QPoint(0, 0), QPoint(3, -2)})
            for (const auto& [a, b] : lines) {
                QImage pen(60, 60, QImage::Format_ARGB32_Premultiplied);
                pen.setDevicePixelRatio(ratio);
                pen.fill(Qt::white);
                // Copied after the ratio and the fill are set, so both images start out identical
                // and differ only in how the line is drawn.
                QImage edge = pen.copy();
                {
                    // Each painter has its own block so that it has finished with its image before
                    // the two are compared.
                    QPainter p(&pen);
                    p.translate(shift);
                    p.setPen(colour);
                    p.drawLine(a, b);
                }
                {
                    QPainter p(&edge);
                    p.translate(shift);
                    EdgeLine(p, colour, a, b);
                }
                EXPECT_EQ(edge, pen)
                    << ratio << " " << a.x() << "," << a.y() << " to " << b.x() << "," << b.y();
            }
}

TEST(SkinTextTest, TwoLineNameKeepsAnEvenFirstLine) {
    // Nine double-byte characters, ten pixels each, cut to 60 pixels = 12 bytes: the first line
    // keeps 10 bytes, the rest at most as many.
    const QString nine = kWide.repeated(9);
    EXPECT_EQ(TwoLineName(nine, kTenPixels, 60), kWide.repeated(5) + " " + kWide.repeated(4));
    // Single bytes: a cut of 7 bytes (odd) keeps 6 on the first line.
    EXPECT_EQ(TwoLineName("Reception Desk", kTenPixels, 70), "Recept ion De");
    EXPECT_EQ(TwoLineName("Reception", kTenPixels, 90), "Reception"); // fits
}

TEST(SkinTextTest, ByteCutOfAParkEntry) {
    // A byte counts as 6 pixels, whatever the font. 11 bytes need 66 of the 60 pixels, so the name
    // is cut to 8 bytes, which with the two dots makes 10 again. At 6 pixels nothing is left for
    // the name and the dots stand alone.
    EXPECT_EQ(ByteCutName("0123456789", 60), "0123456789"); // 60 pixels: fits
    EXPECT_EQ(ByteCutName("01234567890", 60), "01234567..");
    EXPECT_EQ(ByteCutName(kWide.repeated(6), 60), kWide.repeated(4) + ".."); // 12 bytes
    EXPECT_EQ(ByteCutName("abc", 6), "..");
}

TEST(SkinTextTest, ShrinkToWidthKeepsTheMark) {
    EXPECT_EQ(ShrinkToWidth("0123..", kTenPixels, 60), "0123..");
    // Characters are taken from in front of an existing mark, which is not doubled. A text without
    // one gains it when cut: "0123" at 35 pixels becomes "0..", as "01.." would need 40. The mark
    // itself is never shortened, even where its 20 pixels exceed the width.
    EXPECT_EQ(ShrinkToWidth("0123..", kTenPixels, 50), "012..");
    EXPECT_EQ(ShrinkToWidth("0123", kTenPixels, 35), "0..");
    EXPECT_EQ(ShrinkToWidth("0123", kTenPixels, 10), "..");
}

TEST(SkinTextTest, CallTipText) {
    EXPECT_EQ(CallTipText("0123", "5000", "Sales", "", 3),
              "CLI : 0123\nDID : 5000DID Name : Sales\n\nCO : 3\n");
    // Empty parts leave no line behind, and 0xFFFF as the last argument leaves out the CO line.
    EXPECT_EQ(CallTipText("", "", "", "Jane", 0xFFFF), "NAME : Jane");
    EXPECT_EQ(CallTipText("", "", "Sales", "", 0xFFFF), ""); // no DID: its name is not shown
}

TEST(SkinTextTest, CallTimerCountsAndWraps) {
    CallTimerCount count;
    EXPECT_EQ(count.Tick(), "00:01");
    // Tick advances first and then returns the text. The loop brings the count to 58 seconds, so
    // the next two ticks show the step from 59 to a full minute.
    for (int s = 2; s < 59; ++s)
        count.Tick();
    EXPECT_EQ(count.Tick(), "00:59");
    EXPECT_EQ(count.Tick(), "01:00");
    QString text;
    for (int s = 61; s <= 3599; ++s)
        text = count.Tick();
    EXPECT_EQ(text, "59:59");
    EXPECT_EQ(count.Tick(), "00:00");
    // The text holds minutes and seconds alone, so the full hour shows up in this field.
    EXPECT_EQ(count.hours, 1);
    count.Reset();
    EXPECT_EQ(count.Tick(), "00:01");
}

TEST(SkinTextTest, LinePlacesByKind) {
    const QRect item(0, 0, 87, 84);
    LineContext c = Ctx(1, QRect(0, 0, 293, 55));
    EXPECT_EQ(NumberLineSpec(c)->rect, Edges(47, 10, 275, 30));
    EXPECT_EQ(NumberLineSpec(c)->height, 13);
    EXPECT_EQ(NumberLineSpec(c)->weight, 700);
    EXPECT_EQ(NumberLineSpec(c)->fitWidth, 200);
    EXPECT_EQ(NameLineSpec(c)->rect, Edges(47, 30, 243, 50));
    // With a DID the number moves up from 10 to 6 and the name down from 30 to 40, which makes
    // room for the DID line between them.
    c.hasDid = true;
    EXPECT_EQ(NumberLineSpec(c)->rect, Edges(47, 6, 275, 25));
    EXPECT_EQ(NameLineSpec(c)->rect, Edges(47, 40, 243, 55));
    EXPECT_EQ(DidLineSpec(c)->rect, Edges(47, 24, 275, 38));

    // Station: number centred, name two lines up when 8 pixels a byte do not fit r - 8.
    const LineContext station = Station(item, 10); // 80 > 87 - 8
    EXPECT_EQ(NumberLineSpec(station)->rect, Edges(30, 10, 83, 30));
    EXPECT_EQ(NumberLineSpec(station)->height, 0); // the owner's font
    EXPECT_EQ(NameLineSpec(station)->rect, Edges(5, 50, 82, 82));
    EXPECT_TRUE(NameLineSpec(station)->wordWrap);
    // 9 bytes need 72 pixels, which fits into 79, so the name starts 8 pixels lower than the
    // two-line one.
    EXPECT_EQ(NameLineSpec(Station(item, 9))->rect.top(), 58);

    // Park entry: the number is wider on long-id systems or with an assigned identifier.
    LineContext park = Ctx(7, QRect(0, 0, 150, 35));
    EXPECT_EQ(NumberLineSpec(park)->rect, Edges(23, 6, 54, 29));
    EXPECT_EQ(NameLineSpec(park)->rect, Edges(45, 6, 146, 29));
    park.wideParkNumber = true;
    EXPECT_EQ(NumberLineSpec(park)->rect, Edges(23, 6, 110, 29));

    // An empty result means the line is not shown. Kind 5 has a name but no number, and for kind 9
    // the command decides: 17 has no name line, 19 has one.
    EXPECT_FALSE(NumberLineSpec(Ctx(5)).has_value());
    EXPECT_FALSE(NameLineSpec(Ctx(38)).has_value());
    EXPECT_FALSE(NameLineSpec(Ctx(9, {}, 17)).has_value());
    EXPECT_EQ(NameLineSpec(Ctx(9, item, 19))->rect.top(), 4);
    EXPECT_EQ(NameLineSpec(Ctx(5, item))->rect, Edges(30, 10, 87, 84));
    EXPECT_EQ(NameLineSpec(Ctx(21, item))->rect.top(), 10);
    EXPECT_FALSE(NameLineSpec(Ctx(0))->pressShift);
}

TEST(SkinTextTest, KeyPadNameLineFollowsTheWindowModes) {
    struct Case {
        int command, park, dlg, top;
    };
    // Command 5 appears twice, with top 10 for modes 41 and 20 but 2 for 40 and 22, so the command
    // alone does not settle the place.
    const Case cases[] = {{0, 40, 20, 5},  {11, 40, 21, 10}, {5, 41, 20, 10}, {5, 40, 22, 2},
                          {14, 41, 21, 5}, {17, 40, 20, 5},  {12, 40, 20, 2}, {18, 40, 20, 2}};
    for (const Case& c : cases) {
        LineContext ctx = Ctx(8, QRect(0, 2, 34, 33), c.command);
        ctx.park = c.park;
        ctx.dlgOrInform = c.dlg;
        EXPECT_EQ(NameLineSpec(ctx)->rect.top(), c.top) << c.command << " " << c.park;
    }
}

TEST(SkinTextTest, IconPlaces) {
    const QRect item(0, 0, 87, 84);
    EXPECT_EQ(FixedIconRect(2, false, item, {}), Edges(63, 32, 83, 82));
    EXPECT_EQ(FixedIconRect(20, false, item, {}), Edges(2, 2, 18, 18));
    // The flag moves the icon one pixel down and keeps its size of 16 by 16.
    EXPECT_EQ(FixedIconRect(20, true, item, {}), Edges(2, 3, 18, 19));
    EXPECT_EQ(FixedIconRect(33, false, item, {}), Edges(7, 6, 23, 22));
    EXPECT_EQ(FixedIconRect(36, false, item, {}), Edges(4, 2, 36, 34));
    // Here the last rectangle counts: the result runs from the origin to its far edges, 4 + 32 =
    // 36 and 5 + 32 = 37.
    EXPECT_EQ(FixedIconRect(37, false, item, QRect(4, 5, 32, 32)), Edges(0, 0, 36, 37));
    EXPECT_FALSE(FixedIconRect(16, false, item, {}).has_value());

    // PlaceImage changes the caption rectangle it is given, so it is set afresh before each call.
    QRect caption(0, 0, 100, 30);
    // Align 0 with a caption: the image at the origin, the caption moved right past it.
    EXPECT_EQ(PlaceImage(0, true, QRect(0, 0, 100, 30), caption, {16, 16}, {3, 3}, false, {}),
              QRect(3, 7, 16, 16));
    EXPECT_EQ(caption.left(), 19);
    caption = QRect(0, 0, 100, 30);
    EXPECT_EQ(PlaceImage(0, false, QRect(0, 0, 100, 30), caption, {16, 16}, {3, 3}, true, {1, 1}),
              QRect(43, 8, 16, 16)); // centred, then the press shift
    caption = QRect(0, 0, 100, 30);
    // Align 1 centres the image across, (100 - 16) / 2 = 42, and puts it 3 pixels from the top.
    EXPECT_EQ(PlaceImage(1, true, QRect(0, 0, 100, 30), caption, {16, 16}, {3, 3}, false, {}),
              QRect(42, 3, 16, 16));
    EXPECT_EQ(caption.top(), 16);
    caption = QRect(0, 0, 100, 30);
    // Align 2 puts the image at the right: 100 - 3 - 16 = 81. The caption then ends where the
    // image begins.
    EXPECT_EQ(PlaceImage(2, true, QRect(0, 0, 100, 30), caption, {16, 16}, {3, 3}, false, {}),
              QRect(81, 7, 16, 16));
    EXPECT_EQ(caption, Edges(3, 0, 81, 30));
}

TEST(SkinTextTest, ImageTreatments) {
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgb(240, 200, 0));
    image.setPixel(1, 0, qRgb(0, 0, 0));
    const QImage grey = GrayImage(image);
    // Blue is 0 in this pixel, so its share is left out. The sum is 189.16, and the conversion to
    // int drops the fraction.
    const int g = int(0.299 * 240 + 0.587 * 200);
    EXPECT_EQ(QColor(grey.pixel(0, 0)), QColor(g, g, g));
    EXPECT_EQ(QColor(grey.pixel(1, 0)), QColor(0, 0, 0)); // black stays black

    QImage keyed(2, 1, QImage::Format_RGB32);
    // The key is packed with blue high and red low, the reverse of qRgb's argument order, hence
    // 0xE7 as red.
    keyed.setPixel(0, 0, qRgb(0xE7, 0xDF, 0xDE)); // 0xDEDFE7
    keyed.setPixel(1, 0, qRgb(1, 2, 3));
    const QImage masked = MaskedImage(keyed, 0xDEDFE7);
    EXPECT_EQ(qAlpha(masked.pixel(0, 0)), 0);
    // qRgb sets full alpha, so this also checks that a pixel of another colour stays opaque.
    EXPECT_EQ(masked.pixel(1, 0), qRgb(1, 2, 3));
}

} // namespace skinbuttontext_test
