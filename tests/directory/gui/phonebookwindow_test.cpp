// The phone book window offscreen: its list with tabs and header filters, the entry panel
// (register, edit and delete by row, a database error), dialing by double-click, the context
// menu's e-mail and attendant cancel, the number-check and dialing-code dialogs, and the
// speed-dial form with its transfer.

#include "directoryhostfake.h"
#include "request_fixture.h"
#include "testdeadline.h"
#include "testenv.h"

#include "common/framesettings.h"
#include "common/langtable.h"
#include "common/msgbox.h"
#include "directory/directoryservice.h"
#include "directory/gui/checkphonenodlg.h"
#include "directory/gui/codesettingdlg.h"
#include "directory/gui/phonebookhost.h"
#include "directory/gui/phonebooksubview.h"
#include "directory/gui/phonebookview.h"
#include "directory/gui/speedsubview.h"
#include "directory/phonebookdoc.h"
#include "directory/speedprovisioning.h"
#include "msg/messages.h"
#include "msg/msg.h"
#include "session/speedtransfer.h"
#include "ui/modal.h"
#include "ui/msgboxdlg.h"
#include "ui/reportlistview.h"
#include "ui/skinbutton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <iterator>

namespace phonebookwindow_test {

using namespace phonebook;

// Runs the event loop until `done` holds (at most `ms`, the shared deadline).
bool WaitUntil(const std::function<bool()>& done, int ms = testenv::DeadlineMs()) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents();
        msg::dispatchPosted();
        QThread::msleep(2);
    }
    return done();
}

// The main window of the program as the window posts to it.
class MainTarget : public msg::MessageTarget {
public:
    intptr_t onMessage(const msg::Message& m) override {
        posts << QString("%1 %2 %3").arg(m.id, 0, 16).arg(m.wParam).arg(m.lParam);
        return 0;
    }
    QStringList posts;
};

class TransferHost : public ISpeedTransferHost {
public:
    uint16_t SystemType() const override { return context.systemType; }
    QString OwnNumber() const override { return "2000"; }
    bool EightDigitMode() const override { return false; }
    uint16_t AssignedId() const override { return 0; }
    bool IsLoggedOn() const override { return true; }
    IRequestContext& RequestContext() override { return context; }
    void ShowMessageBox(const QString& t, const QString& k) override { boxes << t + ": " + k; }
    void ShowMessageText(const QString& t, const QString& x) override { boxes << t + ": " + x; }
    QString Translate(const QString& key) override { return key; }
    ISpeedTransferView* SpeedTransferView() override { return view; }
    reqtest::FakeContext context;
    ISpeedTransferView* view = nullptr;
    QStringList boxes;
};

class Host : public IPhoneBookWindowHost {
public:
    Host()
        : directory(settings, [] { return 1; }), doc(directory), transfer(transferHost, directory) {
    }

    // IPhoneBookDialContext
    bool IsLoggedOn() const override { return loggedOn; }
    uint8_t MyStatus() const override { return 0x40; }
    uint16_t MyId() const override { return 1; }
    uint16_t SystemType() const override { return settings.systemType; }
    bool ConfPending() const override { return false; }
    void ClearConfPending() override {}
    QString CoAccessCode() const override { return settings.coAccessCode; }
    QString InternationalCode() const override { return settings.internationalCode; }
    std::array<int, 4> SearchOrder() const override { return {0, 17, 12, 16}; }
    const CPhoneBookDoc& Nations() const override { return doc; }
    uint16_t PortOfStation(const QString& number) const override {
        return number == "100" ? 5 : IPhoneBookStations::kNoPort;
    }
    bool IsNetworkStation(const QString&) const override { return false; }
    bool HasStationRecord(uint16_t port) const override { return port == 5; }
    int IdleMdnCount(uint16_t) const override { return 0; }
    void SendKeys(const QString& keys) override { sent << keys; }
    void RunStationAction(uint16_t port) override { sent << QString("station %1").arg(port); }
    void ShowMdnPickList(uint16_t) override {}
    // IPhoneBookStations
    QString StationNumberOf(uint16_t port) const override { return port == 5 ? "100" : ""; }
    // IPhoneBookWindowHost
    CDirectoryService& Directory() override { return directory; }
    CPhoneBookDoc& PhoneBookDoc() override { return doc; }
    CFrameSettings& Settings() override { return settings; }
    void SaveSettings() override { ++saves; }
    uint8_t ModelLetter() const override { return model; }
    bool AdoptPbxModel() override { return false; }
    msg::MessageTarget* MainWindow() override { return &main; }
    bool PostToView(int view, uint32_t id, uintptr_t, intptr_t) override {
        viewPosts << QString("%1:%2").arg(view).arg(id, 0, 16);
        return false;
    }
    bool HasView(int) const override { return false; }
    void StationNamesChanged(uint16_t port) override { renamed.push_back(port); }
    void SetPickListAnchor(const QRect&) override {}
    uint8_t StationStatus(uint16_t port) const override { return port == 5 ? 0x40 : 0; }
    bool PassAdminCheck() override { return true; }
    // The run at once, for the types these tests show; a later end is the test's to report.
    void StartSpeedProvisioning(std::function<void(const std::vector<uint16_t>&)> done) override {
        ++provisionings;
        done(CSpeedProvisioning::Provision(*directory.QvnDatabase(), {80, 104}));
        provisioned = std::move(done);
    }
    CSpeedTransfer& SpeedTransfer() override { return transfer; }
    void OpenUrl(const QUrl& url) override { urls << url.toString(); }

