// The station window against the test PBX: the console's session logs on over loopback and the
// window shows one button per station with its state picture; a status message from the test
// PBX changes that one button (its picture and its pixels); a click on an idle station sends the
// station key, which arrives at the test PBX byte for byte.

#include "../session/sessionpbx.h"

#include "calls/gui/picklistdlg.h"
#include "common/framesettings.h"
#include "common/langtable.h"
#include "common/wndregistry.h"
#include "pbxlink/replies/replyhandler.h"
#include "request_fixture.h"
#include "session/adminlock.h"
#include "stations/dialcomposer.h"
#include "stations/gui/selectstndlg.h"
#include "stations/gui/stabtnsubview.h"
#include "stations/gui/stagroupview.h"
#include "stations/gui/stalistsubview.h"
#include "stations/gui/stationwindowhost.h"
#include "stations/gui/staview.h"
#include "stations/stadoc.h"
#include "stations/stainfo.h"
#include "stations/stationgrid.h"
#include "stations/stationselection.h"
#include "ui/captionbar.h"
#include "ui/reportlistctrl.h"
#include "ui/skinbutton.h"
#include "ui/skinbuttonhost.h"
#include "ui/sortlistctrl.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QRect>
#include <QTreeWidgetItem>
#include <QUrl>
#include <gtest/gtest.h>

#include <vector>

namespace stationwindowpbxtest {

using namespace sessionpbx;
using pbxsim::Bytes;

// The main frame's part for the window, from the session itself.
class SessionStationHost : public IStationWindowHost,
                           public IPickListHost,
                           public IAdminPasswordPrompt,
                           public ISkinButtonHost {
public:
    SessionStationHost(CSession& session, CFrameSettings& settings)
        : session_(session), settings_(settings) {}

    CSession& Session() override { return session_; }
    CSTADoc& Stations() override { return session_.StationDoc(); }
    CFrameSettings& Settings() override { return settings_; }
    int OrderByName() const override { return orderByName; }
    void SetOrderByName(int byName) override { orderByName = byName; }
    void SetDialText(const QString& number) override { dialTexts << number; }
    int ConfMode() const override { return 0; }
    void SetConfMode(int) override {}
    QString GroupTitle() const override { return groups ? groups->GetGroupTitle() : QString(); }
    IPickListHost& PickListHost() override { return *this; }
    bool PostToView(int slot, uint32_t id, uintptr_t wParam, intptr_t lParam) override {
        if (slot != wnd::kViewStation || !view)
            return false;
        msg::postMessage(view, id, wParam, lParam);
        return true;
    }
    void EditInPhoneBook(const QString&) override {}
    IAdminPasswordPrompt& AdminPrompt() override { return *this; }
    const IDialCodes& DialCodes() override { return codes; }
    void OpenMailTo(const QUrl&) override {}

    // IPickListHost
    IRequestContext& RequestContext() override { return session_; }
    uint8_t MyStatus() const override { return session_.ReplyHandler().GetMyStatus(); }

    // IAdminPasswordPrompt: the typed password, or a cancel without one.
    bool AskAdminPassword(int, QString& password) override {
        ++prompts;
        password = typedPassword;
        return !typedPassword.isEmpty();
    }

    // ISkinButtonHost: the station buttons act through the window, as the main frame's host
    // does.
    void StationAction(CSTAInfo& station, int, QPoint, CSkinButton& button) override {
        if (view)
            view->ActivateStation(station, &button);
    }

    // No nation table; country 82, area 31 are the console's own.
    struct Codes : IDialCodes {
        bool IsNationEntry(const QString&) const override { return false; }
        bool IsCountryCode(const QString& t) const override { return t == "82"; }
        bool IsAreaCode(const QString& t) const override { return t == "31"; }
    } codes;
    CSTAView* view = nullptr;
    CSTAGroupView* groups = nullptr;
    int orderByName = 0;
    QString typedPassword;
    int prompts = 0;
    QStringList dialTexts;

private:
    CSession& session_;
    CFrameSettings& settings_;
};

class StationWindowPbx : public SessionPbx {
protected:
    void TearDown() override {
        windows.stationPanes = nullptr;
        windows.stationView = nullptr;
        scope.reset();
        groupView.reset();
        view.reset();
        host.reset();
        SessionPbx::TearDown();
    }
    // The session logged on to the test PBX over UDP, the window and the group strip on top of
    // it, large buttons; the phone book gives stations their departments.
    void LogOnOver(const std::vector<std::pair<QString, QString>>& departments = {},
                   uint16_t stations = 8, int listIcon = 32) {
        pbxsim::LogonConfig config;
        config.stations = stations;
        config.networkStations = networkStations;
        ASSERT_NO_FATAL_FAILURE(Start(pbxsim::Transport::Udp, 47, config, 16));
        ASSERT_NO_FATAL_FAILURE(OpenPhoneBook("stations.mdb"));
        for (const auto& [station, department] : departments)
            directory.QvnDatabase()->execute(
                "INSERT INTO PhoneBook (STATION, DEPARTMENT) VALUES (?, ?)", {station, department});
        for (const QString& sql : phoneBookRows)
            directory.QvnDatabase()->execute(sql);
        settings.listIcon = listIcon;
        settings.coAccessCode = "9";
        settings.groupOrSelectStn = 100;
        settings.nameViewType = 111; // the PBX's station names
        host = std::make_unique<SessionStationHost>(*session, settings);
        view = std::make_unique<CSTAView>(*host, registry, nullptr);
        groupView = std::make_unique<CSTAGroupView>(*host, registry, nullptr);
        groupView->resize(600, 26);
        host->view = view.get();
        host->groups = groupView.get();
        scope = std::make_unique<skinbutton::HostScope>(host.get());
        view->resize(600, 400);
        windows.stationView = view.get();
        windows.stationPanes = [this](int show) {
            view->ShowPanes(show);
        };
        LogOn();
        ASSERT_TRUE(LoggedOn());
        view->LayoutPane(600, 400, 1);
        msg::dispatchPosted();
    }
    std::vector<Bytes> Received(uint16_t code) const {
        std::vector<Bytes> out;
        for (const Bytes& p : pbx.sim->Packets())
            if (pbxsim::CodeOf(p) == code)
                out.push_back(p);
        return out;
    }
    void Click(QWidget* w) {
        const QPointF at(w->width() / 2.0, w->height() / 2.0);
        const QPointF global = w->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(w, &release);
    }

