// The schedule window, its timers, the store folder dialog and the e-mail dialog.
#include "../exchangefixture.h"
#include "boxrecorder.h"
#include "common/msgbox.h"
#include "common/wndregistry.h"
#include "contactstore/qvnini.h"
#include "directory/gui/converterui.h"
#include "directory/gui/scheduleview.h"
#include "directory/gui/sendmaildlg.h"
#include "directory/gui/storefolderdlg.h"
#include "directory/schedulerunner.h"
#include "directory/sendmailmodel.h"
#include "ui/modal.h"
#include "ui/skinbutton.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>

namespace {

TEST(ScheduleViewTest, ShowsThePiecesThatEndWithTheSeparatorInOrder) {
    CWndRegistry registry;
    CScheduleView view(registry);
    EXPECT_EQ(registry.GetView(wnd::kViewSchedule), &view);
    // Only pieces closed by the separator are listed, so "tail" is dropped and the result is still
    // empty. A text with no separator at all comes back whole, and the list is emptied.
    EXPECT_EQ(view.ShowScheduleText("14:00 ~ 15:00 => B\r\n09:00 ~ 10:00 => A\r\ntail", "\r\n"),
              "");
    ASSERT_EQ(view.List()->count(), 2);
    EXPECT_EQ(view.List()->item(0)->text(), "09:00 ~ 10:00 => A");
    EXPECT_EQ(view.ShowScheduleText("no break", "\r\n"), "no break");
    EXPECT_EQ(view.List()->count(), 0);
    QString many;
    // Four-digit padding makes text order equal number order. Of 1500 pieces the list keeps the
    // first 1000, so its last row is "0999".
    for (int i = 0; i < 1500; ++i)
        many += QString("%1\r\n").arg(i, 4, 10, QChar('0'));
    view.ShowScheduleText(many, "\r\n");
    EXPECT_EQ(view.List()->count(), 1000);
    EXPECT_EQ(view.List()->item(999)->text(), "0999");
    view.ResizeList(300, 100);
    // The width is 300 less 7 on both sides, 286; the height is 100 less 7 above and 5 below, 88.
    EXPECT_EQ(view.List()->geometry(), QRect(7, 7, 286, 88));
}

// Settings are plain fields, so a test can change them while the runner is working; the calls go
// into one log, which also proves their order.
struct RunnerHost : IScheduleRunnerHost {
    int OutlookAutoStart() const override { return autoStart; }
    int ScheduleAutoLoad() const override { return autoLoad; }
    int ScheduleAutoTime() const override { return minutes; }
    void SetBusyTitle() override { log << "busy title"; }
    void RestoreTitle() override { log << "title"; }
    bool ConnectStore() override {
        log << "connect";
        return true;
    }
    void AutoImportSchedule() override { log << "import"; }
    int autoStart = 0, autoLoad = 0, minutes = 15;
    QStringList log;
};

TEST(ScheduleRunnerTest, ImportsEveryIntervalWhileOnAndOpensTheStoreOnce) {
    // Time moves only through advance(), so intervals of minutes pass at once and expiries are
    // exact.
    msg::ManualClock clock;
    RunnerHost host;
    host.autoStart = 1;
    host.autoLoad = 1;
    CScheduleRunner runner(host, &clock);
    clock.advance(3000);
    EXPECT_EQ(host.log, (QStringList{"busy title", "connect", "title"}));
    host.log.clear();
    clock.advance(15 * 60000);
    EXPECT_EQ(host.log, QStringList{"import"});
    clock.advance(15 * 60000);
    EXPECT_EQ(host.log, (QStringList{"import", "import"}));
    // Switched off: the next expiry imports nothing and the cycle ends.
    host.autoLoad = 0;
    // The first advance lets the pending timer expire and find the setting off; the further hour
    // shows that it was not set again. The log therefore stays at its two imports.
    clock.advance(15 * 60000);
    clock.advance(60 * 60000);
    EXPECT_EQ(host.log.size(), 2);
    EXPECT_FALSE(runner.isTimerSet(CScheduleRunner::kAutoImportTimer));
    // On again with an interval of 0: still off (no timer that fires at once).
    host.autoLoad = 1;
    host.minutes = 0;
    // The cycle has ended, so changing the settings alone would not restart it; the timer has to
    // be started again. With 5 minutes it then brings the third import.
    runner.StartAutoScheduleTimer();
    EXPECT_FALSE(runner.isTimerSet(CScheduleRunner::kAutoImportTimer));
    host.minutes = 5;
    runner.StartAutoScheduleTimer();
    clock.advance(5 * 60000);
    EXPECT_EQ(host.log.size(), 3);
}

class FolderDialogTest : public ExchangeTest {
protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        // Both folders share the parent "Personal Folders", which folder() makes on the way, and
        // each is marked with its kind.
        folder("Personal Folders/Calendar", store::FolderKind::Calendar);
        folder("Personal Folders/Contacts", store::FolderKind::Contacts);
    }
};

