// The call queue window of the running program against the test PBX: calls the PBX rings show
// as rows, synthetic clicks and the call commands answer, hold, park, pick up and end them, and
// every request arrives at the test PBX byte for byte. Short identifiers over the console's own
// UDP link, long identifiers through the protocol library.

#include "boxrecorder.h"
#include "programfixture.h"
#include "testenv.h"

#include "calls/callqueue.h"
#include "calls/coclassmanager.h"
#include "calls/droppedtransfer.h"
#include "calls/gui/parkview.h"
#include "calls/gui/queuesubview.h"
#include "calls/gui/queueview.h"
#include "common/wndregistry.h"
#include "core/accelsetup.h"
#include "core/mainframe.h"
#include "core/qvnapp.h"
#include "core/splashwnd.h"
#include "db/database.h"
#include "directory/directoryservice.h"
#include "pbxlink/link/lanportmanager.h"
#include "pbxlink/link/lanportwnd.h"
#include "pbxlink/replies/replyhandler.h"
#include "session/session.h"
#include "session/sessionhost.h"
#include "stations/gui/stabtnsubview.h"
#include "stations/gui/staview.h"
#include "stations/stadoc.h"
#include "stations/stainfo.h"
#include "ui/modal.h"
#include "ui/msgboxdlg.h"
#include "ui/skinbutton.h"
#include "ui/skinbuttonhost.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

// A namespace of its own: the suite is compiled as one unity file.
namespace queueprogramtest {

using namespace linktest;
using namespace std::chrono_literals;
using pbxsim::Bytes;

constexpr uint16_t kLine = 2;
constexpr uint16_t kCaller = 3; // station 103 of the test PBX

void click(QWidget& w) {
    const QPointF pos(20, 20);
    QMouseEvent press(QEvent::MouseButtonPress, pos, w.mapToGlobal(pos), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, pos, w.mapToGlobal(pos), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &release);
}

class QueueProgram : public programtest::ProgramTest<::testing::TestWithParam<pbxsim::Transport>> {
protected:
    QueueProgram() : ProgramTest("runtime-queue") {}

    bool LongId() const { return GetParam() == pbxsim::Transport::Linquor; }
    // The console "2000" as the requests carry it.
    Bytes Id() const { return LongId() ? Bytes{0, 0, 0x2A, 0xAA} : Bytes{0x2A, 0xAA}; }

    // The test PBX and a console that logs on to it at start; the console's window is up and
    // logged on when this returns.
    void StartLoggedOn() {
        pbxsim::LogonConfig config;
        config.longId = LongId();
        if (LongId())
            config.model = "WBQ 56M"; // a model of the long-identifier family
        ASSERT_NO_FATAL_FAILURE(StartPbx(LongId() ? 65 : 63, config, GetParam()));
        QString text = QString("[WNDSETTING]\nIP=%1\nPort=%2\nQVN%20Number=2000\nSystem=%3\n"
                               "TarvoQVN%20Auto%20Logon=1\n")
                           .arg(pbx.Address())
                           .arg(pbx.ConsolePort())
                           .arg(LongId() ? 103 : 16);
        if (!LongId())
            text += QString("Link%20Local%20Address=%1\n")
                        .arg(QString::fromStdString(pbx.sim->config().consoleAddress));
        ASSERT_TRUE(testenv::appendToProfile(text));

        // The keyboard chords as the program has them (Enter makes a call).
        StartProgram(true);
        ASSERT_NO_FATAL_FAILURE(LogOnAtStart());
        // The logo has gone (it would take the first key).
        LetTheLogoGo();
        ASSERT_EQ(CSplashWnd::Current(), nullptr);
        view = dynamic_cast<CQueueView*>(frame->GetView(wnd::kViewQueue));
        park = dynamic_cast<CParkView*>(frame->GetView(wnd::kViewPark));
        ASSERT_NE(view, nullptr);
        ASSERT_NE(park, nullptr);
        ASSERT_EQ(frame->GetView(wnd::kViewQueueSub), &view->SubView());
    }

