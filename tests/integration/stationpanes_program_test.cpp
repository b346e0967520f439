// The station windows of the running program, logged on to the test PBX, as the other windows
// and the menu reach them: an import of phone-book entries names the station buttons, the
// station window's "edit in phone book" opens the entry panel, the name order reaches the
// station list and buttons, the log book calls a local station back through its button, and
// the group setting dialog's changes show in the phone-book list.

#include "programfixture.h"

#include "calllog/gui/logbooksubview.h"
#include "calllog/logbooklist.h"
#include "calllog/logviewrecordset.h"
#include "common/msgbox.h"
#include "common/wndregistry.h"
#include "core/commands.h"
#include "core/mainframe.h"
#include "core/menucommands.h"
#include "db/database.h"
#include "directory/directoryservice.h"
#include "directory/gui/phonebooksubview.h"
#include "directory/gui/phonebookview.h"
#include "directory/phonebookcolumns.h"
#include "directory/qvnschema.h"
#include "directory/recordlistmodel.h"
#include "pbxlink/replies/replyhandler.h"
#include "session/logmanager.h"
#include "session/session.h"
#include "stations/gui/stabtnsubview.h"
#include "stations/gui/stagroupsetdlg.h"
#include "stations/gui/stalistsubview.h"
#include "stations/gui/staview.h"
#include "ui/modal.h"
#include "ui/reportlistview.h"
#include "ui/skinbutton.h"
#include "ui/sortlistctrl.h"

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <memory>

// A namespace of its own: the suite is compiled as one unity file.
namespace stationpanesprogramtest {

using namespace linktest;
using namespace std::chrono_literals;
using pbxsim::Bytes;

class StationPanesProgram : public programtest::ProgramTest<> {
protected:
    StationPanesProgram() : ProgramTest("runtime-stationpanes") {}

    // The program logged on to the test PBX (stations 100 to 107 on ports 0 to 7) and its
    // station and phone-book windows.
    void Start() {
        ASSERT_NO_FATAL_FAILURE(StartLoggedOn(73));
        stations = dynamic_cast<CSTAView*>(frame->GetView(wnd::kViewStation));
        book = dynamic_cast<CPhoneBookView*>(frame->GetView(wnd::kViewPhoneBook));
        ASSERT_NE(stations, nullptr);
        ASSERT_NE(book, nullptr);
        db = frame->Directory().QvnDatabase();
        ASSERT_NE(db, nullptr);
    }
    CSkinButton* Button(uint16_t port) { return stations->ButtonPane()->ButtonOfPort(port); }
    // The text of a column in the phone-book list's row of a station; empty when not listed.
    QString BookCell(const QString& station, int column) {
        CRecordListModel& model = book->PhoneBook().Model();
        for (int row = 0; row < model.RowCount(); ++row)
            if (model.Text(row, phonebook::kColStation) == station)
                return model.Text(row, column);
        return {};
    }

    // The file the file dialog chooses; the group dialog's part; every box is answered OK.
    QString chosenFile;
    std::function<void()> inGroupDialog;
    modal::AnswerScope answers{[this](QDialog& d) {
        if (auto* files = qobject_cast<QFileDialog*>(&d)) {
            if (chosenFile.isEmpty())
                return int(QDialog::Rejected);
            files->selectFile(chosenFile);
            return int(QDialog::Accepted);
        }
        if (qobject_cast<CSTAGroupSetDlg*>(&d)) {
            if (inGroupDialog)
                inGroupDialog();
            return int(QDialog::Rejected);
        }
        return IDOK;
    }};
    CSTAView* stations = nullptr;
    CPhoneBookView* book = nullptr;
    db::Database* db = nullptr;
};

TEST_F(StationPanesProgram, AnImportWhileLoggedOnNamesTheStationButtons) {
    ASSERT_NO_FATAL_FAILURE(Start());
    CSkinButton* button = Button(2);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->nameText.isEmpty());
    // Another console's phone-book file: station 102 is Ann Lee there, on that PBX's port 57.
    chosenFile = testenv::root() + "/other-console.mdb";
    QFile::remove(chosenFile);
    {
        db::Database other;
        ASSERT_TRUE(qvn::OpenQvnDatabase(other, chosenFile, 16));
        other.execute("INSERT INTO PhoneBook (STATION, FIRSTNAME, LASTNAME, PHYSICALSTATION) "
                      "VALUES ('102', 'Ann', 'Lee', '57')");
    }
    CFrameCommandHost commands(*frame);
    ASSERT_TRUE(RunCommand(commands, cmd::kImportDatabase));
    msg::dispatchPosted();
    // No new log-on: the button shows the name, and the entry follows this PBX's port.
    EXPECT_EQ(button->nameText, "Ann Lee");
    EXPECT_EQ(db->scalar("SELECT PHYSICALSTATION FROM PhoneBook WHERE STATION = '102'").toString(),
              "2");
    EXPECT_EQ(frame->Session().LogManager().IsAcknowledged(), 1);
}

