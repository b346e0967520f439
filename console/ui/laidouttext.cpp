#include "ui/laidouttext.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRect>
#include <QRectF>
#include <QTextLayout>
#include <QTextOption>
#include <QTransform>

#include <algorithm>

namespace {

constexpr int kKeptFlags =
    Qt::AlignLeft | Qt::AlignHCenter | Qt::AlignRight | Qt::AlignTop | Qt::TextWordWrap;

// Where drawText lays the text out as Layout does and places it as Draw does: the flags kept, a
// pixel-sized font (its layout the same on any device) without lines drawn through or under it,
// no tabs or length variants, and a text read left to right (a right-to-left text is placed by
// other rules).
bool Keepable(const QFont& font, Qt::LayoutDirection direction, int flags, const QString& text) {
    const bool leftToRight = direction == Qt::LeftToRight ||
                             (direction == Qt::LayoutDirectionAuto && !text.isRightToLeft());
    if (text.isEmpty() || (flags & ~kKeptFlags) != 0 || !leftToRight || font.pixelSize() <= 0 ||
        font.underline() || font.overline() || font.strikeOut())
        return false;
    return std::none_of(text.begin(), text.end(),
                        [](QChar c) { return c == u'\t' || c == QChar(0x9C); });
}

} // namespace

LaidOutText::LaidOutText() = default;
LaidOutText::~LaidOutText() = default;
LaidOutText::LaidOutText(LaidOutText&&) noexcept = default;
LaidOutText& LaidOutText::operator=(LaidOutText&&) noexcept = default;

void LaidOutText::Layout(const QFont& resolved) {
    // Line ends as drawText takes them: a carriage return is a blank, a line feed breaks.
    QString shown = text_;
    for (QChar& c : shown) {
        if (c == u'\r')
            c = u' ';
        else if (c == u'\n')
            c = QChar::LineSeparator;
    }
    layout_ = std::make_unique<QTextLayout>(shown, resolved);
    QTextOption option;
    option.setTextDirection(direction_);
    option.setAlignment(Qt::AlignLeft); // each line is placed by Draw
    layout_->setTextOption(option);
    layout_->setCacheEnabled(true);
    const bool wrap = (flags_ & Qt::TextWordWrap) != 0;
    const double lineWidth = wrap ? std::max(0, size_.width()) : double(0x01000000);
    const double leading = QFontMetricsF(resolved).leading();
    advances_.clear();
    width_ = 0;
    height_ = -leading;
    layout_->beginLayout();
    for (;;) {
        QTextLine line = layout_->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(lineWidth);
        height_ += leading;
        line.setPosition(QPointF(0, height_));
        height_ += line.height();
        width_ = std::max(width_, line.naturalTextWidth());
        // Lines below the rectangle are clipped away: they are not laid out.
        if (height_ >= size_.height())
            break;
    }
    layout_->endLayout();
    for (int i = 0; i < layout_->lineCount(); ++i)
        advances_.push_back(layout_->lineAt(i).horizontalAdvance());
}

void LaidOutText::Draw(QPainter& p, const QRect& r, int flags, const QString& text,
                       const QFont& font) {
    const bool same = keyed_ && text_ == text && font_ == font && device_ == p.device() &&
                      direction_ == p.layoutDirection() && size_ == r.size() && flags_ == flags;
    if (!same) {
        text_ = text;
        font_ = font;
        device_ = p.device();
        direction_ = p.layoutDirection();
        size_ = r.size();
        flags_ = flags;
        keyed_ = true;
        p.setFont(font);
        if (Keepable(p.font(), direction_, flags, text))
            Layout(p.font());
        else
            layout_.reset();
    }
    lastKept_ =
        layout_ && p.transform().type() <= QTransform::TxTranslate && p.pen().style() != Qt::NoPen;
    if (!lastKept_) {
        if (same)
            p.setFont(font);
        p.drawText(r, flags, text);
        return;
    }
    const bool right = (flags & Qt::AlignRight) != 0;
    const bool centred = !right && (flags & Qt::AlignHCenter) != 0;
    const QRectF area(r);
    // The block's bounds (a centred block on whole pixels): text outside the rectangle is
    // clipped to it.
    double left = 0;
    if (right)
        left = area.width() - width_;
    else if (centred)
        left = qRound((area.width() - width_) / 2);
    const bool clip = !area.contains(QRectF(area.x() + left, area.y(), width_, height_));
    if (clip) {
        p.save();
        p.setClipRect(area, Qt::IntersectClip);
    }
    for (int i = 0; i < layout_->lineCount(); ++i) {
        double x = 0;
        if (right)
            x = area.width() - advances_[size_t(i)];
        else if (centred)
            x = (area.width() - advances_[size_t(i)]) / 2;
        layout_->lineAt(i).draw(&p, QPointF(area.x() + x, area.y()));
    }
    if (clip)
        p.restore();
}
