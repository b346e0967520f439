#pragma once
// The data folder stands for the folder "beside the program": $TARVO_HOME when set, else
// <XDG data home>/tarvo-attendant. It is created on first use.

#include <QString>

namespace paths {

QString dataDir();
// A file or folder inside the data folder.
QString dataPath(const QString& name);
// The user's own folder for what must not be lost when the data folder cannot be written:
// <XDG state home>/tarvo-attendant ($XDG_STATE_HOME, else ~/.local/state). Made when missing.
QString stateDir();

// Flushes a file's contents, or a folder's entries (a file made, renamed or removed in it), to
// the disk; false when that fails.
bool syncFile(const QString& path);
bool syncFolder(const QString& path);

} // namespace paths
