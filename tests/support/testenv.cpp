/*
 * Gives the test process its own folders and settings profile under one temporary root, and
 * corrupts SQLite files by patching page headers. The folders reach other code through environment
 * variables, which hold for the whole process. Both corrupting functions ask SQLite for the
 * table's root page and page size first, then write to the file directly, and end the process with
 * qFatal when they can't.
 */
#include "testenv.h"

#include "db/database.h"
#include "settings/profile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#ifdef TARVO_SANITIZE
extern "C" const char* __asan_default_options() {
    return "detect_leaks=1:abort_on_error=0";
}
// Leaks inside the font and display libraries are theirs, not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libdbus\nleak:libglib\nleak:libxkbcommon\n";
}
#endif

namespace testenv {

namespace {
QTemporaryDir& tempDir() {
    // Created on first use and removed with its contents when the process exits normally.
    static QTemporaryDir dir(QDir::tempPath() + "/tarvo-test-XXXXXX");
    return dir;
}
int g_profileSerial = 0;
} // namespace

QString root() {
    return tempDir().path();
}

void usePrivateFolders() {
    const QString base = root();
    for (const char* sub : {"config", "data", "home", "runtime", "state"})
        QDir().mkpath(base + '/' + sub);
    qputenv("XDG_CONFIG_HOME", (base + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (base + "/data").toUtf8());
    qputenv("XDG_STATE_HOME", (base + "/state").toUtf8());
    qputenv("TARVO_HOME", (base + "/home").toUtf8());
    // A runtime folder already set is kept. Our own is restricted to its owner, as the XDG rules
    // demand of this folder.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        QFile::setPermissions(base + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", (base + "/runtime").toUtf8());
    }
}

void resetProfile() {
    // The serial gives each reset a path of its own: profile-1.ini, then profile-2.ini.
    const QString file = QString("%1/config/profile-%2.ini").arg(root()).arg(++g_profileSerial);
    QFile::remove(file);
    settings::Profile::instance().setFile(file);
}

bool appendToProfile(const QString& iniText) {
    settings::Profile& profile = settings::Profile::instance();
    const QString file = profile.file();
    profile.sync();
    QFile ini(file);
    if (!ini.open(QIODevice::Append | QIODevice::Text))
        return false;
    const bool written = ini.write(iniText.toUtf8()) >= 0;
    ini.close();
    // Runs after a failed write too; only a failed open returns before it.
    profile.setFile(file); // read again
    return written;
}

void useRuntimeFolder(const QString& name) {
    const QString runtime = root() + "/" + name;
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
}

void damageTable(const QString& databaseFile, const QString& table) {
    qint64 rootPage = 0, pageSize = 0;
    {
        // The block ends this object's life before the file is opened for raw writing.
        db::Database d;
        d.open(databaseFile, db::Database::OpenMode::ReadOnly);
        rootPage =
            d.scalar("SELECT rootpage FROM sqlite_schema WHERE name = ?", {table}).toLongLong();
        pageSize = d.scalar("PRAGMA page_size").toLongLong();
    }
    // Page 1 is refused because it begins with the 100-byte file header, which would shift the
    // offsets used below.
    if (rootPage < 2 || pageSize <= 0)
        qFatal("no root page of %s", qPrintable(table));
    // A b-tree page header: flag byte, first free block (2 bytes), cell count (2 bytes).
    QFile f(databaseFile);
    // Pages count from 1: root page 5 of 4096 bytes puts the cell count at 4 * 4096 + 3 = 16387.
    // The 65535 written there is more cells than a page can hold.
    if (!f.open(QIODevice::ReadWrite) || !f.seek((rootPage - 1) * pageSize + 3) ||
        f.write("\xff\xff", 2) != 2)
        qFatal("cannot damage %s", qPrintable(databaseFile));
}

void hideRows(const QString& databaseFile, const QString& table) {
    qint64 page = 0, pageSize = 0;
    {
        db::Database d;
        d.open(databaseFile, db::Database::OpenMode::ReadOnly);
        page = d.scalar("SELECT rootpage FROM sqlite_schema WHERE name = ?", {table}).toLongLong();
        pageSize = d.scalar("PRAGMA page_size").toLongLong();
    }
    QFile f(databaseFile);
    if (page < 2 || pageSize <= 0 || !f.open(QIODevice::ReadWrite))
        qFatal("cannot open %s for %s", qPrintable(databaseFile), qPrintable(table));
    // SQLite stores integers big-endian. The quint8 cast keeps bytes from 0x80 up from being
    // sign-extended.
    auto be = [](const QByteArray& b, int at, int n) {
        quint32 v = 0;
        for (int i = 0; i < n; ++i)
            v = v << 8 | quint8(b[at + i]);
        return v;
    };
    // Down the right-most pointers (offset 8 of an interior page) to a leaf page (flag 0x0D).
    QByteArray header;
    // A small table's root is already a leaf, so the loop may end at once. Flag 0x05 marks an
    // interior table page; any other, such as an index page's, is fatal.
    for (;;) {
        f.seek((page - 1) * pageSize);
        header = f.read(12);
        if (header.size() == 12 && quint8(header[0]) == 0x0D)
            break;
        if (header.size() != 12 || quint8(header[0]) != 0x05)
            qFatal("no leaf page of %s", qPrintable(table));
        page = be(header, 8, 4);
    }
    const quint32 cells = be(header, 3, 2);
    if (cells < 2)
        qFatal("too few rows on the last page of %s", qPrintable(table));
    // Cell pointers are in rowid order, so a lower count drops the highest rowids: 7 cells become
    // 3, and the last four rows vanish while their bytes stay in the page.
    const char lowered[2] = {char((cells / 2) >> 8), char(cells / 2)};
    if (!f.seek((page - 1) * pageSize + 3) || f.write(lowered, 2) != 2)
        qFatal("cannot damage %s", qPrintable(databaseFile));
}

} // namespace testenv