    CFrameSettings settings;
    CDirectoryService directory;
    CPhoneBookDoc doc;
    TransferHost transferHost;
    CSpeedTransfer transfer;
    MainTarget main;
    bool loggedOn = true;
    uint8_t model = 0;
    QStringList sent;
    QStringList urls;
    QStringList viewPosts;
    std::vector<uint16_t> renamed;
    int saves = 0;
    int provisionings = 0;
    std::function<void(const std::vector<uint16_t>&)> provisioned;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.settings.systemType = 80;
        host.settings.coAccessCode = "9";
        host.settings.countryCode = "82";
        host.settings.areaCode = "2";
        ASSERT_TRUE(host.directory.Open(dir.filePath("QVN.mdb")));
        db = host.directory.QvnDatabase();
        addContactTo(*db, {{"STATION", "100"},
                           {"FIRSTNAME", "Ann"},
                           {"LASTNAME", "Lee"},
                           {"EMAIL", "ann@example.org"}});
        addContactTo(*db, {{"FIRSTNAME", "Bo"},
                           {"HOUSEPHONE", "+82 (2) 1234-5678"},
                           {"EMAIL", "bo@example.org"}});
        addContactTo(*db, {{"FIRSTNAME", "Bo"}, {"HOUSEPHONE", "+82 (2) 1234-5678"}});
        view = std::make_unique<CPhoneBookView>(host, registry);
        view->resize(700, 500);
        view->LayoutPane(700, 500, 1);
        view->show();
        host.transferHost.view = &speed();
    }
    CPhoneBookSubView& book() { return view->PhoneBook(); }
    CSpeedSubView& speed() { return view->SpeedDial(); }
    CRecordListModel& model() { return book().Model(); }
    QStringList column(int c) {
        QStringList out;
        for (int r = 0; r < model().RowCount(); ++r)
            out << model().Text(r, c);
        return out;
    }
    int rows() { return db->scalar("SELECT count(*) FROM PhoneBook").toInt(); }
    // A click the way the operator's does it: the button's own click.
    void click(QAbstractButton* b) { b->click(); }
    void key(QWidget* w, int k) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    QString edit(int c) { return book().EditText(c); }
    void setEdit(int c, const QString& t) { book().SetEditText(c, t); }

    QTemporaryDir dir;
    Host host;
    db::Database* db = nullptr;
    CWndRegistry registry;
    std::unique_ptr<CPhoneBookView> view;
    QStringList boxes;
    modal::AnswerScope answers{[this](QDialog& d) {
        if (auto* box = qobject_cast<CMsgBoxDlg*>(&d))
            boxes << box->Message();
        return answer ? answer(d) : IDOK;
    }};
    std::function<int(QDialog&)> answer;
};

