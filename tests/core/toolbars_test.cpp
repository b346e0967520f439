// The main frame's own windows: the upper tool bar (its two button sets, the log button, the
// paging events, the call-recorder hand-off), the lower tool bar (forward, conference, mute,
// end) and the title window's tabs.

#include "request_fixture.h"
#include "testdeadline.h"
#include "testenv.h"

#include "common/langtable.h"
#include "core/recorderhandoff.h"
#include "core/titlewnd.h"
#include "core/tooldownwnd.h"
#include "core/toolupwnd.h"
#include "langid/langid.h"
#include "msg/messages.h"
#include "ui/captionbar.h"
#include "ui/skinbutton.h"
#include "ui/skinbuttonhost.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMouseEvent>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <tuple>
#include <vector>

namespace toolbarstest {

using reqtest::Bytes;
using reqtest::Hex;
using reqtest::ToHex;

// The explicit length keeps zero bytes. Without it the constructor would stop at the first zero,
// and an expected record of eight zeros would come out empty.
QByteArray Bytes2(const Bytes& b) {
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}

// Runs the event loop in slices of at most 20 ms until the condition holds or the real-time limit
// has passed. The condition is asked once more at the end, so one that became true in the last
// slice still counts. With a condition that stays false this is a plain wait of ms that still
// serves events.
bool PumpUntil(const std::function<bool()>& done, int ms = testenv::DeadlineMs()) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// ---- upper tool bar ----

struct UpHost : IToolupHost {
    IRequestContext& Requests() override { return requests; }
    int WakeupOrRecorder() const override { return wakeupOrRecorder; }
    int NameOrder() const override { return 1; }
    QString UserType() const override { return userType; }
    void PostToMainWindow(uint32_t message) override { posted.push_back(message); }
    void ShowBox(const QString& title, const QString& text) override {
        boxes.push_back(title + " " + text);
    }
    void OpenUrl(const QUrl& url) override { urls.push_back(url.toString()); }
    const CQueueCall* CurrentCall() const override { return nullptr; }
    uint8_t MyStatus() const override { return 0x40; }
    CRecorderHandoff& Recorder() override { return recorder; }