TEST_F(FolderDialogTest, SelectsTheStoredFolderByItsExactPath) {
    store::WriteQvnIni("Outlook Schedule", "Path", "Personal Folders\\Calendar");
    COutlookFolderDlg dialog;
    dialog.SetFolderKind(COutlookFolderDlg::kCalendarFolder);
    dialog.Prepare();
    ASSERT_NE(dialog.Tree()->currentItem(), nullptr);
    EXPECT_EQ(dialog.Tree()->currentItem()->text(0), "Calendar");
    EXPECT_EQ(dialog.PathEdit()->text(), "Personal Folders\\Calendar");

    // The same path in lower case selects nothing, as the comparison is by exact letters, yet the
    // edit still shows the stored text.
    store::WriteQvnIni("Outlook Schedule", "Path", "personal folders\\calendar");
    COutlookFolderDlg other;
    other.SetFolderKind(COutlookFolderDlg::kCalendarFolder);
    other.Prepare();
    EXPECT_EQ(other.Tree()->currentItem(), nullptr);
    EXPECT_EQ(other.PathEdit()->text(), "personal folders\\calendar");
}

TEST_F(FolderDialogTest, ASelectionShowsItsPathAndOkStoresItInTheKindsSection) {
    // A marker in the section of the manual import: the automatic schedule must write to its own
    // section and leave this one alone.
    store::WriteQvnIni("Outlook Schedule", "Path", "kept");
    COutlookFolderDlg dialog;
    dialog.SetFolderKind(COutlookFolderDlg::kCalendarFolder);
    dialog.SetAutoSchedule(1);
    dialog.Prepare();
    // This local hides the fixture's root, which is the store's path on disk. Here it is the
    // tree's top item.
    QTreeWidgetItem* root = dialog.Tree()->topLevelItem(0);
    ASSERT_EQ(root->text(0), "My Outlook");
    dialog.Tree()->setCurrentItem(root);
    // The top item shows its own name, but the paths of the folders below it leave that name out:
    // Calendar gives "Personal Folders\Calendar".
    EXPECT_EQ(dialog.PathEdit()->text(), "My Outlook");
    QTreeWidgetItem* calendar = root->child(0)->child(0);
    ASSERT_EQ(calendar->text(0), "Calendar");
    EXPECT_FALSE(calendar->icon(0).isNull());
    dialog.Tree()->setCurrentItem(calendar);
    EXPECT_EQ(dialog.PathEdit()->text(), "Personal Folders\\Calendar");
    dialog.OkButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(store::ReadQvnIni("Outlook Auto Schedule", "Path"), "Personal Folders\\Calendar");
    EXPECT_EQ(store::ReadQvnIni("Outlook Schedule", "Path"), "kept");
}

// A new data folder has no store yet: the dialog makes its root and opens on an empty tree;
// a root that cannot be made is told in a box with the program's name as its title.
TEST_F(ExchangeTest, TheFolderDialogMakesAMissingStoreRootOrSaysItCannot) {
    // Must exist before Prepare() so that a failure box is recorded here.
    testenv::ServiceBoxes boxes;
    // Two levels are missing, "new" and "contacts", so the parent has to be made as well.
    const QString missing = storeDir.path() + "/new/contacts";
    store::WriteQvnIni("Contact Store", "Root", missing);
    COutlookFolderDlg dialog;
    dialog.Prepare();
    EXPECT_TRUE(QFileInfo(missing).isDir());
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.boxes.join("|").toStdString();
    EXPECT_EQ(dialog.Tree()->topLevelItem(0)->childCount(), 0);

    const QString blocked = storeDir.path() + "/file";
    // A plain file stands where the parent folder would have to be, so no folder can be made below
    // it.
    write(blocked, "not a folder");
    store::WriteQvnIni("Contact Store", "Root", blocked + "/contacts");
    COutlookFolderDlg failing;
    failing.Prepare();
    // The recorder still covers the first dialog too, so this one entry also proves that the first
    // stayed silent.
    EXPECT_EQ(boxes.boxes,
              QStringList{QCoreApplication::applicationName() + ":  Load Folder Fail "});
    // With an empty program name the comparison above would also accept a box that has no name in
    // its title.
    EXPECT_FALSE(QCoreApplication::applicationName().isEmpty());
}