    void Send(const std::vector<Bytes>& payloads) {
        for (const Bytes& p : payloads)
            pbx.sim->SendPayload(p);
    }
    const std::vector<CSkinButton*>& Rows() { return view->SubView().Rows(); }
    // The next call request the test PBX receives after the `seen` first packets, once it is
    // there (the log-on's last system and station requests may still arrive meanwhile).
    Bytes NextReceived() {
        const auto isCall = [](const Bytes& p) {
            return !p.empty() && (p[0] >= 0x90 || p[0] == 0x45 || p[0] == 0x49);
        };
        Bytes found;
        PumpUntil([&] {
            const auto packets = pbx.sim->Packets();
            for (; seen < packets.size(); ++seen) {
                if (isCall(packets[seen])) {
                    found = packets[seen++];
                    return true;
                }
            }
            return false;
        });
        return found;
    }
    void SkipReceived() { seen = pbx.sim->Packets().size(); }
    // The main frame as the window in front, so its keyboard chords are live.
    void Activate() {
        frame->activateWindow();
        QApplication::setActiveWindow(frame);
        ASSERT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == frame; }));
    }
    // A key as the keyboard gives it: to the focus widget, the window's chords tried first.
    void Type(Qt::Key key) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : frame, key);
        msg::dispatchPosted();
    }
    // A request with the console's sequence word at `at`: the rolling word is 44 to 47, and the
    // bytes are then what `expected` holds with it.
    void ExpectWithSequence(Bytes got, Bytes expected, size_t at) {
        ASSERT_GT(got.size(), at + 1);
        EXPECT_EQ(got[at], 0);
        EXPECT_GE(got[at + 1], 44);
        EXPECT_LE(got[at + 1], 47);
        expected.insert(expected.begin() + ptrdiff_t(at), {0, got[at + 1]});
        EXPECT_EQ(got, expected);
    }
    Bytes Head(std::initializer_list<uint8_t> code, std::initializer_list<uint8_t> length) {
        Bytes b(code);
        b.insert(b.end(), length);
        const Bytes id = Id();
        b.insert(b.end(), id.begin(), id.end());
        return b;
    }

    testenv::BoxRecorder recorder;
    QStringList& boxes = recorder.boxes;
    CQueueView* view = nullptr;
    CParkView* park = nullptr;
    size_t seen = 0;
};

INSTANTIATE_TEST_SUITE_P(Transports, QueueProgram,
                         ::testing::Values(pbxsim::Transport::Udp, pbxsim::Transport::Linquor),
                         [](const auto& info) {
                             return info.param == pbxsim::Transport::Udp
                                        ? std::string("ShortIdOverUdp")
                                        : std::string("LongIdThroughTheProtocolLibrary");
                         });

