#pragma once
// The desktop's "open": a link (mailto) or a local file handed to the desktop's opener,
// xdg-open, which picks the program for it. Unlike a detached start it tells whether something
// took the link: the opener ends with an error when it finds no program for it, and it may be
// missing altogether. Only the opener is watched; a program it starts runs on by itself.

#include <QString>

#include <functional>

class QObject;
class QUrl;

namespace shellopen {

inline constexpr char kOpener[] = "xdg-open";

// Starts `opener` (found on PATH) with the link. `done` runs later on this thread: true when the
// opener ended well, false when it could not start or ended with an error. Nothing runs once
// `owner` (not null) is gone; the opener is then stopped (a program it started is not).
void Open(const QUrl& url, std::function<void(bool opened)> done, QObject* owner,
          const QString& opener = QString::fromLatin1(kOpener));

} // namespace shellopen
