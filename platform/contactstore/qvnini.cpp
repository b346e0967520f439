/*
 * Keeps settings in one INI file and takes the store's root folder and the opener program from it,
 * each with a fallback. Each read or write opens its own QSettings while holding one mutex, so
 * threads of this process take turns.
 */
#include "contactstore/qvnini.h"

#include "paths/paths.h"

#include <QSettings>

#include <mutex>

namespace store {

namespace {

// QSettings objects on one file must not write at once.
std::mutex& IniMutex() {
    static std::mutex mutex;
    return mutex;
}

} // namespace

QString QvnIniFile() {
    return paths::dataPath(QStringLiteral("QVN.INI"));
}

QString ReadQvnIni(const QString& section, const QString& key, const QString& readDefault) {
    std::lock_guard lock(IniMutex());
    const QSettings ini(QvnIniFile(), QSettings::IniFormat);
    return ini.value(section + QLatin1Char('/') + key, readDefault).toString();
}

bool WriteQvnIni(const QString& section, const QString& key, const QString& value) {
    std::lock_guard lock(IniMutex());
    QSettings ini(QvnIniFile(), QSettings::IniFormat);
    ini.setValue(section + QLatin1Char('/') + key, value);
    // Writes the value out now; otherwise the status would be asked before a failed write could
    // show in it.
    ini.sync();
    return ini.status() == QSettings::NoError;
}

QString StoreRoot() {
    const QString root = ReadQvnIni(QStringLiteral("Contact Store"), QStringLiteral("Root"));
    // Tested after reading, so an entry left blank ("Root=") falls back just as a missing one
    // does.
    return root.isEmpty() ? paths::dataPath(QStringLiteral("contacts")) : root;
}

QString OpenerProgram() {
    const QString opener = ReadQvnIni(QStringLiteral("Contact Store"), QStringLiteral("Opener"));
    return opener.isEmpty() ? QStringLiteral("xdg-open") : opener;
}

} // namespace store