TEST_F(WindowTest, OpensWithEveryEntryAndFiltersAsTheOperatorTypes) {
    EXPECT_EQ(registry.GetView(wnd::kViewPhoneBook), view.get());
    EXPECT_EQ(registry.GetView(wnd::kViewPhoneBookSub), &book());
    EXPECT_EQ(registry.GetView(wnd::kViewSpeedSub), &speed());
    EXPECT_EQ(host.provisionings, 1);
    EXPECT_EQ(column(kColFirstName), (QStringList{"Bo", "Bo", "Ann"}));
    EXPECT_EQ(book().List()->header()->count(), kListColumnCount);

    // A filter: 100 ms after the last keystroke the list shows what begins with it.
    QLineEdit* filter = book().List()->FilterHeader()->FilterEdit(kColFirstName);
    ASSERT_TRUE(filter);
    filter->setText("a");
    EXPECT_EQ(model().RowCount(), 3); // not yet
    ASSERT_TRUE(WaitUntil([&] { return model().RowCount() == 1; }));
    EXPECT_EQ(column(kColFirstName), QStringList{"Ann"});
    filter->setText("[unclosed");
    ASSERT_TRUE(WaitUntil([&] { return model().RowCount() == 0; })); // no error, no rows
    filter->clear();
    ASSERT_TRUE(WaitUntil([&] { return model().RowCount() == 3; }));

    // The tabs.
    click(book().TabButton(kTabInternal));
    EXPECT_EQ(column(kColFirstName), QStringList{"Ann"});
    EXPECT_TRUE(book().Edit(kColStation)->isEnabled());
    click(book().TabButton(kTabExternal));
    EXPECT_EQ(column(kColFirstName), (QStringList{"Bo", "Bo"}));
    EXPECT_FALSE(book().Edit(kColStation)->isEnabled());
    // The speed tab asks the main window for the speed-dial form; the container shows it.
    click(book().TabButton(kTabSpeed));
    msg::dispatchPosted();
    EXPECT_EQ(host.main.posts, QStringList{"411 4 3"});
    msg::sendMessage(view.get(), msg::WM_VIEW_REQUEST, 0, 3);
    EXPECT_EQ(view->Mode(), CPhoneBookView::kModeSpeed);
    EXPECT_TRUE(speed().isVisible());
    msg::sendMessage(view.get(), msg::WM_VIEW_REQUEST, 0, 1);
    EXPECT_EQ(view->Mode(), CPhoneBookView::kModePhoneBook);
    EXPECT_EQ(book().Tab(), kTabInternal);
    EXPECT_EQ(column(kColFirstName), QStringList{"Ann"});
}

TEST_F(WindowTest, EntryPanelWritesTheRowItWasOpenedOn) {
    // Register with Apply twice: two rows; then OK with the same values: no third.
    click(book().findChild<CSkinButton*>("1020"));
    ASSERT_TRUE(book().PanelShown());
    setEdit(kColFirstName, "Cy");
    setEdit(kColLastName, "O'Hara");
    book().OnApply();
    book().OnApply();
    book().OnOK();
    EXPECT_EQ(rows(), 5);
    EXPECT_FALSE(book().PanelShown());

    // The two "Bo" rows look alike: the second one is edited, the first stays.
    click(book().TabButton(kTabExternal));
    const QStringList before = column(kColFirstName);
    const int second = before.lastIndexOf("Bo");
    const int64_t id = model().RowId(second);
    book().List()->SelectRow(second);
    book().OnEdit();
    EXPECT_EQ(edit(kColHome), "+82 (2) 1234-5678");
    setEdit(kColFirstName, "Bob");
    book().OnOK();
    EXPECT_EQ(db->scalar("SELECT FIRSTNAME FROM PhoneBook WHERE rowid = ?", {qint64(id)}), "Bob");
    EXPECT_EQ(db->scalar("SELECT count(*) FROM PhoneBook WHERE FIRSTNAME = 'Bo'").toInt(), 1);

    // Every field emptied: the warning, the panel closes, nothing written.
    book().List()->SelectRow(model().RowOf(id));
    book().OnEdit();
    for (int c = 0; c < kListColumnCount; ++c)
        setEdit(c, "");
    boxes.clear();
    book().OnApply();
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_FALSE(book().PanelShown());

    // The Delete key removes the selected rows.
    book().List()->SelectRow(model().RowOf(id));
    key(book().List(), Qt::Key_Delete);
    msg::dispatchPosted();
    EXPECT_EQ(db->scalar("SELECT count(*) FROM PhoneBook WHERE rowid = ?", {qint64(id)}).toInt(),
              0);
    EXPECT_EQ(rows(), 4);
}

