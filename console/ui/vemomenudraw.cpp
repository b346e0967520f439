// How a VemoMenu measures and draws its items: a column of images at the left on the button
// face, the text area on the window colour, a pale highlight framed in the highlight colour,
// faded images that come up with a shadow under the mouse, and drawn check boxes.

#include "ui/vemomenu.h"

#include "gfx/colorref.h"

#include <QActionGroup>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

#include <algorithm>
#include <vector>

namespace {

// The image column is ImageWidth() plus this gap, and a text item is at least ImageHeight() plus
// it. MeasureText and DrawItem must use the same gap or the text would not fit the measured width.
constexpr int kGap = 7;        // around images, with image effects
constexpr int kTextIndent = 8; // between the image column and the text
constexpr int kCheckBox = 16;  // the drawn check box
constexpr double kFade = 0.3;  // a faded image's step toward white
constexpr double kHot = 0.7;   // the selected item's fill, from the highlight colour
constexpr double kChecked = 0.85;

// The packed colour carries only red, green and blue, so the alpha of `c` does not survive;
// fadedImage puts it back from the source pixel.
QColor blend(const QColor& c, double factor) {
    const uint32_t ref = gfx::rgb(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
    return gfx::fromColorRef(VemoMenu::BlendToWhite(ref, factor));
}

// Every visible pixel of the image mapped by `f`.
template <typename F> QPixmap mapPixels(const QPixmap& source, F f) {
    // ARGB32 is not premultiplied, so `f` sees the true colour of a half-transparent pixel, and
    // its 32-bit pixels allow the cast to QRgb. Fully transparent pixels are left alone, which
    // keeps the image's outline.
    QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 0)
                line[x] = f(line[x]);
    }
    return QPixmap::fromImage(image);
}

QPixmap fadedImage(const QPixmap& image) {
    return mapPixels(image, [](QRgb p) {
        // A channel of 100 becomes 0.3 * 155 + 100, cut to 146. Alpha is copied unchanged so that
        // soft edges stay soft.
        const QColor c = blend(QColor::fromRgb(p), kFade);
        return qRgba(c.red(), c.green(), c.blue(), qAlpha(p));
    });
}

QColor shadowColour() {
    return QGuiApplication::palette().color(QPalette::Dark);
}

// Only the alpha of the source is kept, which turns the image into a flat silhouette. The palette
// is read when the copy is made, so a stored shadow keeps the colour of that moment.
QPixmap shadowImage(const QPixmap& image) {
    const QColor s = shadowColour();
    return mapPixels(image, [&](QRgb p) { return qRgba(s.red(), s.green(), s.blue(), qAlpha(p)); });
}

// A disabled image: its shape in the shadow colour with a light edge one pixel right and down.
void drawDisabled(QPainter& p, const QPoint& at, const QSize& size, const QPixmap& image) {
    const QColor light = QGuiApplication::palette().color(QPalette::Light);
    const QPixmap edge = mapPixels(image, [&](QRgb px) {
        return qRgba(light.red(), light.green(), light.blue(), qAlpha(px));
    });
    // The light copy goes down first; the shape drawn over it leaves only a rim at the right and
    // bottom. In the other order the light copy would cover the shape.
    p.drawPixmap(QRect(at + QPoint(1, 1), size), edge);
    p.drawPixmap(QRect(at, size), shadowImage(image));
}

// The check mark: seven short strokes rising to the right.
void drawTick(QPainter& p, int x, int y, const QColor& c) {
    // Offsets from `y` to the top of each stroke. The mark falls to its lowest point in the third
    // column and then climbs; each stroke is three pixels high, so the whole mark covers 7 by 7
    // pixels.
    static constexpr int kRise[] = {2, 3, 4, 3, 2, 1, 0};
    p.setPen(c);
    for (int i = 0; i < 7; ++i)
        p.drawLine(x + i, y + kRise[i], x + i, y + kRise[i] + 2);
}

void drawRadioDot(QPainter& p, int x, int y, const QColor& c) {
    p.setPen(c);
    p.setBrush(c);
    p.drawEllipse(QRect(x, y, 6, 6));
    // Without this the brush would fill later outlines drawn with the same painter.
    p.setBrush(Qt::NoBrush);
}