TEST_P(QueueProgram, AnOutsideCallIsAnsweredHeldParkedPickedUpAndEnded) {
    ASSERT_NO_FATAL_FAILURE(StartLoggedOn());
    // The caller is in the phone book.
    db::Database* book = frame->Directory().QvnDatabase();
    ASSERT_NE(book, nullptr);
    book->execute("INSERT INTO PhoneBook (FIRSTNAME, LASTNAME, COMPANY, MOBILEPHONE) "
                  "VALUES (?, ?, ?, ?)",
                  {QString("Ann"), QString("Smith"), QString("Acme"), QString("0555123")});
    CCallQueue& queue = frame->Session().CallQueue();

    // Rung: a row with the caller's number (and, where the PBX reports every caller so, the
    // phone book's name).
    SkipReceived();
    Send(pbx.calls->RingCo(kLine, "0555123"));
    ASSERT_TRUE(PumpUntil([&] { return Rows().size() == 1; }));
    CSkinButton& row = *Rows()[0];
    EXPECT_EQ(row.numberText, "0555123");
    EXPECT_EQ(row.GetCONumber(), kLine);
    EXPECT_EQ(row.nameText, LongId() ? "Ann Smith" : "Unknown");
    EXPECT_TRUE(row.isVisible());

    // A click answers: the access request for the line.
    click(row);
    Bytes access = Head({0x45, 0x03}, {0, uint8_t(LongId() ? 9 : 6)});
    access.insert(access.end(), {0, kLine});
    if (LongId())
        access.push_back(0);
    ExpectWithSequence(NextReceived(), access, 4 + Id().size());
    ASSERT_TRUE(PumpUntil([&] { return queue.HasCurrentCall(); }));
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(queue.GetCurrentCall()->GetName(), "Ann Smith");
    ASSERT_TRUE(PumpUntil([&] { return frame->Session().ReplyHandler().IsOnCoCall(); }));

    // Hold: the hold key; the call comes back to the rows, held.
    view->HoldCurrentCall();
    const Bytes id = Id();
    Bytes hold{0x91, 0, uint8_t(LongId() ? 5 : 3)};
    hold.insert(hold.end(), id.begin(), id.end());
    hold.push_back(0x6C);
    EXPECT_EQ(NextReceived(), hold);
    ASSERT_TRUE(PumpUntil([&] { return Rows().size() == 1 && !queue.HasCurrentCall(); }));
    EXPECT_EQ(view->SubView().RowIcon(0), 333);

    // Taken back with a click, then parked: the park request, and the park window shows the
    // park number the PBX gave.
    click(*Rows()[0]);
    ExpectWithSequence(NextReceived(), access, 4 + Id().size());
    ASSERT_TRUE(PumpUntil([&] { return queue.HasCurrentCall(); }));
    ASSERT_TRUE(PumpUntil([&] { return frame->Session().ReplyHandler().IsOnCoCall(); }));
    view->ParkCurrentCall();
    EXPECT_EQ(NextReceived(), Head({0x49, 0x08}, {0, uint8_t(LongId() ? 4 : 2)}));
    ASSERT_TRUE(PumpUntil([&] { return park->Entries().size() == 1; }));
    EXPECT_EQ(park->Entries()[0].parkNumber, "701");
    EXPECT_EQ(park->Entries()[0].cli, "0555123");
    EXPECT_EQ(park->Entries()[0].coNumber, kLine);
    ASSERT_TRUE(PumpUntil([&] { return !queue.HasCurrentCall() && Rows().empty(); }));

    // Picked up from the park window once the console is idle: the park number is dialled and
    // the call is the console's again.
    ASSERT_TRUE(PumpUntil([&] { return frame->Session().ReplyHandler().GetMyStatus() == 0x40; }));
    click(*park->Entries()[0].button);
    Bytes keys{0x91, 0, uint8_t(LongId() ? 7 : 5)};
    keys.insert(keys.end(), id.begin(), id.end());
    keys.insert(keys.end(), {0x96, 0x99, 0x90}); // "701"
    EXPECT_EQ(NextReceived(), keys);
    ASSERT_TRUE(PumpUntil([&] { return queue.HasCurrentCall(); }));
    EXPECT_TRUE(park->Entries().empty());
    EXPECT_EQ(queue.GetCurrentCall()->GetPort(), kLine);

    // End: the release key; the call leaves the queue.
    ASSERT_TRUE(PumpUntil([&] { return frame->Session().ReplyHandler().IsOnCoCall(); }));
    view->ReleaseCurrentCall();
    Bytes release{0x90};
    const Bytes me = Id();
    release.insert(release.end(), me.begin(), me.end());
    release.push_back(107);
    EXPECT_EQ(NextReceived(), release);
    ASSERT_TRUE(PumpUntil([&] { return queue.GetList().empty(); }));
    EXPECT_FALSE(queue.HasCurrentCall());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
}

