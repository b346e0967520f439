/*
 * Drives the application object through its start, its running time and its close, and checks what
 * it leaves on the screen, in the profile and on the disk. The fixture tests build a CQVNApp, let
 * InitInstance() run, and reach the windows through the main frame's registry of slots, where
 * fakes can stand in for real views and documents. State that outlives one application is the link
 * between starts: profile, lock file and database are prepared or read back while no application
 * holds them. Two clocks are at work: timers follow the manual clock, while work on other threads
 * is awaited by pumping Qt events in real time. The last two tests need no application.
 */
#include "calllog/callloghost.h"
#include "calllog/gui/logbooksubview.h"
#include "calls/gui/informview.h"
#include "calls/gui/parkview.h"
#include "calls/gui/queuesubview.h"
#include "calls/queuehost.h"
#include "common/msgbox.h"
#include "common/paneviews.h"
#include "core/doctemplate.h"
#include "core/mainframe.h"
#include "core/menuwnd.h"
#include "core/qvnapp.h"
#include "core/singleinstance.h"
#include "core/splashwnd.h"
#include "core/tooldownwnd.h"
#include "core/toolupwnd.h"
#include "db/database.h"
#include "directory/directoryservice.h"
#include "directory/gui/phonebooksubview.h"
#include "directory/gui/phonebookview.h"
#include "directory/phonebookpane.h"
#include "directory/qvnschema.h"
#include "directory/speedprovisioning.h"
#include "filemodes.h"
#include "messaging/gui/smsview.h"
#include "msg/msg.h"
#include "paths/paths.h"
#include "pbxlink/replies/replytargets.h"
#include "session/session.h"
#include "session/speedtransfer.h"
#include "settings/profile.h"
#include "stations/gui/stagroupview.h"
#include "stations/gui/stalistsubview.h"
#include "stations/gui/staview.h"
#include "testdeadline.h"
#include "testenv.h"
#include "ui/modal.h"
#include "ui/msgboxdlg.h"
#include "ui/reportlistview.h"
#include "ui/resourceimage.h"
#include "ui/sortlistctrl.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <csignal>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace startup_test {

// The four-number constructor of QRect takes a position and a size, not the right and bottom
// edges, so the edges of a WndRect cannot be passed straight on.
QRect toQRect(const WndRect& r) {
    return QRect(r.left, r.top, r.width(), r.height());
}

// Every start runs against a fresh profile, a runtime folder of this test process (so the
// single-instance lock is ours alone), a manual clock, and an operator who presses OK.
class StartupTest : public ::testing::Test {
protected:
    // Runs before the test body, so a test that wants certain profile values writes them after
    // this and before start(). Tests that depend on the database file remove or write it
    // themselves.
    void SetUp() override {
        testenv::resetProfile();
        testenv::useRuntimeFolder("runtime-start");
    }

    // Hands over a started application that the caller owns. The check is an EXPECT because
    // googletest's ASSERT macros work only in functions returning void; a failed start is
    // therefore reported and the object still returned. Many tests hold the result in an inner
    // block, because destroying it is part of what they check.
    std::unique_ptr<CQVNApp> start() {
        auto app = std::make_unique<CQVNApp>();
        EXPECT_TRUE(app->InitInstance());
        return app;
    }

    // The database check of the start runs on a thread of its own; its result comes back as a
    // posted message.
    static bool waitForCheck(CQVNApp& app) {
        // False means the deadline passed without a result, so callers wrap this in ASSERT_TRUE
        // before they look at what the check did.
        return PumpUntil([&] { return app.DatabaseCheckDone(); });
    }
    // Polls the condition between short rounds of event handling, which is how posted messages and
    // paint events get delivered in a test. The limit is real time from QElapsedTimer, so
    // advancing the manual clock neither shortens nor lengthens it. The condition is asked once
    // more at the end, so a result that arrives in the last round still counts.
    static bool PumpUntil(const std::function<bool()>& done) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < testenv::DeadlineMs())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
    // A file that cannot be opened gives the same empty array as an empty file.
    static QByteArray bytesOf(const QString& name) {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Declared first, so it is in place before the other members and goes last. Time for the
    // program's timers passes when a test calls advance(), which makes limits exact to the
    // millisecond.
    msg::ManualClockScope clock;
    // Texts of the message boxes in the order they came up. Must stay declared before the answer
    // scope, whose handler writes into it until that scope is destroyed.
    QStringList messages;
    // Takes the place of the operator for modal dialogs. The text is noted for the two kinds of
    // message box, Qt's and the program's own; another dialog is answered with OK too but leaves
    // no entry in messages.
    modal::AnswerScope answers{[this](QDialog& d) {
        if (auto* box = qobject_cast<QMessageBox*>(&d))
            messages << box->text();
        else if (auto* own = qobject_cast<CMsgBoxDlg*>(&d))
            messages << own->Message();
        return IDOK;
    }};
};

// Notes the calls as pairs: ShowGroups() opens a pair and OnShowChild() fills in its second half,
// so ShowGroups() has to come first, or back() would be called on an empty vector. A second half
// of -1 means that OnShowChild() did not follow.
struct FakeStationGroups : QWidget, IStationGroupPane {
    std::vector<std::pair<int, int>> calls; // (ShowGroups, OnShowChild)
    void ShowGroups(int show) override { calls.push_back({show, -1}); }
    void OnShowChild(int show) override { calls.back().second = show; }
};

// Keeps the arguments of the last layout call. The start values of -1 tell a view that was not
// laid out from one that was given a size of 0.
struct FakePaneView : QWidget, IPaneView {
    int w = -1, h = -1, flag = -1;
    void LayoutPane(int width, int height, int stationFlag) override {
        w = width;
        h = height;
        flag = stationFlag;
    }
};

// Stands in for the call log list with a row count the test sets by hand. Exporting empties it, so
// a test can tell by rows and exports together whether an export took place.
struct FakeCallLog : QWidget, ICallLogRows {
    int rows = 0;
    int exports = 0;
    int RecordCount() override { return rows; }
    void SaveLogToExcel() override {
        ++exports;
        rows = 0;
    }
};

// Counts the requests to load the nation table and reports success without loading anything.
struct FakePhoneBook : CDocument, INationTableOwner {
    int loads = 0;
    bool LoadNationTable() override {
        ++loads;
        return true;
    }
};

// An empty frame slot counts as hidden, so loops over frame numbers need no null check of their
// own. isVisible() is also false while a parent is hidden, so the main frame has to be on the
// screen for a true result.
bool shown(CMainFrame& f, int frame) {
    return f.GetFrame(frame) && f.GetFrame(frame)->isVisible();
}

