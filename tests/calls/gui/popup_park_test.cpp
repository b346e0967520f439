// The call pop-up's direction and slide on an injected screen, and the park window: its layout,
// entries, renumbering and the pick-up through the queue window.

#include "windowsfixture.h"

#include "calls/gui/callpopupwindow.h"
#include "ui/skinbutton.h"
#include "ui/skinbuttonhost.h"

#include <QIcon>
#include <QPainter>
#include <gtest/gtest.h>

// A namespace of its own: the suite is compiled as one unity file.
namespace popupparktest {

using namespace callwindowstest;

struct Popup {
    Popup() {
        popup.Create(&owner, [this] { ++closed; });
        popup.InitSkin(false);
    }
    void Show(QRect work, QRect screen = {0, 0, 1280, 1024}) {
        popup.SetScreenSource([=] { return PopupScreen{work, screen}; });
        popup.SetCall({1, "0555", "Ann Smith", 5});
        popup.ShowCall("Calling", 100, 1000, 100, 1);
    }
    void Advance(int ms) { clock.clock.advance(ms); }

    msg::ManualClockScope clock;
    RecordingTarget owner;
    CCallPopupWindow popup;
    int closed = 0;
};

TEST(CallPopup, SlidesInNextToTheTaskBar) {
    struct Case {
        const char* taskBar;
        QRect work;
        int direction;
        QPoint start;
        QPoint shown;
    } cases[] = {
        {"bottom", {0, 0, 1280, 984}, CCallPopupWindow::kBottom, {1000, 984}, {1000, 784}},
        {"none", {0, 0, 1280, 1024}, CCallPopupWindow::kBottom, {1000, 1024}, {1000, 824}},
        {"left", {60, 0, 1220, 1024}, CCallPopupWindow::kLeft, {-220, 824}, {60, 824}},
        {"right", {0, 0, 1220, 1024}, CCallPopupWindow::kRight, {1220, 824}, {940, 824}},
        {"top", {0, 40, 1280, 984}, CCallPopupWindow::kTop, {1000, -160}, {1000, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taskBar);
        Popup p;
        ASSERT_EQ(p.popup.size(), QSize(280, 200));
        EXPECT_FALSE(p.popup.windowIcon().isNull());
        p.Show(c.work);
        EXPECT_EQ(p.popup.GetDirection(), c.direction);
        EXPECT_EQ(p.popup.StartPosition(), c.start);
        EXPECT_EQ(p.popup.ShownPosition(), c.shown);
        EXPECT_EQ(p.popup.Position(), c.start);
        EXPECT_TRUE(p.popup.isVisible());
        // Half of 280 or 200 pixels in 100 ms: one step a millisecond at the most.
        EXPECT_EQ(p.popup.SlideInTick(), 1);
        p.Advance(200);
        EXPECT_EQ(p.popup.Position(), c.shown);
        EXPECT_EQ(p.popup.GetState(), CCallPopupWindow::kShown);
    }
}

TEST(CallPopup, StaysTheDisplayTimeThenSlidesOutAndHides) {
    Popup p;
    p.Show({0, 0, 1280, 984});
    p.Advance(50);
    EXPECT_EQ(p.popup.GetState(), CCallPopupWindow::kSlidingIn);
    EXPECT_EQ(p.popup.Position(), QPoint(1000, 884)); // 2 pixels a tick
    p.Advance(51);                                    // fully in
    ASSERT_EQ(p.popup.GetState(), CCallPopupWindow::kShown);
    // From the bottom edge it stays the display time and one second more.
    p.Advance(1999);
    EXPECT_EQ(p.popup.GetState(), CCallPopupWindow::kShown);
    p.Advance(50);
    EXPECT_EQ(p.popup.GetState(), CCallPopupWindow::kSlidingOut);

    // A call shown again while it slides out: back in place with the new texts, shown anew.
    p.popup.SetCall({0, "201", "Unknown", 0xFFFF});
    p.popup.ShowCall("Calling", 100, 1000, 100, 1);
    EXPECT_EQ(p.popup.GetState(), CCallPopupWindow::kShown);
    EXPECT_EQ(p.popup.Position(), QPoint(1000, 784));
    EXPECT_EQ(p.popup.CallerText(), "201");
    EXPECT_EQ(p.popup.KindText(), "ICM - I");
    p.Advance(999);
    EXPECT_EQ(p.popup.GetState(), CCallPopupWindow::kShown);
    p.Advance(1 + 102);
    EXPECT_EQ(p.popup.GetState(), CCallPopupWindow::kHidden);
    EXPECT_FALSE(p.popup.isVisible());
    EXPECT_EQ(p.closed, 1);
    EXPECT_EQ(p.popup.NumberText(), "");
}

TEST(CallPopup, NeverATickOfZero) {
    Popup p;
    p.popup.SetScreenSource([] { return PopupScreen{{0, 0, 1280, 984}, {0, 0, 1280, 1024}}; });
    p.popup.SetCall({1, "0555", "Unknown", 5});
    p.popup.ShowCall("Calling", 10, 1000, 0, 1);
    EXPECT_EQ(p.popup.SlideInTick(), 1);
    EXPECT_EQ(p.popup.SlideOutTick(), 1);

    // Without its skin the pop-up has a size of its own, so the halves are never zero.
    CCallPopupWindow bare;
    EXPECT_EQ(bare.size(),
              QSize(CCallPopupWindow::kDefaultWidth, CCallPopupWindow::kDefaultHeight));
}

TEST(CallPopup, HoverAndClickAnswer) {
    Popup p;
    p.Show({0, 0, 1280, 984});
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QApplication::sendEvent(&p.popup, &enter);
    EXPECT_TRUE(p.popup.IsHovered());
    click(p.popup);
    ASSERT_EQ(p.owner.received.size(), 1u);
    EXPECT_EQ(p.owner.received[0].first, msg::WM_ANSWER_CO);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&p.popup, &leave);
    EXPECT_FALSE(p.popup.IsHovered());
    p.popup.Hide();
    click(p.popup); // hidden: nothing
    EXPECT_EQ(p.owner.received.size(), 1u);
}

// The skinned buttons' main window: the fake one that routes view requests.
class ButtonHost : public ISkinButtonHost {
public:
    explicit ButtonHost(msg::MessageTarget& main) : main_(main) {}
    msg::MessageTarget* MainWindow() override { return &main_; }

private:
    msg::MessageTarget& main_;
};

// The park window beside the queue window, the queue's park window.
struct Park : QueueWindows {
    Park() {
        park = new CParkView(windows, registry, &top);
        park->setGeometry(0, 0, 1000, 35);
        host.parkWindow = park;
    }
    ~Park() { delete park; }
    CSkinButton& Button(int i) { return *park->Entries().at(size_t(i)).button; }

