// The folders beside the host program.
#include "mobrel/emsfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace folderstest {

using namespace mobrel;

// Each test gets a fresh temporary folder and points TARVO_HOME at App/Bin inside it. Neither App
// nor Bin exists yet, so a test that finds the folders has also shown that the missing parents
// were made.
class Folders : public ::testing::Test {
protected:
    void SetUp() override {
        saved = qgetenv("TARVO_HOME");
        home = dir.path() + "/App/Bin";
        qputenv("TARVO_HOME", home.toUtf8());
    }
    void TearDown() override { qputenv("TARVO_HOME", saved); }
    QTemporaryDir dir;
    QString home;
    QByteArray saved;
};

TEST_F(Folders, HostFolderHoldsNewboxAndTheOthersCreatedWithTheirParents) {
    EmsFolders folders;
    InitEmsFolders(folders, QCoreApplication::instance());
    EXPECT_EQ(folders.base, home + "/");
    EXPECT_EQ(folders.newbox, home + "/Newbox/");
    EXPECT_EQ(folders.predefinedSound, home + "/PdSound/");
    for (const char* name : {"Newbox", "Picture", "Animation", "Sound", "PdAnimation", "PdSound"})
        EXPECT_TRUE(QDir(home + "/" + name).exists()) << name;

    // Again: nothing changes, nothing fails.
    const EmsFolders before = folders;
    InitEmsFolders(folders, QCoreApplication::instance());
    EXPECT_EQ(folders.newbox, before.newbox);
    EXPECT_EQ(folders.sound, before.sound);
}

TEST_F(Folders, WithoutHostNothingIsCreatedAndThePathsStay) {
    // TARVO_HOME is set here too, so the empty result comes from the null application and not from
    // a missing path.
    EXPECT_TRUE(GetHostFolder(nullptr).isEmpty());
    EmsFolders folders;
    // A value set beforehand tells leaving the path alone from clearing it, which an empty field
    // could not show.
    folders.newbox = "kept/";
    InitEmsFolders(folders, nullptr);
    EXPECT_EQ(folders.newbox, "kept/");
    EXPECT_TRUE(folders.base.isEmpty());
    EXPECT_FALSE(QDir(home).exists());
}

} // namespace folderstest
