/*
 * Sends mouse, key and drag events to single skin buttons and checks what they post, ask of their
 * host, or paint. A button's `kind` decides its behaviour: whether it acts on press or release,
 * which window hears of it and which tool tip it shows. The surroundings are replaced by a fake
 * host that gives preset answers and records calls, by recorder windows that keep messages, and by
 * a manual clock that drives the timers. Posted messages arrive only when dispatched, so tests
 * read them through Posted. The painting tests compare grabbed images.
 */
#include "msg/messages.h"
#include "msg/msg.h"
#include "stations/stainfo.h"
#include "ui/skinbutton.h"
#include "ui/skinbuttonhost.h"
#include "ui/vemomenu.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFont>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace skinbutton_test {

// A window that takes messages and keeps them.
class Recorder : public QWidget, public msg::MessageTarget {
public:
    // Grows in order of arrival and is not emptied by reading; tests clear it between steps when
    // they count messages.
    std::vector<msg::Message> got;
    intptr_t onMessage(const msg::Message& m) override {
        got.push_back(m);
        return 0;
    }
    std::vector<uint32_t> ids() const {
        std::vector<uint32_t> v;
        for (const msg::Message& m : got)
            v.push_back(m.id);
        return v;
    }
};

struct StationActionCall {
    // Points at the test's own station object and is not owned; it is compared or read only while
    // that object lives.
    CSTAInfo* station;
    int keyFlags;
    QPoint point;
};

// The public fields are the preset answers and the records. A window pointer left null stands for
// a window that does not exist, which is the state of the line and room windows until a test sets
// them.
class FakeHost : public ISkinButtonHost {
public:
    QString own = "A100";
    uint16_t systemType = 0xFFFF;
    QString userType;
    std::map<int, QString> shortcuts;
    Recorder* main = nullptr;
    Recorder* stationView = nullptr;
    Recorder* coView = nullptr;
    Recorder* confDialog = nullptr;
    bool roomFound = false;
    uint8_t coState = 0;

    std::vector<StationActionCall> actions;
    std::vector<uint16_t> detailRequests;
    QStringList selected;
    std::vector<std::pair<uint16_t, int>> coSelections;
    QStringList dropped;

    QString OwnNumber() const override { return own; }
    uint16_t SystemType() const override { return systemType; }
    QString UserType() const override { return userType; }
    QString ShortcutText(int command) const override {
        // A command without an entry gives an empty string; find() is used because operator[]
        // would add the entry and cannot be called on a const map.
        const auto it = shortcuts.find(command);
        return it == shortcuts.end() ? QString() : it->second;
    }
    msg::MessageTarget* MainWindow() override { return main; }
    msg::MessageTarget* StationView() override { return stationView; }
    msg::MessageTarget* COLineSubView() override { return coView; }
    msg::MessageTarget* ConfRoomDialog() override { return confDialog; }
    void StationAction(CSTAInfo& station, int keyFlags, QPoint point, CSkinButton&) override {
        actions.push_back({&station, keyFlags, point});
    }
    QString StationHint(CSTAInfo& station) override { return "Hint of " + station.GetNumber(); }
    void RequestStationDetail(uint16_t port) override { detailRequests.push_back(port); }
    // Both answers are made from the number asked for, so a test can tell from them which number
    // the button looked up.
    bool LookupStation(const QString& number, QString* email, QString* mobile) override {
        *email = number + "@example.org";
        *mobile = "0700" + number;
        return true;
    }
    void SelectStation(const QString& station, const QString& email,
                       const QString& mobile) override {
        selected = {station, email, mobile};
    }
    uint8_t COState(uint16_t) override { return coState; }
    void SelectCOLine(uint16_t co, int variant) override { coSelections.push_back({co, variant}); }
    bool SelectConfRoom(const QString&) override { return roomFound; }
    // A drop adds three strings, the station, the number and the line, so one list comparison
    // checks both the values and the number of drops.
    void SendDroppedNumber(const QString& station, const QString& number, uint16_t co) override {
        dropped << station << number << QString::number(co);
    }
};

void mouse(QWidget& w, QEvent::Type type, QPoint pos, Qt::MouseButton button,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Qt's held buttons describe the state after the event: a press includes its button, a release
    // no longer does. A plain move has none, which makes it a hover; moveHeld is there for drags.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove
                                      ? Qt::MouseButtons()
                                      : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(pos), w.mapToGlobal(QPointF(pos)), button, held, modifiers);
    QApplication::sendEvent(&w, &e);
}

