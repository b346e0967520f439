// The contact exchange in the program: the schedule pane made by its template, and the menu's
// exchange and e-mail commands opening their dialogs.

#include "framefixture.h"

#include "common/msgbox.h"
#include "common/wndregistry.h"
#include "contactstore/qvnini.h"
#include "core/commands.h"
#include "core/mainframe.h"
#include "core/menucommands.h"
#include "core/qvnapp.h"
#include "directory/gui/scheduleview.h"
#include "directory/gui/sendmaildlg.h"
#include "directory/gui/storefolderdlg.h"
#include "ui/modal.h"

#include <QDir>
#include <QFileDialog>
#include <QListWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace contactexchangeframetest {

using ContactExchangeFrame = frametest::FrameTest;

// Fills the pane through its text interface rather than through the list, the way a caller that
// knows just IScheduleText would.
TEST_F(ContactExchangeFrame, TheSchedulePaneShowsTheMemoOfTheCallInformation) {
    OpenPanes({wnd::kFrameSchedule});
    auto* view = dynamic_cast<CScheduleView*>(frame.GetView(wnd::kViewSchedule));
    ASSERT_NE(view, nullptr);
    auto* schedule = dynamic_cast<IScheduleText*>(frame.GetView(wnd::kViewSchedule));
    // The second argument is the line separator. The one memo line ends with it, and the separator
    // at the end must not add an empty second row. An empty return means there is nothing to
    // report.
    EXPECT_EQ(schedule->ShowScheduleText("09:00 ~ 10:00 => A\r\n", "\r\n"), "");
    EXPECT_EQ(view->List()->count(), 1);
    // The automatic loading is an interface of the pane's frame, not of the view inside it, hence
    // GetFrame here.
    EXPECT_NE(dynamic_cast<IScheduleAutoLoad*>(frame.GetFrame(wnd::kFrameSchedule)), nullptr);
}

TEST_F(ContactExchangeFrame, TheMenuCommandsOpenTheFolderFileAndEmailDialogs) {
    // Lives to the end of the test, since the directory is removed with the object while the ini
    // entry still names it.
    QTemporaryDir store;
    QDir().mkpath(store.path() + "/Mail/Contacts");
    store::WriteQvnIni("Contact Store", "Root", store.path());
    CFrameCommandHost host(frame);
    QStringList opened;
    // Answers the modal dialogs in the user's place for as long as it is in scope. Without it the
    // first command would wait in its dialog.
    modal::AnswerScope answer([&](QDialog& d) {
        if (qobject_cast<COutlookFolderDlg*>(&d))
            opened << "folder";
        else if (qobject_cast<QFileDialog*>(&d))
            opened << "file";
        else if (qobject_cast<CSendMailDlg*>(&d))
            opened << "mail";
        else
            opened << "other";
        // Rejected, so no folder or file is chosen and no import or export goes on from here.
        return int(QDialog::Rejected);
    });
    for (uint32_t command :
         {cmd::kImportOutlookContacts, cmd::kExportOutlookContacts, cmd::kImportOutlookSchedule,
          cmd::kImportGoldMine, cmd::kExportAct, cmd::kImportDatabase, cmd::kImportExcel,
          cmd::kNewSheet, cmd::kSendMail}) {
        // True means that the guards let the command through and it was performed. The rejected
        // dialog does not turn it into false.
        EXPECT_TRUE(RunCommand(host, command)) << command;
    }
    // Three Outlook commands ask for a folder, the next five for a file, and the last opens the
    // mail dialog.
    EXPECT_EQ(opened, (QStringList{"folder", "folder", "folder", "file", "file", "file", "file",
                                   "file", "mail"}));
    EXPECT_EQ(frame.GetPopup(wnd::kPopupSendMail), nullptr);
}

} // namespace contactexchangeframetest