// The entry panel opens to be typed in: the first field of its reading order has the focus,
// not the button that opened it.
TEST_F(WindowTest, RegisterAndEditPutTheFocusInThePanelsFirstField) {
    for (const int order : {1, 2}) {
        SCOPED_TRACE(order);
        host.settings.nameOrder = order;
        book().RecalcLayout(700, 500);
        QWidget* first = book().Edit(order == 2 ? kColLastName : kColFirstName);
        auto* registerButton = book().findChild<CSkinButton*>("1020");
        registerButton->setFocus();
        click(registerButton);
        EXPECT_EQ(view->window()->focusWidget(), first);
        click(book().findChild<CSkinButton*>("1045")); // Cancel
        EXPECT_EQ(view->window()->focusWidget(), book().List());
        book().List()->SelectRow(0);
        click(book().findChild<CSkinButton*>("1021"));
        EXPECT_EQ(view->window()->focusWidget(), first);
        click(book().findChild<CSkinButton*>("1045"));
    }
}

// The station window's "Edit in the phone book" shows the station's entry, or a new one with
// its number, whichever form and tab the phone book was left on.
TEST_F(WindowTest, EditingAStationsEntryShowsItWhateverTheBookShowed) {
    const std::function<void()> leftOn[] = {
        [&] {},
        [&] { click(book().TabButton(kTabExternal)); },
        [&] {
            click(book().TabButton(kTabSpeed));
            msg::sendMessage(view.get(), msg::WM_VIEW_REQUEST, 4, kTabSpeed);
        },
    };
    for (size_t i = 0; i < std::size(leftOn); ++i) {
        SCOPED_TRACE(i);
        leftOn[i]();
        view->EditStationEntry("100");
        EXPECT_EQ(view->Mode(), CPhoneBookView::kModePhoneBook);
        EXPECT_TRUE(book().isVisible());
        EXPECT_TRUE(book().PanelShown());
        EXPECT_EQ(edit(kColFirstName), "Ann"); // the entry itself, not a new one
        click(book().findChild<CSkinButton*>("1045"));
        view->EditStationEntry("555");
        EXPECT_TRUE(book().PanelShown());
        EXPECT_EQ(edit(kColStation), "555");
        EXPECT_EQ(edit(kColFirstName), "");
        click(book().findChild<CSkinButton*>("1045"));
    }
}

TEST_F(WindowTest, ADatabaseErrorKeepsThePanelOpenAndARetryWritesOnce) {
    book().OnRegister();
    setEdit(kColFirstName, "Dee");
    setEdit(kColMemo, QString(300, 'm'));
    boxes.clear();
    book().OnOK();
    ASSERT_EQ(boxes.size(), 1); // the database's own text
    EXPECT_TRUE(book().PanelShown());
    EXPECT_EQ(rows(), 3);
    setEdit(kColMemo, "short");
    book().OnOK();
    EXPECT_EQ(rows(), 4);
    EXPECT_FALSE(book().PanelShown());
}

TEST_F(WindowTest, DoubleClickDialsAndTheContextMenuMailsAndCancels) {
    const int bo = column(kColFirstName).indexOf("Bo");
    book().OnDblClkList(bo, kColHome);
    EXPECT_EQ(host.sent, QStringList{"912345678"});
    // Logged off: nothing.
    host.loggedOn = false;
    book().OnDblClkList(bo, kColHome);
    EXPECT_EQ(host.sent.size(), 1);
    host.loggedOn = true;

    // Three rows picked, one without an address: a link to two.
    book().List()->selectAll();
    book().OnRightClick();
    book().OnMenuCommand(CPhoneBookSubView::kCmdSendMail);
    EXPECT_EQ(host.urls, QStringList{"mailto:bo@example.org,ann@example.org"});

    // The attendant cancel: the PBX's station gets its keys, the others are named.
    book().List()->selectAll();
    book().OnRightClick();
    boxes.clear();
    host.sent.clear();
    book().OnMenuCommand(CPhoneBookSubView::kCmdAttendantCancel);
    EXPECT_EQ(host.sent, QStringList{"T071100100H"});
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("[ ,  ]")); // two entries without a station
}