void moveHeld(QWidget& w, QPoint pos) {
    // A move has no button that caused it, hence NoButton, while LeftButton in the held state is
    // what makes it a possible drag.
    QMouseEvent e(QEvent::MouseMove, QPointF(pos), w.mapToGlobal(QPointF(pos)), Qt::NoButton,
                  Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

void click(QWidget& w, QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
    mouse(w, QEvent::MouseButtonPress, pos, button);
    mouse(w, QEvent::MouseButtonRelease, pos, button);
}

void key(QWidget& w, int k) {
    // Only the press is sent; the buttons act on it, so no release is needed.
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(&w, &press);
}

class SkinButtonTest : public ::testing::Test {
protected:
    // Time stands still until a test advances this clock, so timer checks are exact to the
    // millisecond.
    msg::ManualClockScope clock;
    FakeHost host;
    // Members are destroyed in reverse order: the owner goes first with its buttons, then this
    // scope ends, then the host is destroyed. Buttons therefore never outlive the host they call.
    skinbutton::HostScope installed{&host};
    Recorder main;
    Recorder owner; // the buttons' parent
    Recorder stationView;

    void SetUp() override {
        host.main = &main;
        host.stationView = &stationView;
        owner.resize(400, 200);
        owner.show();
        // The last call number is shared by all buttons and would otherwise carry over from the
        // test before.
        skinbutton::LastCallNumber().clear();
    }

    // The button belongs to `owner`, which deletes it with its other children. Buttons made one
    // after another lie on top of each other at (0, 0); that does no harm, as events are sent to a
    // widget directly and not by position.
    CSkinButton* Make(int kind, QSize size = {293, 55}) {
        auto* b = new CSkinButton(&owner);
        b->kind = kind;
        b->setGeometry(QRect(QPoint(0, 0), size));
        b->show();
        return b;
    }

    std::vector<msg::Message> Posted(Recorder& r) {
        // Delivers what is waiting, for whichever recorder, then returns a copy of what `r` has
        // received since its last clear, not just the new messages.
        msg::dispatchPosted();
        return r.got;
    }
};

TEST_F(SkinButtonTest, CallButtonAnswersOnReleaseInsideOrEnter) {
    CSkinButton* call = Make(1);
    call->numberText = "201";
    click(*call, {20, 20});
    auto got = Posted(owner);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].id, msg::WM_ANSWER_ICM);
    EXPECT_EQ(QString::fromUtf8(got[0].data), "201");
    EXPECT_EQ(skinbutton::LastCallNumber(), "201");

    owner.got.clear();
    // With a line number set, the same button answers an outside call: another message id, and the
    // line in lParam.
    call->SetCONumber(5);
    call->numberText = "0123";
    key(*call, Qt::Key_Return);
    got = Posted(owner);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].id, msg::WM_ANSWER_CO);
    EXPECT_EQ(got[0].lParam, 5);
    EXPECT_EQ(skinbutton::LastCallNumber(), "0123");

    // Released outside the button: nothing answered.
    owner.got.clear();
    mouse(*call, QEvent::MouseButtonPress, {20, 20}, Qt::LeftButton);
    // The button is 55 high, so y 80 lies below it.
    mouse(*call, QEvent::MouseButtonRelease, {20, 80}, Qt::LeftButton);
    EXPECT_TRUE(Posted(owner).empty());
}

TEST_F(SkinButtonTest, LinkingACallSetsTheLastCallNumber) {
    CSkinButton* call = Make(1);
    // The first argument tells the calls apart: with 1 the shared number stays empty, with 0 the
    // next link stores "201".
    call->LinkCall(1, "0555"); // an outside call leaves it alone
    EXPECT_EQ(skinbutton::LastCallNumber(), "");
    call->LinkCall(0, "201");
    EXPECT_EQ(skinbutton::LastCallNumber(), "201");
}