// The expected rectangles come from CWndLayout asked about the same frame, so this test proves
// that the panes sit where the layout puts them, not that the layout's numbers are good.
TEST_F(StartupTest, MainFrameOpensWithEveryPaneInPlace) {
    auto app = start();
    CMainFrame& f = *app->MainFrame();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.windowTitle(), "Tarvo Attendant");
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The place is worked out from a width and a height alone and so counts from the corner of the
    // available area. The check below adds area.topLeft(), which a desktop panel can move away
    // from (0, 0).
    const WndRect place = CWndLayout::PlaceMainFrame(area.width(), area.height());
    // The frame's outer corner goes to the place; the client has the place's size.
    EXPECT_EQ(f.frameGeometry().topLeft(), area.topLeft() + QPoint(place.left, place.top));
    EXPECT_EQ(f.size(), QSize(place.width(), place.height()));
    EXPECT_EQ(f.GetWorkRect(), (WndRect{0, 0, f.width(), f.height()}));

    CWndLayout layout(f);
    const std::pair<int, WndRect> panes[] = {
        {wnd::kFrameMenu, layout.GetMenuRect()},
        {wnd::kFrameToolup, layout.GetToolupRect()},
        {wnd::kFrameTooldown, layout.GetTooldownRect()},
        {wnd::kFrameQueue, layout.GetQueueRect()},
        {wnd::kFrameInform, layout.GetInformRect()},
        {wnd::kFrameStation, layout.GetMainPaneRect()},
        {wnd::kFramePhoneBook, layout.GetMainPaneRect()},
        {wnd::kFrameLogBook, layout.GetMainPaneRect()},
        {wnd::kFrameStationGroup, layout.GetStationGroupRect()},
        {wnd::kFrameTitle, layout.GetTitleRect()},
        {wnd::kFrameSchedule, layout.GetScheduleRect()},
        {wnd::kFramePreselect, layout.GetPreselectRect()},
        {wnd::kFrameSMS, layout.GetSMSRect()},
    };
    // Stations, phone book and log book are expected in the same rectangle: they lie on top of one
    // another, and their visibility decides which one the operator sees.
    for (const auto& [frame, rect] : panes) {
        // Has to stop the test on a null frame, because the next line dereferences it.
        ASSERT_NE(f.GetFrame(frame), nullptr) << frame;
        EXPECT_EQ(f.GetFrame(frame)->geometry(), toQRect(rect)) << frame;
    }
    // Default window modes: stations in the main pane, park hidden, lower panes shown.
    for (int frame = 0; frame < wnd::kFrameCount; ++frame) {
        const bool hidden = frame == wnd::kFramePhoneBook || frame == wnd::kFrameLogBook ||
                            frame == wnd::kFramePark;
        EXPECT_EQ(shown(f, frame), !hidden) << frame;
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(StartupTest, TheKeypadPopUpOpensWithTheCaretInTheDialEntry) {
    {
        // The window modes stand only all together: a first run stores them.
        auto first = start();
        // The close comes before ExitInstance(), the same order as in the test of the saved
        // settings. The profile values set below then replace two of the modes this run has
        // stored.
        first->MainFrame()->close();
        first->ExitInstance();
    }
    // Written between the two starts: the first run would have overwritten earlier values, and
    // later ones would miss the second start, which has to open the keypad dialog from them.
    settings::Profile::instance().setInt("WNDMODE", "IsKeypad", 10);
    settings::Profile::instance().setInt("WNDMODE", "DlgOrInform", 21);
    auto app = start();
    CMainFrame& f = *app->MainFrame();
    ASSERT_NE(f.KeypadDialog(), nullptr);
    auto* inform = dynamic_cast<CInformView*>(f.GetView(wnd::kViewInform));
    ASSERT_NE(inform, nullptr);
    // QWidget::focusWidget() names the child that has the focus or will get it when the window
    // becomes active, so the check does not depend on the test window being the active one on the
    // desktop.
    EXPECT_EQ(f.focusWidget(), inform->DialEdit());
}

TEST_F(StartupTest, SecondInstanceIsRefusedUntilTheFirstExits) {
    auto first = start();
    {
        // Gone before the first: each application's services were installed over the one
        // before it.
        CQVNApp second;
        EXPECT_FALSE(second.InitInstance());
        EXPECT_EQ(second.MainFrame(), nullptr);
        // Compared before the third try, because the list is not cleared between tries.
        EXPECT_EQ(messages, QStringList{"The Program is already running!!"});
        second.ExitInstance(); // the refused start does not release the first one's lock
        // A further try after the refused one's ExitInstance() shows that the lock is still with
        // the first application.
        CQVNApp third;
        EXPECT_FALSE(third.InitInstance());
    }

    // Destroying the application without a call to ExitInstance() is enough to free the lock for
    // the fourth.
    first.reset();
    CQVNApp fourth;
    EXPECT_TRUE(fourth.InitInstance());
}

// The lock is the flock() held on the file, not the file's existence or its text. Left-over files
// of various content must therefore let a start through, while a living process holding the
// flock() must stop it.
TEST_F(StartupTest, NoLockFileLeftBehindKeepsTheConsoleFromStarting) {
    const QString lockFile = CSingleInstance::LockFile();
    ASSERT_FALSE(lockFile.isEmpty());
    // What a crash or a power cut during a write leaves: an empty file, garbage, a dead holder.
    const QByteArray leftOvers[] = {QByteArray(), QByteArray("\0\xff\x13 lock", 8),
                                    QByteArray("99999\ntarvo-attendant\nhost\n")};
    for (const QByteArray& content : leftOvers) {
        {
            // The inner block closes the file, so the content has reached it before the
            // application opens it.
            QFile f(lockFile);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(content);
        }
        // Destroyed at the end of each round, which frees the lock for the next content.
        auto app = start();
        EXPECT_NE(app->MainFrame(), nullptr);
    }

    // A console killed while it runs: the system drops its lock with the process.
    const QByteArray native = QFile::encodeName(lockFile);
    // The pipe tells the parent when the child holds the lock. Without it the start below could
    // win the race and succeed.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    // The child keeps to plain system calls and leaves through _exit(), so it runs none of the
    // destructors, exit handlers or test reporting it copied from the parent. The path was encoded
    // before the fork, so no Qt code is needed here.
    if (holder == 0) {
        // Opened anew in the child: a flock() lock belongs to the open file description, so this
        // one is separate from any the application makes, even on the same file.
        const int fd = ::open(native.constData(), O_RDWR);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(ready[1], "x", 1) != 1)
            ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    char c = 0;
    // Blocks until the child has written its byte, which it does after flock() has succeeded.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    CQVNApp refused;
    EXPECT_FALSE(refused.InitInstance());
    // A refusal because another console runs is not a failed start: the status stays 0, unlike the
    // kStartFailed of a runtime folder that cannot be used.
    EXPECT_EQ(refused.StartFailureStatus(), 0);
    // One entry in the whole list also shows that the three starts over left-over files told the
    // operator nothing.
    EXPECT_EQ(messages, QStringList{"The Program is already running!!"});
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // SIGKILL gives the child no chance to unlock anything itself, and waitpid() returned after it
    // had ended, so by now the system has closed its descriptor and dropped the lock.
    auto app = start();
    EXPECT_NE(app->MainFrame(), nullptr);
}

TEST_F(StartupTest, RuntimeFolderWithoutRoomForTheLockTellsAndFails) {
    const QString root = testenv::root() + "/runtime-broken";
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    // Mode 0700, which the XDG rules ask of a runtime folder and Qt checks, so that the second
    // case fails over the lock file and not over the folder's permissions.
    QFile::setPermissions(root,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // No runtime folder: XDG_RUNTIME_DIR names a file, and so does Qt's own fallback
    // <TMPDIR>/runtime-<user>.
    const QString notAFolder = root + "/file";
    for (const QString& file :
         {notAFolder,
          root + "/runtime-" + QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name)}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A runtime folder in which the lock file cannot be made (a folder stands in its place).
    QDir().mkpath(root + "/" + CSingleInstance::kLockName);
    // qgetenv() gives an empty array both for a variable that is unset and for one that is set but
    // empty. The flag keeps the two apart so that the old state can be put back exactly.
    const bool hadTmp = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray tmp = qgetenv("TMPDIR");
    // runtime goes into XDG_RUNTIME_DIR, ownTmp says whether TMPDIR is moved to the prepared
    // folder as well, and named is the text the message must contain. The first case needs TMPDIR
    // moved, or Qt's fallback would find a usable folder; in the second the runtime folder itself
    // is good and no fallback is wanted.
    struct Case {
        QString runtime;
        bool ownTmp;
        QString named;
    } cases[] = {{notAFolder, true, "XDG_RUNTIME_DIR"},
                 {root, false, root + "/" + CSingleInstance::kLockName}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runtime.toStdString());
        // Emptied for each case, because the check below expects exactly one message per start.
        messages.clear();
        qputenv("XDG_RUNTIME_DIR", c.runtime.toUtf8());
        if (c.ownTmp)
            qputenv("TMPDIR", root.toLocal8Bit());
        CQVNApp app;
        EXPECT_FALSE(app.InitInstance());
        // TMPDIR is put back before the checks, since a failing ASSERT leaves the function at once
        // and would skip a later clean-up.
        if (hadTmp)
            qputenv("TMPDIR", tmp);
        else
            qunsetenv("TMPDIR");
        EXPECT_EQ(app.StartFailureStatus(), CQVNApp::kStartFailed);
        EXPECT_EQ(app.MainFrame(), nullptr);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith("The Program cannot start: "))
            << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(c.named)) << messages[0].toStdString();
    }
}

