// The main frame's routing: caption clicks, view requests, the layout keys, the received mobile
// SMS, the forwarders of parsed replies and the reply handler living in the frame.

#include "core/featurecommands.h"
#include "core/mainframe.h"
#include "core/qvnapp.h"
#include "core/routetargets.h"
#include "features/gui/alarmmessagedlg.h"
#include "features/gui/datetimedlg.h"
#include "framefixture.h"
#include "msg/messages.h"
#include "pbxlink/replies/replyhandler.h"
#include "pbxlink/replies/replytargets.h"
#include "session/session.h"
#include "session/sessionwindows.h"
#include "ui/modal.h"
#include "ui/msgboxdlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace routingtest {

// A window of a registry slot that keeps what is posted to it and what is called on it.
struct Target : QWidget,
                msg::MessageTarget,
                IQueueViewFocus,
                IInformViewFocus,
                IStationViewFocus,
                IPhoneBookViewFocus,
                ISMSViewInbox,
                IFlexBtnListDlg,
                IZqFlexBtnListDlg,
                IPrepaidCallDlg,
                IAuthCodeDlg,
                IVMIBGreetingDlg,
                IAlarmMessageDlg {
    // Writes a delivered message in the form the tests compare, so id 0x40a with parameters 2 and
    // 0 becomes "post 0x40a (2, 0)". The parameters are narrowed to int and the payload is left
    // out, so a test that cares about either needs more than this text.
    intptr_t onMessage(const msg::Message& m) override {
        calls << QString::asprintf("post %#x (%d, %d)", m.id, int(m.wParam), int(m.lParam));
        return 0;
    }
    void ActivateAndFocus() override { calls << "ActivateAndFocus"; }
    void FocusDialEdit() override { calls << "FocusDialEdit"; }
    void FocusPane() override { calls << "FocusPane"; }
    void SetFocusToList() override { calls << "SetFocusToList"; }
    // The three-string arg() fills its places in one pass, so a percent sign followed by a digit
    // in the message text is not taken for another place marker.
    void AddReceivedPSTNSMS(const QString& m, const QString& p, const QString& t) override {
        calls << QString("AddReceivedPSTNSMS %1 %2 %3").arg(m, p, t);
    }
    void SetButtonData(int i, int t, int v, const QString& x) override {
        calls << QString("SetButtonData %1 %2 %3 %4").arg(i).arg(t).arg(v).arg(x);
    }
    void SetButtonRow(int n, int t, const QString& x, int o, int a) override {
        calls << QString("SetButtonRow %1 %2 %3 %4 %5").arg(n).arg(t).arg(x).arg(o).arg(a);
    }
    // The number goes in first because a single arg() replaces the lowest marker left. The strings
    // then take %2 to %4 together.
    void OnPrepaidInfo(int r, const QString& a, const QString& b, const QString& c) override {
        calls << QString("OnPrepaidInfo %1 %2 %3 %4").arg(r).arg(a, b, c);
    }
    void OnAuthCodeInfo(const AuthCodeInfoReply& r) override {
        calls << QString("OnAuthCodeInfo %1 %2 %3 %4 %5")
                     .arg(r.type)
                     .arg(r.extra[0])
                     .arg(r.extra[1])
                     .arg(r.passwordLimit)
                     .arg(r.codeCount);
    }
    void OnAuthCodeData(const AuthCodeSettingReply& r) override {
        calls << QString("OnAuthCodeData %1 %2 %3 %4 %5 %6")
                     .arg(r.type)
                     .arg(r.index)
                     .arg(r.password)
                     .arg(r.dayCos)
                     .arg(r.nightCos)
                     .arg(r.timedCos);
    }
    // The flag is written as a number, so a refused code with reason 7 for type 2, index 7 reads
    // "ShowResult 2 7 0 7".
    void ShowResult(const AuthCodeSetResult& r) override {
        calls << QString("ShowResult %1 %2 %3 %4")
                     .arg(r.type)
                     .arg(r.index)
                     .arg(int(r.ok))
                     .arg(r.reason);
    }
    // Slot bytes are kept as hex because they may be unprintable: the bytes 4 and 5 read "0405".
    void SetSlotList(int c, const QByteArray& s) override {
        calls << QString("SetSlotList %1 %2").arg(c).arg(QString::fromLatin1(s.toHex()));
    }
    void SetGreetingRow(int s, int g, int a, int b, int c) override {
        calls << QString("SetGreetingRow %1 %2 %3 %4 %5").arg(s).arg(g).arg(a).arg(b).arg(c);
    }
    // The code is written in decimal and w in hex without a prefix, so code 0x102 reads 258 while
    // a w of 0x1020003 reads 1020003.
    void FormatAlarmText(int code, uintptr_t w, const QString& text) override {
        calls << QString("FormatAlarmText %1 %2 %3").arg(code).arg(qulonglong(w), 0, 16).arg(text);
    }
    // Posted messages and direct interface calls share this one list in order of arrival, so
    // comparing the whole list also catches extra calls and a wrong order.
    QStringList calls;
};
// Whichever slot a target takes, it offers every interface it has.
constexpr auto kTargetOffers =
    wnd::offers<IQueueViewFocus, IInformViewFocus, IStationViewFocus, IPhoneBookViewFocus,
                ISMSViewInbox, IFlexBtnListDlg, IZqFlexBtnListDlg, IPrepaidCallDlg, IAuthCodeDlg,
                IVMIBGreetingDlg, IAlarmMessageDlg>;