// Sizes and the panel of a VemoMenu: the menu measures its own items.
class MenuStyle : public QProxyStyle {
public:
    // Only menu items of a VemoMenu are measured here; other widgets and other contents types keep
    // the base style's size. The size passed in is ignored for them, since MeasureText works from
    // the text and the image size.
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        const auto* menu = qobject_cast<const VemoMenu*>(widget);
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (type == CT_MenuItem && menu && item)
            return menu->MeasureText(item->menuItemType == QStyleOptionMenuItem::Separator,
                                     item->text);
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }
    // The panel width of 1 keeps the items clear of the one-pixel frame that paintEvent draws at
    // the menu's edge.
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        switch (metric) {
        case PM_MenuPanelWidth:
            return 1;
        case PM_MenuHMargin:
            return 0;
        case PM_MenuVMargin:
            return 1;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }
};

// The command images of every menu: entry i is the image of command ids[i]; a command owns
// three entries in a row, its image and the faded and shadow copies.
struct ImageStore {
    // Both lists grow together in AddToSharedImages and nothing is removed, so one index serves
    // both and an index once handed out stays valid.
    QList<QPixmap> images;
    std::vector<uint32_t> ids;
};

ImageStore& store() {
    // Built at the first call, not at program start, because a QPixmap needs the running
    // application object.
    static ImageStore s;
    return s;
}

} // namespace

namespace vemomenu_detail {

// The order is a contract: DrawItem takes the entry after the image as the faded copy and the one
// after that as the shadow.
QList<QPixmap> WithEffects(const QPixmap& image) {
    return {image, fadedImage(image), shadowImage(image)};
}

// Returns the index of the command's plain image, or -1 for a null image, which leaves the store
// untouched. The first three commands added get 0, 3 and 6; adding the first again replaces its
// images and returns 0.
int AddToSharedImages(const QPixmap& image, uint32_t command) {
    if (image.isNull())
        return -1;
    ImageStore& s = store();
    const QList<QPixmap> three = WithEffects(image);
    const auto at = std::find(s.ids.begin(), s.ids.end(), command);
    if (at != s.ids.end()) {
        // A command keeps its place when its image is replaced.
        const size_t j = size_t(at - s.ids.begin());
        // The checks on the bound and the identifier keep a replacement from running into another
        // command's entries.
        for (size_t k = 0; k < 3 && j + k < s.ids.size() && s.ids[j + k] == command; ++k)
            s.images[qsizetype(j + k)] = three[qsizetype(k)];
        return int(j);
    }
    // Taken before the appends, so it points at the plain image and not at a copy.
    const int index = int(s.ids.size());
    for (const QPixmap& p : three) {
        s.images.append(p);
        s.ids.push_back(command);
    }
    return index;
}

QStyle* NewMenuStyle(QObject* owner) {
    auto* style = new MenuStyle;
    // QWidget::setStyle does not take ownership, so the owner given here is what deletes the
    // style.
    style->setParent(owner);
    return style;
}

} // namespace vemomenu_detail

// An index outside the store gives a null pixmap, which DrawItem treats as an item without an
// image.
QPixmap VemoMenu::SharedImage(int index) {
    const ImageStore& s = store();
    return index >= 0 && index < s.images.size() ? s.images[index] : QPixmap();
}

int VemoMenu::SharedImageIndexOf(uint32_t command) {
    const ImageStore& s = store();
    const auto at = std::find(s.ids.begin(), s.ids.end(), command);
    return at == s.ids.end() ? -1 : int(at - s.ids.begin());
}

uint32_t VemoMenu::BlendToWhite(uint32_t colour, double factor) {
    // Written as a negated range test so that NaN also returns the colour unchanged, as do zero,
    // negative factors and those above 1.
    if (!(factor > 0 && factor <= 1))
        return colour;
    uint32_t result = 0;
    for (int shift : {0, 8, 16}) {
        const int c = int((colour >> shift) & 0xFF);
        // The factor is at most 1, so a channel cannot pass 255 and spill into the next one. With
        // factor 0.7 a channel of 0 becomes 178; with factor 1 every channel becomes 255. Bits
        // above the three channels are dropped.
        result |= uint32_t(int(factor * (255 - c) + c)) << shift;
    }
    return result;
}

