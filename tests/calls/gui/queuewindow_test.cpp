// The call queue window offscreen on the call queue model: its rows, the call panel, answers by
// click and key in both system families, the call commands, the row ids, the call pop-up it
// raises, the contact plug-in and a dropped call's transfer.

#include "windowsfixture.h"

#include "calls/contactplugin.h"
#include "calls/gui/callpopupwindow.h"
#include "ui/linkstatic.h"
#include "ui/skinbutton.h"
#include "ui/skinbuttonhost.h"
#include "ui/timerbitmapbutton.h"

#include <QLibrary>
#include <gtest/gtest.h>

// A namespace of its own: the suite is compiled as one unity file.
namespace queuewindowtest {

using namespace callwindowstest;

// The colour at the middle of a row's call picture.
QColor PictureColour(CSkinButton& row) {
    return row.grab().toImage().pixelColor(3 + 16, 3 + 16);
}

TEST(QueueWindow, RowsForTheActiveCallsWithTheirTextsAndPictures) {
    QueueWindows w;
    w.RingCo(5, "0555123");
    w.RingIcm();
    w.queue.OnRingInfoOld({.kind = kRingOutside,
                           .state = 1,
                           .direction = kRingIncoming,
                           .subType = 1,
                           .calledNumber = "100",
                           .cli = "0777",
                           .coNumber = 6}); // set up: no row
    ASSERT_EQ(w.Rows().size(), 2u);
    CSkinButton& co = *w.Rows()[0];
    CSkinButton& icm = *w.Rows()[1];
    EXPECT_EQ(co.kind, 1);
    EXPECT_EQ(co.numberText, "0555123");
    EXPECT_EQ(co.nameText, "Unknown");
    EXPECT_EQ(co.GetCONumber(), 5);
    EXPECT_EQ(co.geometry(), QRect(0, 0, 293, 55));
    EXPECT_EQ(icm.numberText, "201");
    EXPECT_EQ(icm.nameText, "Alice");
    EXPECT_EQ(icm.GetCONumber(), kNoPort);
    EXPECT_EQ(icm.geometry(), QRect(0, 56, 293, 55));
    EXPECT_EQ(co.GetTimerId(), 100000);
    EXPECT_EQ(icm.GetTimerId(), 100001);
    // The tip names the DID and the line.
    QMouseEvent move(QEvent::MouseMove, QPointF(30, 30), co.mapToGlobal(QPointF(30, 30)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&co, &move);
    EXPECT_TRUE(co.TipText().contains("DID : 5000DID Name : Sales"));
    EXPECT_TRUE(co.TipText().contains("CO : 5"));
    // Outside calls show the blue handset, intercom calls the green one.
    const QColor blue = PictureColour(co), green = PictureColour(icm);
    EXPECT_GT(blue.blue(), blue.green());
    EXPECT_GT(green.green(), green.blue());
    // The call's time counts from the ring.
    w.clock.clock.advance(61000);
    EXPECT_EQ(co.ElapsedText(), "01:01");

    // A held call shows the held picture on its row.
    w.queue.OnRingInfoOld({.kind = kRingOutside,
                           .state = 6,
                           .direction = kRingIncoming,
                           .subType = 1,
                           .calledNumber = "100",
                           .cli = "0555123",
                           .coNumber = 5});
    ASSERT_EQ(w.Rows().size(), 2u);
    EXPECT_EQ(w.Sub().RowIcon(0), 333);
    EXPECT_TRUE(w.Sub().HasHoldRow());

    // The caller hangs up: the row goes, the next moves up.
    w.queue.OnRingInfoOld({.kind = kRingOutside,
                           .state = 4,
                           .direction = kRingIncoming,
                           .subType = 1,
                           .calledNumber = "100",
                           .cli = "0555123",
                           .coNumber = 5});
    w.Pump();
    ASSERT_EQ(w.Rows().size(), 1u);
    EXPECT_EQ(w.Rows()[0]->numberText, "201");
    EXPECT_EQ(w.Rows()[0]->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(w.Sub().UsedRowIds(), 1);
}

TEST(QueueWindow, TheCurrentCallFillsThePanel) {
    QueueWindows w;
    w.host.phoneBook["0555"] = {CallerContact{"Ann", "Smith", "Smith & Co", "", "", "0555"},
                                CallerSource::MobilePhone};
    w.RingCo(5, "0555");
    w.RingCo(5, "0555", 3); // answered
    CTimerBitmapButton& panel = w.view->Panel();
    EXPECT_TRUE(w.Rows().empty());
    EXPECT_EQ(panel.Label(3)->text(), "0555");
    EXPECT_EQ(panel.Label(4)->text(), "Ann Smith");
    EXPECT_EQ(panel.Label(7)->text(), "Smith && Co"); // part 7, shown with its "&"
    EXPECT_EQ(panel.Label(8)->text(), "Name :");
    EXPECT_TRUE(panel.IsTimerRunning());
    EXPECT_FALSE(panel.Part(1)->geometry().isEmpty());
    w.queue.OnRingInfoOld({.kind = kRingOutside,
                           .state = 4,
                           .direction = kRingIncoming,
                           .subType = 1,
                           .calledNumber = "100",
                           .cli = "0555",
                           .coNumber = 5});
    w.Pump();
    EXPECT_FALSE(panel.IsTimerRunning());
    for (int part : {1, 3, 4, 7, 8})
        EXPECT_TRUE(panel.Part(part)->geometry().isEmpty()) << part;
    // No label covers the face: its top edge shows all along.
    const QImage face = panel.grab().toImage();
    for (int x = 10; x < 300; x += 10)
        EXPECT_EQ(face.pixelColor(x, 1), face.pixelColor(10, 1)) << x;
}

class QueueWindowFamilies : public ::testing::TestWithParam<uint16_t> {};

INSTANTIATE_TEST_SUITE_P(Families, QueueWindowFamilies,
                         ::testing::Values(uint16_t(16), uint16_t(103)), [](const auto& info) {
                             return info.param == 103 ? std::string("LongId")
                                                      : std::string("ShortId");
                         });

TEST_P(QueueWindowFamilies, ClickAndEnterAnswer) {
    QueueWindows w(GetParam());
    w.RingCo(5, "0555");
    w.RingIcm();
    ASSERT_EQ(w.Rows().size(), 2u);

    click(*w.Rows()[0]);
    w.Pump();
    ASSERT_EQ(w.Codes(), (std::vector<uint16_t>{0x4503}));
    // The CO line, followed on the long layouts by one more byte.
    const size_t tail = w.ZQ() ? 3 : 2;
    EXPECT_EQ(Bytes(w.Last().end() - ptrdiff_t(tail), w.Last().end() - ptrdiff_t(tail - 2)),
              (Bytes{0, 5}));
    // The long layouts keep the row until the PBX reports the call answered.
    ASSERT_EQ(w.Rows().size(), w.ZQ() ? 2u : 1u);

    CSkinButton* icm = w.Rows().back();
    icm->setFocus();
    key(*icm, Qt::Key_Return);
    w.Pump();
    ASSERT_EQ(w.Codes().size(), 2u);
    if (w.ZQ()) {
        EXPECT_EQ(w.Codes()[1], 0x4929); // the answer request names the caller
        EXPECT_TRUE(w.host.context.link.sent[1].size() > 4);
        EXPECT_EQ(w.Rows().size(), 2u);
    } else {
        EXPECT_EQ(w.Codes()[1], 0x4502); // the station's DSS key
        EXPECT_EQ(Bytes(w.Last().end() - 2, w.Last().end()), (Bytes{0, 0x21}));
        EXPECT_TRUE(w.Rows().empty());
    }
}

TEST(QueueWindow, AnswerTakesTheFirstRowAndNothingWithoutRows) {
    QueueWindows w;
    w.view->AnswerNextCall();
    w.Pump();
    EXPECT_TRUE(w.Codes().empty());
    w.RingIcm();
    w.RingCo(3, "0555");
    w.view->AnswerNextCall();
    w.Pump();
    EXPECT_EQ(w.Codes(), (std::vector<uint16_t>{0x4502}));
    w.view->AnswerNextCall();
    w.Pump();
    EXPECT_EQ(w.Codes(), (std::vector<uint16_t>{0x4502, 0x4503}));
}

TEST(QueueWindow, AnAnswerThatSendsNothingKeepsTheRow) {
    QueueWindows w;
    w.host.coLines.SetCOState(5, 1); // invalid line
    w.RingCo(5, "0555");
    click(*w.Rows()[0]);
    w.Pump();
    EXPECT_TRUE(w.Codes().empty());
    ASSERT_EQ(w.Rows().size(), 1u);
    EXPECT_FALSE(w.queue.GetList().front()->IsAnswered());
}

TEST(QueueWindow, HoldEndAndParkActOnTheCurrentCall) {
    QueueWindows w;
    w.RingCo(5, "0555", 3);
    w.host.myStatus = 0x44;
    w.windows.loggedOn = false;
    w.view->HoldCurrentCall(); // only while logged on
    w.view->ReleaseCurrentCall();
    EXPECT_TRUE(w.Codes().empty());
    w.windows.loggedOn = true;

    w.view->HoldCurrentCall();
    ASSERT_EQ(w.Codes(), (std::vector<uint16_t>{0x91}));
    EXPECT_EQ(w.Last().back(), 0x6C);
    w.Pump();
    EXPECT_FALSE(w.view->Panel().IsTimerRunning());

    w.view->ParkCurrentCall();
    EXPECT_EQ(w.Codes().back(), 0x4908);
    EXPECT_TRUE(w.host.parkCallIsCo);

    // End: the release key, and a station waiting for it shows idle.
    w.host.pendingFlag = 1;
    w.host.pendingPort = 0x22;
    w.host.stations.FindStation(0x22)->SetStatus(16);
    w.view->ReleaseCurrentCall();
    EXPECT_EQ(w.Codes().back(), 0x90);
    EXPECT_EQ(w.Last().back(), 107);
    EXPECT_EQ(w.host.stations.FindStation(0x22)->GetStatus(), 64);
}

TEST(QueueWindow, RowIdPool) {
    QueueWindows w;
    CQueueSubView& sub = w.Sub();
    std::vector<int> ids;
    for (int i = 0; i < 100; ++i)
        ids.push_back(sub.AllocRowId());
    EXPECT_EQ(ids.front(), 100000);
    EXPECT_EQ(ids.back(), 100099);
    EXPECT_EQ(sub.AllocRowId(), 0); // all used
    sub.FreeRowId(100042);
    EXPECT_EQ(sub.AllocRowId(), 100042);
    sub.ResetRowIds();
    EXPECT_EQ(sub.UsedRowIds(), 0);

    // A log-on with rows still holding ids says so in the trace.
    w.RingCo(5, "0555");
    w.RingIcm();
    w.host.context.trace.lines.clear();
    msg::sendMessage(w.view, msg::WM_LOGON);
    ASSERT_EQ(w.host.context.trace.lines.size(), 1u);
    EXPECT_TRUE(w.host.context.trace.lines[0].second.contains("Not Cleared Btn Count : 2"));
    EXPECT_EQ(w.host.context.trace.lines[0].first, 0x20);
    msg::sendMessage(w.view, msg::WM_LOGON);
    EXPECT_EQ(w.host.context.trace.lines.size(), 1u);

    // Log-off empties the window.
    w.queue.ResetQueue();
    w.Pump();
    EXPECT_TRUE(w.Rows().empty());
    EXPECT_EQ(sub.UsedRowIds(), 0);
}

TEST(QueueWindow, PopUpOnlyWhileTheMainWindowIsNotInFront) {
    QueueWindows w;
    w.RingCo(5, "0555");
    CCallPopupWindow& popup = w.Sub().Popup();
    EXPECT_EQ(popup.GetState(), CCallPopupWindow::kHidden);
    EXPECT_FALSE(w.Sub().IsPopupShown());

    w.windows.active = false;
    w.RingCo(6, "0666");
    EXPECT_TRUE(w.Sub().IsPopupShown());
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.NumberText(), "0666");
    EXPECT_EQ(popup.KindText(), "CO - I");
    EXPECT_EQ(popup.CONumber(), 6);
    EXPECT_EQ(popup.CallerText(), "0666"); // an unknown caller: the number alone

    // A second ring while it is up brings the main window back instead.
    w.windows.active = false;
    w.RingIcm();
    EXPECT_EQ(w.windows.broughtBack, 1);
    EXPECT_EQ(popup.NumberText(), "0666");

    // A click on the pop-up answers its call.
    click(popup);
    EXPECT_EQ(w.Codes(), (std::vector<uint16_t>{0x4503}));
    EXPECT_EQ(Bytes(w.Last().end() - 2, w.Last().end()), (Bytes{0, 6}));
    EXPECT_FALSE(popup.isVisible());

    // Its call leaving the queue hides it for good.
    w.Pump();
    EXPECT_EQ(popup.GetState(), CCallPopupWindow::kHidden);
    EXPECT_FALSE(w.Sub().IsPopupShown());
    EXPECT_EQ(popup.NumberText(), "");
}

TEST(QueueWindow, PopUpHidesWhenItsCallEnds) {
    QueueWindows w;
    w.windows.active = false;
    w.RingIcm();
    CCallPopupWindow& popup = w.Sub().Popup();
    EXPECT_EQ(popup.KindText(), "ICM - I");
    EXPECT_EQ(popup.CallerText(), "201 (Name : Alice)");
    w.queue.OnRingInfoOld({.kind = kRingIntercom,
                           .state = 4,
                           .direction = kRingIncoming,
                           .subType = 6,
                           .callerNumber = "201",
                           .calledNumber = "100"});
    w.Pump();
    EXPECT_EQ(popup.GetState(), CCallPopupWindow::kHidden);
    EXPECT_FALSE(w.Sub().IsPopupShown());
    // A later ring raises it again.
    w.RingCo(5, "0555");
    EXPECT_TRUE(w.Sub().IsPopupShown());
}

TEST(QueueWindow, ContactPlugInForRingingOutsideCallsWhenTheSettingIsOn) {
    QueueWindows plain;
    EXPECT_EQ(plain.Sub().ContactPlugin().GetState(), CContactPlugin::State::Absent);

    msg::ManualClockScope clock;
    FakeQueueHost host;
    host.AddTestStations();
    host.AddTestLines();
    host.settings.outlookPopupUse = 1;
    host.settings.countryCode = "44";
    host.settings.areaCode = "20";
    CCallQueue queue(host);
    CWndRegistry registry;
    FakeCallWindows windows(host, registry);
    windows.pluginPath = TARVO_FAKE_PLUGIN;
    QWidget top;
    auto* view = new CQueueView(queue, windows, registry, &top);
    ASSERT_EQ(view->SubView().ContactPlugin().GetState(), CContactPlugin::State::Loaded);
    QLibrary plugin(TARVO_FAKE_PLUGIN);
    ASSERT_TRUE(plugin.load());
    const auto count = reinterpret_cast<int (*)()>(plugin.resolve("fake_brisel_call_count"));
    const auto last = reinterpret_cast<const char* (*)()>(plugin.resolve("fake_brisel_last_call"));
    const int before = count();

    queue.OnRingInfoOld({.kind = kRingIntercom,
                         .state = 2,
                         .direction = kRingIncoming,
                         .subType = 6,
                         .callerNumber = "201",
                         .calledNumber = "100"}); // intercom
    queue.OnRingInfoOld({.kind = kRingOutside,
                         .state = 2,
                         .direction = kRingIncoming,
                         .subType = 1,
                         .calledNumber = "100",
                         .coNumber = 4}); // no caller-id
    EXPECT_EQ(count(), before);
    queue.OnRingInfoOld({.kind = kRingOutside,
                         .state = 2,
                         .direction = kRingIncoming,
                         .subType = 1,
                         .calledNumber = "100",
                         .cli = "0555",
                         .coNumber = 5});
    msg::dispatchPosted();
    EXPECT_EQ(count(), before + 1);
    EXPECT_STREQ(last(), "0|0|0555|44|20||||");
    host.settings.outlookPopupUse = 0;
    queue.OnRingInfoOld({.kind = kRingOutside,
                         .state = 2,
                         .direction = kRingIncoming,
                         .subType = 1,
                         .calledNumber = "100",
                         .cli = "0666",
                         .coNumber = 6});
    msg::dispatchPosted();
    EXPECT_EQ(count(), before + 1);
    delete view;
}

TEST(QueueWindow, ADroppedCallIsAnsweredThenTransferred) {
    QueueWindows w;
    w.RingCo(5, "0555");
    w.Sub().SendDroppedNumber("202", "0555", 5);
    EXPECT_EQ(w.Codes(), (std::vector<uint16_t>{0x4503}));
    w.clock.clock.advance(200);
    EXPECT_EQ(w.Codes(), (std::vector<uint16_t>{0x4503, 0x91}));
    w.clock.clock.advance(300);
    EXPECT_EQ(w.Codes(), (std::vector<uint16_t>{0x4503, 0x91, 0x90}));

    // The drop of a call that is gone answers nothing and transfers nothing.
    w.Sub().SendDroppedNumber("202", "0555", 5);
    w.clock.clock.advance(1000);
    EXPECT_EQ(w.Codes().size(), 3u);

    // Through the skinned buttons' host, as a station button hands its drop over.
    class DropHost : public ISkinButtonHost {
    public:
        explicit DropHost(CQueueSubView& sub) : sub_(sub) {}
        void SendDroppedNumber(const QString& s, const QString& n, uint16_t co) override {
            sub_.SendDroppedNumber(s, n, co);
        }

    private:
        CQueueSubView& sub_;
    } dropHost(w.Sub());
    skinbutton::HostScope scope(&dropHost);
    w.RingIcm();
    skinbutton::Host().SendDroppedNumber("202", "201", kNoPort);
    EXPECT_EQ(w.Codes().back(), 0x4502);
}

} // namespace queuewindowtest