// The SMS document.
struct SmsDoc : CDocument, ISmsDocTarget {
    // Date and time are written without padding, so month 1, day 2, hour 3, minute 4 and id 5 end
    // the line as "1/2 3:4 5".
    void AddKeysetSMS(const QString& t, const QString& s, int mo, int d, int h, int mi,
                      int id) override {
        calls << QString("AddKeysetSMS %1 %2 %3/%4 %5:%6 %7")
                     .arg(t, s)
                     .arg(mo)
                     .arg(d)
                     .arg(h)
                     .arg(mi)
                     .arg(id);
    }
    void AddKeysetSMSText(const QString& t, const QString& s) override {
        calls << QString("AddKeysetSMSText %1 %2").arg(t, s);
    }
    // The brackets keep an empty sender visible in the expected text: "[x] []".
    void AddMobileSMS(const QString& t, const QString& s) override {
        calls << QString("AddMobileSMS [%1] [%2]").arg(t, s);
    }
    void ClearKeysetSMS() override { calls << "ClearKeysetSMS"; }
    QStringList calls;
};

// The fixture owns the target windows it makes, while the frame's registry is given plain pointers
// to them. A slot must therefore be emptied before its window is deleted, and the slot lists are
// kept for that purpose.
class RoutingTest : public frametest::FrameTest {
protected:
    // The slots are emptied while the frame still exists. With the base class first, Reset would
    // reach for a frame that may already be torn down.
    void TearDown() override {
        Reset();
        FrameTest::TearDown();
    }

    // Puts a new parentless window into view slot i. Having no parent, it is deleted through owned
    // and not by Qt's parent-child cleanup. The returned pointer stays valid until Reset, unless
    // the test gives up ownership itself.
    Target* View(int i) {
        auto* t = new Target;
        owned.emplace_back(t);
        views.push_back(i);
        frame.Registry().SetView(i, t, kTargetOffers);
        return t;
    }
    Target* Popup(int i) {
        auto* t = new Target;
        owned.emplace_back(t);
        popups.push_back(i);
        frame.Registry().SetPopup(i, t, kTargetOffers);
        return t;
    }
    // Empties the slots the test filled and deletes their windows.
    void Reset() {
        // Emptying the slots comes before owned.clear(), otherwise the registry would hold
        // pointers to deleted windows. Clearing the lists as well lets a test call this between
        // its cases and start again with new targets.
        for (int i : views)
            frame.SetView(i, nullptr);
        for (int i : popups)
            frame.SetPopup(i, nullptr);
        views.clear();
        popups.clear();
        owned.clear();
    }
    // Handlers in the frame may answer by posting to the target window. Such a post waits in the
    // queue, so without dispatchPosted() the targets' lists would still be empty when the test
    // compares them.
    void Send(uint32_t id, uintptr_t wParam, intptr_t lParam) {
        msg::sendMessage(&frame, id, wParam, lParam);
        msg::dispatchPosted();
    }