    // Statements that fill the phone book before the log-on.
    QStringList phoneBookRows;
    uint16_t networkStations = 0;
    CWndRegistry registry;
    std::unique_ptr<SessionStationHost> host;
    std::unique_ptr<CSTAView> view;
    std::unique_ptr<CSTAGroupView> groupView;
    std::unique_ptr<skinbutton::HostScope> scope;
};

TEST_F(StationWindowPbx, OneButtonPerStationAStatusChangesItsButtonAndAClickCallsIt) {
    ASSERT_NO_FATAL_FAILURE(LogOnOver());
    CSTADoc& doc = session->StationDoc();
    CSTABtnSubView* pane = view->ButtonPane();
    ASSERT_FALSE(pane->isHidden());
    // The test PBX's eight stations 100 to 107, each with its button in number order, six to a
    // row of a pane 600 wide.
    ASSERT_EQ(pane->Buttons().size(), 8u);
    const std::vector<CSkinButton*> shown = pane->ShownButtons();
    ASSERT_EQ(shown.size(), 8u);
    for (size_t i = 0; i < shown.size(); ++i) {
        const CSkinButton* b = shown[i];
        EXPECT_EQ(b->numberText, QString::number(100 + int(i)));
        EXPECT_EQ(b->geometry(), QRect(3 + int(i % 6) * 90, 3 + int(i / 6) * 87, 87, 84));
        const CSTAInfo* s = b->GetStation();
        EXPECT_EQ(pane->ShownBitmap(b), s->GetLargeBitmap()) << b->numberText.toStdString();
    }

    // The arrow keys move through the grid as it shows: along a row, and down a row of six.
    view->show();
    const auto press = [](QWidget* w, int key) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    press(shown[0], Qt::Key_Right);
    EXPECT_EQ(view->focusWidget(), shown[1]);
    press(shown[1], Qt::Key_Down);
    EXPECT_EQ(view->focusWidget(), shown[7]);
    press(shown[7], Qt::Key_Down); // no row below: the last button
    EXPECT_EQ(view->focusWidget(), shown[7]);
    press(shown[7], Qt::Key_Home);
    EXPECT_EQ(view->focusWidget(), shown[0]);

    // Station 103 (port 3) starts ringing: its button takes the ringing picture.
    CSkinButton* button = pane->ButtonOfPort(3);
    ASSERT_NE(button, nullptr);
    const int idleBitmap = pane->ShownBitmap(button);
    const QImage before = button->grab().toImage();
    pbxsim::StatusEntry ring;
    ring.port = 3;
    ring.status = 18;
    pbx.sim->SendPayload(pbx.pbx.Stations().StnStatus({ring}));
    ASSERT_TRUE(PumpUntil([&] { return doc.GetStationStatus(3) == 18; }));
    msg::dispatchPosted();
    EXPECT_EQ(pane->ShownBitmap(button), doc.FindStation(3)->GetLargeBitmap());
    EXPECT_NE(pane->ShownBitmap(button), idleBitmap);
    EXPECT_NE(button->grab().toImage(), before);
    EXPECT_EQ(pane->ShownBitmap(pane->ButtonOfPort(4)), idleBitmap);

    // A click on idle station 104 while the console is idle: its station key, and its number
    // into the dial entry.
    const size_t keys = Received(0x4502).size();
    Click(pane->ButtonOfPort(4));
    ASSERT_TRUE(pbx.WaitForReceived(0x4502, keys + 1));
    EXPECT_TRUE(reqtest::MatchesHex(Received(0x4502).back(), "45 02 00 06 2A AA ss ss 00 04"))
        << reqtest::ToHex(Received(0x4502).back());
    EXPECT_EQ(host->dialTexts, QStringList{"104"});
}

// A large site's buttons are made a slice per turn of the event loop; the grid shows what is
// made, placed in order, a status change reaches a made button at once, and a session reset
// in the middle ends the filling.
TEST_F(StationWindowPbx, ALargeGridFillsASliceAtATime) {
    constexpr size_t kStations = 2 * CSTABtnSubView::kButtonsPerSlice + 50;
    ASSERT_NO_FATAL_FAILURE(LogOnOver({}, uint16_t(kStations)));
    CSTABtnSubView* pane = view->ButtonPane();
    ASSERT_TRUE(PumpUntil([&] { return !pane->IsFilling(); }));
    ASSERT_EQ(pane->Buttons().size(), kStations);

    view->ShowPanes(0);
    view->ShowPanes(1);
    EXPECT_EQ(pane->Buttons().size(), CSTABtnSubView::kButtonsPerSlice);
    EXPECT_TRUE(pane->IsFilling());
    EXPECT_EQ(pane->ShownButtons().size(), CSTABtnSubView::kButtonsPerSlice);
    EXPECT_EQ(pane->ButtonOfPort(uint16_t(kStations - 1)), nullptr);
    // The reset ends it: no button comes afterwards.
    view->ShowPanes(0);
    EXPECT_FALSE(pane->IsFilling());
    PumpUntil([] { return false; }, 100ms);
    EXPECT_TRUE(pane->Buttons().empty());

    view->ShowPanes(1);
    CSTADoc& doc = session->StationDoc();
    pbxsim::StatusEntry busy;
    busy.port = 3;
    busy.status = 16;
    pbx.sim->SendPayload(pbx.pbx.Stations().StnStatus({busy}));
    ASSERT_TRUE(PumpUntil([&] { return doc.GetStationStatus(3) == 16 && !pane->IsFilling(); }));
    msg::dispatchPosted();
    EXPECT_EQ(pane->ShownBitmap(pane->ButtonOfPort(3)), doc.FindStation(3)->GetLargeBitmap());
    // Every station's button, in number order, six to a row, as a grid made at once has them.
    const std::vector<CSkinButton*> shown = pane->ShownButtons();
    ASSERT_EQ(shown.size(), kStations);
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i]->numberText, QString::number(100 + int(i)));
        EXPECT_EQ(shown[i]->objectName(), QString::number(CSTABtnSubView::kFirstButtonId + int(i)));
        EXPECT_EQ(shown[i]->geometry(), QRect(3 + int(i % 6) * 90, 3 + int(i / 6) * 87, 87, 84));
    }
}

