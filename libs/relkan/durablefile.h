#pragma once
// Files that are on the disk whole or not at all: written under a name of their own, flushed to
// the disk, and only then put in place by the caller.

#include <QByteArray>

#include <sys/types.h>

namespace relkan {

// Creates path, which must not exist yet, with mode, writes bytes and flushes them to the disk.
// False (errno says why) when a step fails; no file is left then.
bool WriteNewFile(const QByteArray& path, const QByteArray& bytes, mode_t mode);
// Flushes a folder's entries (a file made, renamed or removed in it) to the disk.
bool SyncFolder(const QByteArray& path);

} // namespace relkan
