#pragma once
// The user's settings profile: sections of integer, text and binary values in one INI file,
// <config>/NRV New Qx Kelmorant/Tarvo Attendant.ini. An absent value reads as nothing or as the
// caller's default. Safe to use from any thread.

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

class QSettings;

namespace settings {

class Profile {
public:
    // The process's profile (the registry branch of the program).
    static Profile& instance();

    Profile();
    explicit Profile(const QString& file);
    ~Profile();

    // Points the profile at another file (tests); an empty path restores the default location.
    void setFile(const QString& file);
    QString file() const;

    bool contains(const QString& section, const QString& key) const;
    QVariant value(const QString& section, const QString& key) const; // invalid when absent

    // A stored 32-bit integer (an unsigned one above INT32_MAX reads as its signed twin); nothing
    // when the value is absent or not a number.
    std::optional<int32_t> intValue(const QString& section, const QString& key) const;
    // A stored text; nothing when absent.
    std::optional<QString> stringValue(const QString& section, const QString& key) const;

    int getInt(const QString& section, const QString& key, int readDefault) const;
    QString getString(const QString& section, const QString& key,
                      const QString& readDefault = {}) const;
    QByteArray getBinary(const QString& section, const QString& key) const;

    void setInt(const QString& section, const QString& key, int value);
    void setUnsigned(const QString& section, const QString& key, uint32_t value);
    void setString(const QString& section, const QString& key, const QString& value);
    void setBinary(const QString& section, const QString& key, const QByteArray& value);
    void remove(const QString& section, const QString& key);
    void removeSection(const QString& section);
    QStringList keys(const QString& section) const;

    void sync();

private:
    mutable std::mutex mutex_;
    std::unique_ptr<QSettings> settings_;
};

// The default profile file of this user.
QString defaultProfileFile();

// Start with the desktop session: an XDG autostart entry that runs `program`.
QString autoStartFile();
bool setAutoStartEntry(const QString& program);
bool clearAutoStartEntry();

} // namespace settings
