/*
 * Paints a label with its own colours, font and frame, and can flash either its text or its
 * background. The setters return the label so that calls can be chained. One timer and one set of
 * flash fields serve both modes: each start goes through StopFlash, and onTimer flips the phase
 * that the text or ShownBackColour follows.
 */
#include "ui/linkstatic.h"

#include "gfx/colorref.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

CLinkStatic::CLinkStatic(const QString& text, QWidget* parent) : QLabel(text, parent) {
    const QPalette pal = QApplication::palette();
    textColour_ = pal.color(QPalette::WindowText);
    backColour_ = pal.color(QPalette::Button);
    // Equal to the background at first, so a background flash shows only once the two colours
    // differ.
    flashColour_ = backColour_;
    fontDesc_ = FontDesc::DefaultGui();
    setFont(fontDesc_.ToFont());
}

CLinkStatic& CLinkStatic::SetText(const QString& text) {
    setText(text);
    return *this;
}

CLinkStatic& CLinkStatic::SetTextColour(uint32_t colour) {
    textColour_ = gfx::fromColorRef(colour);
    update();
    return *this;
}

CLinkStatic& CLinkStatic::SetBackColour(uint32_t colour) {
    backColour_ = gfx::fromColorRef(colour);
    update();
    return *this;
}

void CLinkStatic::RebuildFont() {
    setFont(fontDesc_.ToFont());
    repaint();
}

CLinkStatic& CLinkStatic::SetFontBold(bool bold) {
    fontDesc_.weight = bold ? 700 : 400;
    RebuildFont();
    return *this;
}

CLinkStatic& CLinkStatic::SetFontItalic(bool italic) {
    fontDesc_.italic = italic;
    RebuildFont();
    return *this;
}

CLinkStatic& CLinkStatic::SetFontUnderline(bool underline) {
    fontDesc_.underline = underline;
    RebuildFont();
    return *this;
}

CLinkStatic& CLinkStatic::SetFontSize(int pixels) {
    fontDesc_.height = -pixels;
    RebuildFont();
    return *this;
}

CLinkStatic& CLinkStatic::SetFontWidth(int pixels) {
    fontDesc_.width = -pixels;
    RebuildFont();
    return *this;
}

CLinkStatic& CLinkStatic::SetFontName(const QString& face) {
    fontDesc_.faceName = face.left(FontDesc::kMaxFaceName);
    RebuildFont();
    return *this;
}

CLinkStatic& CLinkStatic::SetSunken(bool sunken) {
    // setFrameStyle replaces the whole style, so this and SetBorder undo each other: the last call
    // wins.
    setFrameStyle(sunken ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
    return *this;
}

CLinkStatic& CLinkStatic::SetBorder(bool border) {
    setFrameStyle(border ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
    return *this;
}

void CLinkStatic::StopFlash() {
    if (!flashing_)
        return;
    // A text flash may stop in its blank half, so the saved text is put back.
    if (flashMode_ == 1)
        setText(savedText_);
    // Qualified because QObject has a killTimer of its own.
    MessageTarget::killTimer(kFlashTimer);
    flashing_ = false;
    flashPhase_ = false;
    update();
}

CLinkStatic& CLinkStatic::FlashText(bool flash) {
    // Stopping first restores the text, so a blank phase is not saved as the text below.
    StopFlash();
    if (flash) {
        savedText_ = text();
        flashMode_ = 1;
        flashing_ = true;
        setTimer(kFlashTimer, kFlashMs);
    }
    return *this;
}

CLinkStatic& CLinkStatic::FlashBackground(bool flash) {
    StopFlash();
    if (flash) {
        flashMode_ = 2;
        flashing_ = true;
        setTimer(kFlashTimer, kFlashMs);
    }
    return *this;
}

CLinkStatic& CLinkStatic::SetLinkCursor(const QCursor& cursor) {
    setCursor(cursor);
    return *this;
}

CLinkStatic& CLinkStatic::SetColours(uint32_t back, uint32_t text, bool bold, int size) {
    SetBackColour(back);
    SetTextColour(text);
    SetFontBold(bold);
    SetFontSize(size);
    return *this;
}

QColor CLinkStatic::ShownBackColour() const {
    // Phase false shows the flash colour, so a background flash begins with it; the first tick
    // brings the normal background back.
    return flashing_ && flashMode_ == 2 && !flashPhase_ ? flashColour_ : backColour_;
}

void CLinkStatic::onTimer(int id) {
    if (id != kFlashTimer || !flashing_)
        return;
    flashPhase_ = !flashPhase_;
    if (flashMode_ == 1)
        setText(flashPhase_ ? QString() : savedText_);
    repaint();
}

void CLinkStatic::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The fill covers the frame's area too, so the frame and the text must come after it.
    p.fillRect(rect(), ShownBackColour());
    drawFrame(&p);
    p.setFont(font());
    p.setPen(textColour_);
    p.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, text());
}