    // Held as QWidget, whose virtual destructor lets the whole Target be deleted through this
    // pointer. The order is that of creation, which the alarm part of the forwarder test relies on
    // when it takes the last entry.
    std::vector<std::unique_ptr<QWidget>> owned;
    std::vector<int> views, popups;
};

TEST_F(RoutingTest, CaptionClicksReachTheirWindows) {
    // kind travels as the message's lParam and toggle as its wParam. The target gets the toggle
    // back as wParam with lParam 0. A null call marks a kind that none of the four targets may
    // hear of.
    struct Case {
        intptr_t kind;
        uintptr_t toggle;
        bool popup;
        int slot;
        const char* call;
    };
    const Case cases[] = {
        {11, 2, false, wnd::kViewStationGroup, "post 0x40a (2, 0)"},
        {17, 1, true, wnd::kPopupStaGroupSet, "post 0x40a (1, 0)"},
        {18, 0, true, wnd::kPopupPreselectMsg, "post 0x40d (0, 0)"},
        {19, 1, true, wnd::kPopupPreselectMsg, "post 0x40d (1, 0)"},
        {22, 0, true, wnd::kPopupOption, "post 0x40e (0, 0)"},
        {23, 1, true, wnd::kPopupOption, "post 0x40e (1, 0)"},
        {12, 1, false, -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // New targets for each case, so calls from the case before can't satisfy or spoil the
        // comparison.
        Reset();
        Target* groups = View(wnd::kViewStationGroup);
        Target* popups[] = {Popup(wnd::kPopupStaGroupSet), Popup(wnd::kPopupPreselectMsg),
                            Popup(wnd::kPopupOption)};
        Send(msg::WM_CAPTION_CLICK, c.toggle, c.kind);
        // The lists of all four targets are joined, so a click that reached a second window as
        // well would show up as a surplus entry. The check after it then pins the call to the
        // right slot.
        QStringList all = groups->calls;
        for (Target* p : popups)
            all += p->calls;
        if (!c.call) {
            EXPECT_TRUE(all.isEmpty());
            continue;
        }
        EXPECT_EQ(all, QStringList{c.call});
        // The downcast holds because the slots named in the table were filled with Target windows
        // at the top of the loop.
        Target* expected = c.popup ? static_cast<Target*>(frame.GetPopup(c.slot))
                                   : static_cast<Target*>(frame.GetView(c.slot));
        EXPECT_EQ(expected->calls, QStringList{c.call});
    }
    // A slot that is not set gets nothing and costs nothing.
    Reset();
    Send(msg::WM_CAPTION_CLICK, 1, 17);
}

TEST_F(RoutingTest, LayoutCaptionSwitchesTheMainPane) {
    Target* groups = View(wnd::kViewStationGroup);
    Target* title = View(wnd::kViewTitle);
    // These two live on the stack, so they are gone before the frame is. Their slots have to be
    // emptied at the end of the test, since Reset knows nothing of them.
    QWidget phoneBook(&frame), station(&frame);
    frame.SetFrame(wnd::kFramePhoneBook, &phoneBook);
    frame.SetFrame(wnd::kFrameStation, &station);
    // An unlikely geometry, so that any move or resize by the layout switch would be noticed.
    station.setGeometry(1, 2, 3, 4);

    // Toggle 1 selects layout mode 61, and the title window is told with the same 1. The phone
    // book must take the main pane's rectangle, which is read from the frame after the click and
    // so in its new mode.
    Send(msg::WM_CAPTION_CLICK, 1, 13);
    EXPECT_EQ(frame.Settings().layoutMode, 61);
    const WndRect pane = CWndLayout(frame).GetMainPaneRect();
    EXPECT_EQ(phoneBook.geometry(), QRect(pane.left, pane.top, pane.width(), pane.height()));
    EXPECT_EQ(station.geometry(), QRect(1, 2, 3, 4)) << "not in the phone-book mask";
    EXPECT_EQ(groups->calls, QStringList{"post 0x40b (0, 0)"});
    EXPECT_EQ(title->calls, QStringList{"post 0x40a (1, 0)"});

    // An out-of-range toggle has to leave the mode alone and also post nothing to the title, hence
    // the count that stays at 1.
    Send(msg::WM_CAPTION_CLICK, 3, 13);
    EXPECT_EQ(frame.Settings().layoutMode, 61) << "no fourth mode";
    EXPECT_EQ(title->calls.size(), 1);

    frame.SetFrame(wnd::kFramePhoneBook, nullptr);
    frame.SetFrame(wnd::kFrameStation, nullptr);
}

TEST_F(RoutingTest, ViewRequestsGoToTheirView) {
    // Kinds 1 and 5 share the call information view. 6 lies just past the last known kind, and the
    // largest unsigned value would turn into -1 if the frame treated the kind as signed. Both must
    // be dropped.
    const std::pair<uintptr_t, int> cases[] = {
        {0, wnd::kViewPark},
        {1, wnd::kViewInform},
        {5, wnd::kViewInform},
        {2, wnd::kViewSMS},
        {3, wnd::kViewQueue},
        {4, wnd::kViewPhoneBook},
        {6, -1},
        {uintptr_t(-1), -1},
    };
    for (const auto& [kind, view] : cases) {
        SCOPED_TRACE(kind);
        Reset();
        // This map hides the fixture's member of the same name within the loop. View() still adds
        // the slots to the member, so Reset cleans them up.
        std::map<int, Target*> views;
        for (int v : {wnd::kViewPark, wnd::kViewInform, wnd::kViewSMS, wnd::kViewQueue,
                      wnd::kViewPhoneBook})
            views[v] = View(v);
        // The kind picks the view and is not passed on: the target sees wParam 0, with the 16
        // unchanged in lParam.
        Send(msg::WM_VIEW_REQUEST, kind, 16);
        for (const auto& [v, target] : views)
            EXPECT_EQ(target->calls, v == view ? QStringList{"post 0x411 (0, 16)"} : QStringList())
                << v;
    }
}

TEST_F(RoutingTest, LayoutKeysFocusTheirPaneAndStayUnconsumed) {
    Target* queue = View(wnd::kViewQueue);
    Target* inform = View(wnd::kViewInform);
    Target* station = View(wnd::kViewStation);
    Target* book = View(wnd::kViewPhoneBook);
    Target* title = View(wnd::kViewTitle);
    // Counts key presses as an event filter on the frame. Returning false lets the event go on to
    // the frame, so counting does not alter what is tested.
    struct Counter : QObject {
        int keys = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            keys += e->type() == QEvent::KeyPress;
            return false;
        }
    } counter;
    frame.installEventFilter(&counter);
    // sendEvent() delivers the key at once, and the dispatch afterwards runs whatever the frame
    // posted in response, such as the message to the title.
    const auto press = [this](int key) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&frame, &e);
        msg::dispatchPosted();
    };

    press(Qt::Key_F1);
    press(Qt::Key_F2);
    EXPECT_EQ(queue->calls, QStringList{"ActivateAndFocus"});
    EXPECT_EQ(inform->calls, QStringList{"FocusDialEdit"});

    // F3 in the stations layout only moves the focus.
    press(Qt::Key_F3);
    EXPECT_EQ(station->calls, QStringList{"FocusPane"});
    EXPECT_TRUE(title->calls.isEmpty());

    // F4 switches to the phone book first; F3 then switches back.
    press(Qt::Key_F4);
    EXPECT_EQ(frame.Settings().layoutMode, 61);
    EXPECT_EQ(book->calls, QStringList{"SetFocusToList"});
    press(Qt::Key_F3);
    EXPECT_EQ(frame.Settings().layoutMode, 60);
    // Two entries, one for the switch to mode 61 and one for the return to 60. The first F3 added
    // none because the stations layout was already active.
    EXPECT_EQ(title->calls, QStringList({"post 0x40a (1, 0)", "post 0x40a (0, 0)"}));

    // F5 moves no focus here and is counted like the others: F1, F2, F3, F4, F3 and F5 make six.
    press(Qt::Key_F5);
    EXPECT_EQ(counter.keys, 6) << "the frame sees every key";
}