TEST_F(StartupTest, LogoShowsForASecondAndAHalf) {
    auto app = start();
    // The logo is up as soon as the start returns. With the manual clock standing still it stays:
    // 1499 ms later it must still be there, and at 1500 ms it must be gone.
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    EXPECT_EQ(CSplashWnd::Current()->size(), QSize(434, 331));
    clock.clock.advance(1499);
    EXPECT_NE(CSplashWnd::Current(), nullptr);
    clock.clock.advance(1);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
}

TEST_F(StartupTest, KeyOrClickWhileTheLogoShowsOnlyHidesIt) {
    auto app = start();
    CMainFrame& f = *app->MainFrame();
    // Watches what reaches the frame without holding anything back: the filter returns false, so
    // the frame handles the event as usual. Adding the comparison counts 1 for a match and 0
    // otherwise.
    struct Counter : QObject {
        int keys = 0, clicks = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            keys += e->type() == QEvent::KeyPress;
            clicks += e->type() == QEvent::MouseButtonPress;
            return false;
        }
    } counter;
    // The counter is declared after the application and dies before it; Qt takes a destroyed
    // object off the filter lists by itself.
    f.installEventFilter(&counter);
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
    // sendEvent() delivers before it returns, so the results can be read on the next lines without
    // pumping. The event that hides the logo is used up by that: the counter stays at 0.
    QApplication::sendEvent(&f, &key);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    EXPECT_EQ(counter.keys, 0);
    QApplication::sendEvent(&f, &key); // no logo: the frame sees the key
    EXPECT_EQ(counter.keys, 1);

    // Put up again by hand, because the key press has already taken the start's own logo away.
    CSplashWnd::ShowSplashScreen(&f);
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&f, &click);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    EXPECT_EQ(counter.clicks, 0);
}

TEST_F(StartupTest, NoLogoWhenDisabledOrWithoutPicture) {
    auto app = start();
    // The start has put up a logo of its own, which would make the null checks below fail.
    CSplashWnd::HideSplashScreen();
    CSplashWnd::ShowSplashScreen(app->MainFrame(), QImage());
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    CSplashWnd::EnableSplashScreen(false);
    CSplashWnd::ShowSplashScreen(app->MainFrame());
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    // The switch is set through a static function and so belongs to no single application. Left
    // off, it would keep the logo away from tests that run later in the same process.
    CSplashWnd::EnableSplashScreen(true);
    EXPECT_EQ(CSplashWnd::LogoIdFor("Pelmar"), res::kPartnerLogo);
    EXPECT_EQ(CSplashWnd::LogoIdFor(""), res::kLogo);
}

