#include "ui/laidouttext.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>
#include <gtest/gtest.h>

#include <functional>

namespace laidouttext_test {

QFont PixelFont(int pixels, QFont::Weight weight = QFont::Normal) {
    QFont f;
    f.setPixelSize(pixels);
    f.setWeight(weight);
    return f;
}

// An image of `size` on the button face with the pen set, painted by `draw`.
QImage Painted(QSize size, const std::function<void(QPainter&)>& draw) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0xE3, 0xE1, 0xDA));
    QPainter p(&image);
    p.setPen(QColor(0x20, 0x30, 0x40));
    draw(p);
    return image;
}

// What QPainter::drawText draws in `font`.
std::function<void(QPainter&)> DrawText(const QRect& r, int flags, const QString& text,
                                        const QFont& font) {
    return [=](QPainter& p) {
        p.setFont(font);
        p.drawText(r, flags, text);
    };
}

// The kept layout draws every pixel as QPainter::drawText does, the first time and from the
// kept layout: alignments, word wrap into two lines and past the rectangle's foot, a text wider
// than its rectangle (clipped), line feeds, accents and double-byte characters, an odd place.
TEST(LaidOutTextTest, DrawsWhatDrawTextDraws) {
    struct Case {
        QString text;
        QRect rect;
        int flags;
        QFont font;
    };
    const int wrapLeft = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    const Case cases[] = {
        {"1000", {30, 10, 53, 16}, Qt::AlignHCenter | Qt::AlignTop, PixelFont(13, QFont::Bold)},
        {"1000", {31, 11, 52, 16}, Qt::AlignHCenter | Qt::AlignTop, PixelFont(13, QFont::Bold)},
        {"Front Desk", {5, 50, 77, 30}, wrapLeft, PixelFont(12)},
        {"Reception Desk North Wing", {5, 50, 77, 30}, wrapLeft, PixelFont(12)},
        {"Reception Desk North Wing Annex Two", {5, 50, 77, 18}, wrapLeft, PixelFont(12)},
        {"Longwordwithoutanybreakatall", {5, 50, 60, 30}, wrapLeft, PixelFont(12)},
        {"Kitchen Back Office", {5, 5, 40, 16}, Qt::AlignLeft | Qt::AlignTop, PixelFont(12)},
        {"Kitchen Back Office", {5, 5, 40, 16}, Qt::AlignRight | Qt::AlignTop, PixelFont(12)},
        {"07:45", {0, 60, 87, 14}, Qt::AlignRight | Qt::AlignTop, PixelFont(11)},
        {"First\nSecond", {4, 4, 80, 40}, Qt::AlignHCenter | Qt::AlignTop, PixelFont(12)},
        {"Zoë Müller-Ødegård", {5, 50, 77, 30}, wrapLeft, PixelFont(12)},
        {QString::fromUtf8("\u6F22\u5B57 Office"), {5, 50, 77, 30}, wrapLeft, PixelFont(12)},
        {"Tab\tinside", {5, 5, 80, 16}, Qt::AlignLeft | Qt::AlignTop, PixelFont(12)},
    };
    for (const Case& c : cases) {
        const QSize size(120, 100);
        const QImage expected = Painted(size, DrawText(c.rect, c.flags, c.text, c.font));
        LaidOutText kept;
        for (int round = 0; round < 2; ++round)
            EXPECT_EQ(
                Painted(size, [&](QPainter& p) { kept.Draw(p, c.rect, c.flags, c.text, c.font); }),
                expected)
                << qPrintable(c.text) << " round " << round;
        // A tab is expanded by drawText's own rules.
        EXPECT_EQ(kept.LastDrawKept(), !c.text.contains(u'\t')) << qPrintable(c.text);
    }
}

// The kept layout follows a change of text, font or size, and a rectangle moved without a
// change of size draws the kept layout at its new place.
TEST(LaidOutTextTest, FollowsTheTextTheFontAndTheSize) {
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    LaidOutText kept;
    const auto check = [&](const QString& text, const QRect& r, const QFont& font) {
        const QSize size(120, 100);
        EXPECT_EQ(Painted(size, [&](QPainter& p) { kept.Draw(p, r, flags, text, font); }),
                  Painted(size, DrawText(r, flags, text, font)))
            << qPrintable(text);
        EXPECT_TRUE(kept.LastDrawKept());
    };
    check("Reception Desk North Wing", {5, 50, 77, 30}, PixelFont(12));
    check("Kitchen Back Office Annex", {5, 50, 77, 30}, PixelFont(12));
    check("Kitchen Back Office Annex", {5, 40, 100, 30}, PixelFont(12));
    check("Kitchen Back Office Annex", {5, 40, 100, 30}, PixelFont(15, QFont::Bold));
    check("Kitchen Back Office Annex", {9, 20, 100, 30}, PixelFont(15, QFont::Bold));
}

// What the kept layout does not reproduce goes to drawText as it is.
TEST(LaidOutTextTest, OtherFlagsAndPaintersTakeDrawTextsWay) {
    QFont underlined = PixelFont(12);
    underlined.setUnderline(true);
    QFont points;
    points.setPointSize(10);
    struct Case {
        const char* what;
        int flags;
        QFont font;
        std::function<void(QPainter&)> setUp;
        const char* text = nullptr;
    };
    const Case cases[] = {
        {"centred vertically", Qt::AlignHCenter | Qt::AlignVCenter, PixelFont(12), {}},
        {"underlined", Qt::AlignLeft | Qt::AlignTop, underlined, {}},
        {"sized in points", Qt::AlignLeft | Qt::AlignTop, points, {}},
        {"scaled", Qt::AlignLeft | Qt::AlignTop, PixelFont(12),
         [](QPainter& p) {
             p.scale(2, 2);
         }},
        {"right to left", Qt::AlignLeft | Qt::AlignTop, PixelFont(12),
         [](QPainter& p) {
             p.setLayoutDirection(Qt::RightToLeft);
         }},
        {"a right-to-left text",
         Qt::AlignRight | Qt::AlignTop,
         PixelFont(12),
         {},
         "\u05E9\u05DC\u05D5\u05DD 12 "},
    };
    for (const Case& c : cases) {
        const QRect r(5, 5, 80, 40);
        const QString text = c.text ? QString::fromUtf8(c.text) : QString("Front Desk");
        const auto paint = [&](const std::function<void(QPainter&)>& draw) {
            return Painted({120, 100}, [&](QPainter& p) {
                if (c.setUp)
                    c.setUp(p);
                draw(p);
            });
        };
        LaidOutText kept;
        EXPECT_EQ(paint([&](QPainter& p) { kept.Draw(p, r, c.flags, text, c.font); }),
                  paint(DrawText(r, c.flags, text, c.font)))
            << c.what;
        EXPECT_FALSE(kept.LastDrawKept()) << c.what;
    }
}

} // namespace laidouttext_test