// A slice of the fill places only the buttons it adds when they follow the placed ones in the
// display order, so placing the whole grid costs about one placing a button, not one for every
// button made so far at each slice. By name, the stations' names ("STN 100" to "STN 2099") do
// not follow their ports, and a slice's buttons land between the placed ones. Either way the
// filled grid is placed as a whole refresh places it.
TEST_F(StationWindowPbx, AFillPlacesEachButtonOnceAndEndsAsAWholeRefreshPlacesIt) {
    constexpr size_t kStations = 2000;
    ASSERT_NO_FATAL_FAILURE(LogOnOver({}, uint16_t(kStations)));
    CSTABtnSubView* pane = view->ButtonPane();
    ASSERT_TRUE(PumpUntil([&] { return !pane->IsFilling(); }));
    for (const int byName : {0, 1}) {
        SCOPED_TRACE(byName == 1 ? "by name" : "by number");
        pane->SetOrderByName(byName);
        view->ShowPanes(0);
        view->ShowPanes(1);
        ASSERT_TRUE(PumpUntil([&] { return !pane->IsFilling(); }));
        ASSERT_EQ(pane->Buttons().size(), kStations);
        if (byName == 0) {
            EXPECT_LE(pane->Placements(), 2 * kStations);
        }

        std::vector<QRect> filled;
        for (const CSkinButton* b : pane->Buttons())
            filled.push_back(b->geometry());
        pane->RefreshButtons(1);
        const std::vector<CSkinButton*> shown = pane->ShownButtons();
        ASSERT_EQ(shown.size(), kStations);
        size_t misplaced = 0;
        for (size_t i = 0; i < shown.size(); ++i)
            misplaced += shown[i]->geometry() != stationgrid::CellRect(int(i), 6, 87, false);
        EXPECT_EQ(misplaced, 0u);
        size_t moved = 0;
        for (size_t i = 0; i < kStations; ++i)
            moved += pane->Buttons()[i]->geometry() != filled[i];
        EXPECT_EQ(moved, 0u);
    }
    // By name "STN 1000" comes between "STN 100" and "STN 101".
    EXPECT_EQ(pane->ShownButtons()[1]->numberText, "1000");
}