TEST_F(WindowTest, NumberCheckDialogComposesFromItsFields) {
    QFile nations(dir.filePath("nation.txt"));
    ASSERT_TRUE(nations.open(QIODevice::WriteOnly));
    nations.write("<nationno=2>\nRuritania\tRuritanie\t999\nBritain\tBretagne\t44\n");
    nations.close();
    ASSERT_TRUE(host.doc.LoadNationTableFrom(dir.filePath("nation.txt")));
    host.directory.SetNationTable(&host.doc);

    book().OnRegister();
    setEdit(kColBusiness, "+44 (20) 5551234");
    answer = [&](QDialog& d) {
        auto* check = qobject_cast<CCheckPhoneNoDlg*>(&d);
        if (!check)
            return IDOK; // the refused character's box
        EXPECT_EQ(check->Country(), "44");
        EXPECT_EQ(check->Area(), "20");
        EXPECT_EQ(check->Local(), "5551234");
        EXPECT_EQ(check->CountryList()->currentIndex(), 1);
        EXPECT_EQ(check->DisplayText(), "Business: +44 (20) 5551234");
        check->AreaEdit()->setText("");
        emit check->AreaEdit()->textEdited("");
        EXPECT_EQ(check->DisplayText(), "Business: +44 5551234");
        check->LocalEdit()->setText("555-1234");
        emit check->LocalEdit()->textEdited("555-1234");
        EXPECT_EQ(boxes.last(), CCheckPhoneNoDlg::kInvalidText);
        EXPECT_EQ(check->Local(), "5551234"); // the last valid part stays
        check->CountryList()->setCurrentIndex(0);
        emit check->CountryList()->activated(0);
        // The display says "Business: ...": OK takes the parts, not the display's text.
        return IDOK;
    };
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(book().Edit(kColBusiness), &dbl);
    EXPECT_EQ(edit(kColBusiness), "+999 5551234");
}

TEST_F(WindowTest, DialingCodeDialogAppliesAndKeepsLimits) {
    host.settings.countryCode = "12345678"; // longer than its edit takes: shown whole
    CCodeSettingDlg dialog(host.settings, [this] { ++host.saves; });
    EXPECT_EQ(dialog.CodeEdit(2)->text(), "12345678");
    dialog.CodeEdit(0)->setText("0");
    dialog.PrefixEdit(14)->setText("77");
    dialog.ApplySettings();
    EXPECT_EQ(host.settings.coAccessCode, "0");
    EXPECT_EQ(host.settings.prefixCodes[14], "77");
    EXPECT_EQ(host.settings.countryCode, "12345678");
    EXPECT_EQ(host.saves, 1);
    // Cancel keeps what Apply stored; a fifth character is not taken by the country code.
    host.settings.countryCode = "44";
    dialog.LoadFromSettings();
    dialog.CodeEdit(2)->setText("12345");
    EXPECT_EQ(dialog.CodeEdit(2)->text(), "1234");
    dialog.reject();
    EXPECT_EQ(host.settings.coAccessCode, "0");
    EXPECT_EQ(host.settings.countryCode, "44");
}

