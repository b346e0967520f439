#include "filemodes.h"
#include "testenv.h"

#include "paths/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(Paths, DataFolderFollowsTarvoHome) {
    const QByteArray saved = qgetenv("TARVO_HOME");
    const QString home = QDir::tempPath() + "/tarvo-paths-test";
    QDir(home).removeRecursively();
    qputenv("TARVO_HOME", home.toUtf8());
    EXPECT_EQ(paths::dataDir(), QDir(home).absolutePath());
    EXPECT_TRUE(QFileInfo(home).isDir()); // created on first use
    EXPECT_EQ(paths::dataPath("QVN.mdb"), QDir(home).absolutePath() + "/QVN.mdb");
    qputenv("TARVO_HOME", saved);
    QDir(home).removeRecursively();
}

// Whatever the umask, what the console makes for the user's data is the user's alone; what is
// there already is narrowed only when asked, and says so.
TEST(Paths, PrivateFoldersAndFilesWhateverTheUmask) {
    const testenv::UmaskScope umask(022);
    const QString base = testenv::root() + "/private-paths";
    QDir(base).removeRecursively();
    {
        const testenv::EnvScope home("TARVO_HOME", base + "/home");
        EXPECT_EQ(testenv::ModeOf(paths::dataDir()), 0700);
    }

    EXPECT_TRUE(paths::makePrivateFolder(base + "/a/b"));
    EXPECT_EQ(testenv::ModeOf(base + "/a/b"), 0700);
    EXPECT_TRUE(paths::createPrivateFile(base + "/a/b/file"));
    EXPECT_EQ(testenv::ModeOf(base + "/a/b/file"), 0600);

    // A folder and a file open to others: left as they are until narrowed, then with a line.
    ASSERT_TRUE(QDir().mkpath(base + "/open"));
    ::chmod(QFile::encodeName(base + "/open").constData(), 0755);
    QFile file(base + "/open/file");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ::chmod(QFile::encodeName(file.fileName()).constData(), 0644);
    EXPECT_TRUE(paths::makePrivateFolder(base + "/open"));
    EXPECT_TRUE(paths::createPrivateFile(file.fileName()));
    EXPECT_EQ(testenv::ModeOf(base + "/open"), 0755);
    EXPECT_EQ(testenv::ModeOf(file.fileName()), 0644);
    const testenv::TraceLines trace;
    EXPECT_TRUE(paths::narrowToOwner(base + "/open"));
    EXPECT_TRUE(paths::narrowToOwner(file.fileName()));
    EXPECT_TRUE(paths::narrowToOwner(base + "/open")); // already private: no second line
    EXPECT_TRUE(paths::narrowToOwner(base + "/absent"));
    EXPECT_EQ(testenv::ModeOf(base + "/open"), 0700);
    EXPECT_EQ(testenv::ModeOf(file.fileName()), 0600);
    EXPECT_EQ(trace.With({base + "/open", "0755", "0700"}).size(), 1);
    EXPECT_EQ(trace.With({file.fileName(), "0644", "0600"}).size(), 1);
    QDir(base).removeRecursively();
}
