/*
 * Resolves the program's folders and offers small file helpers over the POSIX calls, which report
 * by their result instead of throwing. No state is kept: dataDir() reads the environment and makes
 * its folder again on each call, and dataPath() goes through it.
 */
#include "paths/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace paths {

namespace paths_detail {

Q_LOGGING_CATEGORY(lcPaths, "tarvo.paths")

constexpr mode_t kOthersRights = S_IRWXG | S_IRWXO;

} // namespace paths_detail

using namespace paths_detail;

QString dataDir() {
    QString dir = qEnvironmentVariable("TARVO_HOME");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
              "/tarvo-attendant";
    makePrivateFolder(dir);
    return QDir(dir).absolutePath();
}

QString dataPath(const QString& name) {
    return dataDir() + '/' + name;
}

QString stateDir() {
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base)) // the XDG rule: a relative one is ignored
        base = QDir::homePath() + "/.local/state";
    const QString dir = base + "/tarvo-attendant";
    QDir().mkpath(dir);
    return QDir(dir).absolutePath();
}

bool makePrivateFolder(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    int made = ::mkdir(native.constData(), 0700);
    // ENOENT means a parent is missing. mkpath makes the parents alone, so the folder itself still
    // comes from mkdir with 0700.
    if (made != 0 && errno == ENOENT && QDir().mkpath(QFileInfo(path).absolutePath()))
        made = ::mkdir(native.constData(), 0700);
    if (made == 0) {
        // The umask may have taken some of the owner's own rights as well.
        ::chmod(native.constData(), 0700);
        return true;
    }
    // An existing folder lands here with EEXIST and counts as success; a plain file of that name
    // does not.
    return QFileInfo(path).isDir();
}

bool createPrivateFile(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    // O_EXCL: a name that is there, a symbolic link included, is never opened.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // Someone else may have made the name first, which is as good as making it here.
    if (fd < 0)
        return errno == EEXIST;
    // The umask can only take rights from the 0600 given to open; this puts them back through the
    // descriptor, without a second look-up of the path.
    const bool made = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    return made;
}

bool narrowToOwner(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0)
        return errno == ENOENT;
    if ((st.st_mode & kOthersRights) == 0)
        return true;
    const unsigned was = st.st_mode & 07777;
    // Only the group's and others' bits go: 0644 becomes 0600, and 0755 becomes 0700.
    const unsigned narrowed = was & ~unsigned(kOthersRights);
    if (::chmod(native.constData(), narrowed) != 0) {
        qCWarning(lcPaths, "%s is open to other users (mode %04o) and cannot be narrowed: %s",
                  native.constData(), was, std::strerror(errno));
        return false;
    }
    qCWarning(lcPaths, "%s was open to other users (mode %04o): narrowed to %04o",
              native.constData(), was, narrowed);
    return true;
}

namespace paths_detail {

bool syncPath(const QString& path, int flags) {
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace paths_detail

bool syncFile(const QString& path) {
    return paths_detail::syncPath(path, O_RDONLY);
}

// O_DIRECTORY makes the open fail when the path is not a folder.
bool syncFolder(const QString& path) {
    return paths_detail::syncPath(path, O_RDONLY | O_DIRECTORY);
}

} // namespace paths
