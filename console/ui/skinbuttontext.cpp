/*
 * Works out what a skinned button shows and where, keeping no state between calls except the
 * counters in CallTimerCount. The text functions compose strings and cut them with a measuring
 * function the caller passes in; the LineSpec functions then give rectangle and font by kind. An
 * empty optional tells the caller that a rule has nothing for that input. PlaceImage also changes
 * the caller's caption rectangle, so the caption has to be laid out with the value it leaves
 * behind. The image functions return new pictures and leave their source as it was.
 */
#include "ui/skinbuttontext.h"

#include <QColor>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace skin {

namespace {

// Red is the low byte here, the reverse of QRgb: kFace is red 0xE3, green 0xE1, blue 0xDA.
constexpr uint32_t kFace = 0xDAE1E3;
constexpr uint32_t kToolIn = 0xC7D2D7;
constexpr uint32_t kFocusBlue = 0xD8DFFF;
constexpr uint32_t kGrey3 = 0xDAD8DA;
constexpr uint32_t kGrey4 = 0xBCBCBC;

constexpr Colors backgrounds(uint32_t in, uint32_t out, uint32_t focus) {
    return {in, 0, out, 0, focus, 0}; // texts black in every scheme
}

// QRect::right() is the last column inside the rectangle; this is the first one outside it, which
// is what Edges() expects. bottomOf does the same for rows.
int rightOf(const QRect& r) {
    return r.x() + r.width();
}
int bottomOf(const QRect& r) {
    return r.y() + r.height();
}

// The item rectangle with another top (and left).
QRect itemWithTop(const QRect& item, int top) {
    // Right and bottom edges stay, so a lower top makes the rectangle shorter instead of moving
    // it.
    return Edges(item.x(), top, rightOf(item), bottomOf(item));
}

// Leaves wordWrap off and pressShift on; a layout that wants otherwise changes the result
// afterwards.
LineSpec line(QRect rect, int height, int weight, int align = Qt::AlignLeft, int fit = -1) {
    LineSpec s;
    s.rect = rect;
    s.height = height;
    s.weight = weight;
    s.align = align;
    s.fitWidth = fit;
    return s;
}

} // namespace

std::optional<Colors> SchemeColors(int scheme) {
    switch (scheme) {
    case 1:
        return backgrounds(kToolIn, kFace, kFocusBlue);
    case 2:
    case 8:
        return backgrounds(kToolIn, kToolIn, kFocusBlue);
    case 3:
        return backgrounds(kGrey3, kGrey3, kGrey3);
    case 4:
    case 5:
        return backgrounds(kGrey4, kGrey4, kGrey4);
    case 0:
    case 6:
    case 7:
        return backgrounds(kFace, kFace, kFace);
    default:
        // Below 0 as above 8: no scheme.
        return std::nullopt;
    }
}

// The offset is limited before it is added, so no component can carry into its neighbour. With red
// 32, green 16, blue 240 and offset 40, blue has room for 15 only, so all three rise by 15 to 47,
// 31 and 255.
std::optional<uint32_t> ShiftColor(uint32_t colour, int offset) {
    if (offset < -255 || offset > 255)
        return std::nullopt;
    const int r = int(colour & 0xFF), g = int((colour >> 8) & 0xFF), b = int((colour >> 16) & 0xFF);
    if (offset > 0)
        offset = std::min({offset, 255 - r, 255 - g, 255 - b});
    else if (offset < 0)
        offset = std::max({offset, -r, -g, -b});
    return uint32_t(r + offset) | (uint32_t(g + offset) << 8) | (uint32_t(b + offset) << 16);
}

QString NumberLine(const QString& number, const QString& from, const QString& ownNumber) {
    const bool showFrom = !from.isEmpty() && from.compare(ownNumber, Qt::CaseInsensitive) != 0;
    if (!number.isEmpty())
        return showFrom ? number + " From " + from : number;
    return showFrom ? "From " + from : QString();
}

QString DidLine(const QString& did, const QString& didName) {
    QString text;
    if (!did.isEmpty())
        text = "DID : " + did;
    if (!didName.isEmpty())
        text += "  NAME : " + didName;
    // With a name but no DID the text starts with the two separating blanks; trimming removes
    // them.
    return text.trimmed();
}

// The limit holds for the cut text alone; the mark is added after it, so the result can be wider
// than the limit.
QString FittedText(const QString& text, const TextWidthFn& widthOf, int limit) {
    if (widthOf(text) <= limit)
        return text;
    return FitTextToWidth(text, widthOf, limit) + " ..";
}

