#pragma once
// The program's pictures by resource id: our own artwork, one file per id in resources/art,
// compiled into the program.

#include <QImage>
#include <QSize>
#include <QString>

namespace res {
inline constexpr int kMainFrame = 128;   // the program's icon
inline constexpr int kDialogTitle = 173; // dialog title band, 184 x 26
inline constexpr int kTreeImages = 241;  // tree pictures, a strip of fifteen 17 x 16 images
inline constexpr int kTaskCurrent = 287; // task list: the current task, 16 x 16
inline constexpr int kTaskDone = 290;    // task list: a task done, 16 x 16
inline constexpr int kCloseCross = 302;  // close button cross, 8 x 7
inline constexpr int kTaskPending = 306; // task list: a task still to come, 16 x 16
inline constexpr int kLogo = 314;        // logo window, 434 x 331
inline constexpr int kPartnerLogo = 398; // logo window for the partner brand, 433 x 331
} // namespace res

// The picture of a resource id at its own size, or a null image for an id without artwork.
QImage resourceImage(int id);
// The picture drawn at `size` (vector artwork is drawn at that size, not scaled afterwards).
QImage resourceImage(int id, QSize size);
// The compiled-in file behind an id, or an empty text.
QString resourceFile(int id);