// With a font height of 16 and 16 by 16 images, a text item is max(22, 23) = 23 high and a
// separator 11. A label 50 wide without a shortcut needs 50 + 16 + 7 + 16 = 89.
QSize VemoMenu::MeasureText(bool separator, const QString& shownText) const {
    const QFontMetrics fm(font());
    const int menuHeight = fm.height() + 6; // a plain menu line
    // A separator asks for a width of 1, so the other items decide how wide the menu is.
    if (separator)
        return {1, std::max(menuHeight / 2, (ImageHeight() + kGap) / 2)};
    const qsizetype tab = shownText.indexOf(QLatin1Char('\t'));
    const QString label = tab < 0 ? shownText : shownText.left(tab);
    // The text stands as far from the item's right edge as from the image column: the room a
    // system menu leaves beside its items, which a menu of the toolkit does not.
    int width = fm.boundingRect(QRect(), Qt::TextSingleLine | Qt::TextShowMnemonic, label).width() +
                ImageWidth() + kGap + 2 * kTextIndent;
    // The shortcut's own width is added by the menu's layout; here its margin and a gap.
    if (tab >= 0)
        width += ImageWidth() + fm.horizontalAdvance(QStringLiteral("   "));
    return {width, std::max(menuHeight, ImageHeight() + kGap)};
}

// Shares MeasureText with the style, so both ways of asking give the same size.
QSize VemoMenu::MeasureItem(const MenuItemData& item, const QString& shownText) const {
    return MeasureText((item.flags & menuflag::kSeparator) != 0, shownText);
}

