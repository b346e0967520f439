// The menu strip's commands: every command's guards against the log-on state, the
// administrator lock and the password's answer; an id that is no command; the menus that hold
// them; and the strip that shows them, every item enabled.

#include "common/langtable.h"
#include "core/commands.h"
#include "core/menuwnd.h"
#include "msg/messages.h"
#include "ui/skinbutton.h"
#include "ui/vemomenu.h"

#include <QAction>
#include <QFontMetrics>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace commandstest {

// A host that records what the commands do. The administrator gate asks when it must (always,
// or with the lock on) and answers as told.
struct RecordingHost : IMenuStripHost {
    bool IsLoggedOn() const override { return loggedOn; }
    void ShowBox(const QString& titleKey, const QString& textKey) override {
        boxes.push_back(titleKey + " " + textKey);
    }
    // With `always` false and the lock off the gate lets the command through before it counts, so
    // passwordAsks holds just the times a password was really asked for. A call with `always` true
    // counts whatever the lock is.
    bool PassAdminGate(bool always) override {
        if (!always && !lockOn)
            return true;
        ++passwordAsks;
        return passwordRight;
    }
    // Nothing is carried out. The id is appended, so a command that ran twice or out of order
    // would show in the comparison.
    void Perform(uint32_t command) override { performed.push_back(command); }
    bool AdminLockOn() const override { return lockOn; }
    void RelayoutMenuStrip() override { ++relayouts; }

    bool loggedOn = false;
    bool lockOn = false;
    bool passwordRight = true;
    std::vector<QString> boxes;
    std::vector<uint32_t> performed;
    int passwordAsks = 0;
    int relayouts = 0;
};

// The guards of each command as the menu's design gives them: L log-on warning, Le log-on
// error, R refused while logged on, P password always, Pl password while locked.
const std::map<uint32_t, std::string> kGuards = {
    {32831, ""},  {32889, ""},     {32890, ""},     {32875, ""},    {32876, ""},   {32879, "R"},
    {32880, "R"}, {32882, ""},     {32881, ""},     {32883, ""},    {32885, "R"},  {32886, "R"},
    {32884, ""},  {32887, ""},     {32888, ""},     {32812, ""},    {32829, ""},   {32833, "L"},
    {32818, "L"}, {32825, "L"},    {32816, "L"},    {32813, "L"},   {32902, "L"},  {32903, ""},
    {32937, "L"}, {32821, "L Pl"}, {32835, "L Pl"}, {32822, "L P"}, {32926, "Le"}, {32934, "L"},
    {32939, "L"}, {32940, "L P"},  {32842, "L"},    {32814, "L"},   {32843, "L"},  {32824, ""},
    {32826, ""},  {32925, "Le"},   {32894, "L Pl"}, {32893, ""},    {32858, ""},   {32895, ""},
    {32849, ""},  {32827, ""},     {32828, ""},
};

// Both strings are padded with spaces so that a guard matches as a whole word. In "L Pl" the
// search for " L " and " Pl " succeeds while " P " is not found, and "Le" does not count as "L".
// Empty guards match nothing.
bool Has(const std::string& guards, const std::string& g) {
    return (" " + guards + " ").find(" " + g + " ") != std::string::npos;
}

