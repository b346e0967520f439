// The contact pop-up plug-in: loaded only by absolute path, silent while it is not installed,
// its export called with writable copies of the caller-id and the dialling codes.

#include "calls/contactplugin.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A namespace of its own: the suite is compiled as one unity file.
namespace contactplugintest {

TEST(ContactPlugin, AbsentOrRelativeIsNothing) {
    QTemporaryDir dir;
    CContactPlugin absent(dir.filePath("libbrisel.so"));
    EXPECT_EQ(absent.GetState(), CContactPlugin::State::Absent);
    EXPECT_FALSE(absent.Popup("0555", "", "", "", "", ""));

    // A relative path is never looked up, not even when such a file is in the current folder.
    const QString current = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    ASSERT_TRUE(QFile::copy(TARVO_FAKE_PLUGIN, "libbrisel.so"));
    CContactPlugin relative("libbrisel.so");
    QDir::setCurrent(current);
    EXPECT_EQ(relative.GetState(), CContactPlugin::State::Absent);

    EXPECT_TRUE(
        CContactPlugin::DefaultPath().endsWith("/lib/tarvo-attendant/plugins/libbrisel.so"));
    EXPECT_TRUE(QDir::isAbsolutePath(CContactPlugin::DefaultPath()));
}

TEST(ContactPlugin, TheExportGetsTheCallerAndTheDiallingCodes) {
    CContactPlugin plugin(TARVO_FAKE_PLUGIN);
    ASSERT_EQ(plugin.GetState(), CContactPlugin::State::Loaded) << plugin.ErrorText().toStdString();
    EXPECT_TRUE(plugin.Popup("0555123", "+44", "20", "9", "", "81"));
    QLibrary same(TARVO_FAKE_PLUGIN);
    ASSERT_TRUE(same.load());
    const auto last = reinterpret_cast<const char* (*)()>(same.resolve("fake_brisel_last_call"));
    const auto count = reinterpret_cast<int (*)()>(same.resolve("fake_brisel_call_count"));
    ASSERT_TRUE(last && count);
    EXPECT_STREQ(last(), "0|0|0555123|+44|20|9||81|");
    EXPECT_EQ(count(), 1);
}

TEST(ContactPlugin, AFileThatIsNoPluginOrLacksTheExport) {
    CContactPlugin noExport(TARVO_FAKE_PLUGIN_NOEXPORT);
    EXPECT_EQ(noExport.GetState(), CContactPlugin::State::NoExport);
    EXPECT_FALSE(noExport.Popup("0555", "", "", "", "", ""));

    QTemporaryDir dir;
    QFile junk(dir.filePath("libbrisel.so"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a library");
    junk.close();
    CContactPlugin broken(junk.fileName());
    EXPECT_EQ(broken.GetState(), CContactPlugin::State::NotLoadable);
    EXPECT_FALSE(broken.ErrorText().isEmpty());
}

} // namespace contactplugintest