// Paints back to front: row background, image or check mark, text, then the sub-menu arrow. The
// rectangle should have the size MeasureText gave, since the column and the text margins are
// worked out again here from the same constants.
void VemoMenu::DrawItem(QPainter& p, const QRect& r, const MenuItemData& item,
                        const QString& shownText, const ItemState& state) const {
    const QPalette& pal = palette();
    const QColor window = pal.color(QPalette::Base);
    const QColor face = pal.color(QPalette::Button);
    const QColor highlight = pal.color(QPalette::Highlight);
    const QColor hot = blend(highlight, kHot);
    const QColor checkedFill = blend(highlight, kChecked);
    const int iw = ImageWidth();
    const int ih = ImageHeight();
    const int cw = iw + kGap;
    const QRect column(r.left(), r.top(), cw, r.height());
    // A disabled item is never shown selected.
    const bool selected = state.selected && !state.grayed;

    // Both ways out restore, so pen and brush changes do not reach the next item, which paintEvent
    // draws with the same painter.
    p.save();
    if (item.flags & menuflag::kSeparator) {
        p.fillRect(r, window);
        p.fillRect(column, face);
        // A dark line with a light one below it looks engraved. Both start kGap past the column;
        // right() is the last pixel inside a QRect, hence the + 1.
        const int y = r.top() + r.height() / 2;
        p.setPen(pal.color(QPalette::Dark));
        p.drawLine(column.right() + 1 + kGap, y, r.right(), y);
        p.setPen(pal.color(QPalette::Light));
        p.drawLine(column.right() + 1 + kGap, y + 1, r.right(), y + 1);
        p.restore();
        return;
    }

    // The image: the item's own, else its command's from the store.
    QPixmap normal;
    QPixmap faded;
    QPixmap shadow;
    // The store is consulted only when imageIndex is negative; an own index past the end of the
    // list leaves the item without an image.
    if (item.iconId >= 0 && item.imageIndex >= 0 && item.imageIndex < item.images.size()) {
        normal = item.images[item.imageIndex];
        // Only index 0 of a list of three or more is read as the layout of WithEffects. Otherwise
        // the copies stay null and the plain image is drawn in their place.
        if (item.imageIndex == 0 && item.images.size() >= 3) {
            faded = item.images[1];
            shadow = item.images[2];
        }
    } else if (item.imageIndex < 0 && item.sharedImageIndex >= 0) {
        normal = SharedImage(item.sharedImageIndex);
        const ImageStore& s = store();
        const size_t i = size_t(item.sharedImageIndex);
        // All three entries must belong to one command. An index at the second entry of a command
        // would otherwise take the next command's image as its shadow.
        if (i + 2 < s.ids.size() && s.ids[i + 1] == s.ids[i] && s.ids[i + 2] == s.ids[i]) {
            faded = s.images[qsizetype(i + 1)];
            shadow = s.images[qsizetype(i + 2)];
        }
    }
    const bool hasImage = !normal.isNull();
    const bool checkImageMode = state.checked && !hasImage && checkImages_;

    if (selected) {
        p.fillRect(r, hot);
        p.setPen(highlight);
        // With a one-pixel pen drawRect covers one pixel more than the rectangle's size, so the
        // outline is drawn in by one here and in the frames below.
        p.drawRect(r.adjusted(0, 0, -1, -1));
    } else {
        p.fillRect(r, window);
        p.fillRect(column, face);
    }

    // The column is 7 wider than the image, so dx is 4 for any image width: a 16-pixel image in a
    // column of 23 has 4 pixels at its left and 3 at its right.
    const int dx = std::max(0, int((cw - iw + 1) * 0.5));
    const int dy = std::max(0, int((r.height() - ih + 1) * 0.5));
    const QRect cell(r.left() + 1, r.top() + 1, cw - 2, r.height() - 2);
    const QPoint at(r.left() + dx, r.top() + dy);
    const QSize size(iw, ih);
    if (checkImageMode) {
        p.fillRect(cell, face);
        p.drawPixmap(QRect(at, size), selected ? checkImages_->selected : checkImages_->unselected);
    } else if (hasImage && state.grayed) {
        // This test comes before the selected and checked ones, so a disabled image gets neither
        // the lift nor the check frame.
        drawDisabled(p, at, size, normal);
    } else if (hasImage && selected) {
        p.fillRect(cell, hot);
        QPoint pos = at;
        if (state.checked) {
            p.setPen(highlight);
            p.drawRect(cell.adjusted(0, 0, -1, -1));
            pos -= QPoint(1, 1);
        }
        if (!faded.isNull() && !shadow.isNull() && !state.checked) {
            // The image lifts off its shadow under the mouse.
            p.drawPixmap(QRect(pos + QPoint(1, 1), size), shadow);
            // Image and shadow end up two pixels apart: from a position of 4, the shadow starts at
            // 5 and the image at 3.
            p.drawPixmap(QRect(pos - QPoint(1, 1), size), normal);
        } else {
            p.drawPixmap(QRect(pos, size), normal);
        }
    } else if (hasImage && state.checked) {
        p.fillRect(cell, checkedFill);
        p.setPen(highlight);
        p.drawRect(cell.adjusted(0, 0, -1, -1));
        // The same one-pixel shift as in the selected branch, so a checked image does not jump
        // when the mouse reaches it.
        p.drawPixmap(QRect(at - QPoint(1, 1), size), normal);
    } else if (hasImage) {
        p.drawPixmap(QRect(at, size), faded.isNull() ? normal : faded);
    }

    const QColor textColour = state.grayed ? pal.color(QPalette::Disabled, QPalette::Text)
                                           : pal.color(QPalette::Active, QPalette::Text);
    // The drawn box is the last resort, for a checked item with neither an image nor check images.
    if (!hasImage && state.checked && !checkImageMode) {
        const QRect box(r.left() + std::max(0, int((cw - kCheckBox + 1) * 0.5)),
                        r.top() + std::max(0, int((r.height() - kCheckBox + 1) * 0.5)), kCheckBox,
                        kCheckBox);
        p.fillRect(box, checkedFill);
        p.setPen(highlight);
        p.drawRect(box.adjusted(0, 0, -1, -1));
        if (state.radio)
            drawRadioDot(p, box.left() + 5, box.top() + 5, textColour);
        else
            drawTick(p, box.left() + 5, box.top() + 4, textColour);
    }

    if (!shownText.isEmpty()) {
        QRect t(QPoint(r.left() + cw + kTextIndent, r.top() - 1), r.bottomRight());
        // The label ends at the first tab and the shortcut starts after the last one:
        // "Open\tCtrl+O" gives "Open" and "Ctrl+O", while text between two tabs is not drawn.
        const qsizetype first = shownText.indexOf(QLatin1Char('\t'));
        const QString left = first < 0 ? shownText : shownText.left(first);
        const QString right =
            first < 0 ? QString() : shownText.mid(shownText.lastIndexOf(QLatin1Char('\t')) + 1);
        // Takes back the image width that MeasureText added for a shortcut, which keeps the
        // shortcut clear of the right edge and of the arrow.
        if (first >= 0)
            t.setRight(t.right() - iw);
        p.setPen(textColour);
        p.drawText(t, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic,
                   left);
        if (!right.isEmpty())
            p.drawText(t, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, right);
    }
    if (state.popup) {
        // The arrow of an item that opens a sub-menu.
        const int x = r.right() - iw / 2 - 2;
        const int y = r.center().y();
        p.setPen(Qt::NoPen);
        p.setBrush(textColour);
        const QPoint arrow[] = {{x, y - 4}, {x + 4, y}, {x, y + 4}};
        p.drawPolygon(arrow, 3);
    }
    p.restore();
}