TEST_F(StationWindowPbx, AttendantCancelAsksTheAdministratorAndWarnsOfUnknownStations) {
    ASSERT_NO_FATAL_FAILURE(LogOnOver());
    session->ApplyAdminLock();
    const auto keysSince = [this](size_t from) {
        std::vector<Bytes> out;
        const auto all = pbx.sim->Packets();
        for (size_t i = from; i < all.size(); ++i)
            if (pbxsim::CodeOf(all[i]) == 0x91)
                out.push_back(all[i]);
        return out;
    };
    const auto choose = [this] {
        view->ClearSelection();
        view->AddSelection("103", {}, {});
        view->AddSelection("999", {}, {});
    };

    // Cancelled at the password prompt: nothing is sent, nothing is said.
    size_t mark = pbx.sim->Packets().size();
    choose();
    view->OnCommand(CSTAView::kCmdAttendantCancel);
    msg::dispatchPosted();
    EXPECT_EQ(host->prompts, 1);
    EXPECT_TRUE(view->Selection().empty());

    // A wrong password: refused, nothing sent.
    host->typedPassword = "4321";
    choose();
    view->OnCommand(CSTAView::kCmdAttendantCancel);
    msg::dispatchPosted();
    EXPECT_EQ(windows.boxes, QStringList{TranslateKey("#:error_msg_mismatch_adm_password")});
    EXPECT_TRUE(keysSince(mark).empty());

    // The PBX's password: the cancel code of station 103 and its end key; the unknown number
    // is named in one warning afterwards.
    windows.boxes.clear();
    host->typedPassword = "1234";
    choose();
    view->OnCommand(CSTAView::kCmdAttendantCancel);
    ASSERT_TRUE(PumpUntil([&] { return keysSince(mark).size() >= 2; }));
    const std::vector<Bytes> keys = keysSince(mark);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0], reqtest::Hex("91 00 0C 2A AA 63 99 96 90 90 99 92 90 99 92"))
        << reqtest::ToHex(keys[0]);
    EXPECT_EQ(keys[1], reqtest::Hex("91 00 03 2A AA 6C")) << reqtest::ToHex(keys[1]);
    msg::dispatchPosted();
    EXPECT_EQ(windows.boxes, QStringList{"[ 999 ]" + TranslateKey("#:warning_exist_invalid_stn")});
}

