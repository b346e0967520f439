#pragma once
// A text label with colours and a font of its own, whose text or background can flash. The call
// panels place their numbers, names and details with it. Its text is set as a static control
// sets it: "&" marks the next letter as a mnemonic and "&&" shows one ampersand; text is not
// wrapped.

#include "msg/msg.h"
#include "ui/fontex.h"

#include <QColor>
#include <QLabel>
#include <QString>

#include <cstdint>

class CLinkStatic : public QLabel, public msg::MessageTarget {
    Q_OBJECT
public:
    static constexpr int kFlashTimer = 1;
    static constexpr int kFlashMs = 500;

    explicit CLinkStatic(const QString& text = {}, QWidget* parent = nullptr);

    // Every setter returns the label, so calls can be chained; the font setters redraw at once.
    CLinkStatic& SetText(const QString& text);
    CLinkStatic& SetTextColour(uint32_t colour);
    CLinkStatic& SetBackColour(uint32_t colour);
    CLinkStatic& SetFontBold(bool bold);
    CLinkStatic& SetFontItalic(bool italic);
    CLinkStatic& SetFontUnderline(bool underline);
    CLinkStatic& SetFontSize(int pixels);
    CLinkStatic& SetFontWidth(int pixels);
    CLinkStatic& SetFontName(const QString& face);
    CLinkStatic& SetSunken(bool sunken);
    CLinkStatic& SetBorder(bool border);
    // A true flag starts flashing the text (shown and blank in turn every 500 ms); a running
    // flash is stopped first, its text put back.
    CLinkStatic& FlashText(bool flash);
    // A true flag starts flashing the background (its colour and the first background colour in
    // turn); a running flash is stopped first.
    CLinkStatic& FlashBackground(bool flash);
    CLinkStatic& SetLinkCursor(const QCursor& cursor);
    CLinkStatic& SetColours(uint32_t back, uint32_t text, bool bold, int size);

    QColor TextColour() const { return textColour_; }
    QColor BackColour() const { return backColour_; }
    // The background painted now (the first colour in the "off" phase of a background flash).
    QColor ShownBackColour() const;
    const FontDesc& FontDescription() const { return fontDesc_; }
    bool IsFlashing() const { return flashing_; }

    void onTimer(int id) override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void RebuildFont();
    void StopFlash();

    QColor textColour_;
    QColor backColour_;
    QColor flashColour_;
    FontDesc fontDesc_;
    QString savedText_;
    bool flashPhase_ = false;
    bool flashing_ = false;
    int flashMode_ = 0; // 1 text, 2 background
};
