// The main frame's services to other windows: its keyboard commands and the new phone-book file.

#include "boxrecorder.h"
#include "session/session.h"
#include "session/sessionwindows.h"
#include "testenv.h"

#include "common/langtable.h"
#include "core/mainframe.h"
#include "core/qvnapp.h"
#include "features/gui/digitinputdlg.h"
#include "paths/paths.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace frameservicestest {

// The fixture's members are built before SetUp runs, so the clock and the app exist by the time
// the profile is reset. Each test then makes its own CMainFrame as a local, which is destroyed
// before the app it refers to.
class FrameServices : public ::testing::Test {
protected:
    void SetUp() override { testenv::resetProfile(); }
    msg::ManualClockScope clock;
    CQVNApp app;
};

TEST_F(FrameServices, GroupInformationToggleAndUnknownCommands) {
    CMainFrame frame(app);
    frame.Settings().groupInfo = 70;
    EXPECT_TRUE(frame.OnFrameCommand(32914));
    EXPECT_EQ(frame.Settings().groupInfo, 71);
    EXPECT_TRUE(frame.OnFrameCommand(32914));
    EXPECT_EQ(frame.Settings().groupInfo, 70);
    // The toggle works on the pair 70 and 71 alone. Any other stored value has no partner to
    // switch to, so 5 has to come out as 5.
    frame.Settings().groupInfo = 5;
    frame.OnFrameCommand(32914);
    EXPECT_EQ(frame.Settings().groupInfo, 5);
    EXPECT_FALSE(frame.OnFrameCommand(32828)); // a menu command, not the frame's
    // The keypad command reaches the call information side.
    frame.Settings().keypad = 11;
    EXPECT_TRUE(frame.OnFrameCommand(32851));
    EXPECT_EQ(frame.Settings().keypad, 10);
}

// Alt+D's command opens the account code dialog; a free CO line's press asks for a number.
TEST_F(FrameServices, AccountCodeAndNumberInputDialogs) {
    CMainFrame frame(app);
    QStringList opened;
    // The answerer takes the user's place for each dialog run modally in this test. It notes the
    // object name, types digits only into the digit input dialog, and accepts, so the caller sees
    // an accepted result.
    modal::AnswerScope answer([&](QDialog& d) {
        opened << d.objectName();
        if (auto* input = qobject_cast<CDigitInputDlg*>(&d))
            input->Edit()->setText(QStringLiteral("4711"));
        d.accept();
        return d.result();
    });
    EXPECT_TRUE(frame.OnFrameCommand(32932));
    QString digits;
    EXPECT_TRUE(frame.Session().Windows().RunNumberInput(&digits));
    EXPECT_EQ(digits, QStringLiteral("4711"));
    // The list also proves the order: the command opened 390 first, and the number input then ran
    // 377.
    EXPECT_EQ(opened, (QStringList{QStringLiteral("390"), QStringLiteral("377")}));
}

TEST_F(FrameServices, ANewPhoneBookFileWhereTheOperatorChooses) {
    CMainFrame frame(app);
    QString chosen;
    testenv::BoxRecorder recorder;
    // The lambda holds chosen by reference, so the path assigned later, before each call, is the
    // one the file dialog selects.
    modal::AnswerScope answer([&](QDialog& d) {
        if (auto* files = qobject_cast<QFileDialog*>(&d)) {
            files->selectFile(chosen);
            return int(QDialog::Accepted);
        }
        if (auto* box = qobject_cast<CMsgBoxDlg*>(&d))
            recorder.boxes << box->Message();
        return IDOK;
    });
    chosen = testenv::root() + "/chosen-book.mdb";
    // A file left from before would make the existence check below pass without anything being
    // created.
    QFile::remove(chosen);
    EXPECT_TRUE(frame.CreateEmptyPhoneBookDatabase());
    EXPECT_TRUE(QFile::exists(chosen));
    // The console's own database is refused.
    chosen = paths::dataPath(CQVNApp::kDatabaseFile);
    QFile live(chosen);
    // ReadWrite creates the database file if it is absent and does not truncate it, so the size
    // taken next is a fair measure of whether the refused call touched it.
    ASSERT_TRUE(live.open(QIODevice::ReadWrite));
    live.close();
    const qint64 size = QFileInfo(chosen).size();
    EXPECT_FALSE(frame.CreateEmptyPhoneBookDatabase());
    EXPECT_EQ(recorder.boxes, QStringList{TranslateKey("#:error_msg_notallowed_over_main_mdb")});
    EXPECT_EQ(QFileInfo(chosen).size(), size);
}

} // namespace frameservicestest
