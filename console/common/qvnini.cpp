/*
 * Reads and writes single text values of one INI file; each call builds its own profile object on
 * the full path, so nothing is kept in memory between calls.
 */
#include "common/qvnini.h"

#include "paths/paths.h"
#include "settings/profile.h"

namespace qvnini {

QString FilePath() {
    return paths::dataPath(QString::fromLatin1(kFileName));
}

QString Read(const QString& section, const QString& key) {
    const settings::Profile ini(FilePath());
    return ini.stringValue(section, key).value_or(QString());
}

void Write(const QString& section, const QString& key, const QString& value) {
    settings::Profile ini(FilePath());
    ini.setString(section, key, value);
    ini.sync();
}

QString ConfiguredAdapter() {
    return Read(kNetworkSection, kAdapterKey);
}

} // namespace qvnini