    reqtest::FakeContext requests;
    // With 90 the second button carries command 32800; the test that sets 91 expects 32921 and the
    // recorder caption there.
    int wakeupOrRecorder = 90;
    QString userType;
    std::vector<uint32_t> posted;
    std::vector<QString> boxes;
    std::vector<QString> urls;
    // Declared after boxes, which its callback fills through ShowBox: members are destroyed in
    // reverse order, so the list outlives the object that writes to it.
    CRecorderHandoff recorder{[this](const QString& t, const QString& k) {
        ShowBox(t, k);
    }};
};

class UpperToolBar : public ::testing::Test {
protected:
    // The language id is set through a free function and not held by the fixture, so it would
    // carry over into later tests if it were not put back to -1.
    void TearDown() override { langid::setUserDefaultLangId(-1); }
    // Collects the commands from left to right, so one comparison checks both which set is in
    // place and its order.
    static std::vector<int> CommandsOf(const CToolupView& view) {
        std::vector<int> out;
        for (int i = 0; i < CToolupView::kButtonCount; ++i)
            out.push_back(view.Button(i)->command);
        return out;
    }
    // A fixture member, because each view keeps working with it: the view is a local of the test
    // body and is gone before the host.
    UpHost host;
};

TEST_F(UpperToolBar, StandardSetWithItsPlacesAndCaptions) {
    langid::setUserDefaultLangId(0x0409);
    host.requests.loggedOn = false;
    CToolupView view(host);
    view.resize(1019, 41);
    view.LayoutPane(1019, 41, 1);
    EXPECT_FALSE(view.PagingSet());
    EXPECT_EQ(CommandsOf(view),
              (std::vector<int>{32799, 32800, 32801, 32798, 32802, 32803, 32804}));
    for (int i = 0; i < 7; ++i) {
        // The step of 142 is the width of 137 plus a gap of 5. The seventh button starts at 16 +
        // 852 = 868 and ends at 1005, inside the bar's 1019.
        EXPECT_EQ(view.Button(i)->geometry(), QRect(16 + 142 * i, 2, 137, 37)) << i;
        EXPECT_EQ(view.Button(i)->kind, 5);
    }
    EXPECT_EQ(view.Button(0)->nameText, TranslateKey("#:toolbar_up_mystatus"));
    EXPECT_EQ(view.Button(3)->nameText, TranslateKey("#:toolbar_up_sms"));
    // The caption offers the log-on because the host was logged off when the view was built.
    EXPECT_EQ(view.Button(6)->nameText, TranslateKey("#:toolbar_up_log_on"));
    // Every button is enabled; one that needs the log-on says so when pressed.
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(view.Button(i)->isEnabled()) << i;
    // Works while logged off. The host records the address instead of opening it, so no mail
    // program starts.
    view.OnCommand(CToolupView::kEmail);
    EXPECT_EQ(host.urls, std::vector<QString>{"mailto:"});
}

TEST_F(UpperToolBar, AustralianSetPagesInThreeButtons) {
    langid::setUserDefaultLangId(0x0C09);
    // Language, recorder choice and user type are all set before the view is built, and the paging
    // set is expected for the three together.
    host.wakeupOrRecorder = 91;
    host.userType = "Pelmar";
    CToolupView view(host);
    view.UpdateButtonTexts();
    EXPECT_TRUE(view.PagingSet());
    EXPECT_EQ(CommandsOf(view),
              (std::vector<int>{32799, 32921, 32937, 32938, 32939, 32798, 32804}));
    EXPECT_EQ(view.Button(1)->nameText, TranslateKey("#:toolbar_up_recorder"));
    EXPECT_EQ(view.Button(4)->nameText, TranslateKey("#:toolbar_Up_systemall_paging"));
    EXPECT_EQ(view.Button(5)->nameText, TranslateKey("#:toolbar_up_txt_private_sms"));
    // Logged off the paging buttons do nothing at all.
    host.requests.loggedOn = false;
    // Buttons 2, 3 and 4 carry the commands 32937, 32938 and 32939. Both the link and the boxes
    // are checked below, since a refusal with a message would also send nothing.
    for (int i : {2, 3, 4})
        view.Button(i)->click();
    EXPECT_TRUE(host.requests.link.sent.empty());
    EXPECT_TRUE(host.boxes.empty());
    // Logged on they send the feature events 2, 7 and 8.
    host.requests.loggedOn = true;
    for (int i : {2, 3, 4})
        view.Button(i)->click();
    ASSERT_EQ(host.requests.link.sent.size(), 3u);
    // The three records share the leading 92 and the identifier 12 34; they differ in the fourth
    // byte, which carries the event number.
    EXPECT_EQ(host.requests.link.sent[0], Hex("92 12 34 02 00"));
    EXPECT_EQ(host.requests.link.sent[1], Hex("92 12 34 07 00"));
    EXPECT_EQ(host.requests.link.sent[2], Hex("92 12 34 08 00"));
}

TEST_F(UpperToolBar, TheLogButtonFollowsTheStateAndAsksTheMainWindow) {
    host.requests.loggedOn = false;
    CToolupView view(host);
    view.UpdateButtonTexts();
    // The reference is kept over both state changes, so the captions have to change on the same
    // button object and not on a replacement.
    CSkinButton& log = *view.Button(6);
    // A press while logged off posts WM_LOGON and leaves the state alone; the test itself then
    // plays the main window's part by setting the flag and sending the message back.
    log.click();
    // Logging on re-labels the button without a click on the bar.
    host.requests.loggedOn = true;
    // The flag is set before the message goes out, as the view may read the log-on state from the
    // host while handling it.
    msg::sendMessage(&view, msg::WM_LOGON);
    EXPECT_EQ(log.nameText, TranslateKey("#:toolbar_up_log_off"));
    log.click();
    host.requests.loggedOn = false;
    msg::sendMessage(&view, msg::WM_LOGOFF);
    EXPECT_EQ(log.nameText, TranslateKey("#:toolbar_up_log_on"));
    // Two presses, two posts: the messages sent to the view re-label the button and are not passed
    // on to the main window.
    EXPECT_EQ(host.posted, (std::vector<uint32_t>{msg::WM_LOGON, msg::WM_LOGOFF}));
}

// ---- the call-recorder hand-off ----

TEST(RecorderCallText, NumberAndNameFieldsByCallAndNameOrder) {
    using F = CRecorderHandoff::CallFacts;
    // The first value tells an outside call (1) from an intercom call (0). 201 and 202 are filled
    // in here too, yet the outside number is the one that goes into the text.
    const F outside{1, 1, "0123456", "201", "202", "Front Desk"};
    EXPECT_EQ(CRecorderHandoff::CallText(outside, 1), "#:0123456#:Front#:Desk");
    EXPECT_EQ(CRecorderHandoff::CallText(outside, 2), "#:0123456#:Desk#:Front");
    // A single word fills the first name field under order 1 and the second under order 2. The
    // other field stays empty but keeps its marker, so the text still has three "#:" markers.
    const F oneWord{1, 1, "0123456", "", "", "Reception"};
    EXPECT_EQ(CRecorderHandoff::CallText(oneWord, 1), "#:0123456#:Reception#:");
    EXPECT_EQ(CRecorderHandoff::CallText(oneWord, 2), "#:0123456#:#:Reception");
    // Intercom: the other party's number.
    EXPECT_EQ(CRecorderHandoff::CallText({0, 1, "", "201", "202", ""}, 1), "#:201#:#:");
    EXPECT_EQ(CRecorderHandoff::CallText({0, 0, "", "201", "202", ""}, 1), "#:202#:#:");
}

class RecorderHandoff : public ::testing::Test {
protected:
    void SetUp() override {
        // Points the system-wide settings at this test's temporary directory, so the machine's own
        // configuration is neither read nor changed. The hand-off already exists at this point, so
        // it has to read its settings when it is used, not when it is built.
        QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, system.path());
        QFile::remove(IniFile());
    }
    // QSettings puts the file at path/organisation/application.ini, so the two names here must
    // match those in Integrate().
    QString IniFile() const { return system.path() + "/NRV New Qx Kelmorant/Tarvo Attendant.ini"; }
    // The settings object is a local: its destructor writes the values to the file, so a reader
    // created afterwards finds them. Either value may be empty, to configure just a program or
    // just a running recorder.
    void Integrate(const QString& program, const QString& window) {
        QSettings s(QSettings::IniFormat, QSettings::SystemScope, "NRV New Qx Kelmorant",
                    "Tarvo Attendant");
        s.setValue("TARVO_INTEGRATE/my_pgm_path", program);
        s.setValue("TARVO_INTEGRATE/my_window_title", window);
    }
    // A running recorder: everything it is sent.
    struct Recorder {
        explicit Recorder(const QString& name) {
            // A run that crashed can leave its socket file behind, and listen() would then fail
            // because the name is taken.
            QLocalServer::removeServer(CRecorderHandoff::SocketPath(name));
            // A fatal assertion cannot be used in a constructor, so a failed listen is recorded
            // here and the test goes on to fail at its own checks.
            EXPECT_TRUE(server.listen(CRecorderHandoff::SocketPath(name)));
            QObject::connect(&server, &QLocalServer::newConnection, [this] {
                QLocalSocket* s = server.nextPendingConnection();
                // One record may arrive in several pieces, so they are joined here and the tests
                // wait for a total size.
                QObject::connect(s, &QLocalSocket::readyRead, [this, s] { got += s->readAll(); });
            });
        }
        QLocalServer server;
        QByteArray got;
    };