QString TwoLineName(const QString& name, const TextWidthFn& widthOf, int width) {
    if (widthOf(name) <= width)
        return name;
    // n is the byte count that fits on one line. An odd n gives up one byte and an even n two: 9
    // and 10 both become 8. The max keeps a count of 0 from turning negative.
    const int n = ByteLength(FitTextToWidth(name, widthOf, width));
    // The first line keeps an even number of bytes.
    const QString first = TruncateDbcs(name, std::max(0, n % 2 == 0 ? n - 2 : n - 1));
    // mid() counts characters while the cuts count bytes, hence first.size() and not
    // ByteLength(first).
    const QString rest = name.mid(first.size());
    return first + ' ' + TruncateDbcs(rest, ByteLength(first));
}

// Works by byte count without measuring. At width 60 a name of 10 bytes stays whole, while one of
// 11 is cut to 8 bytes and the mark, again 10 bytes or 60 pixels.
QString ByteCutName(const QString& name, int width) {
    if (6 * ByteLength(name) <= width)
        return name;
    return TruncateDbcs(name, std::max(0, width / 6 - 2)) + "..";
}

QString ShrinkToWidth(const QString& text, const TextWidthFn& widthOf, int width) {
    if (widthOf(text) <= width)
        return text;
    // An existing mark is taken off first so that it is not doubled. The loop ends at an empty
    // base at the latest, so the mark alone comes back even where it is wider than the width.
    QString base = text.endsWith("..") ? text.chopped(2) : text;
    while (!base.isEmpty() && widthOf(base + "..") > width)
        base.chop(1);
    return base + "..";
}

QString CallTipText(const QString& number, const QString& did, const QString& didName,
                    const QString& name, uint16_t coNumber) {
    QString tip;
    if (!number.isEmpty())
        tip += "CLI : " + number + "\n";
    if (!did.isEmpty()) {
        tip += "DID : " + did;
        if (!didName.isEmpty())
            tip += "DID Name : " + didName;
        tip += "\n";
    }
    if (!name.isEmpty())
        tip += "NAME : " + name;
    // 0xFFFF stands for no CO line. The name above has no line end of its own, so this part begins
    // with one.
    if (coNumber != 0xFFFF)
        tip += QString("\nCO : %1\n").arg(coNumber);
    return tip;
}

// Kinds that are not listed have no number line, in contrast to NameLineSpec, whose default still
// gives a rectangle.
std::optional<LineSpec> NumberLineSpec(const LineContext& c) {
    const int r = rightOf(c.item);
    std::optional<LineSpec> s;
    switch (c.kind) {
    case 0:
        s = line(Edges(60, 25, 250, 55), 25, 400);
        s->pressShift = false;
        break;
    case 1:
        // With a DID the button holds three lines, so the number moves up to 6 and DidLineSpec's
        // line follows at 24 and the name at 40. Change these tops together.
        s = c.hasDid ? line(Edges(47, 6, 275, 25), 12, 700, Qt::AlignLeft, 200)
                     : line(Edges(47, 10, 275, 30), 13, 700, Qt::AlignLeft, 200);
        break;
    case 2:
        // Height 0 keeps the owner's font.
        s = line(Edges(30, 10, r - 4, 30), 0, 400, Qt::AlignHCenter);
        break;
    case 3:
        s = line(Edges(50, 7, 80, 27), 13, 700);
        break;
    case 7:
        s = line(Edges(23, 6, c.wideParkNumber ? 110 : 54, 29), 12, 700);
        break;
    case 38:
        s = line(Edges(33, 10, r - 4, 30), 0, 400, Qt::AlignHCenter);
        break;
    default:
        break;
    }
    return s;
}

std::optional<LineSpec> DidLineSpec(const LineContext& c) {
    if (c.kind != 1)
        return std::nullopt;
    return line(Edges(47, 24, 275, 38), 12, 400, Qt::AlignLeft, 200);
}