    CParkView* park = nullptr;
    ButtonHost buttonHost{windows.main};
    skinbutton::HostScope scope{&buttonHost};
};

TEST(ParkWindow, FiveEntriesShareTheWorkArea) {
    Park p;
    for (int i = 0; i < 5; ++i)
        p.park->AddParkedCall(QString::number(701 + i), "0555", uint16_t(i + 1), "", "");
    EXPECT_EQ(p.windows.parkCount, 5);
    const int lefts[] = {3, 201, 399, 597, 795};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(p.Button(i).geometry(), QRect(lefts[i], 6, 196, 23)) << i;
        EXPECT_EQ(p.Button(i).command, i);
    }
    // Up to four entries take a quarter each.
    EXPECT_EQ(CParkView::EntryRect(1, 2, 1000), QRect(3 + 248, 6, 246, 23));
    EXPECT_EQ(p.Button(0).kind, 7);
    EXPECT_EQ(p.Button(0).numberText, "701");
}

TEST(ParkWindow, ParkedCallsComeFromTheParkNumberReply) {
    Park p;
    p.RingCo(5, "0555", 3);
    p.host.myStatus = 0x44;
    p.view->ParkCurrentCall();
    p.queue.OnParkNumberReply(QByteArray("\x07\x0A\x01", 3), 1);
    p.queue.OnParkNumberReply(QByteArray("\x07\x0A\x01", 3), 1); // the same again
    ASSERT_EQ(p.park->Entries().size(), 1u);
    const CParkView::Entry& e = p.park->Entries()[0];
    EXPECT_EQ(e.parkNumber, "701");
    EXPECT_EQ(e.cli, "0555");
    EXPECT_EQ(e.name, "Unknown");
    EXPECT_EQ(e.coNumber, 5);
    int index = -1;
    EXPECT_TRUE(p.park->FindByParkNumber("701", &index));
    EXPECT_EQ(index, 0);

    // An entry without a caller-id shows "Unknown" as its tip.
    p.park->AddParkedCall("702", "", 6, "", "");
    CSkinButton& second = p.Button(1);
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), second.mapToGlobal(QPointF(5, 5)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&second, &move);
    EXPECT_EQ(second.TipText(), "Unknown");

    // A park call on that line showing up in the queue takes its entry away.
    p.queue.OnRingInfoOld({.kind = kRingOutside,
                           .state = 2,
                           .direction = kRingIncoming,
                           .subType = 5,
                           .calledNumber = "100",
                           .cli = "0555",
                           .coNumber = 6});
    EXPECT_FALSE(p.park->HasParkNumber("702"));
    // The park number reply of another console's park removes the entry it names.
    p.host.parkCallIsCo = false;
    p.queue.OnParkNumberReply(QByteArray("\x07\x0A\x01", 3), 0);
    EXPECT_TRUE(p.park->Entries().empty());
    EXPECT_EQ(p.windows.parkCount, 0);
}