TEST_F(StartupTest, ShowWindowsMasks) {
    auto app = start();
    CMainFrame& f = *app->MainFrame();
    // A reference to the frame's own settings: ShowWindows() reads the values written here at its
    // next call, with no restart or reload between.
    CFrameSettings& s = f.Settings();

    // The main area shows the one window of the layout mode.
    const std::pair<int, int> mainArea[] = {
        {60, wnd::kFrameStation}, {61, wnd::kFramePhoneBook}, {62, wnd::kFrameLogBook}, {63, -1}};
    for (const auto& [mode, visible] : mainArea) {
        s.layoutMode = mode;
        app->ShowWindows(wndmask::kMainArea);
        // Mode 60 expects the station frame alone. Mode 63 expects -1, which equals no frame
        // number, so all three windows have to be hidden.
        for (int frame : {wnd::kFrameStation, wnd::kFramePhoneBook, wnd::kFrameLogBook})
            EXPECT_EQ(shown(f, frame), frame == visible) << mode << " " << frame;
    }

    s.park = 40;
    app->ShowWindows(wndmask::kPark);
    EXPECT_TRUE(shown(f, wnd::kFramePark));
    s.park = 41;
    app->ShowWindows(wndmask::kPark);
    EXPECT_FALSE(shown(f, wnd::kFramePark));

    // Schedule, preselected messages and SMS by layout mode, station size and park.
    struct Lower {
        // One row of the table: the three settings that decide together over the lower windows.
        int mode, staSize, park;
        int expect; // 1 shown, 0 hidden, -1 unchanged
    };
    // In mode 60, size 0 with park 41 and size 1 with park 40 show the windows. Size 2 goes by
    // park: 40 hides them, 41 shows them and 42 leaves them as they were. Size 3 with park 41
    // changes nothing either, and in modes 61 and 62 they are hidden.
    const Lower lower[] = {{60, 0, 41, 1},  {60, 1, 40, 1},  {60, 2, 40, 0}, {60, 2, 41, 1},
                           {60, 2, 42, -1}, {60, 3, 41, -1}, {61, 0, 41, 0}, {62, 1, 41, 0}};
    const int lowerFrames[] = {wnd::kFrameSchedule, wnd::kFramePreselect, wnd::kFrameSMS};
    for (const Lower& c : lower) {
        // Each row runs from hidden and from shown windows. From one starting state alone,
        // "unchanged" could not be told from "hidden" or "shown".
        for (bool before : {false, true}) {
            for (int frame : lowerFrames)
                f.GetFrame(frame)->setVisible(before);
            s.layoutMode = c.mode;
            s.staSize = c.staSize;
            s.park = c.park;
            app->ShowWindows(wndmask::kSchedule | wndmask::kPreselect | wndmask::kSMS);
            // For a row of -1 the earlier state is itself the expected one: with 60/2/42, windows
            // hidden before stay hidden and windows shown before stay shown.
            const bool expected = c.expect < 0 ? before : c.expect == 1;
            for (int frame : lowerFrames)
                EXPECT_EQ(shown(f, frame), expected)
                    << c.mode << "/" << c.staSize << "/" << c.park << " was " << before;
        }
    }

    // Each bit touches only its own window.
    s.layoutMode = 60;
    s.staSize = 0;
    // Two windows that the present settings would show are hidden by hand. They must stay hidden
    // while another window's bit is given and come back with kAll.
    f.GetFrame(wnd::kFrameSMS)->hide();
    f.GetFrame(wnd::kFrameMenu)->hide();
    app->ShowWindows(wndmask::kSchedule);
    EXPECT_FALSE(shown(f, wnd::kFrameSMS));
    EXPECT_FALSE(shown(f, wnd::kFrameMenu));
    app->ShowWindows(wndmask::kAll);
    EXPECT_TRUE(shown(f, wnd::kFrameSMS));
    EXPECT_TRUE(shown(f, wnd::kFrameMenu));

    // The station-group view shows its selector or its child by the group setting.
    FakeStationGroups groups;
    // The fake is registered together with the interface it offers, so that code looking up the
    // slot by that interface finds it in place of the real view.
    f.Registry().SetView(wnd::kViewStationGroup, &groups, wnd::offers<IStationGroupPane>);
    s.groupOrSelectStn = 100;
    app->ShowWindows(wndmask::kStationGroup);
    s.groupOrSelectStn = 101;
    app->ShowWindows(wndmask::kStationGroup);
    // Setting 100 gives ShowGroups(1) and then OnShowChild(0), setting 101 the reverse, so exactly
    // one of the two parts is on view after each call.
    EXPECT_EQ(groups.calls, (std::vector<std::pair<int, int>>{{1, 0}, {0, 1}}));
    // The fake is a local object that dies before the application. The slot has to be emptied
    // first, or the registry would keep a pointer to a destroyed widget during the close.
    f.SetView(wnd::kViewStationGroup, nullptr);
}

TEST_F(StartupTest, LayoutFollowsModeAndSize) {
    auto app = start();
    CMainFrame& f = *app->MainFrame();
    FakePaneView queue;
    f.Registry().SetView(wnd::kViewQueueSub, &queue);
    f.Settings().layoutMode = 61;
    // The last argument is handed on to the pane views as their stationFlag: the 1 given here is
    // the value found in queue.flag below.
    f.RecalcChildLayout(0x3FFF, 1);
    // Outside the station mode the lower panes are not left where they were but get an empty
    // rectangle at (-1, -1).
    for (int frame : {wnd::kFrameSchedule, wnd::kFramePreselect, wnd::kFrameSMS})
        EXPECT_EQ(f.GetFrame(frame)->geometry(), QRect(-1, -1, 0, 0)) << frame;
    EXPECT_EQ(f.GetFrame(wnd::kFramePhoneBook)->geometry(),
              toQRect(CWndLayout(f).GetMainPaneRect()));
    // A pane view is told the size of the frame around it, which is why the fake's numbers are
    // compared with the queue frame and not with the layout.
    EXPECT_EQ(QSize(queue.w, queue.h), f.GetFrame(wnd::kFrameQueue)->size());
    EXPECT_EQ(queue.flag, 1);

    // A resize lays every pane out again.
    f.Settings().layoutMode = 60;
    // Qt sends the resize event of a visible window from within resize(), so the new geometry can
    // be read at once.
    f.resize(700, 500);
    EXPECT_EQ(f.GetWorkRect(), (WndRect{0, 0, 700, 500}));
    EXPECT_EQ(f.GetFrame(wnd::kFrameTooldown)->geometry(),
              toQRect(CWndLayout(f).GetTooldownRect()));
    EXPECT_EQ(f.GetFrame(wnd::kFrameSMS)->geometry(), toQRect(CWndLayout(f).GetSMSRect()));
    f.SetView(wnd::kViewQueueSub, nullptr);
}

