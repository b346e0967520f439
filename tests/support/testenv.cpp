#include "testenv.h"

#include "db/database.h"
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

void damageTable(const QString& databaseFile, const QString& table) {
    qint64 rootPage = 0, pageSize = 0;
    {
        db::Database d;
        d.open(databaseFile, db::Database::OpenMode::ReadOnly);
        rootPage =
            d.scalar("SELECT rootpage FROM sqlite_schema WHERE name = ?", {table}).toLongLong();
        pageSize = d.scalar("PRAGMA page_size").toLongLong();
    }
    if (rootPage < 2 || pageSize <= 0)
        qFatal("no root page of %s", qPrintable(table));
    // A b-tree page header: flag byte, first free block (2 bytes), cell count (2 bytes).
    QFile f(databaseFile);
    if (!f.open(QIODevice::ReadWrite) || !f.seek((rootPage - 1) * pageSize + 3) ||
        f.write("\xff\xff", 2) != 2)
        qFatal("cannot damage %s", qPrintable(databaseFile));
}

} // namespace testenv
