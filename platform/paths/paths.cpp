#include "paths/paths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

namespace paths {

QString dataDir() {
    QString dir = qEnvironmentVariable("TARVO_HOME");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
              "/tarvo-attendant";
    QDir().mkpath(dir);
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

bool syncFolder(const QString& path) {
    return paths_detail::syncPath(path, O_RDONLY | O_DIRECTORY);
}

} // namespace paths
