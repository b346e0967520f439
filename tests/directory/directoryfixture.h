#pragma once
// A private "QVN.mdb" with every table, and a main-frame stand-in that hands it out with a set
// of settings the test can change.

#include "common/framesettings.h"
#include "db/database.h"
#include "directory/directoryhost.h"
#include "directory/qvnschema.h"

#include <QStringList>

#include <gtest/gtest.h>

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

class DirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings().systemType = 16;
        ASSERT_TRUE(qvn::OpenQvnDatabase(database, ":memory:", 16));
        host.db = &database;
    }
    CFrameSettings& settings() { return host.settings; }
    void addContact(const std::map<QString, QString>& columns) { addContactTo(database, columns); }

    db::Database database;
    FakeDirectoryHost host;
};
