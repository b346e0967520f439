#include "paths/paths.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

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