// Works out the expected box, password question and outcome from kGuards for the eight
// combinations of the three flags and compares them with what RunCommand did.
TEST(MenuCommands, EveryCommandRunsItsGuardsInOrder) {
    ASSERT_EQ(MenuCommands().size(), 45u);
    ASSERT_EQ(kGuards.size(), 45u);
    for (const CommandDef& c : MenuCommands()) {
        // Stops the test with the id before the `at` below would throw for a command the table
        // lacks.
        ASSERT_TRUE(kGuards.contains(c.id)) << c.id;
        const std::string& guards = kGuards.at(c.id);
        for (bool loggedOn : {false, true})
            for (bool lockOn : {false, true})
                for (bool passwordRight : {false, true}) {
                    // A new host for each combination, since boxes, performed and passwordAsks add
                    // up over a host's life.
                    RecordingHost host;
                    host.loggedOn = loggedOn;
                    host.lockOn = lockOn;
                    host.passwordRight = passwordRight;
                    const bool ran = RunCommand(host, c.id);
                    // The command has already run at this point. The trace is there to name the
                    // combination in a failure of the expectations that follow.
                    SCOPED_TRACE(testing::Message()
                                 << c.id << " logged on " << loggedOn << " locked " << lockOn
                                 << " password right " << passwordRight);
                    std::vector<QString> box;
                    // P asks whatever the lock is, Pl asks just while it is on.
                    bool asks = Has(guards, "P") || (Has(guards, "Pl") && lockOn);
                    if (Has(guards, "L") && !loggedOn)
                        box = {"#:title_warning #:warning_not_logon"};
                    else if (Has(guards, "Le") && !loggedOn)
                        box = {"#:title_error #:error_msg_qvn_not_logon"};
                    else if (Has(guards, "R") && loggedOn)
                        box = {"#:title_warning #:warning_cannot_imp_exp"};
                    // The password comes after the log-on check.
                    if (!box.empty())
                        asks = false;
                    // Take "L Pl" with the lock on and a wrong password. Logged on, there is no
                    // box, one question, and the command does not run. Logged off, the box is
                    // shown, no question is asked, and it does not run either.
                    const bool runs = box.empty() && (!asks || passwordRight);
                    EXPECT_EQ(host.boxes, box);
                    EXPECT_EQ(host.passwordAsks, asks ? 1 : 0);
                    EXPECT_EQ(ran, runs);
                    EXPECT_EQ(host.performed,
                              runs ? std::vector<uint32_t>{c.id} : std::vector<uint32_t>{});
                }
    }
}

// An unknown id is told apart by the return value alone: the user gets no message and the host is
// not asked to perform anything.
TEST(MenuCommands, AnIdThatIsNoCommandDoesNothing) {
    RecordingHost host;
    EXPECT_FALSE(RunCommand(host, 12345));
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_TRUE(host.performed.empty());
}

TEST(MenuCommands, EachCommandIsInTheMenusOnce) {
    std::map<uint32_t, int> seen;
    // A std::function rather than a plain lambda, because the walk calls itself by name for nested
    // pop-ups. A pop-up's own entry and the separators are not counted.
    std::function<void(std::span<const MenuItemDef>)> walk = [&](auto items) {
        for (const MenuItemDef& d : items) {
            if (d.IsPopup())
                walk(d.popup);
            else if (!d.IsSeparator())
                ++seen[d.command];
        }
    };
    // The locked Help menu is walked here because it holds 32827 as well as the about item. With
    // the unlocked one the count would be 44.
    for (int menu : {kFileMenu, kToolMenu, kSettingMenu, kLockedHelpMenu})
        walk(MenuItems(menu));
    // Compared before the loop below, whose `seen[c.id]` would insert a zero entry for a missing
    // command and so change the size.
    EXPECT_EQ(seen.size(), 45u);
    for (const CommandDef& c : MenuCommands())
        EXPECT_EQ(seen[c.id], 1) << c.id;
    // The Help menu without the lock holds the about item only.
    seen.clear();
    walk(MenuItems(kHelpMenu));
    EXPECT_EQ(seen, (std::map<uint32_t, int>{{cmd::kAbout, 1}}));
}

class MenuStrip : public ::testing::Test {
protected:
    // Gives the ids in menu order as text, so a test compares content and order in one step.
    static QStringList Commands(VemoMenu& menu) {
        QStringList out;
        for (int i = 0; i < menu.GetMenuItemCount(); ++i)
            out << QString::number(menu.Item(i)->commandId);
        return out;
    }
    // Each view is a local of its test and holds on to this host, which as a fixture member
    // outlives it.
    RecordingHost host;
};