TEST(FolderDialogPathTest, SplitFirstFolder) {
    QString path = "a\\b\\c";
    // The path is changed in place: the first folder is returned and cut off together with its
    // separator. The last folder leaves an empty path, and an empty path gives an empty name.
    EXPECT_EQ(COutlookFolderDlg::SplitFirstFolder(path, '\\'), "a");
    EXPECT_EQ(path, "b\\c");
    path = "c";
    EXPECT_EQ(COutlookFolderDlg::SplitFirstFolder(path, '\\'), "c");
    EXPECT_EQ(path, "");
    EXPECT_EQ(COutlookFolderDlg::SplitFirstFolder(path, '\\'), "");
}

// The five contacts differ in what they lack: Cy has no station and no department, Di has no
// address, and Bo has no last name. Jo and Ann spell the same department differently.
class SendMailTest : public ExchangeTest {
protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        addContact({{"STATION", "201"},
                    {"FIRSTNAME", "Jo"},
                    {"LASTNAME", "Smith"},
                    {"DEPARTMENT", "Sales"},
                    {"EMAIL", "jo@x.example"}});
        addContact({{"STATION", "202"},
                    {"FIRSTNAME", "Ann"},
                    {"LASTNAME", "Lee"},
                    {"DEPARTMENT", "SALES"},
                    {"EMAIL", "ann@x.example"}});
        addContact({{"STATION", "203"},
                    {"FIRSTNAME", "Bo"},
                    {"DEPARTMENT", "Desk"},
                    {"EMAIL", "bo@x.example"}});
        addContact({{"FIRSTNAME", "Cy"}, {"LASTNAME", "Noe"}, {"EMAIL", "cy@x.example"}});
        addContact({{"STATION", "204"}, {"FIRSTNAME", "Di"}, {"DEPARTMENT", "Desk"}});
        // Runs after the contacts are added, because the model groups what is in the database at
        // this moment.
        model.LoadCategories(database);
    }
    // Declared before the model, which is constructed with it; members are initialised in the
    // order of their declaration.
    CPhoneBookLookup lookup{host, nullptr};
    CSendMailModel model{lookup, "Acme", 1};
    QStringList warnings;
};

TEST_F(SendMailTest, DepartmentsGroupWithoutLetterCaseAndOnlyPeopleWithStationAndAddress) {
    ASSERT_EQ(model.Categories().size(), 2u);
    // "Sales" and "SALES" form one group, named here as Jo's entry spells it. Desk lists only Bo,
    // since Di has no address.
    EXPECT_EQ(model.Categories()[0].name, "Sales");
    EXPECT_EQ(model.Categories()[0].entries, (QStringList{"201 /Jo Smith", "202 /Ann Lee"}));
    EXPECT_EQ(model.Categories()[1].entries, QStringList{"203 /Bo"});
}

TEST_F(SendMailTest, SearchTextsAddTheirRecipients) {
    // The company name, in any letter case, adds the people of all groups. An unknown address is
    // taken with nothing before the slash, while a person found without an address gives a
    // different warning from no match at all.
    struct Case {
        QString text;
        QStringList recipients;
        QStringList warnings;
    } cases[] = {
        {"acme", {"201 /jo@x.example", "202 /ann@x.example", "203 /bo@x.example"}, {}},
        {"Sales", {"201 /jo@x.example", "202 /ann@x.example"}, {}},
        {"cy@x.example", {"Cy Noe /cy@x.example"}, {}},
        {"Cy", {"Cy Noe /cy@x.example"}, {}},
        {"someone@else.example", {" /someone@else.example"}, {}},
        {"204", {}, {"#:warning_not_exist_email"}},
        {"", {}, {"#:warning_not_match_item"}},
        {"nobody", {}, {"#:warning_not_match_item"}},
    };
    for (const Case& c : cases) {
        // A new model for each case, since recipients add up from one search to the next.
        CSendMailModel m(lookup, "Acme", 1);
        m.LoadCategories(database);
        QStringList w;
        m.OnSearchEnter(c.text, &w);
        EXPECT_EQ(m.Recipients(), c.recipients) << c.text.toStdString();
        EXPECT_EQ(w, c.warnings) << c.text.toStdString();
    }
}