TEST_F(SkinButtonTest, ViewRequestsAndStopTransferByKind) {
    struct Case {
        int kind;
        bool onPress;
        uintptr_t wParam;
    };
    // Kind 7 waits for the release, the others send on the press. After the release there must
    // still be exactly one message in both cases.
    for (const Case c :
         {Case{7, false, 0}, Case{8, true, 1}, Case{9, true, 1}, Case{10, true, 2}}) {
        main.got.clear();
        CSkinButton* b = Make(c.kind, {80, 30});
        b->command = 17;
        mouse(*b, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
        EXPECT_EQ(Posted(main).size(), c.onPress ? 1u : 0u) << c.kind;
        mouse(*b, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton);
        const auto got = Posted(main);
        ASSERT_EQ(got.size(), 1u) << c.kind;
        EXPECT_EQ(got[0].id, msg::WM_VIEW_REQUEST);
        EXPECT_EQ(got[0].wParam, c.wParam);
        EXPECT_EQ(got[0].lParam, 17);
        delete b;
    }

    CSkinButton* stop = Make(14, {80, 30});
    int clicks = 0;
    QObject::connect(stop, &QAbstractButton::clicked, [&] { ++clicks; });
    mouse(*stop, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
    EXPECT_FALSE(stop->isDown()); // the press is not passed on
    mouse(*stop, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton);
    // The button handles the mouse itself and posts its message, so the ordinary clicked signal of
    // the base class must stay silent.
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(Posted(owner).size(), 1u);
    EXPECT_EQ(owner.got[0].id, msg::WM_STOP_TRANSFER);
}

TEST_F(SkinButtonTest, LabelsAndKind12IgnoreThePress) {
    for (int kind : {3, 12}) {
        CSkinButton* b = Make(kind, {80, 30});
        int clicks = 0;
        QObject::connect(b, &QAbstractButton::clicked, [&] { ++clicks; });
        click(*b, {5, 5});
        // isDown is the base class's pressed state; it stays false because the press does not get
        // that far.
        EXPECT_FALSE(b->isDown());
        EXPECT_EQ(clicks, 0) << kind;
    }
}

TEST_F(SkinButtonTest, StationButtonActsOnClickDoubleClickAndEnter) {
    CSTAInfo station(7, 0, 0);
    station.SetNumberText("201");
    CSkinButton* b = Make(2, {87, 84});
    click(*b, {10, 12}); // no station yet: nothing
    EXPECT_TRUE(host.actions.empty());
    b->SetStation(&station);
    b->SetStation(nullptr); // ignored
    EXPECT_EQ(b->GetStation(), &station);
    mouse(*b, QEvent::MouseButtonPress, {10, 12}, Qt::LeftButton);
    // Ctrl is reported with the release and not with the press, so the recorded flags must come
    // from the release.
    mouse(*b, QEvent::MouseButtonRelease, {10, 12}, Qt::LeftButton, Qt::ControlModifier);
    ASSERT_EQ(host.actions.size(), 1u);
    EXPECT_EQ(host.actions[0].point, QPoint(10, 12));
    EXPECT_EQ(host.actions[0].keyFlags, int(Qt::ControlModifier));

    // A double click is a second press: two actions when each press is released.
    mouse(*b, QEvent::MouseButtonPress, {10, 12}, Qt::LeftButton);
    mouse(*b, QEvent::MouseButtonRelease, {10, 12}, Qt::LeftButton);
    mouse(*b, QEvent::MouseButtonDblClick, {10, 12}, Qt::LeftButton);
    mouse(*b, QEvent::MouseButtonRelease, {10, 12}, Qt::LeftButton);
    // One action from before plus two releases makes three; the double-click event itself adds
    // none.
    EXPECT_EQ(host.actions.size(), 3u);
    // A release without a press acts on nothing.
    mouse(*b, QEvent::MouseButtonRelease, {10, 12}, Qt::LeftButton);
    EXPECT_EQ(host.actions.size(), 3u);

    key(*b, Qt::Key_Enter);
    ASSERT_EQ(host.actions.size(), 4u);
    // A key has no pointer position, so the action gets the point (0, 0) and no key flags.
    EXPECT_EQ(host.actions[3].point, QPoint(0, 0));
    EXPECT_EQ(host.actions[3].keyFlags, 0);
}

TEST_F(SkinButtonTest, RightReleaseSelectsStationLineOrRoom) {
    CSTAInfo station(7, 0, 0);
    station.SetNumberText("201");
    CSkinButton* b = Make(2, {87, 84});
    b->SetStation(&station);
    click(*b, {5, 5}, Qt::RightButton);
    EXPECT_EQ(host.selected, QStringList({"201", "201@example.org", "0700201"}));
    EXPECT_EQ(Posted(stationView).size(), 1u);
    EXPECT_EQ(stationView.got[0].id, msg::WM_STA_RIGHT_MENU);
    EXPECT_TRUE(host.actions.empty()); // the right button does not act

    Recorder coView;
    host.coView = &coView;
    CSkinButton* line = Make(36, {80, 20});
    line->SetCONumber(4);
    // The line's state picks the variant passed on: 0x83 gives 1 and 0x80 below gives 0. Each of
    // the two clicks also posts a menu message.
    host.coState = 0x83;
    click(*line, {5, 5}, Qt::RightButton);
    host.coState = 0x80;
    click(*line, {5, 5}, Qt::RightButton);
    EXPECT_EQ(host.coSelections,
              (std::vector<std::pair<uint16_t, int>>{{uint16_t(4), 1}, {uint16_t(4), 0}}));
    EXPECT_EQ(Posted(coView).size(), 2u);
    EXPECT_EQ(coView.got[0].id, msg::WM_CO_LINE_MENU);

    Recorder confDialog;
    host.confDialog = &confDialog;
    CSkinButton* room = Make(38, {80, 52});
    room->numberText = "Room 3";
    click(*room, {5, 5}, Qt::RightButton);
    // The menu message depends on the host's answer: it is posted only once SelectConfRoom reports
    // a match.
    EXPECT_TRUE(Posted(confDialog).empty()); // no room matches
    host.roomFound = true;
    click(*room, {5, 5}, Qt::RightButton);
    ASSERT_EQ(Posted(confDialog).size(), 1u);
    EXPECT_EQ(confDialog.got[0].id, msg::WM_CONFROOM_MENU);
}

TEST_F(SkinButtonTest, RightReleaseOnALongIdSystemSelectsTheLinkNumber) {
    host.systemType = 103;
    CSTAInfo station(7, 0, 0);
    station.SetNumberText("201");
    station.SetLink(1, 9, 0x345);
    CSkinButton* b = Make(2, {87, 84});
    b->SetStation(&station);
    click(*b, {5, 5}, Qt::RightButton);
    ASSERT_EQ(host.selected.size(), 3);
    // On this system the selected identifier is the link number instead of "201", while the two
    // looked-up values still come from the plain number.
    EXPECT_EQ(host.selected[0], station.GetLinkNumber());
    EXPECT_EQ(host.selected[1], "201@example.org"); // looked up by the station's own number
}

TEST_F(SkinButtonTest, StationHintAfterThePointerRests) {
    CSTAInfo station(7, 0, 0);
    station.SetNumberText("201");
    CSkinButton* b = Make(2, {87, 84});
    b->SetStation(&station);
    mouse(*b, QEvent::MouseMove, {10, 20}, Qt::NoButton);
    EXPECT_EQ(b->LastMousePoint(), QPoint(10, 20));
    // The first move arms a wait of 100 milliseconds and stores the point where the pointer rests.
    EXPECT_EQ(clock.clock.remaining(b, CSkinButton::kHoverTimer), 100);
    clock.clock.advance(99);
    EXPECT_TRUE(host.detailRequests.empty());
    clock.clock.advance(1);
    // The hint comes in two steps: after 100 ms the station's detail is requested by its port, 7,
    // and only after another 100 ms is the text shown, which leaves time for the detail to arrive.
    EXPECT_EQ(host.detailRequests, std::vector<uint16_t>{7});
    EXPECT_FALSE(b->IsTipActive());
    clock.clock.advance(100);
    EXPECT_EQ(b->TipText(), "Hint of 201");
    EXPECT_TRUE(b->IsTipActive());
    EXPECT_FALSE(b->msg::MessageTarget::isTimerSet(CSkinButton::kHintTimer));

    // A move in one co-ordinate only keeps the wait; the pointer is then no longer where it
    // rested, so no detail is asked for.
    mouse(*b, QEvent::MouseMove, {30, 40}, Qt::NoButton);
    clock.clock.advance(50);
    mouse(*b, QEvent::MouseMove, {30, 41}, Qt::NoButton);
    EXPECT_EQ(b->LastMousePoint(), QPoint(30, 40));
    EXPECT_EQ(clock.clock.remaining(b, CSkinButton::kHoverTimer), 50);
    clock.clock.advance(50);
    EXPECT_EQ(host.detailRequests.size(), 1u);
    // Leaving the button before the wait is over: no request either.
    mouse(*b, QEvent::MouseMove, {50, 60}, Qt::NoButton);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(b, &leave);
    // Longer than both waits together, so a timer that had survived the leave would have fired.
    clock.clock.advance(300);
    EXPECT_EQ(host.detailRequests.size(), 1u);
}

TEST_F(SkinButtonTest, CallDragStartsBeyondTenPixels) {
    CSkinButton* call = Make(1);
    call->numberText = "0123";
    call->SetCONumber(3);
    QStringList drags;
    // Stands in for the real drag, which would block in a loop of its own until the mouse is
    // released, and records the data the drag would carry.
    call->SetDragRunner([&](CSkinButton&, std::unique_ptr<QMimeData> data) {
        drags << QString::fromUtf8(data->data(CSkinButton::kCallMimeType));
        EXPECT_FALSE(data->hasText()); // nothing other programs can read
    });
    mouse(*call, QEvent::MouseButtonPress, {20, 20}, Qt::LeftButton);
    // Distances are compared squared: 10 * 10 = 100 is the limit itself and does not start a drag,
    // while the next move gives 64 + 49 = 113 and does.
    moveHeld(*call, {30, 20}); // exactly 10 pixels
    EXPECT_TRUE(drags.isEmpty());
    moveHeld(*call, {28, 27}); // 8 right, 7 down: 113
    EXPECT_EQ(drags, QStringList{"0123\t3"});
    // The drag ended the press: neither another drag nor an answer follows.
    moveHeld(*call, {60, 40});
    mouse(*call, QEvent::MouseButtonRelease, {60, 40}, Qt::LeftButton);
    EXPECT_EQ(drags.size(), 1);
    EXPECT_FALSE(call->isDown());
}

// A station button that sees a drag as coming from `source` (a real drag's source exists only
// while a drag runs).
class DropTarget : public CSkinButton {
public:
    using CSkinButton::CSkinButton;
    // Null means that the drag comes from outside this program; the drop tests set it to the
    // button that is to count as the source.
    QObject* source = nullptr;

protected:
    QObject* DragSourceOf(const QDropEvent*) const override { return source; }
};

// Drags reach a widget as they do from the platform: an enter makes it the drag's target, the
// moves and the drop then go to it.
void sendDragEnter(CSkinButton& target, const QMimeData& data) {
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data,
                          Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
}

bool sendDrop(CSkinButton& target, const QMimeData& data) {
    sendDragEnter(target, data);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
    return drop.isAccepted();
}

Qt::DropAction sendDragMove(CSkinButton& target, const QMimeData& data) {
    sendDragEnter(target, data);
    QDragMoveEvent move(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &move);
    // A refused move is reported as IgnoreAction, so one value tells both whether the move was
    // accepted and with which action.
    return move.isAccepted() ? move.dropAction() : Qt::IgnoreAction;
}

// The caller owns the result and the tests put it in a unique_ptr, since a plain event, unlike a
// real drag, does not take the data over.
QMimeData* callData(const QByteArray& text) {
    auto* data = new QMimeData;
    data->setData(CSkinButton::kCallMimeType, text);
    return data;
}

// Station button 201 that takes drops.
DropTarget* stationTarget(QWidget& parent) {
    auto* station = new DropTarget(&parent);
    station->kind = 2;
    station->numberText = "201";
    // Dropping is off until a button asks for it, and without it the enter event would not make
    // the button a target.
    station->EnableDrop();
    station->show();
    return station;
}

TEST_F(SkinButtonTest, DropOfACallOnAStationTransfersIt) {
    CSkinButton* call = Make(1);
    DropTarget* station = stationTarget(owner);
    EXPECT_TRUE(station->acceptDrops());
    station->source = call;
    std::unique_ptr<QMimeData> data(callData("0123\t3"));
    // The link action marks a transfer; a call button as target shows a copy instead, although its
    // drop is accepted too.
    EXPECT_EQ(sendDragMove(*station, *data), Qt::LinkAction);
    EXPECT_TRUE(sendDrop(*station, *data));
    EXPECT_EQ(host.dropped, QStringList({"201", "0123", "3"}));

    // Over a call button the drop shows as a copy and does nothing.
    host.dropped.clear();
    // The same widget is given another kind, which works because the kind is looked at when an
    // event arrives.
    station->kind = 1;
    EXPECT_EQ(sendDragMove(*station, *data), Qt::CopyAction);
    EXPECT_TRUE(sendDrop(*station, *data));
    EXPECT_TRUE(host.dropped.isEmpty());
    // Over any other kind it is refused.
    station->kind = 16;
    EXPECT_EQ(sendDragMove(*station, *data), Qt::IgnoreAction);
}

TEST_F(SkinButtonTest, ForeignAndMalformedDropsAreIgnored) {
    CSkinButton* call = Make(1);
    DropTarget* station = stationTarget(owner);

    // Text from another program: no private type, no source in this program.
    QMimeData text;
    text.setText("0123\t3");
    EXPECT_FALSE(sendDrop(*station, text));
    std::unique_ptr<QMimeData> good(callData("0123\t3"));
    EXPECT_FALSE(sendDrop(*station, *good)); // the private type, but no source
    // The source must be a call button: being a button of this program with the right data type is
    // not enough.
    station->source = station;               // a station button is no call button
    EXPECT_FALSE(sendDrop(*station, *good));
    station->source = call;
    // In order: no tab, no line, a line that is no number, 65536 past 16 bits, a negative line, a
    // letter in the number, an empty number, and a number of 34 digits.
    for (const char* bad : {"0123", "0123\t", "0123\tx", "0123\t65536", "0123\t-1", "12a4\t65535",
                            "\t65535", "0123456789012345678901234567890123\t3"}) {
        std::unique_ptr<QMimeData> data(callData(bad));
        EXPECT_FALSE(sendDrop(*station, *data)) << bad;
    }
    EXPECT_TRUE(host.dropped.isEmpty());
    // The accepted counterpart: star and hash are allowed in a number, and 65535, the largest
    // 16-bit value, is a valid line.
    std::unique_ptr<QMimeData> intercom(callData("*12#\t65535"));
    EXPECT_TRUE(sendDrop(*station, *intercom));
    EXPECT_EQ(host.dropped, QStringList({"201", "*12#", "65535"}));
}

TEST_F(SkinButtonTest, CallTimerTicksAndWraps) {
    CSkinButton* call = Make(1);
    call->SetTimerId(100003);
    // Any result but 1 means that the timer was not started, and the timer check below confirms
    // it.
    EXPECT_EQ(call->StartTimer(3), 2); // only 1 starts it
    EXPECT_FALSE(call->msg::MessageTarget::isTimerSet(100003));
    EXPECT_EQ(call->StartTimer(1), 1);
    EXPECT_EQ(call->ElapsedText(), "00:00");
    clock.clock.advance(999);
    EXPECT_EQ(call->ElapsedText(), "00:00");
    clock.clock.advance(1);
    EXPECT_EQ(call->ElapsedText(), "00:01");
    // One second has been counted already, so 59 more make 60, shown as 01:00.
    clock.clock.advance(59 * 1000);
    EXPECT_EQ(call->ElapsedText(), "01:00");
    // 3599 seconds in all make 59:59. The display has no hours, so the second after it starts
    // again at 00:00.
    clock.clock.advance((3599 - 60) * 1000);
    EXPECT_EQ(call->ElapsedText(), "59:59");
    clock.clock.advance(1000);
    EXPECT_EQ(call->ElapsedText(), "00:00");
    EXPECT_EQ(call->StopTimer(), 1);
    clock.clock.advance(5000);
    EXPECT_EQ(call->ElapsedText(), "00:00");
    // A restart counts from the start again.
    call->StartTimer(1);
    clock.clock.advance(2000);
    EXPECT_EQ(call->ElapsedText(), "00:02");

    CSkinButton* other = Make(6, {90, 30});
    // A button of a kind without a call timer answers 5 instead of the 1 given for a timer that
    // was stopped.
    EXPECT_EQ(other->StopTimer(), 5);
}

// A call row's number is drawn 13 pixels high and bold, also on a button that keeps the default
// font (as every button of the program does): it carries the ink of the bold number, not of the
// plain one.
TEST_F(SkinButtonTest, TheCallNumberIsBoldOnAButtonOfTheDefaultFont) {
    CSkinButton* call = Make(1);
    ASSERT_EQ(call->font(), QFont());
    call->numberText = "0123456789";
    // Covers the place where the call row draws its number; ink is counted inside it alone, so the
    // rest of the button does not matter.
    const QRect line(47, 10, 200, 20);
    auto ink = [&](const QImage& image) {
        int dark = 0;
        for (int y = line.top(); y <= line.bottom(); ++y)
            for (int x = line.left(); x <= line.right(); ++x)
                dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
        return dark;
    };
    // Draws the same number on white with a font of known weight at the same place, as a measure
    // for the button's own painting.
    auto drawn = [&](QFont::Weight weight) {
        QImage image(call->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        QFont font;
        font.setPixelSize(13);
        font.setWeight(weight);
        p.setFont(font);
        p.drawText(line, Qt::AlignLeft | Qt::AlignTop, call->numberText);
        return ink(image);
    };
    const int plain = drawn(QFont::Normal);
    const int bold = drawn(QFont::Bold);
    // If the platform's font had no heavier bold, the comparison below would prove nothing, so the
    // test stops here.
    ASSERT_GT(bold, plain);
    // More ink than halfway between the two samples means bold; an exact match is not asked for,
    // because the button's ground differs from the white of the samples.
    EXPECT_GT(ink(call->grab().toImage()), (plain + bold) / 2)
        << "plain " << plain << ", bold " << bold;
}

TEST_F(SkinButtonTest, MenuButtonDropsItsMenuWithoutTheFamilysItems) {
    Recorder menuWindow;
    Recorder notify;
    CSkinButton* b = Make(4, {56, 18});
    auto* bar = new VemoMenu;
    VemoMenu* file = bar->AppendPopup("File");
    // The four commands are chosen for the filter: 32926 goes for the first system, 32842 and
    // 32940 go as well for the second, and 32801 stays in both.
    for (int id : {32801, 32926, 32842, 32940})
        file->AppendMenu(QString::number(id), menuflag::kString, uint32_t(id));
    EXPECT_EQ(b->SetPopupMenu(bar, &menuWindow), CSkinButton::kOk);
    b->SetMenuNotify(&notify, 0x500, 42);
    host.systemType = 64; // family 1
    // The click returns while the menu is still open, so the test can look at it and choose from
    // it.
    click(*b, {5, 5});
    EXPECT_TRUE(b->IsMenuShown());
    EXPECT_TRUE(file->isVisible());
    ASSERT_EQ(notify.got.size(), 1u); // sent, not posted
    // The window is told which pop-up opens during the click itself, with the value 42 given to
    // SetMenuNotify coming back in lParam.
    EXPECT_EQ(notify.got[0].wParam, uintptr_t(file));
    EXPECT_EQ(notify.got[0].lParam, 42);
    auto commands = [file] {
        std::vector<uint32_t> v;
        for (QAction* a : file->actions())
            v.push_back(VemoMenu::CommandOf(a));
        return v;
    };
    EXPECT_EQ(commands(), (std::vector<uint32_t>{32801, 32842, 32940}));
    file->actions().first()->trigger();
    file->hide();
    EXPECT_FALSE(b->IsMenuShown());
    // The chosen command, unlike the notice, is posted and so arrives only after dispatching.
    const auto got = Posted(menuWindow);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].id, msg::WM_COMMAND);
    EXPECT_EQ(got[0].wParam, 32801u);

    host.systemType = 103; // long identifiers: two more go
    click(*b, {5, 5});
    // The filter runs again at each opening, so a changed system type takes effect on the next
    // click.
    EXPECT_EQ(commands(), std::vector<uint32_t>{32801});
    file->hide();

    // An empty menu has no pop-up to drop; it is refused, and the menu set before is gone as well.
    EXPECT_EQ(b->SetPopupMenu(new VemoMenu, nullptr), CSkinButton::kBadArgument);
    EXPECT_EQ(b->PopupMenu(), nullptr);
    EXPECT_EQ(b->SetMenu(99999, &menuWindow, true, 0, 16, 16, 0xFF00FF), CSkinButton::kNoImage);
    EXPECT_EQ(b->PopupMenu(), nullptr);
}

TEST_F(SkinButtonTest, ToolTipsByKind) {
    CSkinButton* call = Make(1);
    call->numberText = "0123";
    call->SetDID("5000", "Sales");
    call->SetCONumber(3);
    mouse(*call, QEvent::MouseMove, {5, 5}, Qt::NoButton);
    EXPECT_EQ(call->TipText(), "CLI : 0123\nDID : 5000DID Name : Sales\n\nCO : 3\n");
    EXPECT_TRUE(call->IsTipActive());
    EXPECT_FALSE(call->IsHovered()); // call buttons keep no hover look

    CSkinButton* tool = Make(5, {137, 37});
    tool->command = 32799;
    mouse(*tool, QEvent::MouseMove, {5, 5}, Qt::NoButton);
    EXPECT_EQ(tool->TipText(), "Set your own status");
    EXPECT_TRUE(tool->IsHovered());
    tool->command = 32798;
    host.userType = "Pelmar";
    // Moved to another point, after which the tip is worked out anew from the changed command and
    // user type.
    mouse(*tool, QEvent::MouseMove, {6, 6}, Qt::NoButton);
    EXPECT_EQ(tool->TipText(), "Send a private text message");

    CSkinButton* text = Make(6, {98, 30});
    text->accelCommand = 32862;
    host.shortcuts[32862] = "Ctrl+P";
    mouse(*text, QEvent::MouseMove, {5, 5}, Qt::NoButton);
    EXPECT_EQ(text->TipText(), "Ctrl+P");

    CSkinButton* command = Make(9, {100, 40});
    command->command = 19;
    // The button's own command is 19, but its shortcut is found under 32873: view commands are
    // mapped to menu commands before the host is asked.
    host.shortcuts[32873] = "Ctrl+B";
    mouse(*command, QEvent::MouseMove, {5, 5}, Qt::NoButton);
    EXPECT_EQ(command->TipText(), "Ctrl+B");

    CSkinButton* park = Make(7, {150, 35});
    park->nameText = "Jane";
    mouse(*park, QEvent::MouseMove, {5, 5}, Qt::NoButton);
    EXPECT_EQ(park->TipText(), "Jane");
    park->SetTipText("", true); // an empty text changes nothing
    EXPECT_EQ(park->TipText(), "Jane");
    park->EnableTip(false);
    EXPECT_FALSE(park->IsTipActive());
}

TEST_F(SkinButtonTest, HoverLookComesAndGoes) {
    CSkinButton* b = Make(16, {80, 22});
    // Flat buttons lose the hover look when the pointer leaves; the raised state of the same
    // button is tried further down.
    b->SetFlat(true);
    mouse(*b, QEvent::MouseMove, {5, 5}, Qt::NoButton);
    EXPECT_TRUE(b->IsHovered());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(b, &leave);
    EXPECT_FALSE(b->IsHovered());
    // A raised button of a kind that keeps its hover look keeps it when the pointer leaves.
    b->SetFlat(false);
    mouse(*b, QEvent::MouseMove, {5, 5}, Qt::NoButton);
    QApplication::sendEvent(b, &leave);
    EXPECT_TRUE(b->IsHovered());
    b->setEnabled(false);
    EXPECT_TRUE(b->IsHovered()); // only kinds 0-2, 4-7 and 36-38 and flat buttons drop it
    CSkinButton* tool = Make(6, {98, 30});
    mouse(*tool, QEvent::MouseMove, {5, 5}, Qt::NoButton);
    tool->setEnabled(false);
    EXPECT_FALSE(tool->IsHovered());
}

TEST_F(SkinButtonTest, CheckBoxTogglesOnClick) {
    CSkinButton* b = Make(16, {80, 22});
    // Setting the state reports success on an ordinary button too, but the state does not change
    // until the button is made a check box.
    EXPECT_EQ(b->SetCheckState(true), CSkinButton::kOk);
    EXPECT_FALSE(b->GetCheckState()); // not a check box
    b->SetCheckBox(true);
    click(*b, {5, 5});
    EXPECT_TRUE(b->GetCheckState());
    click(*b, {5, 5});
    EXPECT_FALSE(b->GetCheckState());
}

TEST_F(SkinButtonTest, SetterResults) {
    CSkinButton* b = Make(16, {80, 22});
    uint32_t colour = 0;
    // Valid slots run from 0 to 5; 6 and -1 are the nearest values outside, and both are refused.
    EXPECT_EQ(b->SetColor(6, 0x123456), CSkinButton::kBadSlot);
    EXPECT_EQ(b->SetColor(5, 0x123456), CSkinButton::kOk);
    EXPECT_EQ(b->GetColor(5, &colour), CSkinButton::kOk);
    EXPECT_EQ(colour, 0x123456u);
    EXPECT_EQ(b->GetColor(-1, &colour), CSkinButton::kBadSlot);
    EXPECT_EQ(b->ShiftColor(5, 256), CSkinButton::kBadArgument);
    EXPECT_EQ(b->ShiftColor(5, 16), CSkinButton::kOk);
    b->GetColor(5, &colour);
    // The shift of 16, hex 10, is added to each channel by itself: 12 becomes 22, 34 becomes 44,
    // 56 becomes 66.
    EXPECT_EQ(colour, 0x224466u);
    EXPECT_EQ(b->SetColorScheme(1), CSkinButton::kOk);
    // An unknown scheme also returns kOk, so the result does not tell whether the colours changed;
    // the slot read next still has the colour of scheme 1.
    EXPECT_EQ(b->SetColorScheme(9), CSkinButton::kOk); // changes nothing
    b->GetColor(0, &colour);
    EXPECT_EQ(colour, 0xC7D2D7u);
    EXPECT_EQ(b->SetImageAlign(4), CSkinButton::kBadAlign);
    EXPECT_EQ(b->SetPressStyle(2), CSkinButton::kBadPressStyle);
    EXPECT_EQ(b->SetBitmaps(99999, 0), CSkinButton::kNoImage);
    EXPECT_EQ(b->SetIcon(99999), CSkinButton::kNoImage);
    EXPECT_EQ(b->SetBitmaps(302, 0xDEDFE7), CSkinButton::kOk);
}

// Grabbing renders the widget again, so the colour reflects the state at the moment of the call.
QColor centre(CSkinButton& b) {
    const QImage img = b.grab().toImage();
    return img.pixelColor(img.width() / 2, img.height() / 2);
}

TEST_F(SkinButtonTest, DisabledBitmapIsGreyedUnlessTurnedOff) {
    QImage red(10, 10, QImage::Format_RGB32);
    red.fill(QColor(200, 0, 0));
    CSkinButton* b = Make(16, {40, 40});
    b->SetColorScheme(0);
    b->SetFlat(true);
    ASSERT_EQ(b->SetBitmapHandles(red, 0xFFFFFF), CSkinButton::kOk);
    EXPECT_EQ(centre(*b), QColor(200, 0, 0));
    b->setEnabled(false);
    const QColor greyed = centre(*b);
    // Equal channels make a grey of any brightness, so the test does not depend on how the grey is
    // computed.
    EXPECT_EQ(greyed.red(), greyed.green());
    EXPECT_EQ(greyed.green(), greyed.blue());
    // A plain field, so setting it repaints nothing; the next grab picks it up.
    b->showDisabledBitmap = false;
    EXPECT_EQ(centre(*b), QColor(200, 0, 0));
}

TEST_F(SkinButtonTest, GreyOutIconForTheRestingState) {
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(QColor(0, 150, 0));
    CSkinButton* b = Make(37, {32, 32});
    b->SetFlat(true);
    b->SetBorderDrawn(false);
    // The second icon is left empty and the last argument asks for a grey version of the first,
    // which then serves as the resting picture.
    ASSERT_EQ(b->SetIconHandles(icon, {}, true), CSkinButton::kOk);
    const QColor resting = b->grab().toImage().pixelColor(8, 8);
    EXPECT_EQ(resting.red(), resting.green()); // grey
    mouse(*b, QEvent::MouseMove, {8, 8}, Qt::NoButton);
    EXPECT_EQ(b->grab().toImage().pixelColor(8, 8), QColor(0, 150, 0)); // the "in" icon
}

TEST_F(SkinButtonTest, DisablingMovesTheFocusOnButFromASpeedDialButton) {
    owner.activateWindow();
    // Disabled while focused: a dialog button hands the focus to the next one, a speed-dial
    // window button keeps it.
    for (int kind : {16, CSkinButton::kSpeedDialKind}) {
        SCOPED_TRACE(kind);
        CSkinButton* first = Make(kind, {80, 22});
        CSkinButton* second = Make(16, {80, 22});
        second->move(0, 30);
        first->setFocus();
        // Asks the window for its focus child instead of calling hasFocus(), which would also need
        // the window to be active on the desktop.
        ASSERT_EQ(owner.focusWidget(), first);
        first->setEnabled(false);
        EXPECT_EQ(owner.focusWidget(), kind == 16 ? second : first);
        // Both go before the next round, so that no leftover button can receive the focus.
        delete first;
        delete second;
    }
}

// A button of a class of its own, which draws its face itself.
class DrawnButton : public CSkinButton {
    Q_OBJECT
public:
    using CSkinButton::CSkinButton;
};

// A face at rest copied from the faces drawn before has the pixels of one drawn: at rest and
// hovered, with and without the outer light line, in several sizes.
TEST_F(SkinButtonTest, CopiedFacesAreTheDrawnOnes) {
    struct Case {
        int kind;
        QSize size;
        int scheme;
        bool hover;
    };
    // The sizes cover tall, wide and small buttons, down to 3 by 2 pixels, where the edge lines
    // leave hardly any room for a face.
    const Case cases[] = {{2, {87, 84}, 1, false},  {2, {87, 84}, 1, true},
                          {2, {103, 32}, 1, false}, {9, {60, 40}, 2, false},
                          {16, {75, 23}, 0, false}, {1, {3, 2}, 4, false}};
    for (const Case& c : cases) {
        CSkinButton* copied = Make(c.kind, c.size);
        // Q_OBJECT gives this class a meta-object different from the plain button's, and its face
        // is painted afresh, which makes it the reference for the copied one.
        auto* drawn = new DrawnButton(&owner);
        drawn->kind = c.kind;
        drawn->setGeometry(QRect(QPoint(0, 0), c.size));
        drawn->show();
        // Both buttons get the same texts, scheme and pointer state, so any differing pixel must
        // come from the copying.
        for (CSkinButton* b : {copied, static_cast<CSkinButton*>(drawn)}) {
            b->numberText = "1000";
            b->nameText = "Front Desk";
            b->SetColorScheme(c.scheme);
            if (c.hover)
                mouse(*b, QEvent::MouseMove, {5, 5}, Qt::NoButton);
        }
        for (int i = 0; i < 2; ++i) // drawn, then copied from the kept face
            EXPECT_EQ(copied->grab().toImage(), drawn->grab().toImage())
                << c.kind << " " << c.size.width() << "x" << c.size.height();
        delete copied;
        delete drawn;
    }
}

// A line's font and cut are kept between paints: a changed name, width or font is drawn as a
// button made with it draws it.
TEST_F(SkinButtonTest, KeptLinesFollowTheNameTheWidthAndTheFont) {
    // Each call makes a new button that has not painted yet, so its picture is the reference for a
    // line worked out from scratch. A text height of 0 keeps the default font.
    const auto station = [this](const QString& name, int width, int textHeight) {
        CSkinButton* b = Make(2, {width, 84});
        b->numberText = "1000";
        b->nameText = name;
        if (textHeight)
            b->SetTextHeight(textHeight);
        return b;
    };
    CSkinButton* b = station("Reception Desk North Wing", 87, 0);
    // This first painting fills the kept line; without it the changes below would find nothing
    // outdated to replace.
    const QImage first = b->grab().toImage();
    EXPECT_EQ(first, station("Reception Desk North Wing", 87, 0)->grab().toImage());
    // The name is a plain field with no setter to drop the kept line, so the painting itself has
    // to notice the change.
    b->nameText = "Kitchen Back Office Annex";
    EXPECT_EQ(b->grab().toImage(), station("Kitchen Back Office Annex", 87, 0)->grab().toImage());
    // The wider button has room for more of the name, so the line must be cut anew although text
    // and font are the same.
    b->resize(140, 84);
    EXPECT_EQ(b->grab().toImage(), station("Kitchen Back Office Annex", 140, 0)->grab().toImage());
    b->SetTextHeight(16);
    EXPECT_EQ(b->grab().toImage(), station("Kitchen Back Office Annex", 140, 16)->grab().toImage());
}

} // namespace skinbutton_test

#include "skinbutton_test.moc"