    // Time-outs run on this clock and move when a test advances it, while PumpUntil() measures
    // real time. It is declared before the hand-off so that it is in place when the hand-off is
    // built.
    msg::ManualClockScope clock;
    QTemporaryDir system;
    std::vector<QString> boxes;
    std::vector<QStringList> started;
    CRecorderHandoff handoff{[this](const QString& t, const QString& k) {
        boxes.push_back(t + " " + k);
    }};
    // Replaces the real program start. Each start becomes one list with the program first and its
    // arguments after it, and is reported as successful.
    void SetStarter() {
        handoff.SetStarter([this](const QString& program, const QStringList& args) {
            started.push_back(QStringList{program} + args);
            return true;
        });
    }
};

TEST_F(RecorderHandoff, WithoutARecorderTheOperatorIsToldItIsNotInstalled) {
    SetStarter();
    // There is no answered call either, but the missing recorder is the message shown: the
    // configuration is checked first. The refusal comes before HandOff() returns, so no events are
    // pumped.
    handoff.HandOff(false, QString());
    EXPECT_EQ(boxes,
              std::vector<QString>{"#:title_error #:call_recording_program_is_not_installed"});
    // Only the system-wide configuration counts, and a program path must be absolute.
    Integrate("recorder", "");
    boxes.clear();
    handoff.HandOff(true, "#:1#:#:");
    EXPECT_EQ(boxes,
              std::vector<QString>{"#:title_error #:call_recording_program_is_not_installed"});
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(CRecorderHandoff::ReadIntegrationValue("other"), "");
}

