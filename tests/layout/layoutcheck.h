#pragma once
// Looks at a window as an operator would and lists what is wrong with it: a control lying over
// another, a text that does not fit its control (a list's column heading too), a window without
// a title, a dialog that opens with the focus on a button while it has a field to type in, a Tab
// chain that leaves reading order. The window must be shown (and its events handled) before it
// is checked.

#include <QString>
#include <QStringList>

#include <vector>

class QMenu;
class QWidget;

namespace layoutcheck {

// An overlap that is there by design: in window `window` (its name as the check is given it),
// the control named `over` may lie on the control named `under` (names as the offences print
// them).
struct AllowedOverlap {
    QString window;
    QString over;
    QString under;
};

struct Options {
    std::vector<AllowedOverlap> allowedOverlaps;
    // Whether the window must have a caption strip with its title (a dialog of the console's
    // frame), not just a window title.
    bool captionStrip = true;
    // Whether the window must have a title of its own (a pane of a window has none).
    bool windowTitle = true;
    // Whether the Tab chain is looked at, and the focus as the window opens.
    bool tabChain = true;
    bool focusAtOpen = true;
};

// The offences of `window`, each as "<name>: <control>: <what is wrong>".
QStringList Check(QWidget& window, const QString& name, const Options& options = {});

// The offences of a menu as it shows: an item whose text runs up to the menu's right edge.
QStringList CheckMenu(QMenu& menu, const QString& name);

// How the offences name a control: its object name, else its class and text.
QString ControlName(const QWidget& control);

} // namespace layoutcheck
