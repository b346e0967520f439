// The caption strips: every kind and sub-kind, normal and pressed.

#include "gallery.h"

#include "ui/captionbar.h"

#include <QWidget>

#include <memory>

namespace {

// Builds one strip in a throwaway window and returns its picture. Kind, sub-kind and text are set
// before SetPressed and Grab, so the paint sees the final state. The window owns the bar and takes
// it along when the function returns; the pixmap outlives both.
QPixmap strip(int kind, int sub, QSize size, bool pressed, const QString& text = {}) {
    QWidget window;
    window.resize(size);
    auto* bar = new CCaptionBar(&window);
    bar->captionKind = kind;
    bar->subKind = sub;
    bar->captionText = text;
    bar->resize(size);
    bar->SetPressed(pressed);
    return Grab(*bar);
}

// Both tabs of a two-tab header, as the dialog shows them for page `page`.
QPixmap header(int leftKind, int page) {
    QWidget window;
    // The parts add up across the width: 138 for the left tab, a gap of 2, then 134 from x = 140,
    // which ends at 274.
    window.resize(274, 26);
    auto* left = new CCaptionBar(&window);
    left->captionKind = leftKind;
    left->subKind = page;
    left->setGeometry(0, 0, 138, 26);
    auto* right = new CCaptionBar(&window);
    // The right tab is the next kind up, so 18 pairs with 19 and 22 with 23, while both take the
    // page as their sub-kind.
    right->captionKind = leftKind + 1;
    right->subKind = page;
    right->setGeometry(140, 0, 134, 26);
    // Grabs the window and not a bar, so both tabs and the gap between them land in one picture.
    return Grab(window);
}

} // namespace

void AddCaptionSection(Gallery& gallery) {
    gallery.Section("Caption strips",
                    "Kind 11: the station groups' strip; 13: the title window's layout buttons; "
                    "17: dialog title bands; 18/19 and 22/23: two-tab headers.");
    gallery.Row("11 group strip");
    for (bool pressed : {false, true}) {
        const QString state = pressed ? ", pressed" : "";
        gallery.Cell("0 title" + state, strip(11, 0, {164, 26}, pressed, "All Groups"));
        gallery.Cell("1 back" + state, strip(11, 1, {20, 26}, pressed));
        gallery.Cell("2 forward" + state, strip(11, 2, {20, 26}, pressed));
    }
    gallery.Row("11 selected, groups");
    gallery.Cell("3 selected", strip(11, 3, {164, 26}, false, "Selected Stations"));
    gallery.Cell("4 group", strip(11, 4, {90, 26}, false, "Sales & Co"));
    gallery.Cell("5 group, pressed", strip(11, 5, {90, 26}, true, "Front Desk"));
    gallery.Cell("6 group, long name", strip(11, 6, {90, 26}, false, "Housekeeping East Wing"));
    gallery.Cell("7 narrow, long name", strip(11, 7, {80, 26}, false, "Maintenance Team"));
    gallery.Row("13 layout buttons");
    for (int sub = 0; sub <= 4; ++sub) {
        // Sub-kinds 0 to 2 are tall and shown in both states; 3 and 4 are short and shown
        // unpressed, which makes eight cells in this row.
        const QSize size = sub <= 2 ? QSize(27, 110) : QSize(27, 25);
        gallery.Cell(QString::number(sub), strip(13, sub, size, false));
        if (sub <= 2)
            gallery.Cell(QString::number(sub) + " pressed", strip(13, sub, size, true));
    }
    gallery.Row("17 dialog title bands");
    // Sub-kind 8 gets a band 30 pixels wider than the others, 214 against 184.
    for (int sub : {0, 8, 13, 15, 24, 36})
        gallery.Cell(sub == 36 ? "36 (nothing)" : QString::number(sub),
                     strip(17, sub, {sub == 8 ? 214 : 184, 26}, false));
    gallery.Row("18/19, 22/23 two tabs");
    gallery.Cell("18/19 page 0", header(18, 0));
    gallery.Cell("18/19 page 1", header(18, 1));
    gallery.Cell("22/23 page 0", header(22, 0));
    gallery.Cell("22/23 page 1", header(22, 1));
}