TEST_F(WindowTest, SpeedDialFormEditsAndEmptiesByNumber) {
    view->SetMode(CPhoneBookView::kModeSpeed);
    // The form's own tab button takes the focus, as a tab of the phone book's form does.
    EXPECT_EQ(view->window()->focusWidget(), speed().TabButton(CSpeedSubView::kSpeedTab));
    ASSERT_GT(speed().Model().RowCount(), 0);
    // A filter of 20 lists 2000 to 2099.
    speed().List()->FilterHeader()->SetFilterText(0, "20");
    ASSERT_TRUE(WaitUntil([&] { return speed().Model().RowCount() == 100; }));
    EXPECT_EQ(speed().Model().Text(99, 0), "2099");
    speed().List()->FilterHeader()->ClearFilters();
    ASSERT_TRUE(WaitUntil([&] { return speed().Model().RowCount() == 500; }));

    speed().List()->SelectRow(5);
    EXPECT_EQ(speed().SpeedNoEdit()->text(), "2005");
    speed().NameEdit()->setText("Ann");
    speed().NumberEdit()->setText("555");
    speed().CoNoEdit()->setText("2");
    speed().SetCoTypeChoice(1);
    speed().SaveEntry();
    EXPECT_EQ(speed().Model().Text(5, 1), "Ann");
    EXPECT_EQ(speed().Model().Text(5, 4), "Co Group");
    EXPECT_TRUE(speed().SpeedNoEdit()->text().isEmpty());
    EXPECT_EQ(speed().CoTypeChoice(), 3);

    // Delete asks, then empties the selected rows by their numbers.
    speed().List()->SelectRow(5);
    speed().ClearSelectedEntries();
    EXPECT_EQ(boxes.last(), TranslateKey("#:confirm_msg_delete_item"));
    EXPECT_EQ(speed().Model().Text(5, 1), "");
    EXPECT_EQ(speed().Model().Text(5, 4), "None");
    EXPECT_EQ(speed().Model().RowCount(), 500);
}

// The warnings logged while it lives.
struct WarningRecorder {
    static inline QStringList* lines = nullptr;
    WarningRecorder() {
        lines = &warnings;
        previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext&, const QString& text) {
                if (type == QtWarningMsg && lines)
                    *lines << text;
            });
    }
    ~WarningRecorder() {
        qInstallMessageHandler(previous);
        lines = nullptr;
    }
    QStringList warnings;
    QtMessageHandler previous = nullptr;
};

// At the first start the provisioned model's speed table is made in the background: the list
// waits for it, reading no table that is not there, and shows it once the run reports it.
TEST_F(WindowTest, TheSpeedListWaitsForItsTableAtTheFirstStart) {
    view.reset();
    host.transferHost.view = nullptr;
    db->execute("DROP TABLE Speed20Office");
    {
        WarningRecorder log;
        view = std::make_unique<CPhoneBookView>(host, registry);
        EXPECT_TRUE(log.warnings.isEmpty()) << log.warnings.join('|').toStdString();
    }
    EXPECT_EQ(speed().Model().RowCount(), 500);
}

TEST_F(WindowTest, ProvisioningThatEndsAfterTheWindowClosedTellsNoOne) {
    ASSERT_TRUE(host.provisioned);
    // The run ends while the window is open: the table of the configured type is listed anew.
    db->execute("DELETE FROM Speed20Office WHERE SPEEDNO = '2000'");
    host.provisioned({80});
    EXPECT_EQ(speed().Model().Text(0, 0), "2001");
    // The run outlives the window (closed, or made again while the run went on).
    host.transferHost.view = nullptr;
    view.reset();
    host.provisioned({80});
}

TEST_F(WindowTest, SpeedDialTransferDrivesTheProgressLine) {
    view->SetMode(CPhoneBookView::kModeSpeed);
    speed().List()->SelectRow(0);
    speed().List()->SelectRow(2, false);
    speed().OnDownload();
    EXPECT_EQ(host.transfer.GetState(), CSpeedTransfer::State::Starting);
    host.transfer.OnSpeedUpDownStart(1);
    msg::dispatchPosted(); // the confirmation, answered OK
    EXPECT_EQ(host.transfer.GetState(), CSpeedTransfer::State::Transferring);
    EXPECT_TRUE(speed().ProgressLine()->isVisible());
    EXPECT_FALSE(speed().List()->isEnabled());
    EXPECT_TRUE(speed().ProgressLine()->text().contains("   1 /    2"));
    // The operator stops: the controls come back at once, the next answer cancels.
    msg::sendMessage(&speed(), msg::WM_STOP_TRANSFER);
    EXPECT_TRUE(speed().List()->isEnabled());
    EXPECT_FALSE(speed().ProgressLine()->isVisible());
    host.transfer.OnSpeedBinReply(2000, "X", "1", 0, 0);
    EXPECT_EQ(host.transfer.GetState(), CSpeedTransfer::State::Cancelling);

    // Logged off, or nothing selected: refused in the window, nothing sent.
    host.transfer.ResetSpeedTransfer();
    host.loggedOn = false;
    boxes.clear();
    speed().OnUpload();
    EXPECT_EQ(boxes, QStringList{TranslateKey("#:warning_logon_to_upspeed")});
    EXPECT_EQ(host.transfer.GetState(), CSpeedTransfer::State::Idle);
}

