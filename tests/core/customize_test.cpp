// The customize dialog: the interval list, the search order, the apply against a settings
// fixture (the schedule path check and the administrator password of the call-log display) and
// the dialog's buttons.
#include "boxrecorder.h"
#include "testenv.h"

#include "core/customizedlg.h"
#include "core/customizemodel.h"
#include "ui/skinbutton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>

#include <functional>
#include <gtest/gtest.h>

namespace customize_test {

using namespace customize;

// Writes the calls that matter into one log, in order, so a test compares both what was done and
// in which sequence. The plain queries leave no entry.
struct RecordingHost : ICustomizeHost {
    QString storedPath = "\\\\Personal Folders\\Calendar";
    Gate gate = Gate::Passed;
    bool loggedOn = true;
    bool browsable = true;
    QStringList log;

    QString ReadSchedulePath() const override { return storedPath; }
    void WriteSchedulePath(const QString& path) override {
        storedPath = path;
        log << "write " + path;
    }
    bool CanBrowseSchedulePath() const override { return browsable; }
    // Changes the stored path itself but logs just "browse". A "write" entry in the log therefore
    // comes from the dialog putting a path back.
    bool BrowseSchedulePath() override {
        storedPath = "\\\\Mailbox\\Team";
        log << "browse";
        return true;
    }
    bool IsLoggedOn() const override { return loggedOn; }
    void StartAutoScheduleTimer(int autoLoad, int minutes) override {
        log << QString("timer %1 %2").arg(autoLoad).arg(minutes);
    }
    // Reached just when Apply decides that a password is needed, so the entry "password" shows the
    // decision and `gate` sets the answer.
    Gate PassAdminGate() override {
        log << "password";
        return gate;
    }
    void Warn(const QString& key) override { log << "warn " + key; }
    void SaveSettings() override { log << "save"; }
};

TEST(CustomizeModel, IntervalsAndSearchOrder) {
    // The six offered intervals map to 0 to 5. Minutes that are not offered, such as 20 and 0,
    // fall back to index 2, which is 15 minutes.
    const std::pair<int, int> intervals[] = {{5, 0},  {10, 1}, {15, 2}, {30, 3},
                                             {45, 4}, {60, 5}, {20, 2}, {0, 2}};
    for (auto [minutes, index] : intervals)
        EXPECT_EQ(IntervalIndex(minutes), index) << minutes;
    EXPECT_EQ(IntervalText(5), "60 Min");

    std::array<int32_t, 4> order{0, 17, 12, 16};
    // The row is passed by reference and follows the entry that moves. It stays as it is when the
    // move is refused.
    int row = 0;
    EXPECT_FALSE(MoveUp(order, row)); // the first row up: nothing
    row = 3;
    EXPECT_FALSE(MoveDown(order, row));
    // Qt gives -1 as the current row when nothing is selected.
    row = -1;
    EXPECT_FALSE(MoveDown(order, row));
    row = 2;
    // Entry 12 changes places with 17 and the row goes from 2 to 1. Moving down from there
    // restores the order and the row.
    EXPECT_TRUE(MoveUp(order, row));
    EXPECT_EQ(row, 1);
    EXPECT_EQ(order, (std::array<int32_t, 4>{0, 12, 17, 16}));
    EXPECT_TRUE(MoveDown(order, row));
    EXPECT_EQ(row, 2);
    EXPECT_EQ(order, (std::array<int32_t, 4>{0, 17, 12, 16}));
    EXPECT_EQ(SearchSourceKey(17), "#:dlg_cust_mobile");
    // An unknown source gets the station's text rather than an empty row.
    EXPECT_EQ(SearchSourceKey(99), "#:dlg_cust_station");
}

class CustomizeApply : public ::testing::Test {
protected:
    void SetUp() override {
        s.scheduleAutoTime = 20;
        s.searchOrder = {0, 17, 12, 16};
    }
    CFrameSettings s;
    RecordingHost host;
};

TEST_F(CustomizeApply, StoredIntervalOfTwentyBecomesFifteen) {
    Values v = Load(s, host.storedPath);
    EXPECT_EQ(v.intervalIndex, 2);
    EXPECT_TRUE(Apply(v, s, host));
    // Load turned 20 into index 2, and Apply writes back the minutes of that index. The stored
    // value thus changes even though nothing was chosen. With the schedule off no timer is
    // started.
    EXPECT_EQ(s.scheduleAutoTime, 15);
    EXPECT_EQ(host.log, QStringList{"save"});
}

TEST_F(CustomizeApply, Steps) {
    // `set` changes the dialog's values, the settings or the host; the other members are what
    // Apply must return, log and leave in logviewDisplay.
    struct Case {
        const char* name;
        std::function<void(Values&, CFrameSettings&, RecordingHost&)> set;
        bool accepted;
        QStringList log;
        int logview;
    };
    const Case cases[] = {
        {"the schedule on with a folder path restarts its timer",
         [](Values& v, CFrameSettings&, RecordingHost&) {
             // Index 3 stands for 30 minutes, which is the second number in the timer entry.
             v.scheduleAutoLoad = 1;
             v.intervalIndex = 3;
         },
         true, QStringList{"timer 1 30", "save"}, 0},
        {"the schedule on with a folder right under the store's root restarts its timer",
         [](Values& v, CFrameSettings&, RecordingHost& h) {
             // The interval is left as loaded: the fixture's 20 became index 2, so the timer gets
             // 15.
             v.scheduleAutoLoad = 1;
             h.storedPath = "Calendar";
         },
         true, QStringList{"timer 1 15", "save"}, 0},
        {"the schedule on without a folder is refused, the rest saved",
         [](Values& v, CFrameSettings&, RecordingHost& h) {
             // Apply returns false yet still saves, so a false result does not mean that nothing
             // was stored. The warning takes the place of the timer.
             v.scheduleAutoLoad = 1;
             h.storedPath = "";
         },
         false, QStringList{"warn #:warning_schedule_path_to_load", "save"}, 0},
        {"the store's root is no folder to load from",
         [](Values& v, CFrameSettings&, RecordingHost& h) {
             v.scheduleAutoLoad = 1;
             h.storedPath = "my outlook";
         },
         false, QStringList{"warn #:warning_schedule_path_to_load", "save"}, 0},
        {"the call log on asks for the password",
         [](Values& v, CFrameSettings&, RecordingHost&) { v.logviewIndex = 0; }, true,
         QStringList{"password", "save"}, 1},
        {"a refused password saves nothing",
         [](Values& v, CFrameSettings&, RecordingHost& h) {
             // List index 0 means on and is stored as 1; index 1 means off and is stored as 0.
             // Refused ends Apply before the save.
             v.logviewIndex = 0;
             h.gate = Gate::Refused;
         },
         false, QStringList{"password"}, 0},
        {"a cancelled password leaves the call log off",
         [](Values& v, CFrameSettings&, RecordingHost& h) {
             // Unlike Refused, Cancelled lets Apply go on and return true. The stored 0 stays,
             // although the list still says on.
             v.logviewIndex = 0;
             h.gate = Gate::Cancelled;
         },
         true, QStringList{"password", "save"}, 0},
        {"the call log on already asks nothing",
         [](Values& v, CFrameSettings& s, RecordingHost&) {
             // Changed after Load, so the comparison is with the settings as they are at Apply.
             // The password is asked for on the change from 0 to 1, not for a display that is on
             // already.
             s.logviewDisplay = 1;
             v.logviewIndex = 0;
         },
         true, QStringList{"save"}, 1},
        {"the call log off stores 0",
         [](Values& v, CFrameSettings& s, RecordingHost&) {
             // Switching off needs no password.
             s.logviewDisplay = 1;
             v.logviewIndex = 1;
         },
         true, QStringList{"save"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Copies for each case, as Apply writes into the settings and one case must not affect the
        // next.
        CFrameSettings settings = s;
        RecordingHost h;
        Values v = Load(settings, h.storedPath);
        // Used as a marker: index 0 is stored as 1, so traceSave tells below whether Apply got as
        // far as the save.
        v.traceIndex = 0;
        // Runs after Load on purpose. A case that changes storedPath leaves the old path in `v`,
        // and Apply has to read it again from the host for the last expectation to hold.
        c.set(v, settings, h);
        EXPECT_EQ(Apply(v, settings, h), c.accepted);
        EXPECT_EQ(h.log, c.log);
        EXPECT_EQ(settings.logviewDisplay, c.logview);
        // Stored before the password: kept in the copies even when nothing is saved.
        EXPECT_EQ(settings.scheduleAutoLoad, v.scheduleAutoLoad);
        EXPECT_EQ(settings.traceSave, c.log.contains("save") ? 1 : 0);
        // The stored path is what counts, never the edit's text.
        EXPECT_EQ(v.schedulePath, h.storedPath);
    }
}

class CustomizeDialog : public ::testing::Test {
protected:
    void SetUp() override { s.searchOrder = {0, 17, 12, 16}; }
    // Joins the number and the name of a row. The numbers stay 1 to 4 from top to bottom while the
    // names move.
    QStringList Rows(CCustomizeDlg& d) {
        QStringList rows;
        for (int r = 0; r < 4; ++r)
            rows << d.SearchList()->item(r, 0)->text() + " " + d.SearchList()->item(r, 1)->text();
        return rows;
    }
    CFrameSettings s;
    RecordingHost host;
    testenv::ServiceBoxes boxes;
};

TEST_F(CustomizeDialog, SearchOrderShowsAndMoves) {
    CCustomizeDlg d(s, host);
    d.show();
    EXPECT_EQ(Rows(d), (QStringList{"1 Station", "2 Mobile", "3 Business", "4 Home"}));
    // With nothing selected the user gets a message, in contrast to the first row further down,
    // where the move is silently ignored.
    d.MoveSearchItemUp(); // nothing selected
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0], "Warning: Select an entry first.");
    d.SearchList()->selectRow(3);
    d.MoveSearchItemUp();
    EXPECT_EQ(Rows(d), (QStringList{"1 Station", "2 Mobile", "3 Home", "4 Business"}));
    // The selection goes along with the entry, so pressing again moves the same one further.
    EXPECT_EQ(d.SearchList()->currentRow(), 2);
    d.SearchList()->selectRow(0);
    d.MoveSearchItemUp(); // the first row up: nothing, no message
    EXPECT_EQ(boxes.boxes.size(), 1);
    d.ApplyButton()->click();
    // The moves touched just the dialog's list until Apply wrote the order into the settings: 16
    // now stands before 12.
    EXPECT_EQ(s.searchOrder, (std::array<int32_t, 4>{0, 17, 16, 12}));
}

TEST_F(CustomizeDialog, EnablingFollowsTheBoxesAndTheSession) {
    host.loggedOn = false;
    s.outlookInCallPopup = 1; // never shown, carried through
    CCustomizeDlg d(s, host);
    d.show();
    // The call-log display list is disabled because the host is logged off. The two schedule
    // controls below are disabled because their box is not ticked.
    EXPECT_FALSE(d.Control<QWidget>(1080)->isEnabled());
    EXPECT_FALSE(d.Control<QWidget>(1079)->isEnabled());
    EXPECT_FALSE(d.Control<QWidget>(1260)->isEnabled());
    // Hidden, but a hidden widget can still be enabled, which is what is checked after the click
    // on 1069.
    EXPECT_FALSE(d.Control<QWidget>(1378)->isVisible());
    d.Control<QCheckBox>(1068)->click();
    EXPECT_TRUE(d.Control<QWidget>(1079)->isEnabled());
    EXPECT_TRUE(d.Control<QWidget>(1005)->isEnabled());
    EXPECT_TRUE(d.Control<QWidget>(1260)->isEnabled());
    d.Control<QCheckBox>(1069)->click();
    EXPECT_TRUE(d.Control<QWidget>(1378)->isEnabled());
    d.ApplyButton()->click();
    EXPECT_EQ(s.outlookInCallPopup, 1);
    EXPECT_EQ(s.outlookPopupUse, 1);
    // While logged off the display list keeps its value unless it shows "OFF".
    EXPECT_FALSE(host.log.contains("password"));
}

TEST_F(CustomizeDialog, PathGoesBackOnCancelButNotOnClose) {
    s.scheduleAutoLoad = 1;
    {
        // The inner block destroys the first dialog before the second is made on the same settings
        // and host.
        CCustomizeDlg d(s, host);
        d.show();
        // A copy taken now, since browsing overwrites the host's path.
        const QString opened = host.storedPath;
        d.Control<QLineEdit>(1005)->setText("typed"); // typing counts for nothing
        d.OnBrowseSchedulePath();
        EXPECT_EQ(d.Control<QLineEdit>(1005)->text(), "\\\\Mailbox\\Team");
        d.CancelButton()->click();
        EXPECT_EQ(host.storedPath, opened);
        // The path was replaced at the moment of browsing, so Cancel has to write the old one
        // back. The typed text appears nowhere in the log.
        EXPECT_EQ(host.log, (QStringList{"browse", "write " + opened}));
    }
    host.log.clear();
    CCustomizeDlg d(s, host);
    d.show();
    d.OnBrowseSchedulePath();
    d.CloseButton()->click();
    EXPECT_EQ(host.storedPath, "\\\\Mailbox\\Team");
    // Close leaves the browsed path in place and writes nothing, so the two buttons are not
    // interchangeable.
    EXPECT_EQ(host.log, QStringList{"browse"});
}

TEST_F(CustomizeDialog, OkKeepsTheDialogOpenOnARefusal) {
    // The refusal stays in force for the whole test. What lets the second OK through is the list
    // set back to off, for which the gate is not asked.
    host.gate = Gate::Refused;
    CCustomizeDlg d(s, host);
    d.show();
    d.Control<QComboBox>(1080)->setCurrentIndex(0); // ON
    d.OkButton()->click();
    EXPECT_TRUE(d.isVisible());
    d.Control<QComboBox>(1080)->setCurrentIndex(1);
    d.OkButton()->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

} // namespace customize_test