TEST_F(RoutingTest, ReceivedMobileSmsGoesToTheDocumentAndTheSmsWindow) {
    // The document is a local object, so its slot is emptied by hand at the end. Reset handles
    // view and popup slots and would leave a dangling document pointer.
    SmsDoc doc;
    frame.Registry().SetDoc(wnd::kDocSMS, &doc, wnd::offers<ISmsDocTarget>);
    Target* sms = View(wnd::kViewSMS);
    // However short the text, and with or without a sender.
    frame.OnMobileSMS("Hi", "+61411222333");
    frame.OnMobileSMS("x", "");
    msg::dispatchPosted();
    EXPECT_EQ(doc.calls, (QStringList{"AddMobileSMS [Hi] [+61411222333]", "AddMobileSMS [x] []"}));
    EXPECT_EQ(sms->calls, (QStringList{"post 0x42c (1, 0)", "post 0x42c (1, 0)"}));
    frame.SetDoc(wnd::kDocSMS, nullptr);
}

TEST_F(RoutingTest, ForwardersReachOpenDialogsOnly) {
    // Every forwarder once with its dialog closed (dropped), then open.
    IReplyForwarders& replies = frame.Session().Windows().ReplyForwarders();
    // The second run must find exactly one set of calls in the dialogs. If replies to a closed
    // dialog were stored instead of dropped, the first run's would turn up there too.
    const auto forwardAll = [&replies] {
        replies.OnFlexBtnReply(3, 10, 0, "Sales");
        replies.OnZqFlexBtnReply(5, 7, "ab", 1, 2);
        replies.OnPrepaidCallInfo(0, "201", "205", "12.50");
        // The same details with a first argument of 1 do not reach the dialog: its list ends up
        // with the single entry starting with 0.
        replies.OnPrepaidCallInfo(1, "201", "205", "12.50");
        replies.OnAuthCodeInfo({.type = 1, .extra = {2, 3}, .passwordLimit = 4, .codeCount = 500});
        replies.OnAuthCodeSetting(
            {.type = 2, .index = 7, .password = "4321", .dayCos = 1, .nightCos = 2, .timedCos = 3});
        replies.OnAuthCodeSetResult({.type = 2, .index = 7, .ok = false, .reason = 7});
        // The length is given because the bytes are data and not text, where a zero byte would end
        // the string.
        replies.OnVmibSlotReply(2, QByteArray("\x04\x05", 2));
        replies.OnVmibGreetingReply({.slot = 2, .greeting = 1, .recordTypeFlags = {0, 1, 0}});
        replies.OnPSTNSMSEvent("hi", "0311", "12241430");
    };
    forwardAll();

    Target* flex = Popup(wnd::kPopupFlexBtnList);
    Target* zqFlex = Popup(wnd::kPopupZqFlexBtnList);
    Target* prepaid = Popup(wnd::kPopupPrepaidCall);
    Target* auth = Popup(wnd::kPopupAuthCode);
    Target* vmib = Popup(wnd::kPopupVMIBGreeting);
    Target* sms = View(wnd::kViewSMS);
    // Must stay the last window made in this test, since the closing part below takes it from the
    // back of owned and popups.
    Target* alarm = Popup(wnd::kPopupAlarmMessage);
    forwardAll();
    EXPECT_EQ(flex->calls, QStringList{"SetButtonData 3 10 0 Sales"});
    EXPECT_EQ(zqFlex->calls, QStringList{"SetButtonRow 5 7 ab 1 2"});
    EXPECT_EQ(prepaid->calls, QStringList{"OnPrepaidInfo 0 201 205 12.50"});
    EXPECT_EQ(auth->calls, QStringList({"OnAuthCodeInfo 1 2 3 4 500",
                                        "OnAuthCodeData 2 7 4321 1 2 3", "ShowResult 2 7 0 7"}));
    EXPECT_EQ(vmib->calls, QStringList({"SetSlotList 2 0405", "SetGreetingRow 2 1 0 1 0"}));
    EXPECT_EQ(sms->calls, QStringList{"AddReceivedPSTNSMS hi 0311 12241430"});
    // An alarm reaches its window once the packet that brought it is handled.
    replies.ShowAlarm(0x102, "FAN FAIL", 0x103);
    EXPECT_TRUE(alarm->calls.isEmpty());
    msg::dispatchPosted();
    EXPECT_EQ(alarm->calls, QStringList{"FormatAlarmText 258 1020003 FAN FAIL"});
    EXPECT_TRUE(alarm->isVisible());

    // The closed alarm dialog goes.
    QPointer<QWidget> watch(alarm);
    // Closing makes the frame side delete the window, so the fixture gives up ownership first.
    // Otherwise owned would delete it a second time.
    owned.back().release();
    popups.pop_back();
    // Empties the slot as the window is destroyed, so the registry never keeps the dead pointer.
    // The frame is the context object, which ends the connection should the frame go first.
    QObject::connect(alarm, &QObject::destroyed, &frame,
                     [this] { frame.SetPopup(wnd::kPopupAlarmMessage, nullptr); });
    Send(msg::WM_ALARM_CLOSED, 0, 0);
    EXPECT_TRUE(watch.isNull());
}