TEST_F(RecorderHandoff, AProgramIsStartedWithTheCallTextAsItsArgument) {
    SetStarter();
    // Nobody listens under this window name, so the hand-off has to fall back to the program path.
    Integrate("/opt/recorder/bin/record", "no-such-recorder");
    handoff.HandOff(false, QString());
    // Looking for a running recorder may need the event loop, so the outcome is read once the
    // hand-off is no longer busy.
    ASSERT_TRUE(PumpUntil([&] { return !handoff.Busy(); }));
    EXPECT_EQ(boxes, std::vector<QString>{"#:title_error #:qvn_is_not_answer_state"});
    boxes.clear();
    // A text with shell characters stays one argument.
    handoff.HandOff(true, "#:0123;rm#:A B#:$(x)");
    ASSERT_TRUE(PumpUntil([&] { return !handoff.Busy(); }));
    EXPECT_TRUE(boxes.empty());
    // The list was not emptied in between, so a single entry also proves that the first hand-off,
    // without an answered call, started nothing.
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], (QStringList{"/opt/recorder/bin/record", "#:0123;rm#:A B#:$(x)"}));
}

TEST_F(RecorderHandoff, ARunningRecorderIsShownAndGetsTheCall) {
    SetStarter();
    Integrate("/opt/recorder/bin/record", "tarvo-recorder-test");
    Recorder recorder("tarvo-recorder-test");
    // No answered call: the recorder comes to the front, then the operator is told.
    handoff.HandOff(false, QString());
    // The record and the box arrive separately and in no set order, so the wait covers both.
    // Client and server share this thread, and neither gets on unless events are pumped.
    ASSERT_TRUE(PumpUntil([&] { return recorder.got.size() >= 8 && !boxes.empty(); }));
    EXPECT_EQ(recorder.got, Bytes2(Hex("00 00 00 00 00 00 00 00")));
    EXPECT_EQ(boxes, std::vector<QString>{"#:title_error #:qvn_is_not_answer_state"});
    // The first hand-off must be over before the buffer is cleared, or late bytes of it would be
    // counted in the second.
    ASSERT_TRUE(PumpUntil([&] { return !handoff.Busy(); }));
    // An answered call: the show record, then the call record of 1024 bytes.
    recorder.got.clear();
    boxes.clear();
    handoff.HandOff(true, "#:0123456#:Front#:Desk");
    // 8 bytes of show record, 8 bytes of header for the call record and its 1024 bytes of text
    // make 1040.
    ASSERT_TRUE(PumpUntil([&] { return recorder.got.size() >= 8 + 8 + 1024; }));
    // Each header is two four-byte numbers, high byte first: 0 and 0 for the show record, then 1
    // and 00 00 04 00, which is 1024, for the call record.
    EXPECT_EQ(recorder.got.left(16),
              Bytes2(Hex("00 00 00 00 00 00 00 00 00 00 00 01 00 00 04 00")));
    const QByteArray text = recorder.got.mid(16);
    EXPECT_EQ(text.left(22), "#:0123456#:Front#:Desk");
    // The text takes 22 bytes, and the other 1002 are zeros, so the record has the same size
    // whatever the length of the call text.
    EXPECT_EQ(text.mid(22), QByteArray(1024 - 22, '\0'));
    EXPECT_TRUE(boxes.empty());
    // A program path is configured as well, but a recorder that answers on its socket goes before
    // it.
    EXPECT_TRUE(started.empty());
}