TEST(ParkWindow, RemovalRenumbersAndAClickPicksTheRightCallUp) {
    Park p;
    p.park->AddParkedCall("701", "0555", 1, "", "");
    p.park->AddParkedCall("702", "0666", 2, "", "");
    p.park->AddParkedCall("703", "0777", 3, "", "");
    p.park->RemoveByParkNumber("701");
    ASSERT_EQ(p.park->Entries().size(), 2u);
    EXPECT_EQ(p.Button(0).command, 0);
    EXPECT_EQ(p.Button(1).command, 1);
    EXPECT_EQ(p.Button(0).geometry().left(), 3);

    // Not idle: the click does nothing.
    p.host.myStatus = 0x44;
    click(p.Button(1));
    p.Pump();
    EXPECT_TRUE(p.Codes().empty());
    EXPECT_EQ(p.park->Entries().size(), 2u);

    // Idle: the park number is dialled, the line answered through the queue window.
    p.host.myStatus = 0x40;
    p.RingCo(3, "0777", 2); // the parked call rings back on its line
    click(p.Button(1));
    p.Pump();
    ASSERT_EQ(p.Codes(), (std::vector<uint16_t>{0x91, 0x4503}));
    const Bytes& keys = p.host.context.link.sent[0];
    EXPECT_EQ(Bytes(keys.end() - 3, keys.end()), (Bytes{0x96, 0x99, 0x92})); // "703"
    EXPECT_EQ(p.queue.GetPickedUpCli(), "0777");
    ASSERT_EQ(p.park->Entries().size(), 1u);
    EXPECT_EQ(p.park->Entries()[0].parkNumber, "702");
}

