// The call panels: the queue window's with a call, without one, and the call information
// window's with a station's details.

#include "gallery.h"

#include "ui/timerbitmapbutton.h"

#include <QWidget>

namespace {

// A panel filling `window`, its parts made and not placed yet.
CTimerBitmapButton* makePanel(QWidget& window, QSize size, int face) {
    // The window owns the panel, so the returned pointer is valid as long as the caller's window
    // lives.
    window.resize(size);
    auto* panel = new CTimerBitmapButton(&window);
    panel->setGeometry(QRect(QPoint(0, 0), size));
    panel->SetPanelBitmap(face);
    panel->CreateParts();
    // Gives parts 1 to 21 an empty rectangle. Number 22, which queuePanel also fills, is outside
    // this range.
    for (int id = 1; id <= 21; ++id)
        panel->Part(id)->setGeometry(QRect());
    return panel;
}

QPixmap queuePanel(bool withCall) {
    QWidget window;
    CTimerBitmapButton* panel = makePanel(window, {311, 107}, 214);
    if (withCall) {
        // Item 1 gets a number and no text; the items after it get 0 and a text.
        panel->SetItem(1, 206, {});
        panel->SetItem(3, 0, "0123456789");
        panel->SetItem(4, 0, "Jane Doe");
        panel->SetItem(7, 0, "Example Trading");
        panel->SetItem(8, 0, "Name :");
        panel->SetItem(9, 0, "Company :");
        panel->SetItem(22, 0, "00:00");
        // Calls the timer handler directly in place of waiting. At one second a tick, 150 ticks
        // take the time from 00:00 to 2:30, the time in the cell's caption. The starting text is
        // set before the first tick.
        for (int s = 0; s < 150; ++s)
            panel->onTimer(CTimerBitmapButton::kTimer);
    } else {
        panel->ClearPanel();
    }
    return Grab(window);
}

QPixmap detailPanel() {
    QWidget window;
    CTimerBitmapButton* panel = makePanel(window, {310, 172}, 215);
    // Switched on before the details are filled in; item 1 then gets its number just as in the
    // queue panel.
    panel->SetPictureShown(true);
    panel->SetDetailItem(1, 206, {});
    panel->SetDetailItem(3, 0, "201");
    panel->SetDetailItem(4, 0, "Reception Desk");
    panel->SetDetailItem(10, 0, "1 / 2");
    const char* rows[][3] = {{"Company", ":", "R&D Example"},
                             {"Mobile", ":", "0700 123 456"},
                             {"E-mail", ":", "desk@example.org"},
                             {"Forward", ":", "Voice mail"},
                             {"Department", ":", "Front Office"}};
    // The part that takes the text at the same place in `rows`: label, colon, value. Row 1 puts
    // "Mobile" in part 14, ":" in 18 and "0700 123 456" in 11. Both tables must keep five rows of
    // three, the bounds of the loops below.
    const int parts[][3] = {{9, 17, 7}, {14, 18, 11}, {15, 19, 12}, {8, 20, 6}, {16, 21, 13}};
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 3; ++j)
            panel->SetDetailItem(parts[i][j], 0, QString::fromUtf8(rows[i][j]));
    return Grab(window);
}

} // namespace

void AddPanelSection(Gallery& gallery) {
    gallery.Section("Call panels", "The queue window's panel with a call (its time counting) and "
                                   "without; the call information window's with a station.");
    gallery.Row("queue, call information");
    gallery.Cell("a call, 2:30", queuePanel(true));
    gallery.Cell("no call", queuePanel(false));
    gallery.Cell("station details", detailPanel());
}