TEST_F(RecorderHandoff, ARecorderThatNeverReadsDoesNotHoldTheConsole) {
    SetStarter();
    // The empty program path leaves the socket as the one way to reach a recorder.
    Integrate("", "tarvo-recorder-asleep");
    // Listening, but never taking the connection nor reading it.
    QLocalServer asleep;
    QLocalServer::removeServer(CRecorderHandoff::SocketPath("tarvo-recorder-asleep"));
    ASSERT_TRUE(asleep.listen(CRecorderHandoff::SocketPath("tarvo-recorder-asleep")));
    QElapsedTimer t;
    t.start();
    handoff.HandOff(true, "#:1#:#:");
    // Measured in real time, which the manual clock does not affect, so a blocking wait inside
    // HandOff() would show here.
    EXPECT_LT(t.elapsed(), CRecorderHandoff::kTimeoutMs); // returns at once, not at the time-out
    // The result is ignored: these 100 ms give the connection and the writing time to get as far
    // as they can.
    PumpUntil([] { return false; }, 100);
    // Whatever is still pending ends with the time-out.
    clock.clock.advance(CRecorderHandoff::kTimeoutMs);
    ASSERT_TRUE(PumpUntil([&] { return !handoff.Busy(); }));
    EXPECT_TRUE(boxes.empty());
    // A name that is not a plain file name is no socket of ours.
    EXPECT_EQ(CRecorderHandoff::SocketPath("../x"), "");
    EXPECT_EQ(CRecorderHandoff::SocketPath("a/b"), "");
}

// ---- lower tool bar ----

struct DownHost : ITooldownHost {
    IRequestContext& Requests() override { return requests; }
    uint8_t MyStatus() const override { return myStatus; }
    int RingMode() const override { return 2; }
    bool IsOnCall() const override { return onCall; }
    // 0xFFFF stands for a number without a station; the refusal test reaches it with 3999.
    uint16_t PortByNumber(const QString& number) const override {
        return ports.contains(number) ? ports.at(number) : 0xFFFF;
    }
    // Only the console's own port can show as forwarded, so the view has to look up its own port
    // to learn whether forwarding is on.
    int StatusFlag(uint16_t port) const override { return port == ownPort ? forwarded : 0; }
    uint8_t StationStatus(uint16_t port) const override {
        return statuses.contains(port) ? statuses.at(port) : 0x40;
    }
    QString ForwardNumber() const override { return forwardNumber; }
    bool RunQueueCommand(QueueCommand command) override {
        queue.push_back(command);
        return true;
    }
    void ShowBox(const QString& title, const QString& text) override {
        boxes.push_back(title + " " + text);
    }

