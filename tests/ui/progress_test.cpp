/*
 * Drives two progress displays: a small window with a bar, text and cancel button, and a dialog
 * that works through a list of tasks. The small window's Cancelled call pumps the event queue, so
 * posted keys and timers take effect inside it. The task dialog moves on when a task reaches 100
 * and posts messages to its target, which arrive only when dispatchPosted or the dialog's own pump
 * runs. Both displays disable their owner's window while modal and must enable it again when they
 * go.
 */
#include "testenv.h"

#include "common/langtable.h"
#include "msg/messages.h"
#include "msg/msg.h"
#include "settings/profile.h"
#include "ui/listctrl.h"
#include "ui/progresswnd.h"
#include "ui/taskprogressdlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

#include <vector>

namespace progress_test {

struct ProgressWndTest : ::testing::Test {
    // The window's position is kept in the profile, so values written by one test would otherwise
    // place the windows of the next.
    void SetUp() override { testenv::resetProfile(); }
};

TEST_F(ProgressWndTest, TitleShowsTheRoundedPercentage) {
    CProgressWnd p(nullptr, "Progress");
    p.SetRange(0, 200, 1);
    p.SetPos(50);
    EXPECT_EQ(p.Window()->windowTitle(), "Progress [25%]");
    p.SetPos(51);
    EXPECT_EQ(p.Window()->windowTitle(), "Progress [26%]"); // 25.5 rounds up
    // StepIt and OffsetPos return the position before the move: 51 comes back while the bar goes
    // to 52, then 52 comes back while it goes to 62.
    EXPECT_EQ(p.StepIt(), 51);
    EXPECT_EQ(p.Position(), 52);
    EXPECT_EQ(p.OffsetPos(10), 52);
    EXPECT_EQ(p.Position(), 62);
    // A range without width has no percentage; the title shows 0 instead of dividing by zero.
    p.SetRange(7, 7, 1);
    p.SetPos(7);
    EXPECT_EQ(p.Window()->windowTitle(), "Progress [0%]");
}

TEST_F(ProgressWndTest, WithoutWindowNothingHappensAndStoredValuesComeBack) {
    CProgressWnd p;
    EXPECT_EQ(p.SetRange(0, 10, 2), 0);
    EXPECT_EQ(p.SetPos(5), 0);
    EXPECT_EQ(p.StepIt(), 0);
    p.SetText("nothing");
    EXPECT_EQ(p.Text(), "");
    EXPECT_EQ(p.Cancelled(), 0);
}

TEST_F(ProgressWndTest, TextIsShownAsGiven) {
    CProgressWnd p(nullptr, "Progress");
    const QString pbxText = "100% <b>sure</b> %s %n";
    p.SetText(pbxText + " \nEsc cancels");
    EXPECT_EQ(p.Text(), pbxText + " \nEsc cancels");
    // In plain-text mode the label shows the tags as characters; with automatic detection Qt could
    // take the text for rich text.
    EXPECT_EQ(p.Window()->findChild<QLabel*>("11")->textFormat(), Qt::PlainText);
}

TEST_F(ProgressWndTest, CancelWithKeepOpenClearsAndStaysOpen) {
    CProgressWnd p(nullptr, "Progress");
    p.SetFlag(1);
    p.SetRange(0, 10, 1);
    p.SetPos(4);
    p.SetText("working");
    p.CancelButton()->click();
    EXPECT_NE(p.Cancelled(), 0);
    EXPECT_EQ(p.Text(), "");
    EXPECT_EQ(p.Window()->findChild<QProgressBar*>("12")->value(), 0);
    EXPECT_TRUE(p.Window()->isVisible());
    // The cancelled mark outlasts the click and has to be cleared before the window is used for
    // another run.
    p.Clear();
    EXPECT_EQ(p.Cancelled(), 0);
}

TEST_F(ProgressWndTest, ModalDisablesTheTopWindowUntilTheWindowGoes) {
    QWidget main;
    auto* inner = new QWidget(&main);
    main.show();
    // The parent given is an inner widget, yet the window that gets disabled is the top-level one
    // around it.
    CProgressWnd p(inner, "Progress");
    ASSERT_TRUE(p.GoModal());
    EXPECT_FALSE(main.isEnabled());
    EXPECT_TRUE(p.Window()->isEnabled());
    // A cancel of a modal window closes it, which gives the main window back.
    p.CancelButton()->click();
    EXPECT_NE(p.Cancelled(), 0);
    QApplication::processEvents();
    // Deferred deletes are not carried out by processEvents when no event loop is running, so they
    // are delivered explicitly here; otherwise the closed window would still exist.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(p.Window(), nullptr);
    EXPECT_TRUE(main.isEnabled());
    EXPECT_EQ(p.SetPos(3), p.Position()); // no window: nothing happens
}

TEST_F(ProgressWndTest, EscapeCancelsOnlyWhenAllowedWhilePumping) {
    CProgressWnd p(nullptr, "Progress");
    auto postEscape = [&] {
        // Posted, not sent: the key waits in the queue until Cancelled pumps it. The queue owns
        // the event and deletes it.
        QApplication::postEvent(p.Window(),
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    };
    postEscape();
    // The argument says whether Escape may cancel. The key is taken out of the queue in both
    // cases, so the second call needs a key of its own.
    EXPECT_EQ(p.Cancelled(false), 0);
    postEscape();
    EXPECT_NE(p.Cancelled(true), 0);
    EXPECT_FALSE(p.Window()->isVisible()); // not modal: hidden, not closed
}

TEST_F(ProgressWndTest, CancelledDoesNotPumpInsideItsOwnPump) {
    CProgressWnd p(nullptr, "Progress");
    int nested = -1;
    int ran = 0;
    QTimer::singleShot(0, [&] {
        ++ran;
        QTimer::singleShot(0, [&] { ++ran; });
        nested = p.Cancelled(); // from a handler inside the pump
    });
    QApplication::sendPostedEvents(); // let the timer be armed
    p.Cancelled();
    // `nested` starts at -1, so a 0 also proves that the handler ran inside the outer pump.
    EXPECT_EQ(nested, 0);
    EXPECT_GE(ran, 1);
}

TEST_F(ProgressWndTest, PositionIsSavedAndAnUnusableOneCentres) {
    settings::Profile& profile = settings::Profile::instance();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Three unusable places: left of the screen, at x equal to the width, which is one pixel past
    // the right edge, and above the top.
    for (const QPoint saved : {QPoint(-1, 40), QPoint(screen.width(), 40), QPoint(40, -5)}) {
        profile.setInt("Settings", "X", saved.x());
        profile.setInt("Settings", "Y", saved.y());
        CProgressWnd p(nullptr, "Progress");
        const QPoint off = p.Window()->frameGeometry().center() - screen.center();
        EXPECT_LE(off.manhattanLength(), 4) << saved.x(); // the frame's rounding aside
    }
    profile.setInt("Settings", "X", 30);
    profile.setInt("Settings", "Y", 50);
    {
        CProgressWnd p(nullptr, "Progress");
        EXPECT_EQ(p.Window()->pos(), QPoint(30, 50));
        p.Window()->move(70, 90);
    }
    // Read after the block, because it is the end of the window that writes the moved position to
    // the profile.
    EXPECT_EQ(profile.getInt("Settings", "X", -1), 70);
    EXPECT_EQ(profile.getInt("Settings", "Y", -1), 90);
}

// ---- the task progress dialog ----

struct Target : msg::MessageTarget {
    // Keeps the wParam of progress messages alone, so `values` is the list of what the dialog
    // reported, in order of arrival.
    intptr_t onMessage(const msg::Message& m) override {
        if (m.id == msg::WM_TASK_PROGRESS)
            values.push_back(int(m.wParam));
        return 0;
    }
    std::vector<int> values;
};

struct TaskProgressTest : ::testing::Test {
    // Declared before the dialog that points to it, so it is destroyed after the dialog.
    Target target;
    CTaskProgressDlg dialog{&target};

    void SetUp() override { dialog.SetTasks({"one", "two", "three"}); }
    // The icon column as numbers, one for each row: 0 is a finished task, 1 the current one, 2 one
    // still to come.
    std::vector<int> images() const {
        std::vector<int> v;
        for (int r = 0; r < dialog.TaskList()->GetItemCount(); ++r)
            v.push_back(dialog.TaskList()->GetItemImage(r));
        return v;
    }
    int barValue() const { return dialog.findChild<QProgressBar*>("1127")->value(); }
};

TEST_F(TaskProgressTest, TasksAdvanceAtOneHundredAndTheButtonBecomesOk) {
    dialog.SetTasks({});       // ignored
    dialog.SetProgress(50, 0); // no window yet: only stored
    EXPECT_EQ(dialog.Percent(), 50);
    ASSERT_TRUE(dialog.Create(nullptr));
    EXPECT_EQ(images(), (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(dialog.TaskList()->GetItemText(2, 1), "three");

    dialog.SetProgress(40, 0);
    EXPECT_EQ(barValue(), 40);
    EXPECT_EQ(dialog.PercentText(), "40%");
    dialog.SetProgress(100, 0);
    // Task 0 is done and task 1 becomes current: the stored percentage goes back to 0, though the
    // bar keeps showing 100, as the check after the out-of-range call confirms.
    EXPECT_EQ(images(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(dialog.CurrentTask(), 1);
    EXPECT_EQ(dialog.Percent(), 0);
    EXPECT_EQ(dialog.Task(), 1);
    EXPECT_TRUE(dialog.TaskList()->Row(1)->isSelected());
    EXPECT_FALSE(dialog.TaskList()->Row(0)->isSelected());

    // Out of range: stored, nothing shown or advanced.
    dialog.SetProgress(150, 1);
    EXPECT_EQ(dialog.Percent(), 150);
    EXPECT_EQ(dialog.CurrentTask(), 1);
    EXPECT_EQ(barValue(), 100);
    dialog.SetProgress(-1, 1);
    EXPECT_EQ(dialog.CurrentTask(), 1);

    dialog.SetProgress(100, 2); // the last task: the list stays, the button reads OK
    EXPECT_EQ(images(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(dialog.ButtonText(), TranslateKey("#:dlg_ok"));
    EXPECT_EQ(barValue(), 0);
    EXPECT_EQ(dialog.Percent(), 0);
    EXPECT_EQ(dialog.Task(), 0);
    EXPECT_TRUE(dialog.IsDone());
    msg::dispatchPosted();
    EXPECT_TRUE(target.values.empty()); // a direct call tells nobody
}

TEST_F(TaskProgressTest, StepMessageTellsTheMainWindowWhenTheLastTaskIsDone) {
    dialog.Create(nullptr);
    msg::sendMessage(&dialog, msg::WM_TASK_STEP, 100, 1);
    msg::dispatchPosted();
    EXPECT_TRUE(target.values.empty());
    // The next task follows from the number in the message, not from the one that was current:
    // finishing task 1 makes 2 current although task 0 was not reported.
    EXPECT_EQ(dialog.CurrentTask(), 2);
    msg::sendMessage(&dialog, msg::WM_TASK_STEP, 100, 2);
    msg::dispatchPosted();
    EXPECT_EQ(target.values, std::vector<int>{CTaskProgressDlg::kDone});
}

TEST_F(TaskProgressTest, ClosingTellsTheMainWindowOnceAndEnterDoesNothing) {
    QWidget owner;
    owner.show();
    dialog.Create(&owner);
    EXPECT_FALSE(owner.isEnabled());
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &enter);
    EXPECT_FALSE(dialog.IsClosed());
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &esc);
    // Escape has already closed the dialog; this second request must not produce a second message.
    dialog.findChild<QPushButton*>("1004")->click();
    EXPECT_TRUE(dialog.IsClosed()); // also delivers the posted message
    msg::dispatchPosted();
    EXPECT_EQ(target.values, std::vector<int>{CTaskProgressDlg::kClosed});
    EXPECT_FALSE(dialog.isVisible());
}

TEST(TaskProgressPump, TheDialogMayBeDeletedInsideItsOwnPump) {
    // As the main window does: told that the dialog closed, it deletes the dialog.
    struct Owner : msg::MessageTarget {
        CTaskProgressDlg* dialog = nullptr;
        intptr_t onMessage(const msg::Message& m) override {
            if (m.id == msg::WM_TASK_PROGRESS) {
                delete dialog;
                dialog = nullptr;
            }
            return 0;
        }
    } owner;
    owner.dialog = new CTaskProgressDlg(&owner);
    owner.dialog->SetTasks({"one"});
    owner.dialog->Create(nullptr);
    QPointer<CTaskProgressDlg> watch(owner.dialog);
    // This only posts the message. The delete happens in a later IsClosed call, which must still
    // return its result without touching the deleted dialog.
    owner.dialog->reject();
    bool closed = false;
    // The QPointer turns null with the deletion and ends the loop; the bound of 200 keeps a
    // failure from hanging the test.
    for (int i = 0; i < 200 && watch; ++i)
        closed = watch->IsClosed();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(watch);
    EXPECT_EQ(owner.dialog, nullptr);
}

TEST_F(TaskProgressTest, OwnerIsEnabledAgainWhenTheDialogGoes) {
    QWidget owner;
    owner.show();
    {
        CTaskProgressDlg d(&target);
        d.Create(&owner);
        EXPECT_FALSE(owner.isEnabled());
    }
    EXPECT_TRUE(owner.isEnabled());
}

TEST_F(TaskProgressTest, PercentageLabelIsClampedAndFollowsTheRange) {
    dialog.Create(nullptr);
    struct Case {
        int low, high, pos;
        const char* text;
    };
    // 200 and -20 are clamped to the ends of the range, 50 in 0..200 is a quarter, and the empty
    // range 50..50 gives 0%.
    const Case cases[] = {{0, 100, 100, "100%"}, {0, 100, 200, "100%"}, {0, 100, -20, "0%"},
                          {0, 200, 50, "25%"},   {50, 50, 50, "0%"},    {0, 100, 99, "99%"}};
    for (const Case& c : cases) {
        dialog.SetRange(c.low, c.high);
        dialog.SetPos(c.pos);
        EXPECT_EQ(dialog.PercentText(), c.text) << c.low << ".." << c.high << " at " << c.pos;
    }
    dialog.SetRange(0, 100);
    dialog.SetPos(0);
    dialog.SetStep(10);
    // Both calls return the old position: 0 while moving to 10, then 10 while moving to 15.
    EXPECT_EQ(dialog.StepIt(), 0);
    EXPECT_EQ(dialog.OffsetPos(5), 10);
    EXPECT_EQ(dialog.PercentText(), "15%");
}

TEST_F(TaskProgressTest, WithoutSelectionTheCurrentTaskIsOnlyMarked) {
    dialog.SetUseSelection(false);
    dialog.Create(nullptr);
    dialog.SetProgress(100, 0);
    // The current item and the selection are separate in the list widget; row 1 is current here
    // while nothing is selected.
    EXPECT_EQ(dialog.TaskList()->currentItem(), dialog.TaskList()->Row(1));
    EXPECT_TRUE(dialog.TaskList()->selectedItems().isEmpty());
}

} // namespace progress_test
