#pragma once
// A text drawn in a rectangle exactly as QPainter::drawText(rect, flags, text) draws it, with
// the shaping and line breaking done once and kept: a widget that paints the same line again
// (a station button on every repaint of the grid) only draws the glyphs.

#include <QFont>
#include <QSize>
#include <QString>

#include <memory>
#include <vector>

class QPaintDevice;
class QPainter;
class QRect;
class QTextLayout;

class LaidOutText {
public:
    LaidOutText();
    ~LaidOutText();
    LaidOutText(LaidOutText&&) noexcept;
    LaidOutText& operator=(LaidOutText&&) noexcept;

    // Draws `text` in `r` in `font` (what QPainter::setFont would be given; it must not change
    // with the painter's own font) with the painter's pen. The layout is kept while the text,
    // the font, the painter's device and direction, the rectangle's size and the flags stay the
    // same; the painter's font is set only when the text is laid out again or handed on.
    // Flags or painter settings the kept layout does not cover (other than left, centred or
    // right alignment at the top, with or without word wrap, on an untransformed painter, a
    // pixel-sized undecorated font, a left-to-right text) go to QPainter::drawText as they are.
    void Draw(QPainter& p, const QRect& r, int flags, const QString& text, const QFont& font);

    // Whether the last Draw used the kept layout (false: it was handed to QPainter::drawText).
    bool LastDrawKept() const { return lastKept_; }

private:
    void Layout(const QFont& resolved);

    // What the layout was made for.
    QString text_;
    QFont font_;
    const QPaintDevice* device_ = nullptr;
    Qt::LayoutDirection direction_ = Qt::LeftToRight;
    QSize size_;
    int flags_ = 0;
    bool keyed_ = false;

    std::unique_ptr<QTextLayout> layout_; // none: drawText draws this text
    std::vector<double> advances_;        // each line's advance
    double width_ = 0;                    // the widest line's natural width
    double height_ = 0;                   // the lines' height with the leading between them
    bool lastKept_ = false;
};