TEST_P(QueueProgram, AnIntercomCallIsAnsweredAndEnded) {
    ASSERT_NO_FATAL_FAILURE(StartLoggedOn());
    CCallQueue& queue = frame->Session().CallQueue();
    SkipReceived();
    Send(pbx.calls->RingIcm(kCaller, "103"));
    ASSERT_TRUE(PumpUntil([&] { return Rows().size() == 1; }));
    // The calling station is in a call in the station windows while it calls, idle after.
    const CSTADoc& stations = frame->Session().StationDoc();
    EXPECT_TRUE(PumpUntil([&] { return stations.GetStationStatus(kCaller) == 67; }));
    CSkinButton& row = *Rows()[0];
    EXPECT_EQ(row.numberText, "103");
    EXPECT_EQ(row.GetCONumber(), 0xFFFF);

    // F1 puts the focus on the row and Enter answers it, though Enter is also the window's
    // make-call chord: the station's DSS key, or on the long layouts the answer request naming
    // the caller.
    ASSERT_NO_FATAL_FAILURE(Activate());
    Type(Qt::Key_F1);
    ASSERT_EQ(QApplication::focusWidget(), &row);
    Type(Qt::Key_Return);
    if (LongId()) {
        Bytes answer = Head({0x49, 0x29}, {0, 12});
        answer.insert(answer.end(), {0, 0, 0, kCaller, 3, '1', '0', '3'});
        EXPECT_EQ(NextReceived(), answer);
    } else {
        Bytes dss = Head({0x45, 0x02}, {0, 6});
        dss.insert(dss.end(), {0, kCaller});
        ExpectWithSequence(NextReceived(), dss, 4 + Id().size());
    }
    ASSERT_TRUE(PumpUntil([&] { return queue.HasCurrentCall(); }));
    EXPECT_TRUE(Rows().empty());

    view->ReleaseCurrentCall();
    Bytes release{0x90};
    const Bytes me = Id();
    release.insert(release.end(), me.begin(), me.end());
    release.push_back(107);
    EXPECT_EQ(NextReceived(), release);
    ASSERT_TRUE(PumpUntil([&] { return queue.GetList().empty(); }));
    EXPECT_TRUE(PumpUntil([&] { return stations.GetStationStatus(kCaller) == 64; }));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
}

// The call the keyboard acts on is always in sight: with more calls than the queue shows, the
// arrows move the focus down and up the rows and a call leaves above the focused one, and each
// time the rows scroll so that the focused row shows whole.
TEST_P(QueueProgram, TheFocusedRowIsAlwaysInView) {
    ASSERT_NO_FATAL_FAILURE(StartLoggedOn());
    for (uint16_t line = 1; line <= 4; ++line)
        Send(pbx.calls->RingCo(line, "055500" + std::to_string(line)));
    for (uint16_t port = 3; port <= 6; ++port)
        Send(pbx.calls->RingIcm(port, std::to_string(100 + port)));
    ASSERT_TRUE(PumpUntil([&] { return Rows().size() == 8; }));
    const CQueueSubView& sub = view->SubView();
    ASSERT_GT(8 * CQueueSubView::kRowPitch, sub.height()) << "the rows must not all fit";
    const auto focusedRow = [&]() -> int {
        const auto at = std::find(Rows().begin(), Rows().end(), QApplication::focusWidget());
        return at == Rows().end() ? -1 : int(at - Rows().begin());
    };
    const auto shownWhole = [&](int row) {
        const QRect r = Rows()[size_t(row)]->geometry();
        return r.top() >= 0 && r.bottom() < sub.height();
    };

    ASSERT_NO_FATAL_FAILURE(Activate());
    Type(Qt::Key_F1);
    ASSERT_EQ(focusedRow(), 0);
    for (int row = 1; row < 8; ++row) {
        Type(Qt::Key_Down);
        ASSERT_EQ(focusedRow(), row);
        EXPECT_TRUE(shownWhole(row)) << "down to row " << row;
    }
    for (int row = 6; row >= 2; --row) {
        Type(Qt::Key_Up);
        ASSERT_EQ(focusedRow(), row);
        EXPECT_TRUE(shownWhole(row)) << "up to row " << row;
    }
    // The focused row is the top one shown; the first call goes and the rows close up.
    Send(pbx.calls->EndCo(1));
    ASSERT_TRUE(PumpUntil([&] { return Rows().size() == 7; }));
    ASSERT_EQ(focusedRow(), 1);
    EXPECT_TRUE(shownWhole(1)) << "after a call above it left";
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
}

