#pragma once
// A main-frame stand-in for the directory's models: it hands out a database the test opened and
// a set of settings the test can change; and a phone-book row added with the given columns.

#include "common/framesettings.h"
#include "db/database.h"
#include "directory/directoryhost.h"

#include <QString>
#include <QStringList>

#include <map>

class FakeDirectoryHost : public IDirectoryHost {
public:
    db::Database* QvnDatabase() override { return available ? db : nullptr; }
    const CFrameSettings& FrameSettings() const override { return settings; }
    int LanguageMode() const override { return langMode; }

    db::Database* db = nullptr;
    bool available = true;
    CFrameSettings settings;
    int langMode = 1;
};

// Adds a phone-book row with the given columns (the others keep their defaults).
inline void addContactTo(db::Database& database, const std::map<QString, QString>& columns) {
    QStringList names, marks;
    db::Params values;
    for (const auto& [name, value] : columns) {
        names << name;
        marks << "?";
        values.push_back(value);
    }
    database.execute(
        QString("INSERT INTO PhoneBook (%1) VALUES (%2)").arg(names.join(", "), marks.join(", ")),
        values);
}