std::optional<LineSpec> NameLineSpec(const LineContext& c) {
    const int r = rightOf(c.item);
    const int centre = Qt::AlignHCenter;
    switch (c.kind) {
    case 0: {
        LineSpec s = line(Edges(110, 65, 300, 83), 16, 700);
        s.pressShift = false;
        return s;
    }
    case 1:
        return c.hasDid ? line(Edges(47, 40, 243, 55), 12, 400, Qt::AlignLeft, 170)
                        : line(Edges(47, 30, 243, 50), 13, 400, Qt::AlignLeft, 170);
    case 2: {
        // Estimates the name at 8 pixels a byte. With a right edge of 80, 9 bytes make 72 and the
        // line starts at 58; 10 bytes make 80, more than 72, so it starts 8 pixels higher, leaving
        // more height for a wrapped line.
        const int top = 8 * c.nameBytes > r - 8 ? 50 : 58;
        LineSpec s = line(Edges(5, top, r - 5, 82), 12, 400);
        s.wordWrap = true;
        return s;
    }
    case 3:
        return line(Edges(50, 32, 200, 52), 13, 400);
    case 4:
        return line(itemWithTop(c.item, 3), 12, 400, centre);
    case 5:
        return line(Edges(30, 10, r, bottomOf(c.item)), 14, 400, centre);
    case 6:
        return line(itemWithTop(c.item, 8), 14, 400, centre);
    case 7:
        return line(Edges(45, 6, r - 4, 29), 12, 400, Qt::AlignRight);
    case 8: {
        // Commands 0 to 11 depend on the window mode: park 40 with dlgOrInform 20 gives 5; park 40
        // with 21, or another park value, gives 10. Commands 14 to 17 use 5, and whatever matches
        // no case keeps the item's own top.
        int top = c.item.y();
        if (c.command >= 0 && c.command <= 11) {
            if (c.park == 40 && c.dlgOrInform == 20)
                top = 5;
            else if ((c.park == 40 && c.dlgOrInform == 21) || c.park != 40)
                top = 10;
        } else if (c.command >= 14 && c.command <= 17) {
            top = 5;
        }
        return line(itemWithTop(c.item, top), 13, 400, centre);
    }
    case 9:
        if (c.command < 18 || c.command > 20)
            return std::nullopt;
        return line(itemWithTop(c.item, 4), 13, 400, centre);
    case 10:
    case 16:
        return line(itemWithTop(c.item, 3), 13, 400, centre);
    case 14:
        return line(itemWithTop(c.item, 4), 12, 400, centre);
    case 38:
        return std::nullopt;
    default:
        return line(itemWithTop(c.item, 10), 14, 400, centre);
    }
}

LineSpec ElapsedLineSpec() {
    return line(Edges(242, 30, 282, 50), 13, 400, Qt::AlignHCenter);
}

LineSpec CoLineSpec() {
    LineSpec s = line(Edges(5, 40, 40, 58), 11, 400, Qt::AlignHCenter);
    s.pressShift = false;
    return s;
}

std::optional<QRect> FixedIconRect(int kind, bool pressed, const QRect& item, const QRect& placed) {
    const int r = rightOf(item);
    switch (kind) {
    case 2:
        return Edges(r - 24, 32, r - 4, 82);
    case 20:
        // Pressed, the picture moves one pixel down and not sideways.
        return pressed ? Edges(2, 3, 18, 19) : Edges(2, 2, 18, 18);
    case 30:
    case 31:
    case 32:
    case 35:
        return Edges(4, 4, 20, 20);
    case 33:
    case 34:
        return Edges(7, 6, 23, 22);
    case 36:
        return Edges(4, 2, 36, 34);
    case 37:
        // Spans from the origin to the far corner of the placed rectangle, so the result grows
        // with the placed position as well as with the image size.
        return Edges(0, 0, rightOf(placed), bottomOf(placed));
    case 38:
        return Edges(10, 10, 42, 42);
    default:
        return std::nullopt;
    }
}

// Take a 100 by 30 item at 0,0, a caption of the same size, a 16 by 16 image and origin x 4. Align
// 0 puts the image at 4,7 and starts the caption at 20. Align 2 puts it at 80,7 and leaves the
// caption 4 to 80. Without a caption, aligns 0 to 2 all centre the image.
QRect PlaceImage(int align, bool hasCaption, const QRect& item, QRect& caption, QSize image,
                 QPoint origin, bool shifted, QPoint shift) {
    const int w = image.width(), h = image.height();
    const int centredX = item.x() + (item.width() - w) / 2;
    const int centredY = item.y() + (item.height() - h) / 2;
    QPoint at = item.topLeft();
    switch (align) {
    case 0:
        if (hasCaption) {
            at.setX(item.x() + origin.x());
            // setLeft and setTop move one edge and keep the opposite one, so the caption shrinks
            // and is not pushed out of the button.
            caption.setLeft(caption.left() + w + origin.x());
        } else {
            at.setX(centredX);
        }
        at.setY(centredY);
        break;
    case 1:
        at.setX(centredX);
        if (hasCaption) {
            at.setY(origin.y());
            caption.setTop(caption.top() + h);
        } else {
            at.setY(centredY);
        }
        break;
    case 2:
        if (hasCaption) {
            caption =
                Edges(origin.x(), caption.y(), caption.width() - w - origin.x(), bottomOf(caption));
            at.setX(rightOf(item) - w - origin.x());
        } else {
            at.setX(centredX);
        }
        at.setY(centredY);
        break;
    // Other alignments put the image at the item's top left corner and leave the caption alone, so
    // the two may overlap.
    default:
        break;
    }
    QRect placed(at, image);
    // Only the image is shifted; the caption rectangle handed back is the unpressed one.
    if (shifted)
        placed.translate(shift);
    return placed;
}