TEST_F(MenuStrip, FourTouchingTitleButtonsAtLeastFortyWide) {
    CMenuView view(host);
    view.resize(1019, 21);
    view.LayoutPane(1019, 21, 0);
    // The running left edge. The first button starts at 2 and the next ones begin where the one
    // before ends, so four buttons of width 40 would stand at 2, 42, 82 and 122.
    int left = 2;
    const char* keys[] = {"#:menu_file", "#:menu_tool", "#:menu_setting", "#:menu_help"};
    for (int i = 0; i < 4; ++i) {
        CSkinButton* b = view.TitleButton(i);
        ASSERT_NE(b, nullptr);
        QFont bold = view.font();
        // The width is measured in bold on a copy of the view's font. Measured in the plain font,
        // the expected width could come out smaller than the button.
        bold.setBold(true);
        const int text = QFontMetrics(bold).horizontalAdvance(TranslateKey(keys[i]));
        // A text 33 wide gives a button of 40, one 57 wide a button of 57.
        EXPECT_EQ(b->geometry(), QRect(left, 2, std::max(40, text), 18)) << i;
        EXPECT_EQ(b->nameText, TranslateKey(keys[i]));
        EXPECT_FALSE(b->nameText.isEmpty());
        EXPECT_EQ(b->kind, 4);
        EXPECT_EQ(b->objectName(), QString::number(101023 + i));
        left += b->width();
    }
    // Index 4 lies past the last title and yields a fixed 50 instead of a measured text.
    EXPECT_EQ(view.GetMenuTitleWidth(4), 50);
}

TEST_F(MenuStrip, TheLogOnItemFollowsTheState) {
    CMenuView view(host);
    VemoMenu* file = view.ButtonMenu(0);
    ASSERT_NE(file, nullptr);
    const MenuItemData* item = file->Item(0);
    ASSERT_EQ(item->commandId, cmd::kLogOnOff);
    EXPECT_EQ(file->DisplayText(*item), TranslateKey("#:menu_file_log_on"));
    host.loggedOn = true;
    // The same item gives the other text without a rebuild, so the log-on state is read when the
    // text is asked for, not when the menu is made.
    EXPECT_EQ(file->DisplayText(*item), TranslateKey("#:menu_file_log_off"));
}

TEST_F(MenuStrip, EveryItemIsEnabled) {
    host.loggedOn = false;
    CMenuView view(host);
    // Looks for each command in all four menus and skips those where it is not found. Being logged
    // off does not grey out an item; the guards act when the command is run.
    for (int button = 0; button < 4; ++button)
        for (const CommandDef& c : MenuCommands())
            if (MenuItemData* item = view.ButtonMenu(button)->FindItemByCommand(c.id)) {
                EXPECT_TRUE(item->action->isEnabled()) << c.id;
            }
}

TEST_F(MenuStrip, ChosenCommandsRunAndTheRecorderCommandIsIgnored) {
    CMenuView view(host);
    // A chosen item reaches the strip as WM_COMMAND.
    view.ButtonMenu(3)->FindItemByCommand(cmd::kAbout)->action->trigger();
    // Delivers the about command posted by the trigger before the two messages below are sent
    // directly.
    msg::dispatchPosted();
    msg::sendMessage(&view, msg::WM_COMMAND, cmd::kRecorder);
    msg::sendMessage(&view, msg::WM_COMMAND, cmd::kMusic); // logged off: warned
    EXPECT_EQ(host.performed, std::vector<uint32_t>{cmd::kAbout});
    // One box in all: it belongs to kMusic. The recorder command leaves no trace in either list,
    // so it is dropped before the guards could warn.
    EXPECT_EQ(host.boxes, std::vector<QString>{"#:title_warning #:warning_not_logon"});
}

TEST_F(MenuStrip, TheLockGivesTheHelpMenuItsHelpItem) {
    CMenuView view(host);
    EXPECT_EQ(Commands(*view.ButtonMenu(3)), QStringList{"32828"});
    // Kept as a mark of identity: if the strip were rebuilt, the button would be another object.
    CSkinButton* before = view.TitleButton(3);
    // At start-up the strip is rebuilt only when the lock is on.
    view.RebuildMenuButtons(true);
    EXPECT_EQ(view.TitleButton(3), before);
    EXPECT_EQ(host.relayouts, 0);
    host.lockOn = true;
    view.RebuildMenuButtons(true);
    // The help item comes before the about item, and the rebuild has asked the host once for a new
    // layout.
    EXPECT_EQ(Commands(*view.ButtonMenu(3)), (QStringList{"32827", "32828"}));
    EXPECT_EQ(host.relayouts, 1);
    // After the options: rebuilt by the lock as it is now.
    host.lockOn = false;
    // With false the strip is rebuilt even though the lock is off. With true this call would leave
    // the locked menu standing, as the first call above did with the unlocked one.
    view.RebuildMenuButtons(false);
    EXPECT_EQ(Commands(*view.ButtonMenu(3)), QStringList{"32828"});
}

} // namespace commandstest