    reqtest::FakeContext requests;
    uint8_t myStatus = 0x40;
    bool onCall = false;
    int forwarded = 0;
    static constexpr uint16_t ownPort = 7;
    std::map<QString, uint16_t> ports{{"1234", ownPort}, {"2005", 9}, {"2006", 10}};
    // Port 10, number 2006, is the destination refused for do-not-disturb; ports not listed report
    // 0x40.
    std::map<uint16_t, uint8_t> statuses{{10, 'A'}};
    // The blanks are deliberate: the port table knows "2005" without them, so forwarding works
    // only if the view trims the number first.
    QString forwardNumber = " 2005 ";
    std::vector<QueueCommand> queue;
    std::vector<QString> boxes;
};

class LowerToolBar : public ::testing::Test {
protected:
    // at() throws for a record that was not sent, so the test fails there instead of reading past
    // the end.
    Bytes Sent(size_t i) const { return host.requests.link.sent.at(i); }
    msg::ManualClockScope clock;
    DownHost host;
};

TEST_F(LowerToolBar, SixButtonsWithTheirCaptionsAndShortcutCommands) {
    CTooldownView view(host);
    view.LayoutPane(1019, 34, 1);
    const char* keys[] = {"#:toolbar_down_park",    "#:toolbar_down_hold", "#:toolbar_down_conf",
                          "#:toolbar_down_forward", "#:toolbar_down_mute", "#:toolbar_down_end"};
    // The commands do not follow the button order: conference has 32867 and end has 32864, so they
    // cannot be worked out from the position.
    const uint16_t accel[] = {32862, 32863, 32867, 32865, 32866, 32864};
    for (int i = 0; i < 6; ++i) {
        // The step of 103 is the width of 98 plus a gap of 5; the last button starts at 531 and
        // ends at 629.
        EXPECT_EQ(view.Button(i)->geometry(), QRect(16 + 103 * i, 2, 98, 30)) << i;
        EXPECT_EQ(view.Button(i)->nameText, TranslateKey(keys[i]));
        EXPECT_EQ(view.Button(i)->accelCommand, accel[i]);
        EXPECT_EQ(view.Button(i)->kind, 6);
    }
}

TEST_F(LowerToolBar, ForwardOnWithTwoAndFourByteDestinationsThenTheOwnStationIsRead) {
    struct Case {
        uint16_t systemType;
        bool eightDigit;
        uint16_t assignedId;
        const char* ringMode;
        const char* detail;
    };
    // Bytes three and four are the length of what follows, high byte first. In the first record 00
    // 07 counts 12 34 10 02 01 2A A5; the long form has 11 bytes there, hence 00 0B. The 01 before
    // the destination is 00 when forwarding is taken off. The read-back record ends in 00 07, the
    // own port.
    const Case cases[] = {
        // Short identifier: the destination's low two bytes.
        {16, false, 0, "49 07 00 07 12 34 10 02 01 2A A5", "43 0B 00 05 12 34 00 00 07"},
        // Long identifier: four bytes.
        {103, false, 0, "49 07 00 0B 00 00 12 34 10 02 01 00 00 2A A5",
         "43 0B 00 07 00 00 12 34 00 00 07"},
        // Eight-digit mode with an assigned identifier: four bytes after the 2-byte identifier.
        {64, true, 0x0102, "49 07 00 09 01 02 10 02 01 00 00 2A A5", "43 0B 00 05 01 02 00 00 07"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ringMode);
        // The host is shared by the cases, so the records of the one before have to go or the
        // counts below would be wrong.
        host.requests.link.sent.clear();
        host.requests.systemType = c.systemType;
        host.requests.eightDigit = c.eightDigit;
        host.requests.assignedId = c.assignedId;
        CTooldownView view(host);
        view.Button(3)->click();
        ASSERT_EQ(host.requests.link.sent.size(), 1u);
        EXPECT_EQ(ToHex(Sent(0)), ToHex(Hex(c.ringMode)));
        // The own station is read again a second later, not before.
        clock.clock.advance(CTooldownView::kForwardReadMs - 1);
        EXPECT_EQ(host.requests.link.sent.size(), 1u);
        clock.clock.advance(1);
        ASSERT_EQ(host.requests.link.sent.size(), 2u);
        EXPECT_EQ(ToHex(Sent(1)), ToHex(Hex(c.detail)));
    }
}