// Paints a swatch centred on an image-sized pixmap in the button colour. In a 16 by 16 image a 12
// by 8 swatch starts at (2, 4); an empty or invalid size fills the whole image.
QPixmap VemoMenu::SwatchBitmap(uint32_t fill, uint32_t border, int hatch, QSize swatch) const {
    const QSize image(ImageWidth(), ImageHeight());
    if (!swatch.isValid() || swatch.isEmpty())
        swatch = image;
    QPixmap bitmap(image);
    bitmap.fill(palette().color(QPalette::Button));
    QPainter p(&bitmap);
    const QRect rect(
        QPoint((image.width() - swatch.width()) / 2, (image.height() - swatch.height()) / 2),
        swatch);
    static constexpr Qt::BrushStyle kHatches[] = {Qt::HorPattern,   Qt::VerPattern,
                                                  Qt::BDiagPattern, Qt::FDiagPattern,
                                                  Qt::CrossPattern, Qt::DiagCrossPattern};
    if (hatch >= 0 && hatch < 6) {
        // A hatch brush paints only its lines, so the white ground has to be laid first. A hatch
        // outside 0 to 5 means a solid fill.
        p.fillRect(rect, Qt::white);
        p.setBrush(QBrush(gfx::fromColorRef(fill), kHatches[hatch]));
    } else {
        p.setBrush(gfx::fromColorRef(fill));
    }
    p.setPen(gfx::fromColorRef(border));
    p.drawRect(rect.adjusted(0, 0, -1, -1));
    return bitmap;
}

void VemoMenu::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Base));
    for (const auto& item : items_) {
        QAction* a = item->action;
        const QRect r = actionGeometry(a);
        // Skips items without a valid place in the menu and those outside the area to repaint.
        if (!r.isValid() || !e->rect().intersects(r))
            continue;
        ItemState s;
        s.grayed = !a->isEnabled();
        s.selected = activeAction() == a;
        s.checked = a->isChecked();
        s.radio = a->actionGroup() && a->actionGroup()->isExclusive();
        s.popup = item->subMenu != nullptr;
        DrawItem(p, r, *item, a->isSeparator() ? QString() : a->text(), s);
    }
    // The frame goes on last so that no item paints over it.
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void VemoMenu::keyPressEvent(QKeyEvent* e) {
    const QString text = e->text();
    const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
    // Ctrl and Meta combinations, spaces and texts longer than one character go to QMenu; Shift
    // and Alt do not stop a letter from being a mnemonic.
    if (plain && text.size() == 1 && text[0].isPrint() && !text[0].isSpace()) {
        // A mnemonic letter chooses the first item that has it.
        const int position = HandleMenuChar(text[0], this);
        // Accepted before the result is known, so a letter without a match, or of a disabled item,
        // is used up and the menu stays as it is.
        e->accept();
        if (position < 0)
            return;
        QAction* a = items_[size_t(position)]->action;
        if (!a->isEnabled())
            return;
        setActiveAction(a);
        // A made-up Return lets QMenu carry out the active item in its own way. It goes straight
        // to the base class, not back through this override.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QMenu::keyPressEvent(&enter);
        return;
    }
    QMenu::keyPressEvent(e);
}
