#include "paths/paths.h"

#include <QDir>
#include <QStandardPaths>

namespace paths {

QString dataDir() {
    QString dir = qEnvironmentVariable("TARVO_HOME");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
              "/tarvo-attendant";
    QDir().mkpath(dir);
    return QDir(dir).absolutePath();
}

QString dataPath(const QString& name) { return dataDir() + '/' + name; }

} // namespace paths