TEST_F(StationWindowPbx, TheGroupStripFiltersTheButtons) {
    ASSERT_NO_FATAL_FAILURE(
        LogOnOver({{"101", "Sales"}, {"102", "sales"}, {"103", "Admin"}, {"105", "Sales"}}));
    msg::sendMessage(groupView.get(), msg::WM_LOGON);
    // Two groups, local departments in order, the first form met naming one.
    ASSERT_EQ(groupView->Groups().size(), 2u);
    EXPECT_EQ(groupView->Groups()[0].name, "Admin");
    EXPECT_EQ(groupView->Groups()[1].name, "Sales");
    EXPECT_EQ(groupView->GetGroupTitle(), TranslateKey("#:group_title_allgroup"));
    EXPECT_TRUE(groupView->TitleStrip()->IsPressed());
    EXPECT_EQ(view->ButtonPane()->ShownButtons().size(), 8u);

    const auto shownNumbers = [this] {
        QStringList out;
        for (const CSkinButton* b : view->ButtonPane()->ShownButtons())
            out << b->numberText;
        return out;
    };
    // Choosing Sales refreshes the station window, which shows its three stations.
    msg::sendMessage(groupView.get(), msg::WM_VIEW_EVENT, CSTAGroupView::kFirstGroup + 1);
    msg::dispatchPosted();
    EXPECT_EQ(groupView->GetGroupTitle(), "Sales");
    EXPECT_TRUE(groupView->Groups()[1].strip->IsPressed());
    EXPECT_FALSE(groupView->TitleStrip()->IsPressed());
    EXPECT_EQ(shownNumbers(), (QStringList{"101", "102", "105"}));
    EXPECT_EQ(view->ButtonPane()->ShownButtons()[2]->geometry(), QRect(183, 3, 87, 84));
    // The grid paints its face only around the shown buttons, the hidden ones' places included:
    // the pixels of a filled surface with each shown button painted over it.
    const auto paintedAsAFilledSurface = [this] {
        QWidget* grid = view->ButtonPane()->Grid();
        QImage expected(grid->size(), QImage::Format_RGB32);
        expected.fill(grid->palette().color(QPalette::Window));
        QPainter p(&expected);
        for (CSkinButton* b : view->ButtonPane()->ShownButtons())
            p.drawImage(b->pos(), b->grab().toImage());
        p.end();
        return grid->grab().toImage().convertToFormat(QImage::Format_RGB32) == expected;
    };
    EXPECT_TRUE(paintedAsAFilledSurface());
    // Back to all groups.
    msg::sendMessage(groupView.get(), msg::WM_VIEW_EVENT, CSTAGroupView::kTitle);
    msg::dispatchPosted();
    EXPECT_EQ(shownNumbers().size(), 8);
    EXPECT_TRUE(paintedAsAFilledSurface());

    // Busy, ringing, held, do-not-disturb and forwarded stations in one status message: each
    // button takes its record's picture.
    std::vector<pbxsim::StatusEntry> entries(5);
    const std::pair<uint16_t, uint8_t> states[] = {{1, 16}, {2, 18}, {3, 65}, {5, 64}, {6, 17}};
    for (size_t i = 0; i < entries.size(); ++i) {
        entries[i].port = states[i].first;
        entries[i].status = states[i].second;
    }
    entries[3].forwardType = 1;
    entries[3].forwardDestKind = 1;
    pbx.sim->SendPayload(pbx.pbx.Stations().StnStatus(entries));
    CSTADoc& doc = session->StationDoc();
    ASSERT_TRUE(PumpUntil([&] { return doc.GetStationStatus(6) == 17; }));
    msg::dispatchPosted();
    for (const auto& [port, status] : states)
        EXPECT_EQ(view->ButtonPane()->ShownBitmap(view->ButtonPane()->ButtonOfPort(port)),
                  doc.FindStation(port)->GetLargeBitmap());
    // The README's picture, when asked for: the group strip over the station window.
    if (const QString file = qEnvironmentVariable("TARVO_STATIONS_PNG"); !file.isEmpty()) {
        const QImage strip = groupView->grab().toImage();
        const QImage stations = view->grab().toImage();
        QImage picture(stations.width(), strip.height() + stations.height(), QImage::Format_RGB32);
        QPainter p(&picture);
        p.drawImage(0, 0, strip);
        p.drawImage(0, strip.height(), stations);
        p.end();
        EXPECT_TRUE(picture.save(file, "PNG"));
    }
}