TEST_F(LowerToolBar, ForwardOffSendsAnEmptyDestination) {
    // The own station already counts as forwarded, so the same button now takes the forwarding
    // off.
    host.forwarded = 1;
    CTooldownView view(host);
    view.OnForward();
    // Changed under the same view, so the record's form has to be chosen at each press.
    host.requests.systemType = 104;
    view.OnForward();
    // The clock is not advanced, so no delayed read can be among these records. The empty
    // destination keeps its width, two or four zero bytes, and the lengths stay 7 and 11.
    ASSERT_EQ(host.requests.link.sent.size(), 2u);
    EXPECT_EQ(ToHex(Sent(0)), ToHex(Hex("49 07 00 07 12 34 10 02 00 00 00")));
    EXPECT_EQ(ToHex(Sent(1)), ToHex(Hex("49 07 00 0B 00 00 12 34 10 02 00 00 00 00 00")));
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(LowerToolBar, ForwardRefusalsEachSayWhy) {
    CTooldownView view(host);
    struct Case {
        QString number;
        const char* box;
    };
    // Three causes share one warning; the do-not-disturb destination has its own text, under the
    // error title.
    const Case refused[] = {
        {"", "#:title_warning #:warning_correct_fwd_stn"},     // empty
        {"3999", "#:title_warning #:warning_correct_fwd_stn"}, // no such station
        {"1234", "#:title_warning #:warning_correct_fwd_stn"}, // the console itself
        {"2006", "#:title_error #:error_msg_fwddeststn_dndstate"},
    };
    for (const Case& c : refused) {
        host.boxes.clear();
        host.forwardNumber = c.number;
        view.OnForward();
        EXPECT_EQ(host.boxes, std::vector<QString>{c.box}) << c.number.toStdString();
    }
    // In a call, or logged off: nothing is sent, and the operator is told why.
    host.boxes.clear();
    // A valid number again, so that the next two refusals can come only from the call state and
    // from the log-on.
    host.forwardNumber = "2005";
    host.myStatus = 'C';
    view.OnForward();
    // Idle again before the log-off, so each press has one reason to be refused.
    host.myStatus = 0x40;
    host.requests.loggedOn = false;
    view.OnForward();
    EXPECT_EQ(host.boxes, (std::vector<QString>{"#:title_warning #:warning_forward_not_idle",
                                                "#:title_warning #:warning_not_logon"}));
    EXPECT_TRUE(host.requests.link.sent.empty());
}

TEST_F(LowerToolBar, ConferencePendingFlagMuteAndEnd) {
    CTooldownView view(host);
    // Idle: the flag stays 0, the key still goes.
    view.OnConference();
    EXPECT_EQ(view.GetConfMode(), 0);
    // In a call: set; pressed again: cleared.
    host.onCall = true;
    view.OnConference();
    EXPECT_EQ(view.GetConfMode(), 1);
    view.OnConference();
    EXPECT_EQ(view.GetConfMode(), 0);
    // Leaves the flag set, so that End has something to clear. With the idle press this is the
    // fourth key sent.
    view.OnConference();
    ASSERT_EQ(host.requests.link.sent.size(), 4u);
    for (const Bytes& b : host.requests.link.sent)
        EXPECT_EQ(b, Hex("90 12 34 65"));
    // End clears the flag and releases the call.
    view.OnEnd();
    EXPECT_EQ(view.GetConfMode(), 0);
    view.OnMute();
    EXPECT_EQ(ToHex(host.requests.link.sent.back()), ToHex(Hex("90 12 34 67")));
    view.OnHold();
    view.OnPark();
    using Q = ITooldownHost::QueueCommand;
    EXPECT_EQ(host.queue, (std::vector<Q>{Q::Release, Q::Hold, Q::Park}));
    // Logged off: no keys, no hold or end; park is the queue window's own decision.
    host.queue.clear();
    // The records so far are kept and only counted; any key sent while logged off would raise the
    // number.
    const size_t sent = host.requests.link.sent.size();
    host.requests.loggedOn = false;
    view.OnMute();
    view.OnConference();
    view.OnHold();
    view.OnEnd();
    view.OnPark();
    EXPECT_EQ(host.requests.link.sent.size(), sent);
    EXPECT_EQ(host.queue, std::vector<Q>{Q::Park});
}

// ---- title window ----

TEST(TitleWindow, TabsFollowTheLayoutMode) {
    // Tab i stands for mode 60 + i, so 65 matches none of the three and no tab is pressed.
    for (int mode : {60, 61, 62, 65}) {
        CTitleView view(mode);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(view.LayoutButton(i)->IsPressed(), mode - 60 == i) << mode << " " << i;
    }
    CTitleView view(60);
    EXPECT_EQ(view.TopButton()->geometry(), QRect(0, 0, 27, 25));
    EXPECT_EQ(view.LayoutButton(0)->geometry(), QRect(0, 25, 27, 110));
    EXPECT_EQ(view.LayoutButton(1)->geometry(), QRect(0, 135, 27, 110));
    EXPECT_EQ(view.LayoutButton(2)->geometry(), QRect(0, 245, 27, 110));
    // The main window's answer to a layout change.
    msg::sendMessage(&view, msg::WM_VIEW_EVENT, 2);
    EXPECT_FALSE(view.LayoutButton(0)->IsPressed());
    EXPECT_TRUE(view.LayoutButton(2)->IsPressed());
    msg::sendMessage(&view, msg::WM_VIEW_EVENT, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(view.LayoutButton(i)->IsPressed());
    // The bottom end: at the pane's foot, but never above 356.
    view.LayoutPane(27, 500, 1);
    EXPECT_EQ(view.BottomButton()->geometry(), QRect(0, 475, 27, 25));
    view.LayoutPane(27, 300, 1);
    EXPECT_EQ(view.BottomButton()->geometry(), QRect(0, 356, 27, 25));
    EXPECT_EQ(GetDisplayMode(61), 1);
    EXPECT_EQ(GetDisplayMode(62), 2);
    EXPECT_EQ(GetDisplayMode(63), 0);
}

TEST(TitleWindow, AClickAsksTheMainWindowForTheLayout) {
    struct Main : msg::MessageTarget {
        intptr_t onMessage(const msg::Message& m) override {
            got.emplace_back(m.id, m.wParam, m.lParam);
            return 0;
        }
        std::vector<std::tuple<uint32_t, uintptr_t, intptr_t>> got;
    } main;
    struct Host : ISkinButtonHost {
        explicit Host(msg::MessageTarget& m) : main(m) {}
        msg::MessageTarget* MainWindow() override { return &main; }
        msg::MessageTarget& main;
    } buttonHost(main);
    // The buttons find the main window through this scope. It is declared before the view, so it
    // is still in place while the view is destroyed.
    skinbutton::HostScope scope(&buttonHost);
    CTitleView view(60);
    {
        // The press alone is enough to make the request; no release follows.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view.LayoutButton(1), &press);
    }
    // The click is posted, not sent, so nothing reaches the main window until the queue is
    // dispatched by hand.
    msg::dispatchPosted();
    ASSERT_EQ(main.got.size(), 1u);
    EXPECT_EQ(main.got[0], std::make_tuple(msg::WM_CAPTION_CLICK, uintptr_t(1), intptr_t(13)));
}

} // namespace toolbarstest
