// What the console hands to the desktop's programs: the message of the tool bar's E-mail to the
// mail program, the operator's guide to the PDF viewer. When no program takes it, a box says why.

#include "boxrecorder.h"
#include "fakelinkhost.h"
#include "framefixture.h"

#include "common/langtable.h"
#include "common/wndregistry.h"
#include "core/desktoplinks.h"
#include "core/toolupwnd.h"
#include "paths/paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace desktoplinkstest {

class DesktopLinks : public frametest::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        ASSERT_TRUE(bin.isValid());
        qputenv("PATH", (bin.path() + ':').toUtf8() + savedPath);
    }
    void TearDown() override {
        qputenv("PATH", savedPath);
        FrameTest::TearDown();
    }

    // The desktop's opener in this test: it keeps what it was given and ends with `status`
    // (3: it found no program for the link, as xdg-open says).
    void Opener(int status) {
        QFile script(bin.filePath("xdg-open"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\nexit %2\n")
                         .arg(bin.filePath("opened"))
                         .arg(status)
                         .toUtf8());
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                              QFileDevice::ExeOwner);
    }
    QStringList Opened() const {
        QFile file(bin.filePath("opened"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    const QByteArray savedPath = qgetenv("PATH");
    QTemporaryDir bin;
    testenv::BoxRecorder recorder;
};

TEST_F(DesktopLinks, TheToolBarsEmailSaysWhenNoMailProgramTookTheMessage) {
    OpenPanes({wnd::kFrameToolup});
    auto* toolup = frame.Registry().FindView<CToolupView>(wnd::kViewToolup);
    ASSERT_NE(toolup, nullptr);
    Opener(3);
    toolup->OnCommand(CToolupView::kEmail);
    ASSERT_TRUE(linktest::PumpUntil([&] { return !recorder.boxes.isEmpty(); }));
    EXPECT_EQ(recorder.boxes, QStringList{TranslateKey("#:error_msg_no_mail_program")});
    EXPECT_EQ(Opened(), QStringList{"mailto:"});

    // A mail program took it: nothing to say.
    recorder.boxes.clear();
    Opener(0);
    toolup->OnCommand(CToolupView::kEmail);
    ASSERT_TRUE(linktest::PumpUntil([&] { return Opened().size() == 2; }));
    linktest::PumpUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_TRUE(recorder.boxes.isEmpty());
    // Only mail links are handed on.
    EXPECT_FALSE(desktoplinks::OpenMail(frame, QUrl("file:///etc/passwd")));
}

TEST_F(DesktopLinks, TheGuideOfTheDataFolderElseTheOneInstalledBesideTheProgram) {
    QTemporaryDir tree;
    ASSERT_TRUE(tree.isValid());
    const QString data = tree.filePath("data");
    const QString bin = tree.filePath("usr/bin");
    const QString installed = tree.filePath("usr/share/tarvo-attendant");
    for (const QString& dir : {data, bin, installed})
        ASSERT_TRUE(QDir().mkpath(dir));
    EXPECT_EQ(desktoplinks::HelpFile(data, bin), "");
    QFile shipped(installed + "/help.pdf");
    ASSERT_TRUE(shipped.open(QIODevice::WriteOnly));
    shipped.close();
    EXPECT_EQ(desktoplinks::HelpFile(data, bin), installed + "/help.pdf");
    // A site's own guide in the data folder comes first.
    QFile own(data + "/help.pdf");
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.close();
    EXPECT_EQ(desktoplinks::HelpFile(data, bin), data + "/help.pdf");
}

TEST_F(DesktopLinks, HelpSaysWhenNoProgramOpensTheGuide) {
    QFile guide(QDir(paths::dataDir()).filePath("help.pdf"));
    ASSERT_TRUE(guide.open(QIODevice::WriteOnly));
    guide.close();
    Opener(3);
    desktoplinks::OpenHelp(frame);
    ASSERT_TRUE(linktest::PumpUntil([&] { return !recorder.boxes.isEmpty(); }));
    EXPECT_EQ(recorder.boxes, QStringList{TranslateKey("#:error_msg_help_no_viewer")});
    EXPECT_EQ(Opened(), QStringList{guide.fileName()});
    guide.remove();
}

} // namespace desktoplinkstest
