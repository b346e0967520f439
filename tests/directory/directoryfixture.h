#pragma once
// A private "QVN.mdb" with every table, and a main-frame stand-in that hands it out with a set
// of settings the test can change.

#include "directoryhostfake.h"

#include "directory/qvnschema.h"

#include <gtest/gtest.h>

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