TEST_F(StationPanesProgram, EditInPhoneBookOpensTheStationsEntryOrANewOne) {
    ASSERT_NO_FATAL_FAILURE(Start());
    db->execute("INSERT INTO PhoneBook (STATION, FIRSTNAME, LASTNAME) VALUES ('103', 'Cy', 'Ma')");
    book->ReloadList();
    CPhoneBookSubView& entries = book->PhoneBook();
    const auto editInBook = [&](const QString& number) {
        stations->ClearSelection();
        stations->AddSelection(number, QString(), QString());
        stations->OnCommand(CSTAView::kCmdEditDb);
        msg::dispatchPosted();
    };
    editInBook("103");
    EXPECT_EQ(frame->Settings().layoutMode, kLayoutPhoneBook);
    ASSERT_TRUE(entries.PanelShown());
    EXPECT_FALSE(entries.IsRegisterMode());
    EXPECT_EQ(entries.EditText(phonebook::kColFirstName), "Cy");
    entries.OnCancel();
    // A station without an entry: a new one with its number.
    editInBook("105");
    ASSERT_TRUE(entries.PanelShown());
    EXPECT_TRUE(entries.IsRegisterMode());
    EXPECT_EQ(entries.EditText(phonebook::kColStation), "105");
    EXPECT_TRUE(entries.EditText(phonebook::kColFirstName).isEmpty());
}

TEST_F(StationPanesProgram, TheNameOrderReachesTheStationListAndButtons) {
    ASSERT_NO_FATAL_FAILURE(Start());
    db->execute("INSERT INTO PhoneBook (STATION, FIRSTNAME, LASTNAME) VALUES ('104', 'Di', 'Ng')");
    stations->RefreshAll();
    ASSERT_EQ(Button(4)->nameText, "Di Ng");
    QHeaderView* header = stations->ListPane()->List()->header();
    const auto lastNameFirst = [&] {
        return header->visualIndex(CSTAListSubView::kLast) <
               header->visualIndex(CSTAListSubView::kFirst);
    };
    ASSERT_FALSE(lastNameFirst());
    frame->Settings().nameOrder = 2;
    frame->ApplyNameOrder();
    EXPECT_TRUE(lastNameFirst());
    EXPECT_EQ(Button(4)->nameText, "Ng Di");
    frame->Settings().nameOrder = 1;
    frame->ApplyNameOrder();
    EXPECT_FALSE(lastNameFirst());
    EXPECT_EQ(Button(4)->nameText, "Di Ng");
}

TEST_F(StationPanesProgram, TheLogBookCallsALocalStationBackThroughItsButton) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(
        PumpUntil([&] { return frame->Session().ReplyHandler().GetMyStatus() == 0x40; }, 20s));
    auto* log = dynamic_cast<CLogBookSubView*>(frame->GetView(wnd::kViewLogBookSub));
    ASSERT_NE(log, nullptr);
    frame->SwitchLayoutMode(kLayoutLogBook - kLayoutStations);
    LogViewRow call;
    call.status = "ICM-IN";
    call.caller = "103";
    call.called = "2000";
    call.inOut = "I";
    call.extInt = "ICM";
    call.ans = "Noans";
    call.date = "2024-03-05";
    call.time = "10:00:00";
    log->InsertLogRow(call);
    const int row = log->Model()->rowCount() - 1;
    ASSERT_GE(row, 0);
    // A double-click on the caller's cell while the console is idle: station 103's key.
    const size_t keys = pbx.CountReceived(0x4502);
    const QRect cell = log->List()->visualRect(log->Model()->index(row, 1));
    QMouseEvent click(QEvent::MouseButtonDblClick, cell.center(),
                      log->List()->viewport()->mapToGlobal(cell.center()), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(log->List()->viewport(), &click);
    ASSERT_TRUE(pbx.WaitForReceived(0x4502, keys + 1));
    const Bytes key = pbx.ReceivedOf(0x4502).back();
    ASSERT_EQ(key.size(), 10u);
    EXPECT_EQ(Bytes(key.begin() + 8, key.end()), (Bytes{0x00, 0x03}));
}

TEST_F(StationPanesProgram, TheGroupSettingsChangesShowInThePhoneBookList) {
    ASSERT_NO_FATAL_FAILURE(Start());
    db->execute(
        "INSERT INTO PhoneBook (STATION, FIRSTNAME, DEPARTMENT) VALUES ('106', 'Ed', 'Old')");
    book->ReloadList();
    ASSERT_EQ(BookCell("106", phonebook::kColDepartment), "Old");
    // What the dialog writes when the operator moves the member to another group.
    inGroupDialog = [&] {
        db->execute("UPDATE PhoneBook SET DEPARTMENT = 'New' WHERE STATION = '106'");
    };
    CFrameCommandHost commands(*frame);
    ASSERT_TRUE(RunCommand(commands, cmd::kGroupSetting));
    msg::dispatchPosted();
    EXPECT_EQ(BookCell("106", phonebook::kColDepartment), "New");
}

} // namespace stationpanesprogramtest