TEST_F(StartupTest, ClosingSavesTheSettingsForTheNextStart) {
    // Looks the header up afresh at each use, because the second start builds new windows and a
    // pointer kept from the first would be dead.
    const auto stationHeader = [](CMainFrame& f) {
        return dynamic_cast<CSTAView&>(*f.GetView(wnd::kViewStation)).ListPane()->List()->header();
    };
    const auto phoneBookHeader = [](CMainFrame& f) {
        return dynamic_cast<CPhoneBookView&>(*f.GetView(wnd::kViewPhoneBook))
            .PhoneBook()
            .List()
            ->header();
    };
    {
        auto app = start();
        CMainFrame& f = *app->MainFrame();
        f.Settings().layoutMode = 62;
        f.Settings().park = 40;
        // The operator drags the number column of the station list and the company column of
        // the phone book to the front.
        stationHeader(f)->moveSection(1, 0);
        // moveSection() works with visual positions, not column numbers, so column 3 is first
        // translated to where it stands now.
        phoneBookHeader(f)->moveSection(phoneBookHeader(f)->visualIndex(3), 0);
        f.close();
        EXPECT_EQ(f.GetFrame(wnd::kFrameQueue), nullptr); // every window closed
        app->ExitInstance();
    }
    // Read after the block, when the first application is gone, so the values must have come from
    // its close.
    settings::Profile& profile = settings::Profile::instance();
    EXPECT_EQ(profile.getInt("WNDMODE", "Main", -1), 62);
    // The numbers stand in fields three characters wide: 10, then 1, 0 and 2, which is the column
    // order after column 1 was moved in front of column 0. The phone book's text likewise begins
    // with 15 and then column 3.
    EXPECT_TRUE(profile.getString("WNDSETTING", "Station Column Order").startsWith(" 10  1  0  2"));
    EXPECT_TRUE(profile.getString("WNDSETTING", "Phonebook Column Order").startsWith(" 15  3"));
    auto app = start();
    CMainFrame& f = *app->MainFrame();
    EXPECT_EQ(f.Settings().layoutMode, 62);
    EXPECT_TRUE(shown(f, wnd::kFrameLogBook));
    EXPECT_FALSE(shown(f, wnd::kFrameStation));
    EXPECT_TRUE(shown(f, wnd::kFramePark));
    // logicalIndex(0) names the column at the far left, so the order has come back from the
    // profile and not just been stored there.
    EXPECT_EQ(stationHeader(f)->logicalIndex(0), 1);
    EXPECT_EQ(phoneBookHeader(f)->logicalIndex(0), 3);
}

TEST_F(StartupTest, StartupWorkSetsTheCaption) {
    settings::Profile::instance().setString("WNDSETTING", "QVN Number", "1234");
    auto app = start();
    CMainFrame& f = *app->MainFrame();
    EXPECT_EQ(f.windowTitle(), "Tarvo Attendant");
    // Lets the start-up timer expire. Until then the caption is the bare title; the work done by
    // the timer adds the number that was put into the profile before the start.
    clock.clock.advance(CMainFrame::kStartupDelayMs);
    EXPECT_EQ(f.windowTitle(), "Tarvo Attendant( 1234 )");
    EXPECT_FALSE(f.isTimerSet(CMainFrame::kStartupTimer)); // once only
}

TEST_F(StartupTest, FullCallLogIsExportedAndNationTableLoaded) {
    auto app = start();
    CMainFrame& f = *app->MainFrame();
    FakeCallLog log;
    FakePhoneBook phoneBook;
    // From here on the chores meet the fakes instead of the real log list and phone book, so no
    // file is written and the row count can be chosen freely.
    f.Registry().SetView(wnd::kViewLogBookSub, &log, wnd::offers<ICallLogRows>);
    f.Registry().SetDoc(wnd::kDocPhoneBook, &phoneBook, wnd::offers<INationTableOwner>);
    // One row below the limit: the first run of the chores must leave the log alone and still load
    // the nation table. At 2000 rows the second run exports, so the limit itself already counts as
    // full.
    log.rows = 1999;
    app->RunStartupChores();
    EXPECT_EQ(log.exports, 0);
    EXPECT_EQ(phoneBook.loads, 1);
    log.rows = 2000;
    app->RunStartupChores();
    EXPECT_EQ(log.exports, 1);
    EXPECT_EQ(log.rows, 0);
    // Both slots are emptied before the fakes go out of scope, since the application outlives
    // them.
    f.SetView(wnd::kViewLogBookSub, nullptr);
    f.SetDoc(wnd::kDocPhoneBook, nullptr);
}

// Whether the registry finds interface I of the window in a view slot, and that it is the
// window's own.
template <typename I> bool ViewOffers(const CWndRegistry& r, int slot) {
    I* found = r.FindView<I>(slot);
    // The null test comes first because two null pointers would compare equal. Both sides are
    // pointers to I, so the comparison holds even where the interface is not the widget's first
    // base class.
    return found && found == dynamic_cast<I*>(r.GetView(slot));
}