// The entry panel never keeps a bin's values from before a download: Apply right after it
// must not write them over what the PBX sent.
TEST_F(WindowTest, ApplyAfterADownloadKeepsTheDownloadedBins) {
    view->SetMode(CPhoneBookView::kModeSpeed);
    speed().List()->SelectRow(0);
    ASSERT_EQ(speed().SpeedNoEdit()->text(), "2000");
    ASSERT_EQ(speed().NameEdit()->text(), "");
    speed().List()->SelectRow(1, false);
    speed().List()->SelectRow(2, false);
    speed().OnDownload();
    host.transfer.OnSpeedUpDownStart(1);
    msg::dispatchPosted(); // the confirmation, answered OK
    host.transfer.OnSpeedBinReply(2000, "TAXI", "0555123", 1, 1);
    host.transfer.OnSpeedBinReply(2001, "DESK", "0555987", 1, 1);
    host.transfer.OnSpeedBinReply(2002, "SERVICE", "9#12", 0, 0);
    host.transfer.OnSpeedUpDownEnd(1);
    msg::dispatchPosted();
    ASSERT_EQ(speed().Model().Text(0, 1), "TAXI");
    // The panel shows the table's row of the speed number it holds, or nothing.
    const QString shown = speed().SpeedNoEdit()->text();
    if (!shown.isEmpty()) {
        const int row = shown.toInt() - 2000;
        EXPECT_EQ(speed().NameEdit()->text(), speed().Model().Text(row, 1));
        EXPECT_EQ(speed().NumberEdit()->text(), speed().Model().Text(row, 2));
    }
    boxes.clear();
    speed().SaveEntry();
    EXPECT_EQ(db->scalar("SELECT SPEEDNAME FROM Speed20Office WHERE SPEEDNO = '2000'"), "TAXI");
    EXPECT_EQ(db->scalar("SELECT PHONENO FROM Speed20Office WHERE SPEEDNO = '2000'"), "0555123");
}

TEST_F(WindowTest, LongIdentifierSystemsShowTenancyAndTollFree) {
    host.settings.systemType = 104;
    speed().OnSystemTypeChanged(0);
    EXPECT_EQ(speed().Tenancy()->count(), 5);
    EXPECT_FALSE(speed().CoNoEdit()->isVisibleTo(&speed()));
    db->execute("UPDATE SpeedZQ100Office SET CONO = '3', COTYPE = 'ON' WHERE SPEEDNO = '2001'");
    speed().RefreshList();
    speed().List()->SelectRow(1);
    EXPECT_EQ(speed().Tenancy()->currentIndex(), 2);
    EXPECT_TRUE(speed().TollFree()->isChecked());
    db->execute("UPDATE SpeedZQ100Office SET CONO = '' WHERE SPEEDNO = '2002'");
    speed().RefreshList();
    speed().List()->SelectRow(2);
    EXPECT_EQ(speed().Tenancy()->currentIndex(), -1);
}

TEST_F(WindowTest, NameOrderAndColumnOrder) {
    QHeaderView* h = book().List()->header();
    book().SetNameColumnOrder(2);
    EXPECT_LT(h->visualIndex(kColLastName), h->visualIndex(kColFirstName));
    book().SetNameColumnOrder(1);
    EXPECT_LT(h->visualIndex(kColFirstName), h->visualIndex(kColLastName));
    // A stored order of another length is ignored.
    book().ApplyColumnOrder({1, 0}, 2);
    EXPECT_EQ(h->visualIndex(0), 0);
    QList<int> order;
    for (int c = kListColumnCount - 1; c >= 0; --c)
        order << c;
    book().ApplyColumnOrder(order, kListColumnCount);
    book().SaveColumnOrder();
    EXPECT_EQ(host.settings.columnOrders[kPhoneBookList].front(), kListColumnCount - 1);
}

} // namespace phonebookwindow_test