TEST(ParkWindow, EntriesGoAtLogOnLogOffAndWhenTheirLineIsIdle) {
    Park p;
    p.park->AddParkedCall("701", "0555", 1, "", "");
    p.park->AddParkedCall("702", "0666", 2, "", "");
    p.windows.lineStates[1] = 17;  // held
    p.windows.lineStates[2] = 128; // the caller hung up
    p.clock.clock.advance(1000);
    ASSERT_EQ(p.park->Entries().size(), 1u);
    EXPECT_EQ(p.park->Entries()[0].parkNumber, "701");
    msg::sendMessage(p.park, msg::WM_LOGOFF);
    EXPECT_TRUE(p.park->Entries().empty());
    EXPECT_FALSE(p.park->isTimerSet(CParkView::kIdleLineTimer));
    p.park->AddParkedCall("703", "0777", 3, "", "");
    msg::sendMessage(p.park, msg::WM_LOGON);
    EXPECT_TRUE(p.park->Entries().empty());
}

TEST(ParkWindow, PickUpTextsSurviveOnlyWhole) {
    const QStringList texts{"*1", "0555", "Ann", "Acme & Co", "5"};
    EXPECT_EQ(CParkView::UnpackPickUp(CParkView::PackPickUp(texts)), texts);
    EXPECT_TRUE(CParkView::UnpackPickUp(CParkView::PackPickUp({"1", "2"})).isEmpty());
    EXPECT_TRUE(CParkView::UnpackPickUp("junk").isEmpty());
    QByteArray cut = CParkView::PackPickUp(texts);
    cut.chop(1);
    EXPECT_TRUE(CParkView::UnpackPickUp(cut).isEmpty());
    EXPECT_TRUE(CParkView::UnpackPickUp(CParkView::PackPickUp(texts + QStringList{"x"})).isEmpty());
}

} // namespace popupparktest

namespace popupparktest {

// The queue window with a current call and three waiting calls, the call pop-up and the park
// window as an operator sees them; with TARVO_DOCS_DIR set the picture is saved there as
// queue.png (the README shows it).
TEST(CallWindowsPicture, QueueWindowPopUpAndParkWindow) {
    Park p;
    p.host.phoneBook["0555123"] = {CallerContact{"Ann", "Smith", "Acme Trading", "", "", "0555123"},
                                   CallerSource::MobilePhone};
    p.RingCo(1, "0555123", 3);                   // the current call
    p.RingCo(2, "0777456");                      // ringing, with a DID
    p.RingIcm();                                 // station 201 calls
    p.queue.OnRingInfoOld({.kind = kRingOutside, // held
                           .state = 6,
                           .direction = kRingIncoming,
                           .subType = 1,
                           .calledNumber = "100",
                           .cli = "0666",
                           .coNumber = 4});
    p.Pump();
    p.clock.clock.advance(83000);
    p.park->AddParkedCall("701", "0888", 3, "", "");
    p.park->AddParkedCall("702", "0999", 5, "", "");
    CCallPopupWindow popup;
    popup.InitSkin(false);
    popup.SetCall({1, "0777456", "Unknown", 2});
    popup.ShowCall("Calling", 100, 1000, 100, 1);
    QApplication::processEvents();
    p.park->resize(700, 35);

    const QPixmap queue = p.view->grab();
    const QPixmap pop = popup.grab();
    const QPixmap parked = p.park->grab();
    QImage picture(queue.width() + pop.width() + 60, queue.height() + parked.height() + 50,
                   QImage::Format_RGB32);
    picture.fill(QColor(0xA4, 0xA8, 0xAD));
    QPainter painter(&picture);
    painter.drawPixmap(20, 20, queue);
    painter.drawPixmap(queue.width() + 40, 20, pop);
    painter.drawPixmap(20, queue.height() + 30, parked.copy(0, 0, picture.width() - 40, 35));
    painter.end();
    popup.Hide();
    EXPECT_EQ(p.Rows().size(), 3u);
    if (const QByteArray dir = qgetenv("TARVO_DOCS_DIR"); !dir.isEmpty()) {
        EXPECT_TRUE(picture.save(QString::fromUtf8(dir) + "/queue.png"));
    }
}

} // namespace popupparktest