QString CallTimerCount::Tick() {
    ++seconds;
    const QString text = QString::asprintf("%02d:%02d", minutes, seconds);
    if (seconds == 59) {
        // The next tick increments first, so -1 makes it show 00. Between the two ticks the
        // seconds field really holds -1: after "00:59" comes "01:00".
        seconds = -1;
        ++minutes;
    }
    if (minutes >= 60) {
        minutes = 0;
        ++hours;
    }
    return text;
}

// Without an active engine or a target device the answer is false, which sends EdgeLine to the
// pen.
bool PixelForPixel(const QPainter& p) {
    const QTransform& t = p.deviceTransform();
    // The ratio of the device the engine paints into (a widget's backing image, an image): a
    // widget's own would be looked up by its screen on every paint.
    const QPaintEngine* engine = p.paintEngine();
    const QPaintDevice* target = engine ? engine->paintDevice() : nullptr;
    return engine && engine->type() == QPaintEngine::Raster && target &&
           target->devicePixelRatio() == 1.0 && t.type() <= QTransform::TxTranslate &&
           t.dx() == std::floor(t.dx()) && t.dy() == std::floor(t.dy());
}

void EdgeLine(QPainter& p, const QColor& colour, QPoint a, QPoint b) {
    if (PixelForPixel(p) && (a.x() == b.x() || a.y() == b.y())) {
        // A QRect made from two points includes both, and the min and max allow either order of
        // ends: 5,2 to 1,2 fills five pixels of row 2. This path leaves the painter's pen alone,
        // whereas the pen path below changes it.
        p.fillRect(QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                         QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y()))),
                   colour);
        return;
    }
    p.setPen(colour);
    p.drawLine(a, b);
}

QImage MaskedImage(const QImage& image, uint32_t transparent) {
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    // Turns the 0x00BBGGRR number into QRgb order: 0x0000FF, red, becomes the key 0xFF0000. Alpha
    // is masked off on both sides, so a pixel matches whatever its opacity.
    const QRgb key = QColor(int(transparent & 0xFF), int((transparent >> 8) & 0xFF),
                            int((transparent >> 16) & 0xFF))
                         .rgb() &
                     0xFFFFFF;
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((row[x] & 0xFFFFFF) == key)
                row[x] = 0;
    }
    return out;
}

QImage GrayImage(const QImage& image) {
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = row[x];
            // This also passes over the pixels MaskedImage cleared, since they are all zero.
            if ((p & 0xFFFFFF) == 0)
                continue;
            const int g = int(0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p));
            row[x] = qRgba(g, g, g, qAlpha(p));
        }
    }
    return out;
}

// A single dark pixel at 3,3 gives shadow at 3,3 and light at 4,4. Pixels cleared by MaskedImage
// have alpha 0 and so do not count as part of the shape.
QImage DisabledImage(const QImage& image, const QColor& light, const QColor& shadow) {
    const QImage src = image.convertToFormat(QImage::Format_ARGB32);
    QImage out(src.size(), QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    // The shape: every pixel that is not see-through and not (near) white, as the classic
    // disabled look shows the dark parts of a picture.
    auto inShape = [&src](int x, int y) {
        const QRgb p = src.pixel(x, y);
        return qAlpha(p) > 127 && qGray(p) < 224;
    };
    // The light copy goes first so that the shadow covers it where they overlap. Shape pixels in
    // the last row or column have no room for a light copy and get the shadow only.
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            if (inShape(x, y) && x + 1 < out.width() && y + 1 < out.height())
                out.setPixelColor(x + 1, y + 1, light);
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            if (inShape(x, y))
                out.setPixelColor(x, y, shadow);
    return out;
}

} // namespace skin