TEST_F(StartupTest, EveryWindowOffersWhatTheOthersAskOfIt) {
    auto app = start();
    CMainFrame& f = *app->MainFrame();
    const CWndRegistry& r = f.Registry();
    // The answers are worked out while the table is built, and the loop afterwards reports each
    // missing one by its name instead of stopping at the first. Some interfaces sit in a slot with
    // another name: the station detail text is asked of the preselect slot, the hunt group tree of
    // the SMS slot.
    const std::pair<const char*, bool> offered[] = {
        {"queue focus", ViewOffers<IQueueViewFocus>(r, wnd::kViewQueue)},
        {"queue commands", ViewOffers<IQueueCommands>(r, wnd::kViewQueue)},
        {"call information", ViewOffers<CInformView>(r, wnd::kViewInform)},
        {"call information focus", ViewOffers<IInformViewFocus>(r, wnd::kViewInform)},
        {"dial entry", ViewOffers<IInformDialEntry>(r, wnd::kViewInform)},
        {"stations", ViewOffers<CSTAView>(r, wnd::kViewStation)},
        {"station focus", ViewOffers<IStationViewFocus>(r, wnd::kViewStation)},
        {"station selection", ViewOffers<IStationViewSelect>(r, wnd::kViewStation)},
        {"station activation", ViewOffers<IStationActivation>(r, wnd::kViewStation)},
        {"station SMS recipients", ViewOffers<IStationSmsRecipients>(r, wnd::kViewStation)},
        {"phone book pane", ViewOffers<IPhoneBookPane>(r, wnd::kViewPhoneBook)},
        {"phone book focus", ViewOffers<IPhoneBookViewFocus>(r, wnd::kViewPhoneBook)},
        {"phone book selection", ViewOffers<IPhoneBookViewSelect>(r, wnd::kViewPhoneBook)},
        {"phone book picks", ViewOffers<IPhoneBookPicks>(r, wnd::kViewPhoneBookSub)},
        {"schedule text", ViewOffers<IScheduleText>(r, wnd::kViewSchedule)},
        {"station detail text", ViewOffers<IStationDetailText>(r, wnd::kViewPreselect)},
        {"SMS window", ViewOffers<CSMSView>(r, wnd::kViewSMS)},
        {"hunt group tree", ViewOffers<IHuntGroupTree>(r, wnd::kViewSMS)},
        {"PSTN inbox", ViewOffers<ISMSViewInbox>(r, wnd::kViewSMS)},
        {"station groups", ViewOffers<CSTAGroupView>(r, wnd::kViewStationGroup)},
        {"station group pane", ViewOffers<IStationGroupPane>(r, wnd::kViewStationGroup)},
        {"queue list", ViewOffers<CQueueSubView>(r, wnd::kViewQueueSub)},
        {"log list", ViewOffers<CLogBookSubView>(r, wnd::kViewLogBookSub)},
        {"log list rows", ViewOffers<ICallLogList>(r, wnd::kViewLogBookSub)},
        {"log book rows", ViewOffers<ICallLogRows>(r, wnd::kViewLogBookSub)},
        {"log SMS recipients", ViewOffers<ISmsRecipientSource>(r, wnd::kViewLogBookSub)},
        {"menu strip", ViewOffers<CMenuView>(r, wnd::kViewMenu)},
        {"upper tool bar", ViewOffers<CToolupView>(r, wnd::kViewToolup)},
        {"lower tool bar", ViewOffers<CTooldownView>(r, wnd::kViewTooldown)},
        {"conference pending", ViewOffers<IConferencePending>(r, wnd::kViewTooldown)},
        {"park", ViewOffers<CParkView>(r, wnd::kViewPark)},
        {"park window", ViewOffers<IParkWindow>(r, wnd::kViewPark)},
        {"speed transfer", ViewOffers<ISpeedTransferView>(r, wnd::kViewSpeedSub)},
    };
    for (const auto& [what, ok] : offered)
        EXPECT_TRUE(ok) << what;
    // Every view is asked by its slot number for its message target and its pane view, which
    // the view has or not.
    for (int view = 0; view < wnd::kViewCount; ++view) {
        QWidget* w = r.GetView(view);
        // Without this an empty slot would pass unnoticed, as both sides of the comparisons below
        // would be null.
        ASSERT_NE(w, nullptr) << view;
        EXPECT_EQ(r.FindView<msg::MessageTarget>(view), dynamic_cast<msg::MessageTarget*>(w))
            << view;
        EXPECT_EQ(r.FindView<IPaneView>(view), dynamic_cast<IPaneView*>(w)) << view;
    }
    // Frames and documents are looked up through their own functions and slot numbers, apart from
    // the views.
    EXPECT_NE(r.FindFrame<IScheduleAutoLoad>(wnd::kFrameSchedule), nullptr);
    EXPECT_NE(r.FindDoc<ISmsDocTarget>(wnd::kDocSMS), nullptr);
    EXPECT_NE(r.FindDoc<INationTableOwner>(wnd::kDocPhoneBook), nullptr);

    // Closed, the main area's windows are not found; opened again, the new ones are.
    app->CloseTemplates(wndmask::kMainArea);
    // r refers to the live registry, so the same lookups that succeeded above must now give null
    // and not a pointer to a closed window.
    EXPECT_EQ(r.FindView<msg::MessageTarget>(wnd::kViewStation), nullptr);
    EXPECT_EQ(r.FindView<IStationViewFocus>(wnd::kViewStation), nullptr);
    EXPECT_EQ(r.FindView<IPhoneBookPane>(wnd::kViewPhoneBook), nullptr);
    EXPECT_EQ(r.FindView<ICallLogRows>(wnd::kViewLogBookSub), nullptr);
    app->OpenTemplates(wndmask::kMainArea);
    EXPECT_TRUE(ViewOffers<IStationViewFocus>(r, wnd::kViewStation));
    EXPECT_TRUE(ViewOffers<IPhoneBookPane>(r, wnd::kViewPhoneBook));
    EXPECT_TRUE(ViewOffers<ICallLogRows>(r, wnd::kViewLogBookSub));
}

// A full call log is exported and emptied once the main frame is on the screen, not while the
// operator waits for it.
TEST_F(StartupTest, FullCallLogIsExportedOnceTheFrameIsPainted) {
    const QString file = paths::dataPath(CQVNApp::kDatabaseFile);
    QFile::remove(file);
    // Emptied first, so that the one .xlsx file counted at the end can only be from this run.
    QDir(paths::dataPath("savelog")).removeRecursively();
    {
        // The block closes the database before the application opens the same file. The rows go in
        // under one transaction, which spares a disk flush for each of them.
        db::Database d;
        ASSERT_TRUE(qvn::OpenQvnDatabase(d, file, 16));
        db::Transaction t(d);
        for (int i = 0; i < CQVNApp::kCallLogExportRows; ++i)
            d.execute("INSERT INTO LogView (CALLER, DATE, TIME) VALUES (?, ?, ?)",
                      {QString::number(5550000 + i), "2024/05/01", "10:11:12"});
        t.commit();
    }
    auto app = start();
    ICallLogRows& log = app->MainFrame()->Session().CallLogRows();
    // The log is still full when the start returns, so the export is not part of InitInstance().
    // It happens in the event loop that the next line pumps.
    EXPECT_EQ(log.RecordCount(), CQVNApp::kCallLogExportRows);
    ASSERT_TRUE(PumpUntil([&] { return log.RecordCount() == 0; }));
    EXPECT_EQ(QDir(paths::dataPath("savelog")).entryList({"*.xlsx"}).size(), 1);
}

// The program was killed while it compacted or checked the file: the scratch copy and its
// journal are gone after the next start, and the database is the one it was.
TEST_F(StartupTest, ScratchFilesOfAnInterruptedCompactionAreRemovedAtTheNextStart) {
    const QString scratch = paths::dataPath(CQVNApp::kDatabaseScratchFile);
    // -journal and -wal are the endings SQLite gives to the rollback journal and the write-ahead
    // log it keeps beside a database file.
    for (const char* end : {"", "-journal", "-wal"}) {
        QFile f(scratch + end);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("half a copy");
    }
    {
        auto app = start();
        // The files are looked for after the check has ended and the application is gone, so the
        // removal may happen at any point up to the close.
        ASSERT_TRUE(waitForCheck(*app));
    }
    for (const char* end : {"", "-journal", "-wal"})
        EXPECT_FALSE(QFile::exists(scratch + end)) << end;
    EXPECT_TRUE(QFile::exists(paths::dataPath(CQVNApp::kDatabaseFile)));
}