// Over the phone book and the log book the strip shows that window's title and no strip of its
// own, whatever lays it out again: the frame's layout, a log-on, a changed group list (after an
// import or a stored entry).
TEST_F(StationWindowPbx, OverThePhoneBookAndTheLogBookNoGroupStripShows) {
    ASSERT_NO_FATAL_FAILURE(LogOnOver({{"101", "Sales"}, {"103", "Admin"}}));
    msg::sendMessage(groupView.get(), msg::WM_LOGON);
    const auto shownStrips = [this] {
        int shown = 0;
        for (const CCaptionBar* strip : groupView->findChildren<CCaptionBar*>())
            shown += strip->isVisibleTo(groupView.get()) ? 1 : 0;
        return shown;
    };
    ASSERT_EQ(shownStrips(), 3); // all groups, Admin, Sales
    for (const int layout : {kLayoutPhoneBook, kLayoutLogBook}) {
        SCOPED_TRACE(layout);
        settings.layoutMode = layout;
        groupView->ShowGroups(0); // as the frame does when it switches
        groupView->RecalcLayout(600, 26);
        EXPECT_EQ(shownStrips(), 0);
        for (const uint32_t message : {msg::WM_GROUP_SELECTION_CHANGED, msg::WM_LOGON}) {
            msg::sendMessage(groupView.get(), message);
            EXPECT_EQ(shownStrips(), 0) << message;
        }
    }
    settings.layoutMode = kLayoutStations;
    groupView->RecalcLayout(600, 26);
    EXPECT_EQ(shownStrips(), 3);
}

TEST_F(StationWindowPbx, GroupsThatDoNotFitAreCutOrHiddenAndScrollWithTheArrows) {
    std::vector<std::pair<QString, QString>> departments;
    for (int i = 0; i < 10; ++i)
        departments.emplace_back(QString::number(100 + i), QString("Group %1").arg(i));
    ASSERT_NO_FATAL_FAILURE(LogOnOver(departments, 12));
    msg::sendMessage(groupView.get(), msg::WM_LOGON);
    groupView->RecalcLayout(500, 26);
    const auto& g = groupView->Groups();
    ASSERT_EQ(g.size(), 10u);
    // The limit is 460: three strips whole, the fourth cut at the limit, the rest hidden.
    EXPECT_EQ(g[2].strip->geometry(), QRect(344, 0, 90, 26));
    EXPECT_FALSE(g[3].strip->isHidden());
    EXPECT_EQ(g[3].strip->geometry(), QRect(434, 0, 26, 26));
    EXPECT_TRUE(g[4].strip->isHidden());
    EXPECT_TRUE(groupView->BackArrow()->isHidden());
    EXPECT_FALSE(groupView->ForwardArrow()->isHidden());
    EXPECT_EQ(groupView->ForwardArrow()->geometry(), QRect(480, 0, 20, 26));

    msg::sendMessage(groupView.get(), msg::WM_VIEW_EVENT, CSTAGroupView::kForward);
    EXPECT_TRUE(g[0].strip->isHidden());
    EXPECT_EQ(g[1].strip->geometry(), QRect(164, 0, 90, 26));
    EXPECT_FALSE(groupView->BackArrow()->isHidden());
    msg::sendMessage(groupView.get(), msg::WM_VIEW_EVENT, CSTAGroupView::kBack);
    EXPECT_EQ(g[0].strip->geometry(), QRect(164, 0, 90, 26));
    EXPECT_TRUE(groupView->BackArrow()->isHidden());

    // Log-off frees the strips and goes back to all groups.
    msg::sendMessage(groupView.get(), msg::WM_VIEW_EVENT, CSTAGroupView::kFirstGroup);
    msg::sendMessage(groupView.get(), msg::WM_LOGOFF);
    EXPECT_TRUE(groupView->Groups().empty());
    EXPECT_EQ(groupView->Selection(), CSTAGroupView::kTitle);
}

