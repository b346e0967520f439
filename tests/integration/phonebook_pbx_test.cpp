// The phone book window of a logged-on console against the test PBX over loopback: the speed
// bins downloaded into the speed-dial table, an edited bin uploaded and kept by the PBX, a PBX
// that falls silent in the middle of a transfer, and a double-click on a phone-book row that
// dials it. The session's timers run on the manual clock, the network is real.

#include "testenv.h"
#include "testpbxsession.h"

#include "common/langtable.h"
#include "common/msgbox.h"
#include "core/commands.h"
#include "core/doctemplate.h"
#include "core/mainframe.h"
#include "core/menucommands.h"
#include "core/pane_phonebook.h"
#include "core/qvnapp.h"
#include "db/database.h"
#include "directory/directoryservice.h"
#include "directory/gui/phonebooksubview.h"
#include "directory/gui/phonebookview.h"
#include "directory/gui/speedsubview.h"
#include "directory/speedprovisioning.h"
#include "msg/messages.h"
#include "session/session.h"
#include "session/sessionhost.h"
#include "speedbins.h"
#include "ui/modal.h"
#include "ui/msgboxdlg.h"
#include "ui/reportlistview.h"

#include <QFile>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <memory>

namespace phonebookpbxtest {

using namespace linktest;
using namespace std::chrono_literals;

constexpr char kConsole[] = "2000";
constexpr uint16_t kMultiKey = 0x91;

class PhoneBookPbx : public ::testing::Test {
protected:
    void SetUp() override {
        testenv::resetProfile();
        pbxsim::LogonConfig c;
        c.consoleNumber = kConsole;
        c.model = "NRV 66 R1.0"; // an NRV-20 Office System: system type 80
        ASSERT_NO_FATAL_FAILURE(pbx.Start(pbxsim::Transport::Udp, 91, c));
        pbx.pbx.AddPart([this](const pbxsim::Bytes& packet) { return bins.Answer(packet); });
        bins.SetBin(2000, {1, 2, "123", "Ann"});
        bins.SetBin(2002, {2, 7, "#55", "Old"});

        frame = std::make_unique<CMainFrame>(app);
        const QString book = testenv::root() + "/phonebook-pbx.mdb";
        QFile::remove(book);
        CFrameSettings& s = frame->Settings();
        s.pbxAddress = pbx.Address();
        s.pbxPort = pbx.ConsolePort();
        s.consoleNumber = kConsole;
        s.systemType = 80;
        s.coAccessCode = "9";
        s.countryCode = "82";
        s.areaCode = "2";
        ASSERT_TRUE(frame->Directory().Open(book));
        db = frame->Directory().QvnDatabase();
        db->execute("INSERT INTO PhoneBook (FIRSTNAME, HOUSEPHONE) VALUES ('Bo', ?)",
                    {QString("+82 (2) 555-0100")});
        phoneBookPane = tmpl.OpenDocumentFile(*frame, true);
        ASSERT_TRUE(phoneBookPane);
        view = dynamic_cast<CPhoneBookView*>(frame->GetView(wnd::kViewPhoneBook));
        ASSERT_TRUE(view);
        view->LayoutPane(700, 500, 1);

        msg::sendMessage(frame.get(), msg::WM_LOGON);
        clock.clock.advance(sessiontimer::kLogOnPauseMs);
        ASSERT_TRUE(PumpUntil([&] { return frame->Session().IsLoggedOn(); }));
        msg::dispatchPosted();
        // The window's own background work makes the speed-dial tables.
        CSpeedProvisioning& provisioning = frame->Directory().SpeedProvisioning();
        ASSERT_TRUE(PumpUntil([&] { return !provisioning.IsRunning(); }));
    }
    void TearDown() override {
        tmpl.CloseAllDocuments();
        frame->Directory().Close();
        frame.reset();
    }
    CSpeedSubView& speed() { return view->SpeedDial(); }
    QStringList speedRow(const char* number) {
        const auto rows =
            db->rows("SELECT SPEEDNAME, PHONENO, CONO, COTYPE FROM Speed20Office WHERE SPEEDNO = ?",
                     {QString(number)});
        QStringList out;
        if (!rows.empty())
            for (const QVariant& v : rows.front())
                out << v.toString();
        return out;
    }
    void SelectSpeedRows(std::initializer_list<int> rows) {
        speed().List()->clearSelection();
        for (int r : rows)
            speed().List()->SelectRow(r, false);
    }
    // Delivers the console's and the PBX's messages until `done` holds.
    bool Pump(const std::function<bool()>& done) {
        return PumpUntil([&] {
            msg::dispatchPosted();
            return done();
        });
    }