// A sound file with an eighth or more of its pages free is compacted when the console closes,
// not while the operator waits for it to start.
TEST_F(StartupTest, DatabaseIsCompactedAtClose) {
    const QString file = paths::dataPath(CQVNApp::kDatabaseFile);
    const QString scratch = paths::dataPath(CQVNApp::kDatabaseScratchFile);
    QFile::remove(file);
    {
        db::Database d;
        d.open(file);
        d.execute("CREATE TABLE LogView (ID INTEGER PRIMARY KEY, NUMBER TEXT)");
        d.execute("BEGIN"); // one commit, not one disk flush per row
        // 200 rows of 500 characters make about 100,000 bytes. With the 180 rows above ID 20
        // deleted, about nine tenths of that is free, far more than the eighth that calls for a
        // compaction.
        for (int i = 0; i < 200; ++i)
            d.execute("INSERT INTO LogView (NUMBER) VALUES (?)",
                      {QString::number(1000 + i).leftJustified(500, '.')});
        d.execute("COMMIT");
        d.execute("DELETE FROM LogView WHERE ID > 20"); // free pages for the compaction
    }
    // Taken after the block has closed the database, so that the deleted rows and their free pages
    // are already in the file.
    const qint64 before = QFileInfo(file).size();
    {
        auto app = start();
        // The start may let the file grow, for instance by tables of its own, so the test asks for
        // no shrinking rather than for an equal size.
        EXPECT_GE(QFileInfo(file).size(), before); // the start leaves the free pages alone
        // The check must have ended before the close, so that the application knows the file is
        // sound when it decides on the compaction.
        ASSERT_TRUE(waitForCheck(*app));
    }
    EXPECT_LT(QFileInfo(file).size(), before);
    EXPECT_FALSE(QFile::exists(scratch));
    db::Database d;
    // Opened for reading only, so that looking at the result cannot change the file.
    d.open(file, db::Database::OpenMode::ReadOnly);
    EXPECT_EQ(d.scalar("SELECT COUNT(*) FROM LogView").toInt(), 20);
    // IDs count from 1 and numbers from 1000, so row 20 was written with i = 19 and holds 1019
    // followed by dots. It shows that the content survived, not just the row count.
    EXPECT_TRUE(
        d.scalar("SELECT NUMBER FROM LogView WHERE ID = 20").toString().startsWith("1019."));
    EXPECT_TRUE(messages.isEmpty());
}

// A file whose page lost rows quietly, and whose speed-dial tables were half made when it was
// last used: the check after the start finds the damage, and nothing is written into the file
// before (the tables wait for the check), so the file is kept byte for byte (never compacted),
// the copy saved beside it is the file as it was found, and the operator is told which file it
// is and what to do.
TEST_F(StartupTest, DamagedDatabaseIsKeptCopiedAndTold) {
    const QString file = paths::dataPath(CQVNApp::kDatabaseFile);
    QFile::remove(file);
    // Copies left by other runs would spoil the count of exactly one copy below.
    for (const QString& old : QDir(paths::dataPath(QString())).entryList({"QVN-damaged-*"}))
        QFile::remove(paths::dataPath(old));
    {
        db::Database d;
        ASSERT_TRUE(qvn::OpenQvnDatabase(d, file, 16));
        db::Transaction t(d);
        for (int i = 0; i < 400; ++i)
            d.execute("INSERT INTO PhoneBook (STATION, LASTNAME, MOBILEPHONE) VALUES (?, ?, ?)",
                      {QString::number(100 + i), QString("Name %1").arg(i),
                       QString::number(7700900000LL + i)});
        t.commit();
        // Half of the rows go, so the file would be due for a compaction at close if it were
        // sound. That it stays unchanged is then the work of the damage check.
        d.execute("DELETE FROM PhoneBook WHERE rowid > 200"); // an eighth and more free
        CSpeedProvisioning::Provision(d, {80, 83});
        // Unlike 80 and 83, which are provisioned in the regular way, table 82 is made by hand and
        // given three rows, which leaves unfinished work for the next start.
        qvn::CreateSpeedTable(d, 82);
        const std::vector<int32_t> half{2000, 2001, 2002};
        qvn::AddSpeedRows(d, 82, half);
    }
    // Alters the file itself, so it comes after the block that closed the database and before the
    // bytes are read for the later comparison.
    testenv::hideRows(file, "PhoneBook");
    const QByteArray before = bytesOf(file);
    {
        auto app = start();
        // The windows' timers run meanwhile, as on the program's own clock.
        const auto ticking = [&](const std::function<bool()>& done) {
            return PumpUntil([&] {
                clock.clock.advance(10);
                return done();
            });
        };
        ASSERT_TRUE(ticking([&] { return app->DatabaseCheckDone(); }));
        // Starts as true, so that the false expected below has to come from the call, which
        // reports the outcome through its second argument.
        bool sound = true;
        app->DatabaseCheckDone(nullptr, &sound);
        EXPECT_FALSE(sound);
        // The message is awaited separately, since it may come up later than the moment at which
        // the check counts as done.
        ASSERT_TRUE(ticking([&] { return !messages.isEmpty(); }));
        EXPECT_FALSE(app->MainFrame()->Directory().SpeedProvisioning().IsRunning());
    }
    // Compared after the application is destroyed, so that writes made at the close would show as
    // well.
    EXPECT_EQ(bytesOf(file), before);
    const QStringList copies = QDir(paths::dataPath(QString())).entryList({"QVN-damaged-*.mdb"});
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(bytesOf(paths::dataPath(copies[0])), before);
    // One message over the whole run: the close does not tell the operator a second time.
    ASSERT_EQ(messages.size(), 1) << messages.join("|").toStdString();
    EXPECT_TRUE(messages[0].contains(QDir::toNativeSeparators(file) + " is damaged"));
    EXPECT_TRUE(messages[0].contains(copies[0]));
    EXPECT_TRUE(messages[0].contains("put a backup copy in its place"));
    const QString scratch = paths::dataPath(CQVNApp::kDatabaseScratchFile);
    EXPECT_FALSE(QFile::exists(scratch));
    EXPECT_FALSE(QFile::exists(scratch + "-journal"));
}