TEST_F(StationWindowPbx, TheSelectionDialogChangesTheSelectionOnlyWhenSaved) {
    ASSERT_NO_FATAL_FAILURE(LogOnOver());
    CSTADoc& doc = session->StationDoc();
    const QString file = stationselection::FilePath();
    QFile::remove(file);
    const auto mark = [](CReportListCtrl* list, const QStringList& numbers) {
        list->clearSelection();
        for (int i = 0; i < list->GetItemCount(); ++i)
            list->Row(i)->setSelected(numbers.contains(list->Row(i)->text(0)));
    };
    const auto flagged = [&doc] {
        return stationselection::SelectedNumbers(doc);
    };

    {
        CSelectStnDlg dialog(*host, registry, nullptr);
        EXPECT_EQ(registry.GetPopup(wnd::kPopupSelectStn), &dialog);
        EXPECT_EQ(dialog.AllList()->GetItemCount(), 8);
        EXPECT_EQ(dialog.SelectedList()->GetItemCount(), 0);
        // Nothing marked: a warning, no change.
        dialog.OnAdd();
        msg::dispatchPosted();
        EXPECT_EQ(windows.boxes, QStringList{TranslateKey("#:warning_select_member")});
        mark(dialog.AllList(), {"103", "101"});
        dialog.OnAdd();
        dialog.OnAdd(); // listed once only
        EXPECT_EQ(dialog.SelectedNumbers(), (QStringList{"101", "103"}));
        // Closed without saving: the stations' flags never changed, no file was written.
        EXPECT_TRUE(flagged().isEmpty());
    }
    EXPECT_EQ(registry.GetPopup(wnd::kPopupSelectStn), nullptr);
    EXPECT_FALSE(QFile::exists(file));

    CSelectStnDlg dialog(*host, registry, nullptr);
    mark(dialog.AllList(), {"101", "103", "106"});
    dialog.OnAdd();
    mark(dialog.SelectedList(), {"103"});
    dialog.OnRemove();
    EXPECT_EQ(dialog.SelectedNumbers(), (QStringList{"101", "106"}));
    dialog.OnSaveClose();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(flagged(), (QStringList{"101", "106"}));
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("<selectedno=2>\r\n101\t1\r\n106\t6\r\n"));
}

TEST_F(StationWindowPbx, ANetworkStationsCampOnFollowsItsNumberThreeSecondsLater) {
    // A station of another node, known as such from its phone-book department.
    networkStations = 1;
    phoneBookRows << "INSERT INTO PhoneBook (STATION, DEPARTMENT) VALUES ('8000', 'N_BRANCH')";
    ASSERT_NO_FATAL_FAILURE(LogOnOver());
    ASSERT_TRUE(session->StationDoc().IsNetworkNumber("8000"));
    const auto keysSince = [this](size_t from) {
        std::vector<Bytes> out;
        const auto all = pbx.sim->Packets();
        for (size_t i = from; i < all.size(); ++i)
            if (pbxsim::CodeOf(all[i]) == 0x91)
                out.push_back(all[i]);
        return out;
    };
    const size_t mark = pbx.sim->Packets().size();
    view->SetPopupContext({1, 1, 0, 0, 1, "8000"});
    view->OnCommand(CSTAView::kCmdCampOn);
    EXPECT_EQ(view->PopupContext(), StationPopupContext{});
    ASSERT_TRUE(PumpUntil([&] { return keysSince(mark).size() == 1; }));
    EXPECT_EQ(keysSince(mark)[0], reqtest::Hex("91 00 06 2A AA 97 99 99 99"));
    Advance(CSTAView::kNetCampOnMs - 1);
    PumpUntil([] { return false; }, 200ms);
    EXPECT_EQ(keysSince(mark).size(), 1u);
    Advance(1);
    ASSERT_TRUE(PumpUntil([&] { return keysSince(mark).size() == 2; }));
    EXPECT_EQ(keysSince(mark)[1], reqtest::Hex("91 00 03 2A AA 9A"));
}

