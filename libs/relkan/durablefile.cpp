/*
 * Creates files and flushes folders with direct system calls, reporting success only after fsync.
 * Flushing a file does not cover its folder entry, so a caller that needs the name to last calls
 * SyncFolder as well.
 */
#include "relkan/durablefile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace relkan {

namespace durablefile {

bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        // An interrupted write is repeated, and a short one continues from done.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace durablefile

bool WriteNewFile(const QByteArray& path, const QByteArray& bytes, mode_t mode) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    const bool written = durablefile::writeAll(fd, bytes) && ::fsync(fd) == 0;
    // Saved here because close and unlink may overwrite the errno the caller is to see.
    const int error = errno;
    ::close(fd);
    if (!written) {
        ::unlink(path.constData());
        errno = error;
    }
    return written;
}

bool SyncFolder(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

} // namespace relkan
