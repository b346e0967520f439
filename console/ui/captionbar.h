#pragma once
// The strip that heads the console's windows and dialogs: a picture from the resources and, by
// its kind, a title over it. Kinds: 11 the group strip of the station window (title 0, back and
// forward arrows 1 and 2, selected stations 3, group buttons 4 and above), 13 the title
// window's layout buttons (0-2) and its ends (3, 4), 17 a dialog's title band (the sub-kind
// names the dialog), 18/19 and 22/23 the two tabs of the preselected-message and option
// dialogs. Clicks go to the main window as WM_CAPTION_CLICK (wParam the sub-kind, lParam the
// kind), which hands them to the window concerned.

#include "ui/fontex.h"
#include "ui/textmetrics.h"

#include <QRect>
#include <QString>
#include <QWidget>

namespace caption {

// The picture of a kind and sub-kind, pressed or not; 0 when the strip paints nothing.
int Picture(int kind, int subKind, bool pressed);
// The title key of kinds 17, 18, 19, 22 and 23 (kind 17 sub-kind 8 by the system family);
// empty for the other kinds and for unknown sub-kinds.
QString TitleKey(int kind, int subKind, int systemFamily);

// Where a title goes and how: `flags` are Qt alignment and text flags.
struct TitleLayout {
    QString text;
    QRect rect;
    int flags = 0;
};
// A group button's name (kind 11, sub-kind 4 and above) shows "&" as itself and is cut to 65
// pixels with ".." when wider than 84; a strip narrower than 90 pixels sets a title that does
// not fit left-aligned. Every other title is centred in the strip, "&" marking a mnemonic.
TitleLayout LayoutTitle(int kind, int subKind, const QString& text, const QRect& client,
                        const TextWidthFn& widthOf);

} // namespace caption

class CCaptionBar : public QWidget {
    Q_OBJECT
public:
    explicit CCaptionBar(QWidget* parent = nullptr);
    ~CCaptionBar() override;

    // Set by the owner (then Refresh): the kind, the picture or title within it, and the text of
    // kind 11.
    int captionKind = 0;
    int subKind = 0;
    QString captionText;

    // A dialog's title band (kind 17): at the top left of its window, as large as the band's
    // picture or, for a title that needs more room, as wide as the title; the window's own
    // title becomes the same text. A sub-kind without a title of its own shows `captionText`.
    void FitDialogTitle();
    // The text a title band shows: its sub-kind's title, else `captionText`.
    QString DialogTitle() const;

    void SetPressed(bool pressed);
    bool IsPressed() const { return captionPressed_; }
    void Refresh() { update(); }

    // The tip: the caption text last painted on kind 11. Nothing for an empty text.
    void SetTipText(const QString& text, bool activate);
    QString TipText() const { return tipText_; }
    bool IsTipActive() const { return tipActive_ && !tipText_.isEmpty(); }

    // The title font (14 pixels, bold, when a title is drawn).
    CFontEx& TitleFont() { return titleFont_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    bool event(QEvent* e) override;

private:
    void Post(int wParam);
    void DrawTitleText(QPainter& p, const QString& text);

    CFontEx titleFont_;
    bool captionPressed_ = false;
    QString tipText_;
    bool tipActive_ = false;
};
