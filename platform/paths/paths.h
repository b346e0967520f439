#pragma once
// The data folder stands for the folder "beside the program": $TARVO_HOME when set, else
// <XDG data home>/tarvo-attendant. It is made on first use, for this user alone: it holds the
// phone book and the call log.

#include <QString>

namespace paths {

QString dataDir();
// A file or folder inside the data folder.
QString dataPath(const QString& name);
// The user's own folder for what must not be lost when the data folder cannot be written:
// <XDG state home>/tarvo-attendant ($XDG_STATE_HOME, else ~/.local/state). Made when missing.
QString stateDir();

// Private to this user whatever the umask: a folder 0700, a file 0600.
//
// Makes a missing folder (its missing parents as usual) for this user alone; an existing one is
// left as it is. False when the folder is not there afterwards.
bool makePrivateFolder(const QString& path);
// Makes a missing file, empty, for this user alone (never through a symbolic link); an existing
// one is left as it is. False when it is missing and cannot be made.
bool createPrivateFile(const QString& path);
// Takes the group's and others' rights off an existing file or folder, with a trace line when it
// had any. True when it is (now) private or not there.
bool narrowToOwner(const QString& path);

// Flushes a file's contents, or a folder's entries (a file made, renamed or removed in it), to
// the disk; false when that fails.
bool syncFile(const QString& path);
bool syncFolder(const QString& path);

} // namespace paths