TEST_F(StationWindowPbx, TheListFollowsStatusAndDialsByCell) {
    phoneBookRows << "INSERT INTO PhoneBook (STATION, FIRSTNAME, LASTNAME, COMPANYPHONE) "
                     "VALUES ('102', 'Ann', 'Lee', '+82 (31) 12-34')";
    ASSERT_NO_FATAL_FAILURE(LogOnOver({}, 8, 30));
    CSTAListSubView* pane = view->ListPane();
    CSortListCtrl* list = pane->List();
    ASSERT_FALSE(pane->isHidden());
    EXPECT_TRUE(view->ButtonPane()->isHidden());
    ASSERT_EQ(list->GetItemCount(), 8);
    const auto cell = [list](int row, int column) {
        return list->Row(row)->text(column);
    };
    // Sorted by number; the phone book's names (name view 111: the PBX name and full name).
    EXPECT_EQ(cell(0, CSTAListSubView::kNumber), "100");
    EXPECT_EQ(cell(2, CSTAListSubView::kFirst), "STN 102");
    EXPECT_EQ(cell(2, CSTAListSubView::kBusiness), "+82 (31) 12-34");
    EXPECT_EQ(cell(2, CSTAListSubView::kKey), "00002");
    EXPECT_EQ(list->GetItemImage(3), 0); // a key telephone, idle

    // Station 103 goes busy: its row's picture, nothing else.
    pbxsim::StatusEntry busy;
    busy.port = 3;
    busy.status = 16;
    pbx.sim->SendPayload(pbx.pbx.Stations().StnStatus({busy}));
    CSTADoc& doc = session->StationDoc();
    ASSERT_TRUE(PumpUntil([&] { return doc.GetStationStatus(3) == 16; }));
    msg::dispatchPosted();
    EXPECT_EQ(list->GetItemImage(3), 4); // a key telephone in use
    EXPECT_EQ(list->GetItemImage(4), 0);

    const auto keysSince = [this](size_t from) {
        std::vector<Bytes> out;
        const auto all = pbx.sim->Packets();
        for (size_t i = from; i < all.size(); ++i)
            if (pbxsim::CodeOf(all[i]) == 0x91 || pbxsim::CodeOf(all[i]) == 0x4502)
                out.push_back(all[i]);
        return out;
    };
    // A double click on the business number dials it with the access code, the console's own
    // country and area left out: 9 1 2 3 4.
    size_t mark = pbx.sim->Packets().size();
    pane->OnDoubleClick(2, CSTAListSubView::kBusiness);
    ASSERT_TRUE(PumpUntil([&] { return !keysSince(mark).empty(); }));
    EXPECT_EQ(keysSince(mark)[0], reqtest::Hex("91 00 07 2A AA 98 90 91 92 93"))
        << reqtest::ToHex(keysSince(mark)[0]);
    // On the number: the station's key.
    mark = pbx.sim->Packets().size();
    pane->OnDoubleClick(4, CSTAListSubView::kNumber);
    ASSERT_TRUE(PumpUntil([&] { return !keysSince(mark).empty(); }));
    EXPECT_TRUE(reqtest::MatchesHex(keysSince(mark)[0], "45 02 00 06 2A AA ss ss 00 04"));
    // A name cell follows the search order; with "Search First" -1 nothing happens, and the
    // forward column and empty space never dial.
    settings.searchOrder = {-1, 17, 12, 16};
    mark = pbx.sim->Packets().size();
    pane->OnDoubleClick(2, CSTAListSubView::kLast);
    pane->OnDoubleClick(2, CSTAListSubView::kForward);
    pane->OnDoubleClick(-1, CSTAListSubView::kNumber);
    PumpUntil([] { return false; }, 200ms);
    EXPECT_TRUE(keysSince(mark).empty());

    // A heading dragged elsewhere is kept; a stored order of another length is not applied.
    list->header()->moveSection(list->header()->visualIndex(CSTAListSubView::kLast), 2);
    EXPECT_EQ(settings.columnOrders[kStationList],
              (std::vector<int32_t>{0, 1, 3, 2, 4, 5, 6, 7, 8, 9}));
    CSTAListSubView again(*host, *view, nullptr);
    EXPECT_EQ(again.List()->header()->visualIndex(CSTAListSubView::kLast), 2);
    settings.columnOrders[kStationList] = {1, 0, 2};
    CSTAListSubView natural(*host, *view, nullptr);
    EXPECT_EQ(natural.List()->header()->visualIndex(CSTAListSubView::kNumber), 1);
}

} // namespace stationwindowpbxtest