// F3 focuses the station grid, the arrows move through it and Enter acts on the focused
// station: with the console idle it calls it (the window's make-call chord stays out of it).
TEST_P(QueueProgram, EnterOnAFocusedStationButtonCallsTheStation) {
    ASSERT_NO_FATAL_FAILURE(StartLoggedOn());
    auto* stations = dynamic_cast<CSTAView*>(frame->GetView(wnd::kViewStation));
    ASSERT_NE(stations, nullptr);
    const std::vector<CSkinButton*> shown = stations->ButtonPane()->ShownButtons();
    ASSERT_GE(shown.size(), 3u);
    ASSERT_NO_FATAL_FAILURE(Activate());
    Type(Qt::Key_F3);
    ASSERT_EQ(QApplication::focusWidget(), shown[0]);
    // Past the console's own station (port 1).
    Type(Qt::Key_Right);
    Type(Qt::Key_Right);
    ASSERT_EQ(QApplication::focusWidget(), shown[2]);
    const CSTAInfo& station = *shown[2]->GetStation();
    ASSERT_NE(station.GetPort(), frame->Session().ReplyHandler().GetMyId());
    ASSERT_TRUE(PumpUntil([&] { return frame->Session().ReplyHandler().GetMyStatus() == 0x40; }));
    SkipReceived();
    Type(Qt::Key_Return);
    const Bytes got = NextReceived();
    ASSERT_GE(got.size(), 2u);
    if (LongId()) {
        EXPECT_EQ(got[0] << 8 | got[1], 0x4928) << "make call";
    } else {
        Bytes dss = Head({0x45, 0x02}, {0, 6});
        dss.insert(dss.end(), {uint8_t(station.GetPort() >> 8), uint8_t(station.GetPort())});
        ExpectWithSequence(got, dss, 4 + Id().size());
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
}

// Space is the button's plain click, which answers no call and acts on no station: on the empty
// queue, a ringing row, a held row and a station button it sends nothing, so the first request
// after it is that of the Enter that follows.
TEST_P(QueueProgram, SpaceOnAFocusedRowOrStationButtonSendsNothing) {
    ASSERT_NO_FATAL_FAILURE(StartLoggedOn());
    CCallQueue& queue = frame->Session().CallQueue();
    Bytes access = Head({0x45, 0x03}, {0, uint8_t(LongId() ? 9 : 6)});
    access.insert(access.end(), {0, kLine});
    if (LongId())
        access.push_back(0);
    ASSERT_NO_FATAL_FAILURE(Activate());
    SkipReceived();
    Type(Qt::Key_F1);
    Type(Qt::Key_Space);

    Send(pbx.calls->RingCo(kLine, "0555123"));
    ASSERT_TRUE(PumpUntil([&] { return Rows().size() == 1; }));
    Type(Qt::Key_F1);
    ASSERT_EQ(QApplication::focusWidget(), Rows()[0]);
    Type(Qt::Key_Space);
    EXPECT_EQ(Rows().size(), 1u);
    Type(Qt::Key_Return);
    ExpectWithSequence(NextReceived(), access, 4 + Id().size());
    ASSERT_TRUE(PumpUntil([&] { return queue.HasCurrentCall(); }));
    ASSERT_TRUE(PumpUntil([&] { return frame->Session().ReplyHandler().IsOnCoCall(); }));

    view->HoldCurrentCall();
    ASSERT_EQ(NextReceived().back(), 0x6C) << "hold";
    ASSERT_TRUE(PumpUntil([&] { return Rows().size() == 1 && !queue.HasCurrentCall(); }));
    Type(Qt::Key_F1);
    ASSERT_EQ(QApplication::focusWidget(), Rows()[0]);
    Type(Qt::Key_Space);
    Type(Qt::Key_Return);
    ExpectWithSequence(NextReceived(), access, 4 + Id().size());
    ASSERT_TRUE(PumpUntil([&] { return queue.HasCurrentCall(); }));
    view->ReleaseCurrentCall();
    ASSERT_EQ(NextReceived().back(), 107) << "release";
    ASSERT_TRUE(PumpUntil([&] { return queue.GetList().empty(); }));

    auto* stations = dynamic_cast<CSTAView*>(frame->GetView(wnd::kViewStation));
    ASSERT_NE(stations, nullptr);
    const std::vector<CSkinButton*> shown = stations->ButtonPane()->ShownButtons();
    ASSERT_GE(shown.size(), 3u);
    ASSERT_TRUE(PumpUntil([&] { return frame->Session().ReplyHandler().GetMyStatus() == 0x40; }));
    Type(Qt::Key_F3);
    Type(Qt::Key_Right);
    Type(Qt::Key_Right);
    ASSERT_EQ(QApplication::focusWidget(), shown[2]);
    Type(Qt::Key_Space);
    Type(Qt::Key_Return);
    const Bytes call = NextReceived();
    ASSERT_GE(call.size(), 2u);
    EXPECT_EQ(call[0] << 8 | call[1], LongId() ? 0x4928 : 0x4502) << "the station's call";
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
}

// F2, a station's number and Enter (the window's make-call chord) call the station: the call is
// set up without a row, and the station window shows the station ringing; once the station
// answers it is the console's current call, and End ends it.
TEST_P(QueueProgram, ACallToAStationBecomesTheCurrentCallOnceAnswered) {
    ASSERT_NO_FATAL_FAILURE(StartLoggedOn());
    CCallQueue& queue = frame->Session().CallQueue();
    const CSTADoc& stations = frame->Session().StationDoc();
    constexpr uint16_t kCalled = 4; // station 104
    ASSERT_TRUE(PumpUntil([&] { return frame->Session().ReplyHandler().GetMyStatus() == 0x40; }));
    ASSERT_NO_FATAL_FAILURE(Activate());
    Type(Qt::Key_F2);
    QTest::keyClicks(QApplication::focusWidget(), "104");
    SkipReceived();
    Type(Qt::Key_Return);
    const Bytes call = NextReceived();
    ASSERT_GE(call.size(), 2u);
    EXPECT_EQ(call[0] << 8 | call[1], LongId() ? 0x4928 : 0x4502);
    ASSERT_TRUE(PumpUntil([&] { return queue.GetList().size() == 1; }));
    EXPECT_TRUE(Rows().empty());
    EXPECT_FALSE(queue.HasCurrentCall());
    EXPECT_TRUE(PumpUntil([&] { return stations.GetStationStatus(kCalled) == 18; }));

    Send(pbx.calls->AnswerAtStation(kCalled));
    ASSERT_TRUE(PumpUntil([&] { return queue.HasCurrentCall(); }));
    EXPECT_EQ(queue.GetCurrentCall()->GetCalledNumber(), "104");
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(PumpUntil([&] { return stations.GetStationStatus(kCalled) == 67; }));

    view->ReleaseCurrentCall();
    ASSERT_TRUE(PumpUntil([&] { return queue.GetList().empty(); }));
    EXPECT_FALSE(queue.HasCurrentCall());
    EXPECT_TRUE(PumpUntil([&] { return stations.GetStationStatus(kCalled) == 64; }));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
}

// Shift+Enter transfers the current call to the station typed: while the transfer is pending
// the caller waits on hold on its line and the station rings; End hands the call over, and a
// call that comes back stops the station ringing.
TEST_P(QueueProgram, APendingTransferShowsOnTheLineAndAtTheStation) {
    ASSERT_NO_FATAL_FAILURE(StartLoggedOn());
    CCallQueue& queue = frame->Session().CallQueue();
    const CSTADoc& stations = frame->Session().StationDoc();
    CCOClassManager& lines = frame->Session().COManager();
    constexpr uint16_t kTarget = 4; // station 104
    Send(pbx.calls->RingCo(kLine, "0555123"));
    ASSERT_TRUE(PumpUntil([&] { return Rows().size() == 1; }));
    click(*Rows()[0]);
    ASSERT_TRUE(PumpUntil([&] { return frame->Session().ReplyHandler().IsOnCoCall(); }));
    ASSERT_TRUE(queue.HasCurrentCall());

    ASSERT_NO_FATAL_FAILURE(Activate());
    Type(Qt::Key_F2);
    QTest::keyClicks(QApplication::focusWidget(), "104");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ShiftModifier);
    msg::dispatchPosted();
    EXPECT_TRUE(PumpUntil([&] { return lines.GetCOState(kLine) == 17; }));
    EXPECT_TRUE(PumpUntil([&] { return stations.GetStationStatus(kTarget) == 18; }));
    EXPECT_TRUE(queue.HasCurrentCall()) << "the call stays the console's until it hands it over";

    view->ReleaseCurrentCall();
    ASSERT_TRUE(PumpUntil([&] { return queue.GetList().empty(); }));
    EXPECT_TRUE(PumpUntil([&] { return lines.GetCOState(kLine) == 18; }));
    EXPECT_EQ(stations.GetStationStatus(kTarget), 18);

    Send(pbx.calls->RecallCo(kLine));
    ASSERT_TRUE(PumpUntil([&] { return Rows().size() == 1; }));
    EXPECT_TRUE(PumpUntil([&] { return stations.GetStationStatus(kTarget) == 64; }));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
}

