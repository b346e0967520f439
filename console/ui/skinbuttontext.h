#pragma once
// The rules a skinned button draws by, as free functions: colour schemes and colour shifts, the
// composition of its text lines, where each line goes for each kind, the call timer's count and
// the image treatments (transparent colour, grey copy, disabled look).

#include "ui/textmetrics.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

class QColor;
class QPainter;

namespace skin {

// Colour slots: 0 background in, 1 text in, 2 background out, 3 text out, 4 background
// focused, 5 text focused ("in" = hovered or pressed). Colours are 0x00BBGGRR numbers.
using Colors = std::array<uint32_t, 6>;
constexpr int kColorSlots = 6;

// The six colours of a scheme; none for a scheme above 8 (it changes nothing).
std::optional<Colors> SchemeColors(int scheme);

// `colour` with `offset` (-255..255) added to red, green and blue alike, the offset first
// lowered (raised) to the smallest room any component has left below 255 (above 0), so the hue
// is kept. None for an offset out of range.
std::optional<uint32_t> ShiftColor(uint32_t colour, int offset);

// ---- text lines ----

// The number line: the number, then " From " and the from text when that is not empty and is
// not the console's own number (letter case ignored); "From " and the from text alone when the
// number is empty; empty when there is nothing to show.
QString NumberLine(const QString& number, const QString& from, const QString& ownNumber);
// The DID line: "DID : " and the DID, "  NAME : " and the DID name, each when present, the
// whole trimmed; empty when both are empty.
QString DidLine(const QString& did, const QString& didName);
// `text` cut to `limit` pixels with " .." behind it when it is wider than `limit`.
QString FittedText(const QString& text, const TextWidthFn& widthOf, int limit);
// The two-line name of a station button: a name wider than `width` becomes its first line (an
// even number of bytes), a blank and the rest cut to at most as many bytes as the first line;
// a name that fits is returned as it is.
QString TwoLineName(const QString& name, const TextWidthFn& widthOf, int width);
// The name of a park entry: when six pixels a byte do not fit `width`, its first
// (width / 6 - 2) bytes and ".."; else the name whole.
QString ByteCutName(const QString& name, int width);
// A text ending in ".." (or a text without it, which gets it) shortened before the mark until
// it fits `width` pixels; a text that fits is returned as it is. Fonts wider than the six
// pixels a byte the park entry's cut counts with need it.
QString ShrinkToWidth(const QString& text, const TextWidthFn& widthOf, int width);
// The tool tip of a call button.
QString CallTipText(const QString& number, const QString& did, const QString& didName,
                    const QString& name, uint16_t coNumber);

// ---- where the lines go ----

// What a line's place depends on.
struct LineContext {
    int kind = 0;
    int command = 0;
    QRect item;                  // the button's client rectangle
    bool hasDid = false;         // a DID or a DID name is set (call buttons)
    int nameBytes = 0;           // bytes of the name text (station buttons)
    int park = 41;               // window-mode setting "Park"
    int dlgOrInform = 20;        // window-mode setting "DlgOrInform"
    bool wideParkNumber = false; // long-id system or PBX-assigned identifier (park entries)
};

// One text line: its rectangle (before the press shift), its font and how it is cut and set.
// The lines are top-aligned in their rectangles.
struct LineSpec {
    QRect rect;
    int height = 0; // character height in pixels; 0 keeps the owner's font
    int weight = 400;
    int fitWidth = -1;         // FittedText to this width; -1 none
    int align = Qt::AlignLeft; // Qt::AlignLeft, AlignHCenter or AlignRight
    bool wordWrap = false;
    bool pressShift = true;
    bool operator==(const LineSpec&) const = default;
};

// A rectangle given by its edges (right and bottom outside it), as the layouts give them.
inline QRect Edges(int left, int top, int right, int bottom) {
    return QRect(left, top, right - left, bottom - top);
}

std::optional<LineSpec> NumberLineSpec(const LineContext& c);
std::optional<LineSpec> DidLineSpec(const LineContext& c);
std::optional<LineSpec> NameLineSpec(const LineContext& c);
LineSpec ElapsedLineSpec();
LineSpec CoLineSpec(); // "CO %d" under the elapsed time

// The fixed icon rectangle of a kind, or none where the placed rectangle is used.
std::optional<QRect> FixedIconRect(int kind, bool pressed, const QRect& item, const QRect& placed);

// Where an image goes beside a caption (the button's image alignment 0-3). `caption` is moved
// aside for the image; `shift` is applied when `shifted` (pressed, not a check box).
QRect PlaceImage(int align, bool hasCaption, const QRect& item, QRect& caption, QSize image,
                 QPoint origin, bool shifted, QPoint shift);

// ---- call timer ----

// The elapsed time of a call, ticking once a second: the first tick shows "00:01", 59:59 is
// followed by "00:00"; hours are counted but not shown.
struct CallTimerCount {
    int seconds = 0;
    int minutes = 0;
    int hours = 0;
    void Reset() { seconds = minutes = hours = 0; }
    // Advances one second and returns the text to show.
    QString Tick();
};

// ---- edges ----

// The painter draws on a raster device and puts one pixel on one device pixel (no scale, a
// whole-pixel move): a filled rectangle or a copied image there sets the very pixels a pen
// would.
bool PixelForPixel(const QPainter& p);
// A line of one pixel along a row or a column, both ends drawn, in `colour`: the pixels a pen
// of that colour draws. Where PixelForPixel holds it fills them as a rectangle, many times
// faster than the pen.
void EdgeLine(QPainter& p, const QColor& colour, QPoint a, QPoint b);

// ---- images ----

// A copy where the transparent colour is see-through.
QImage MaskedImage(const QImage& image, uint32_t transparent);
// A grey copy: every pixel that is not black becomes its grey level
// 0.299 R + 0.587 G + 0.114 B; black and transparency stay.
QImage GrayImage(const QImage& image);
// The disabled look of an image: its shape embossed, a light copy one pixel right and down
// under a shadow copy.
QImage DisabledImage(const QImage& image, const QColor& light, const QColor& shadow);

} // namespace skin
