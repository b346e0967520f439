/*
 * Collects pictures of controls in a tree of sections, rows and cells, then paints the tree into
 * one image. Section, Row and Cell append to whatever was added last, so they have to be called
 * from the outside in. Render walks the tree twice, first to find the image's size and then to
 * draw, and both walks must advance by the same amounts. Grab supplies the pictures by showing a
 * live widget's window and copying what it paints.
 */
#include "gallery.h"

#include "gfx/colorref.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int kMargin = 16;
constexpr int kLabelWidth = 170;
constexpr int kCellGap = 14;
// Height kept under a row's tallest picture for the captions: 3 pixels of space and 13 of text.
constexpr int kCaptionHeight = 16;
constexpr int kRowGap = 10;
// Converted by gfx::fromColorRef before use, unlike the other colours here, which are given as
// red, green and blue.
constexpr uint32_t kConsoleFace = 0xDAE1E3;

QFont sized(int pixels, bool bold) {
    QFont f = QApplication::font();
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// A cell is as wide as the wider of its picture and its caption, so a long caption over a 20 pixel
// button pushes the next cell away. The font measured here must stay the one Render draws captions
// with.
int cellWidth(const QPixmap& picture, const QString& caption) {
    return std::max(picture.width(), QFontMetrics(sized(11, false)).horizontalAdvance(caption));
}

int rowHeight(const std::vector<QPixmap>& pictures) {
    int h = 0;
    for (const QPixmap& p : pictures)
        h = std::max(h, p.height());
    return h + kCaptionHeight;
}

} // namespace

void Gallery::Section(const QString& title, const QString& note) {
    sections_.push_back({title, note, {}});
}

// Needs an earlier Section call, since back() on an empty vector is undefined; Cell needs a Row in
// the current section for the same reason.
void Gallery::Row(const QString& label) {
    sections_.back().rows.push_back({label, {}});
}

void Gallery::Cell(const QString& caption, const QPixmap& picture) {
    sections_.back().rows.back().cells.push_back({caption, picture});
}

QImage Gallery::Render() const {
    // Size first.
    int width = 0, height = kMargin;
    for (const SectionData& s : sections_) {
        // These amounts are repeated as steps of y in the drawing pass: 34 for the title and its
        // line, 16 more if there is a note. Change both together, or the image ends up too short
        // or too tall.
        height += 34 + (s.note.isEmpty() ? 0 : 16);
        for (const RowData& r : s.rows) {
            // Starts at 16 + 170 = 186. Cells 100 and 50 wide add 114 and 64, giving 364, and the
            // right margin makes it 380. The widest row sets the image's width; titles and notes
            // are not measured.
            int w = kMargin + kLabelWidth;
            std::vector<QPixmap> pictures;
            for (const CellData& c : r.cells) {
                w += cellWidth(c.picture, c.caption) + kCellGap;
                pictures.push_back(c.picture);
            }
            width = std::max(width, w + kMargin);
            height += rowHeight(pictures) + kRowGap;
        }
        height += 8;
    }
    QImage image(width, height + kMargin, QImage::Format_RGB32);
    image.fill(QColor(0xF6, 0xF6, 0xF4));
    QPainter p(&image);
    int y = kMargin;
    for (const SectionData& s : sections_) {
        p.setFont(sized(17, true));
        p.setPen(QColor(0x20, 0x20, 0x20));
        p.drawText(QRect(kMargin, y, width, 24), Qt::AlignLeft | Qt::AlignVCenter, s.title);
        p.setPen(QColor(0x90, 0x90, 0x90));
        p.drawLine(kMargin, y + 27, width - kMargin, y + 27);
        y += 34;
        if (!s.note.isEmpty()) {
            p.setFont(sized(11, false));
            p.setPen(QColor(0x50, 0x50, 0x50));
            p.drawText(QRect(kMargin, y - 2, width, 16), Qt::AlignLeft | Qt::AlignVCenter, s.note);
            y += 16;
        }
        for (const RowData& r : s.rows) {
            std::vector<QPixmap> pictures;
            for (const CellData& c : r.cells)
                pictures.push_back(c.picture);
            const int h = rowHeight(pictures);
            p.setFont(sized(12, true));
            p.setPen(QColor(0x20, 0x20, 0x20));
            // The label's box is as high as the tallest picture, without the caption strip, so the
            // label is centred beside the pictures.
            p.drawText(QRect(kMargin, y, kLabelWidth - 8, h - kCaptionHeight),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, r.label);
            int x = kMargin + kLabelWidth;
            for (const CellData& c : r.cells) {
                const int w = cellWidth(c.picture, c.caption);
                // The console's face behind each control, as its windows have it.
                p.fillRect(QRect(x - 3, y - 3, c.picture.width() + 6, c.picture.height() + 6),
                           gfx::fromColorRef(kConsoleFace));
                // Drawn over the face just filled, which leaves a border 3 pixels wide and shows
                // through where the picture is transparent.
                p.drawPixmap(x, y, c.picture);
                p.setFont(sized(11, false));
                p.setPen(QColor(0x40, 0x40, 0x40));
                p.drawText(QRect(x, y + c.picture.height() + 3, w, kCaptionHeight - 3),
                           Qt::AlignLeft | Qt::AlignTop, c.caption);
                x += w + kCellGap;
            }
            y += h + kRowGap;
        }
        y += 8;
    }
    return image;
}

// Shows the widget's top-level window if it is hidden, so a second call on the same window just
// refreshes it. Events are processed before the copy so that pending show, layout and activation
// work has taken effect. For a child widget the picture holds the child alone.
QPixmap Grab(QWidget& widget) {
    QWidget* window = widget.window();
    if (!window->isVisible())
        window->show();
    window->activateWindow();
    QApplication::processEvents();
    return widget.grab();
}