TEST_F(RoutingTest, SmsForwardersFillTheDocumentAndTellTheView) {
    SmsDoc doc;
    frame.Registry().SetDoc(wnd::kDocSMS, &doc, wnd::offers<ISmsDocTarget>);
    Target* sms = View(wnd::kViewSMS);
    IReplyForwarders& replies = frame.Session().Windows().ReplyForwarders();
    // The time text 12241430 is split into month 12, day 24, hour 14 and minute 30, and the entry
    // gets id 0. The keyset message after it has no time and takes the text-only call, while the
    // stored one brings its own numbers.
    replies.OnStationSMSEvent("hi", "201", "12241430");
    replies.OnSMSFromKeyset("hello", "202");
    replies.OnGetSMSReply("stored", "203", 1, 2, 3, 4, 5);
    msg::dispatchPosted();
    EXPECT_EQ(doc.calls,
              QStringList({"AddKeysetSMS hi 201 12/24 14:30 0", "AddKeysetSMSText hello 202",
                           "AddKeysetSMS stored 203 1/2 3:4 5"}));
    // Whichever way a message came in, the view gets the same notice, one for each of the three.
    EXPECT_EQ(sms->calls, QStringList(3, "post 0x429 (1, 0)"));

    // The PSTN send result passes through the frame to the SMS view.
    sms->calls.clear();
    Send(msg::WM_PSTN_SMS_RESULT, 0, 5);
    EXPECT_EQ(sms->calls, QStringList{"post 0x446 (0, 5)"});
    frame.SetDoc(wnd::kDocSMS, nullptr);
}