// A call dropped on a station button reaches the queue window through the program's skinned
// button host: answered at once, transferred to the station on the timers that follow.
TEST_P(QueueProgram, ACallDroppedOnAStationIsAnsweredAndTransferred) {
    ASSERT_NO_FATAL_FAILURE(StartLoggedOn());
    CCallQueue& queue = frame->Session().CallQueue();
    SkipReceived();
    Send(pbx.calls->RingCo(kLine, "0555123"));
    ASSERT_TRUE(PumpUntil([&] { return Rows().size() == 1; }));
    skinbutton::Host().SendDroppedNumber("104", "0555123", kLine);
    const Bytes id = Id();
    Bytes access = Head({0x45, 0x03}, {0, uint8_t(LongId() ? 9 : 6)});
    access.insert(access.end(), {0, kLine});
    if (LongId())
        access.push_back(0);
    ExpectWithSequence(NextReceived(), access, 4 + id.size());
    ASSERT_TRUE(PumpUntil([&] { return queue.HasCurrentCall(); }));

    clock.clock.advance(CDroppedCallTransfer::kKeysDelayMs);
    Bytes keys{0x91, 0, uint8_t(LongId() ? 8 : 6)};
    keys.insert(keys.end(), id.begin(), id.end());
    keys.insert(keys.end(), {0x63, 0x90, 0x99, 0x93}); // "T104"
    EXPECT_EQ(NextReceived(), keys);
    clock.clock.advance(CDroppedCallTransfer::kReleaseDelayMs);
    Bytes release{0x90};
    release.insert(release.end(), id.begin(), id.end());
    release.push_back(107);
    EXPECT_EQ(NextReceived(), release);
    // The call rings at the station now: it has left the console.
    ASSERT_TRUE(PumpUntil([&] { return queue.GetList().empty(); }));
    ASSERT_TRUE(PumpUntil([&] { return frame->Session().COManager().GetCOState(kLine) == 18; }));
}

} // namespace queueprogramtest
