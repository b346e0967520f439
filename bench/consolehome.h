#pragma once
// A console's own folders for one benchmark run, removed afterwards: data (TARVO_HOME), config
// (XDG_CONFIG_HOME) and a private runtime folder (XDG_RUNTIME_DIR, for the single-instance
// lock).

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

struct ConsoleHome {
    ConsoleHome() {
        for (const char* sub : {"data", "config", "runtime"})
            QDir().mkpath(dir.filePath(sub));
        QFile::setPermissions(runtime(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ExeOwner);
    }
    QString data() const { return dir.filePath("data"); }
    QString config() const { return dir.filePath("config"); }
    QString runtime() const { return dir.filePath("runtime"); }

    QTemporaryDir dir;
};
