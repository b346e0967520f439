/*
 * Keeps the user's settings in one QSettings object on an INI file, and writes or removes the
 * desktop's autostart entry. The typed getters go through value(), which locks, copies the value
 * out and unlocks, so conversion runs without the lock. The mutex is not recursive: a method that
 * holds it must not call another one that locks.
 */
#include "settings/profile.h"

#include "paths/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

namespace settings {

namespace {

// QSettings takes the part before the slash as the group, which is what lets keys() and
// removeSection() work on a whole section.
QString path(const QString& section, const QString& key) {
    return section + '/' + key;
}

// The parent folder comes first because createPrivateFile() makes no folders. The settings object
// is returned even when the file could not be made.
std::unique_ptr<QSettings> openFile(const QString& file) {
    // The profile is this user's alone whatever the umask: it is made so here, and the settings
    // keep the rights of the file they write over.
    if (!QFileInfo::exists(file) && QDir().mkpath(QFileInfo(file).absolutePath()))
        paths::createPrivateFile(file);
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

} // namespace

QString defaultProfileFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           "/NRV New Qx Kelmorant/Tarvo Attendant.ini";
}

// Built on the first call; the language makes that first call thread-safe.
Profile& Profile::instance() {
    static Profile profile;
    return profile;
}

Profile::Profile() : settings_(openFile(defaultProfileFile())) {}
Profile::Profile(const QString& file) : settings_(openFile(file)) {}
Profile::~Profile() = default;

void Profile::setFile(const QString& file) {
    std::lock_guard lock(mutex_);
    // Pending changes go to the old file before its object is replaced.
    settings_->sync();
    settings_ = openFile(file.isEmpty() ? defaultProfileFile() : file);
}

QString Profile::file() const {
    std::lock_guard lock(mutex_);
    return settings_->fileName();
}

bool Profile::contains(const QString& section, const QString& key) const {
    std::lock_guard lock(mutex_);
    return settings_->contains(path(section, key));
}

QVariant Profile::value(const QString& section, const QString& key) const {
    std::lock_guard lock(mutex_);
    return settings_->value(path(section, key));
}

// Text that parses as a number counts too, as an INI file holds its values as text. 4294967295
// comes back as -1, while 4294967296 is out of range and gives nothing.
std::optional<int32_t> Profile::intValue(const QString& section, const QString& key) const {
    const QVariant v = value(section, key);
    if (!v.isValid())
        return std::nullopt;
    bool ok = false;
    // Stored as a 32-bit word: values above INT32_MAX read back as their signed twin.
    const qlonglong n = v.toLongLong(&ok);
    if (!ok || n < INT32_MIN || n > UINT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(static_cast<uint32_t>(n));
}

// A stored empty text is still a value, so getString() returns it rather than the default.
std::optional<QString> Profile::stringValue(const QString& section, const QString& key) const {
    const QVariant v = value(section, key);
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

int Profile::getInt(const QString& section, const QString& key, int readDefault) const {
    return intValue(section, key).value_or(readDefault);
}

QString Profile::getString(const QString& section, const QString& key,
                           const QString& readDefault) const {
    return stringValue(section, key).value_or(readDefault);
}

QByteArray Profile::getBinary(const QString& section, const QString& key) const {
    const QVariant v = value(section, key);
    // Only a value stored as bytes is returned. Text, a number or an absent key gives an empty
    // array, so the caller cannot tell these from stored empty bytes.
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : QByteArray();
}

void Profile::setInt(const QString& section, const QString& key, int value) {
    std::lock_guard lock(mutex_);
    settings_->setValue(path(section, key), value);
}

void Profile::setUnsigned(const QString& section, const QString& key, uint32_t value) {
    std::lock_guard lock(mutex_);
    // Widened so that the file holds the positive number; intValue() folds it back to 32 bits.
    settings_->setValue(path(section, key), static_cast<qulonglong>(value));
}

void Profile::setString(const QString& section, const QString& key, const QString& value) {
    std::lock_guard lock(mutex_);
    settings_->setValue(path(section, key), value);
}

void Profile::setBinary(const QString& section, const QString& key, const QByteArray& value) {
    std::lock_guard lock(mutex_);
    settings_->setValue(path(section, key), value);
}

void Profile::remove(const QString& section, const QString& key) {
    std::lock_guard lock(mutex_);
    settings_->remove(path(section, key));
}

void Profile::removeSection(const QString& section) {
    std::lock_guard lock(mutex_);
    settings_->remove(section);
}

QStringList Profile::keys(const QString& section) const {
    std::lock_guard lock(mutex_);
    // The open group is state of the shared object and would prefix other threads' keys, so the
    // lock is held until endGroup().
    settings_->beginGroup(section);
    QStringList k = settings_->childKeys();
    settings_->endGroup();
    return k;
}

void Profile::sync() {
    std::lock_guard lock(mutex_);
    settings_->sync();
}

QString autoStartFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           "/autostart/tarvo-attendant.desktop";
}

bool setAutoStartEntry(const QString& program) {
    // The fields of the installed desktop entry (name, icon, categories...), with Exec naming
    // this program by its full path, quoted so blanks and quotes in it stay part of it.
    QFile installed(QStringLiteral(":/desktop/net.tarvo.Attendant.desktop"));
    if (!installed.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QString quoted = program;
    // Backslashes go first; otherwise the ones added before quotes, backticks and dollars would be
    // doubled in turn.
    quoted.replace('\\', "\\\\").replace('"', "\\\"").replace('`', "\\`").replace('$', "\\$");
    QString entry;
    for (const QString& line : QString::fromUtf8(installed.readAll()).split('\n')) {
        if (!line.isEmpty())
            entry +=
                (line.startsWith(QLatin1String("Exec=")) ? "Exec=\"" + quoted + '"' : line) + '\n';
    }
    const QString file = autoStartFile();
    QDir().mkpath(QFileInfo(file).absolutePath());
    // The text goes to a temporary file that replaces the entry on commit(), so a failure leaves
    // the earlier entry whole.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    // Appended last, so the key belongs to whichever group ends the installed entry.
    entry += "X-GNOME-Autostart-enabled=true\n";
    out.write(entry.toUtf8());
    // A failed write also makes commit() return false, so write() needs no check of its own.
    return out.commit();
}

// True when no entry is left, including when there was none.
bool clearAutoStartEntry() {
    QFile f(autoStartFile());
    return !f.exists() || f.remove();
}

} // namespace settings
