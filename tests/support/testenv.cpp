#include "testenv.h"

#include "settings/profile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace testenv {

namespace {
QTemporaryDir& tempDir() {
    static QTemporaryDir dir(QDir::tempPath() + "/tarvo-test-XXXXXX");
    return dir;
}
int g_profileSerial = 0;
} // namespace

QString root() {
    return tempDir().path();
}

void resetProfile() {
    const QString file = QString("%1/config/profile-%2.ini").arg(root()).arg(++g_profileSerial);
    QFile::remove(file);
    settings::Profile::instance().setFile(file);
}

} // namespace testenv
