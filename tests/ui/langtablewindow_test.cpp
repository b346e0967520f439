// A window whose text is a language key shows the key's text; the translation lives with the
// toolkit, since it needs the widget.
#include "common/langtable.h"
#include "testenv.h"

#include <QFile>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace langtablewindow_test {

TEST(LangTableWindow, WindowTextIsReplacedOnlyOnSuccess) {
    const QString name = testenv::root() + "/lang-window.txt";
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("LLS\r\n#:title_error\t\"Error\"\r\n#:dlg_ok \"OK\"\r\n");
    file.close();
    CLangTable t(1, {name});
    QPushButton ok("#:dlg_ok");
    EXPECT_TRUE(t.TranslateWindowText(&ok));
    EXPECT_EQ(ok.text(), "OK");
    QPushButton other("#:dlg_unknown");
    EXPECT_FALSE(t.TranslateWindowText(&other));
    EXPECT_EQ(other.text(), "#:dlg_unknown");
    QWidget window;
    window.setWindowTitle("#:title_error");
    EXPECT_TRUE(t.TranslateWindowText(&window));
    EXPECT_EQ(window.windowTitle(), "Error");
}

} // namespace langtablewindow_test