TEST_F(StartupTest, FailedCompactionKeepsTheOriginalAndStarts) {
    const QString file = paths::dataPath(CQVNApp::kDatabaseFile);
    QFile::remove(file);
    for (const QString& old : QDir(paths::dataPath(QString())).entryList({"QVN-damaged-*"}))
        QFile::remove(paths::dataPath(old));
    {
        auto app = start(); // no database at all
        EXPECT_NE(app->MainFrame(), nullptr);
    }
    // The first start makes a new, empty database with every table.
    EXPECT_TRUE(QFile::exists(file));
    QFile::remove(file);
    // Plain text, so SQLite cannot open it as a database, and any repair or new creation would
    // show as a changed byte.
    const QByteArray damaged("not a database, but the operator's only copy");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damaged);
    }
    {
        // No wait for the check here, unlike in the other database tests: the application closes
        // straight after its start.
        auto app = start();
        EXPECT_NE(app->MainFrame(), nullptr);
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), damaged);
    EXPECT_FALSE(QFile::exists(paths::dataPath(CQVNApp::kDatabaseScratchFile)));
    // No database at all is a damaged one: kept, copied and told (here at the close, the check
    // of the start having had no time).
    const QStringList copies = QDir(paths::dataPath(QString())).entryList({"QVN-damaged-*.mdb"});
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(bytesOf(paths::dataPath(copies[0])), damaged);
    // The list runs from the beginning of the test, so a single entry also shows that the first
    // start, with no file there, told the operator nothing.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(copies[0]));
    QFile::remove(paths::dataPath(copies[0]));
}

// Whatever the umask, a start keeps the operator's data to this user: the data folder, the
// database and the settings file are made the user's alone, and what an earlier version left open
// to others is narrowed, each with a trace line; a damaged file's set-aside copy is private too.
TEST_F(StartupTest, TheOperatorsDataIsTheUsersAloneWhateverTheUmask) {
    // With this umask a new file would normally get 0644 and a new folder 0755, so the narrower
    // modes found below must come from the program itself.
    const testenv::UmaskScope umask(022);
    const QString home = testenv::root() + "/home-private";
    QDir(home).removeRecursively();
    const testenv::EnvScope homeScope("TARVO_HOME", home);
    // SetUp() has already done this under the former TARVO_HOME; it is repeated now that the
    // variable names the new folder, and before the profile's file name is asked for.
    testenv::resetProfile();
    const QString database = home + "/" + CQVNApp::kDatabaseFile;
    const QString profile = settings::Profile::instance().file();
    {
        auto app = start();
        ASSERT_TRUE(waitForCheck(*app));
    }
    // Writes out pending settings, so that the file is on the disk before its mode is read.
    settings::Profile::instance().sync();
    EXPECT_EQ(testenv::ModeOf(home), 0700);
    EXPECT_EQ(testenv::ModeOf(database), 0600);
    EXPECT_EQ(testenv::ModeOf(profile), 0600);

    ::chmod(QFile::encodeName(home).constData(), 0755);
    ::chmod(QFile::encodeName(profile).constData(), 0644);
    QFile::remove(database);
    {
        // Created here under the umask of 022, the file has mode 0644, which is the old mode its
        // trace line has to name.
        QFile f(database);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a database");
    }
    {
        // Set up before the application so that it catches the lines of the start. With() picks
        // the lines that hold all the given parts: path, old mode and new mode, each expected
        // once.
        const testenv::TraceLines trace;
        auto app = start();
        EXPECT_EQ(trace.With({home, "0755", "0700"}).size(), 1);
        EXPECT_EQ(trace.With({database, "0644", "0600"}).size(), 1);
        EXPECT_EQ(trace.With({profile, "0644", "0600"}).size(), 1);
    }
    EXPECT_EQ(testenv::ModeOf(home), 0700);
    EXPECT_EQ(testenv::ModeOf(database), 0600);
    EXPECT_EQ(testenv::ModeOf(profile), 0600);
    const QStringList copies = QDir(home).entryList({"QVN-damaged-*.mdb"});
    ASSERT_EQ(copies.size(), 1);
    // A plain copy would have got 0644 under this umask, so the set-aside file needs narrowing of
    // its own.
    EXPECT_EQ(testenv::ModeOf(home + "/" + copies[0]), 0600);
}

TEST(WndRegistryTest, SlotsReadEmptyUntilSetAndAfterClearing) {
    CWndRegistry r;
    QWidget w;
    CDocument d;
    // The loop begins at -1, below the first slot, so reading outside the range must give null as
    // an empty slot does.
    for (int i = -1; i <= 18; ++i) {
        EXPECT_EQ(r.GetView(i), nullptr);
        EXPECT_EQ(r.GetFrame(i), nullptr);
        EXPECT_EQ(r.GetDoc(i), nullptr);
        EXPECT_EQ(r.GetPopup(i), nullptr);
    }
    // One widget goes into the view, frame and popup tables at once, which shows that the tables
    // do not disturb one another.
    r.SetView(wnd::kViewSpeedSub, &w);
    r.SetFrame(wnd::kFramePark, &w);
    r.SetDoc(wnd::kDocSMS, &d);
    r.SetPopup(wnd::kPopupAuthCode, &w);
    r.SetView(wnd::kViewCount, &w); // out of range: not stored
    EXPECT_EQ(r.GetView(wnd::kViewSpeedSub), &w);
    EXPECT_EQ(r.GetFrame(wnd::kFramePark), &w);
    EXPECT_EQ(r.GetDoc(wnd::kDocSMS), &d);
    EXPECT_EQ(r.GetPopup(wnd::kPopupAuthCode), &w);
    EXPECT_EQ(r.GetView(wnd::kViewCount), nullptr);
    // Storing null is how a slot is cleared; there is no separate call for it here.
    r.SetPopup(wnd::kPopupAuthCode, nullptr);
    EXPECT_EQ(r.GetPopup(wnd::kPopupAuthCode), nullptr);
}

TEST(ResourceImageTest, EveryPictureAtItsSize) {
    const std::pair<int, QSize> pictures[] = {{res::kMainFrame, {32, 32}},
                                              {res::kDialogTitle, {184, 26}},
                                              {res::kCloseCross, {8, 7}},
                                              {res::kLogo, {434, 331}},
                                              {res::kPartnerLogo, {433, 331}}};
    // The two logos differ by one pixel in width, 434 against 433, so the size also tells which of
    // them was loaded.
    for (const auto& [id, size] : pictures)
        EXPECT_EQ(resourceImage(id).size(), size) << id;
    // A number without a picture gives a null image, which is also what ShowSplashScreen() answers
    // by showing nothing.
    EXPECT_TRUE(resourceImage(9999).isNull());
}

} // namespace startup_test