TEST_F(RoutingTest, RepliesOfTheFrameHandlerReachItsDialogsAndBoxes) {
    // Needed for the replies to get through: the log-on test further down sets just the console
    // number in the settings, and its report reaches no dialog.
    frame.Session().SetSessionNumber("1234"); // the console number a log-on took
    frame.Settings().systemType = 16;
    Target* flex = Popup(wnd::kPopupFlexBtnList);
    QStringList boxes;
    // Stands in for the user: it notes the title and text of a message box and closes it with OK,
    // so the test does not block on a modal window.
    modal::AnswerScope answers([&boxes](QDialog& d) {
        if (auto* box = qobject_cast<CMsgBoxDlg*>(&d))
            boxes << box->Title() + ": " + box->Message();
        return IDOK;
    });

    // A text button report, then an account code refused.
    const uint8_t flexReport[] = {0x49, 0x0B, 0x00, 0x11, 0x12, 0x34, 3,    0, 0,   0,  0,
                                  0,    0,    0,    0,    0,    0x00, 0x0A, 2, 'A', 'B'};
    const uint8_t account[] = {0x49, 0x10, 0x12, 0x34, 0x00, 0x12};
    CQVNReplyHandler& replies = frame.Session().ReplyHandler();
    // The return value is the number of bytes taken, which must be the whole report. A different
    // count would put a caller that walks through a packet at the wrong place for the next reply.
    EXPECT_EQ(replies.ParseReply(0x490B, std::span<const uint8_t>(flexReport), 0),
              sizeof flexReport);
    EXPECT_EQ(flex->calls, QStringList{"SetButtonData 3 10 0 AB"});
    EXPECT_EQ(replies.ParseReply(0x4910, std::span<const uint8_t>(account), 0), sizeof account);
    EXPECT_TRUE(boxes.isEmpty()) << "the box waits for the end of the packet";
    msg::dispatchPosted();
    EXPECT_EQ(boxes, QStringList{"Error: The PBX did not accept the account code."});
}