TEST_F(SendMailTest, OneItemPerAddressAndOneLinkForAll) {
    model.OnSearchEnter("someone@else.example", &warnings);
    // The same address in other letter case adds nothing. "201" and "Jo" also find one address, so
    // five searches leave three recipients, in the order they were first added.
    model.OnSearchEnter("SOMEONE@else.example", &warnings);
    model.OnSearchEnter("201", &warnings);
    model.OnSearchEnter("Jo", &warnings);
    model.OnSearchEnter("Desk", &warnings);
    EXPECT_TRUE(warnings.isEmpty());
    ASSERT_EQ(model.Recipients(),
              (QStringList{" /someone@else.example", "201 /jo@x.example", "203 /bo@x.example"}));
    EXPECT_EQ(model.MailtoText(), "mailto:someone@else.example;jo@x.example;bo@x.example");
    EXPECT_EQ(model.MailtoUrl().toString(),
              "mailto:someone@else.example;jo@x.example;bo@x.example");
    // An empty name is refused with a warning of its own, not the one an empty search text gives.
    model.AddByName("", &warnings);
    EXPECT_EQ(warnings, QStringList{"#:warning_not_exist_select_matchitem"});
}

TEST_F(SendMailTest, TheDialogSendsOneLinkAndDeletesOnlyWhatIsSelected) {
    QUrl opened;
    // The last argument takes the finished link, so the test keeps it and no mail program is
    // started.
    CSendMailDlg dialog(lookup, &database, "Acme", 1, [&](const QUrl& u) { opened = u; });
    dialog.Tree()->topLevelItem(0)->setExpanded(true);
    EXPECT_EQ(dialog.Tree()->topLevelItem(0)->childCount(), 2);
    dialog.SearchEdit()->setText("Sales");
    dialog.OnSearchEnter();
    ASSERT_EQ(dialog.List()->count(), 2);
    {
        int asked = 0;
        // Answers the confirmation at once and counts it; the braces end the answering before the
        // mail is sent.
        modal::AnswerScope answer([&](QDialog&) {
            ++asked;
            return int(IDOK);
        });
        dialog.OnDelete(); // nothing selected: nothing asked
        EXPECT_EQ(asked, 0);
        // Row 0 is Jo, so only Ann's address may be left in the link.
        dialog.List()->item(0)->setSelected(true);
        dialog.OnDelete();
        EXPECT_EQ(asked, 1);
    }
    ASSERT_EQ(dialog.List()->count(), 1);
    dialog.OnSend();
    EXPECT_EQ(opened.toString(), "mailto:ann@x.example");
}

} // namespace

namespace {

TEST_F(FolderDialogTest, TheAutomaticImportsFolderIsChosenAndReadForTheCustomizeDialog) {
    CExchangeCommands commands([] { return nullptr; }, {});
    CExchangeCommands::WriteAutoSchedulePath("Personal Folders\\Calendar");
    // Starts at -1 so that a folder dialog that was not opened differs from one opened for the
    // other section, which gives 0.
    int kind = -1;
    modal::AnswerScope answer([&](QDialog& d) {
        auto* folders = qobject_cast<COutlookFolderDlg*>(&d);
        if (!folders)
            return int(QDialog::Rejected);
        // Prepare() puts the stored path into the edit, so it has to come before the new text is
        // set, or it would overwrite it.
        folders->Prepare();
        kind = folders->Section() == "Outlook Auto Schedule" ? 1 : 0;
        folders->PathEdit()->setText("Personal Folders");
        folders->OkButton()->click();
        // The dialog's own result is passed on, so the browse succeeds only if the OK click
        // accepted the dialog.
        return folders->result();
    });
    EXPECT_TRUE(commands.BrowseAutoSchedulePath());
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(CExchangeCommands::AutoSchedulePath(), "Personal Folders");
}

} // namespace