    msg::ManualClockScope clock; // before the frame: the session's timers run on it
    TestPbxSession pbx;
    pbxsim::SpeedBinPbx bins;
    QStringList boxes;
    QStringList dialogs;
    modal::AnswerScope answers{[this](QDialog& d) {
        dialogs << d.metaObject()->className();
        if (auto* box = qobject_cast<CMsgBoxDlg*>(&d))
            boxes << box->Message();
        return IDOK;
    }};
    CQVNApp app;
    std::unique_ptr<CMainFrame> frame;
    CDocTemplate tmpl{145, "\nPhonebook Window\nPhone\n\n\nPHONE.Document\nPHONE Document",
                      wnd::kFramePhoneBook, createPhoneBookPane};
    QWidget* phoneBookPane = nullptr;
    CPhoneBookView* view = nullptr;
    db::Database* db = nullptr;
};

TEST_F(PhoneBookPbx, DownloadFillsTheTableAndAnEditedBinIsUploaded) {
    view->SetMode(CPhoneBookView::kModeSpeed);
    // Rows 2000 to 2002 of the type-80 table.
    SelectSpeedRows({0, 1, 2});
    speed().OnDownload();
    ASSERT_TRUE(Pump([&] { return bins.Ends() == 1 && speed().List()->isEnabled(); }));
    ASSERT_TRUE(Pump([&] {
        return !boxes.isEmpty() && boxes.last() == TranslateKey("#:inform_spd_down_success");
    }));
    EXPECT_EQ(speedRow("2000"), (QStringList{"Ann", "123", "2", "Co Line"}));
    EXPECT_EQ(speedRow("2001"), (QStringList{"", "", "", "None"})); // an empty bin
    EXPECT_EQ(speedRow("2002"), (QStringList{"Old", "#55", "7", "Co Group"}));
    EXPECT_EQ(speed().Model().Text(0, 1), "Ann"); // the list read again

    // The operator edits bin 2002 and uploads it: the PBX holds it.
    SelectSpeedRows({2});
    speed().NameEdit()->setText("Bo");
    speed().NumberEdit()->setText("+82 555-0100");
    speed().CoNoEdit()->setText("4");
    speed().SetCoTypeChoice(0);
    speed().SaveEntry();
    SelectSpeedRows({2});
    speed().OnUpload();
    ASSERT_TRUE(Pump([&] { return bins.Ends() == 2 && speed().List()->isEnabled(); }));
    const auto bin = bins.Bin(2002);
    ASSERT_TRUE(bin);
    EXPECT_EQ(*bin, (pbxsim::SpeedBin{1, 4, "825550100", "Bo"}));
    EXPECT_FALSE(bins.InTransfer());
}

TEST_F(PhoneBookPbx, ASilentPbxTimesTheTransferOut) {
    view->SetMode(CPhoneBookView::kModeSpeed);
    SelectSpeedRows({0, 1});
    // The PBX allows the transfer and answers the first bin, then falls silent.
    bins.SetSilentAfter(1);
    speed().OnDownload();
    ASSERT_TRUE(Pump([&] { return frame->Session().SpeedTransfer().Counter() == 2; }));
    EXPECT_FALSE(speed().List()->isEnabled());
    clock.clock.advance(CSpeedTransfer::kReplyMs);
    // The cancel goes out; the window is back and the operator told.
    ASSERT_TRUE(pbx.WaitForReceived(0x4A07));
    EXPECT_TRUE(Pump([&] { return speed().List()->isEnabled(); }));
    EXPECT_TRUE(
        Pump([&] { return boxes.contains(TranslateKey("#:warning_speed_transfer_no_answer")); }));
    EXPECT_EQ(frame->Session().SpeedTransfer().GetState(), CSpeedTransfer::State::Idle);
}

TEST_F(PhoneBookPbx, DoubleClickingARowDialsIt) {
    CPhoneBookSubView& book = view->PhoneBook();
    ASSERT_EQ(book.Model().RowCount(), 1);
    pbx.sim->ClearRecords();
    book.OnDblClkList(0, phonebook::kColHome);
    ASSERT_TRUE(pbx.WaitForReceived(kMultiKey));
    const pbxsim::Bytes keys = pbx.sim->Packets().back();
    // The CO access code and the local number (the own country and area left out), as the
    // multi key-event's key codes after its code, length and the console's identifier.
    pbxsim::Bytes expected;
    for (char c : std::string("95550100"))
        expected.push_back(uint8_t(c == '0' ? 0x99 : 0x90 + (c - '1')));
    ASSERT_GE(keys.size(), expected.size());
    EXPECT_EQ(pbxsim::Bytes(keys.end() - long(expected.size()), keys.end()), expected);
}

TEST_F(PhoneBookPbx, TheSettingMenuOpensTheDialingCodeDialog) {
    CFrameCommandHost commands(*frame);
    EXPECT_TRUE(RunCommand(commands, cmd::kDialingCodes));
    EXPECT_EQ(dialogs, QStringList{"CCodeSettingDlg"});
    // OK applied the codes as they were shown.
    EXPECT_EQ(frame->Settings().coAccessCode, "9");
    EXPECT_EQ(frame->Settings().countryCode, "82");
}

} // namespace phonebookpbxtest