// Whether, while the dialog `open` runs is open, the registry hands out the dialog itself as I
// (the interface its replies are forwarded through), and nothing once it closed.
template <typename I> bool OffersWhileOpen(CMainFrame& frame, int slot, void (*open)(CMainFrame&)) {
    int runs = 0;
    bool offered = false;
    modal::AnswerScope answers([&](QDialog& d) {
        // A cross-cast from the dialog to the interface, which skips dialogs that lack it.
        // Comparing the registry's answer with this pointer also proves the conversion right,
        // because with several base classes the interface pointer can differ from the dialog's own
        // address.
        if (auto* own = dynamic_cast<I*>(&d)) {
            ++runs;
            offered = frame.Registry().FindPopup<I>(slot) == own;
        }
        return int(QDialog::Rejected);
    });
    // The opener is expected to run its dialog modally, so the handler above has finished by the
    // time it returns. One run exactly is required, and afterwards the slot must be empty both for
    // the interface and for the plain window.
    open(frame);
    return runs == 1 && offered && !frame.Registry().FindPopup<I>(slot) && !frame.GetPopup(slot);
}

TEST_F(RoutingTest, TheReplyDialogsOfferTheirForwardersWhileOpen) {
    frame.Settings().systemType = 16;
    EXPECT_TRUE(
        OffersWhileOpen<IFlexBtnListDlg>(frame, wnd::kPopupFlexBtnList, OpenFlexButtonDialog));
    EXPECT_TRUE(OffersWhileOpen<IZqFlexBtnListDlg>(frame, wnd::kPopupZqFlexBtnList,
                                                   OpenZqFlexButtonDialog));
    EXPECT_TRUE(
        OffersWhileOpen<IPrepaidCallDlg>(frame, wnd::kPopupPrepaidCall, OpenPrepaidCallDialog));
    EXPECT_TRUE(OffersWhileOpen<IAuthCodeDlg>(frame, wnd::kPopupAuthCode, OpenAuthCodeDialog));
    EXPECT_TRUE(
        OffersWhileOpen<IConfRoomStatusSink>(frame, wnd::kPopupConfRoomStatus, RunConfRoomDialog));
    frame.Settings().systemType = 103; // the greeting dialog is the long-identifier systems'
    EXPECT_TRUE(
        OffersWhileOpen<IVMIBGreetingDlg>(frame, wnd::kPopupVMIBGreeting, OpenVoiceMailGreeting));
}

TEST_F(RoutingTest, PacketsWaitForTheLogOn) {
    Target* flex = Popup(wnd::kPopupFlexBtnList);
    frame.Settings().consoleNumber = "1234";
    const char packet[] = "\x49\x0B\x00\x11\x12\x34\x03\x00\x00\x00\x00\x00\x00\x00\x00\x00"
                          "\x00\x0A\x02\x41\x42";
    // The packet holds zero bytes, so its length comes from the array, less the terminator the
    // compiler adds. It goes through the queue to the session, and the open list must stay
    // untouched because no session number was set.
    msg::postMessage(&frame.Session(), msg::WM_PBX_PACKET, 0, 0,
                     QByteArray(packet, sizeof packet - 1));
    msg::dispatchPosted();
    EXPECT_TRUE(flex->calls.isEmpty());
}

} // namespace routingtest

namespace routingtest {

TEST_F(RoutingTest, AlarmsShareOneAlarmWindowUntilItCloses) {
    IReplyForwarders& replies = frame.Session().Windows().ReplyForwarders();
    // No target is registered in this test, so the frame has to create its real alarm window, and
    // does so once the queue is dispatched.
    replies.ShowAlarm(1, "", 0);
    EXPECT_EQ(frame.GetPopup(wnd::kPopupAlarmMessage), nullptr) << "not inside the dispatch";
    msg::dispatchPosted();
    QPointer<QWidget> window = frame.GetPopup(wnd::kPopupAlarmMessage);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    // The second alarm must reuse the open window: the slot still holds the same pointer, and the
    // code changes from 1 to 2.
    replies.ShowAlarm(2, "", 0);
    msg::dispatchPosted();
    EXPECT_EQ(frame.GetPopup(wnd::kPopupAlarmMessage), window.data());
    auto* dialog = qobject_cast<CAlarmMessageDlg*>(window.data());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Code(), 2);
    // Closing is finished through the queue. After the dispatch the window is deleted, which
    // empties the QPointer, and its slot is free for a new one.
    dialog->reject();
    msg::dispatchPosted();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(frame.GetPopup(wnd::kPopupAlarmMessage), nullptr);
}

} // namespace routingtest

namespace routingtest {

TEST_F(RoutingTest, RingModeReportsOpenTheOwnStatusWindowOnceAfterTheirPacket) {
    int runs = 0;
    modal::AnswerScope answers([&runs](QDialog& d) {
        // Counts just the dialog with this object name, so another dialog opening by mistake would
        // not be taken for it.
        if (d.objectName() == QLatin1String("320"))
            ++runs;
        return int(QDialog::Rejected);
    });
    CReplyDialogOpener opener(frame);
    // Two requests before the dispatch must merge into one window. The later request shows that
    // the merging ends once that window has closed.
    opener.OpenMyStatusLater();
    opener.OpenMyStatusLater();
    EXPECT_EQ(runs, 0) << "not inside the dispatch";
    msg::dispatchPosted();
    EXPECT_EQ(runs, 1);
    // Closed, the next report opens it again.
    opener.OpenMyStatusLater();
    msg::dispatchPosted();
    EXPECT_EQ(runs, 2);
}

} // namespace routingtest

namespace routingtest {

TEST_F(RoutingTest, DateTimeReportsOpenTheDialogOnceAfterTheirPacket) {
    std::vector<datetime::Time> shown;
    modal::AnswerScope answers([&shown](QDialog& d) {
        if (auto* dialog = qobject_cast<CDateTimeDlg*>(&d))
            shown.push_back(dialog->ShownTime());
        return int(QDialog::Rejected);
    });
    CReplyDialogOpener opener(frame);
    opener.OpenDateTimeLater({2026, 12, 24, 13, 5}, 12, 1);
    opener.OpenDateTimeLater({2026, 12, 24, 14, 0}, 24, 1);
    EXPECT_TRUE(shown.empty()) << "not inside the dispatch";
    msg::dispatchPosted();
    EXPECT_EQ(shown, std::vector<datetime::Time>({{true, 1, 5, hourclock::kPm}}));
    opener.OpenDateTimeLater({2026, 12, 24, 14, 0}, 24, 1);
    msg::dispatchPosted();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], (datetime::Time{false, 14, 0, hourclock::kNoAmPm}));
}

} // namespace routingtest
