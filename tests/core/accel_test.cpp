// The keyboard accelerators: the stored "Keyboard" value, the manager's rules, the main window's
// shortcuts and the key map dialog.
#include "boxrecorder.h"
#include "testdeadline.h"
#include "testenv.h"

#include "common/registry.h"
#include "common/settingkeys.h"
#include "core/accelcommands.h"
#include "core/accelmanager.h"
#include "core/accelsetup.h"
#include "core/keymapdlg.h"
#include "msg/messages.h"
#include "msg/msg.h"
#include "paths/paths.h"
#include "settings/profile.h"
#include "ui/hotkeyedit.h"
#include "ui/skinbutton.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

namespace accel_test {

using accelcommands::kAnswerCall;
using accelcommands::kSearch;

// A window whose accelerator table the manager replaces; it starts with the program's table.
struct FakeWindow : IAccelWindow {
    // Each window has its own copy of the frame's table, so a table set by one manager does not
    // carry over to the next window.
    std::vector<AccelEntry> table{accelcommands::kFrameTable.begin(),
                                  accelcommands::kFrameTable.end()};
    std::vector<AccelEntry> AccelTable() const override { return table; }
    bool SetAccelTable(const std::vector<AccelEntry>& t) override {
        table = t;
        return true;
    }
    // The commands a chord (flags, key) sends.
    std::vector<uint16_t> CommandsOf(uint8_t flags, uint16_t key) const {
        // The flags are compared exactly. A chord stored as 0x01 is not found under 0x03, although
        // the two differ only in the no-inversion bit.
        std::vector<uint16_t> out;
        for (const AccelEntry& e : table)
            if (e.flags == flags && e.key == key)
                out.push_back(e.command);
        return out;
    }
};

constexpr uint8_t kAlt = 0x13;  // virtual key, no inversion, Alt
constexpr uint8_t kCtrl = 0x0B; // virtual key, no inversion, Ctrl

// Builds a chord word as the stored value holds it: 1 (locked) or 2 (unlocked) in the top byte,
// the flags in the next, the key in the low half. Chord(kAlt, 'Q') is 0x02130051.
uint32_t Chord(uint8_t flags, uint16_t key, bool locked = false) {
    return uint32_t(locked ? 1 : 2) << 24 | uint32_t(flags) << 16 | key;
}

// Writes the words as given, without checking their structure, so that tests can store malformed
// values. A failed assertion here leaves only this helper; the calling test goes on.
void StoreKeyboard(const std::vector<uint32_t>& words) {
    CRegistry r;
    ASSERT_TRUE(r.Open(RegRoot::CurrentUser, CAcceleratorSetup::RegistryKey()));
    ASSERT_TRUE(r.WriteWordArray(keys::kKeyboardValue, words));
}

// Results are not checked on purpose: a profile without the value gives an empty list, which a
// test can compare directly.
std::vector<uint32_t> StoredKeyboard() {
    CRegistry r;
    std::vector<uint32_t> words;
    r.Open(RegRoot::CurrentUser, CAcceleratorSetup::RegistryKey());
    r.ReadWordArray(keys::kKeyboardValue, words);
    return words;
}

// Gives the chords in the order the manager holds them, which is not the sorted order of the key
// map dialog. An id the map does not have makes at() throw.
std::vector<QString> ChordTexts(const CAcceleratorManager& m, uint16_t id) {
    std::vector<QString> out;
    for (const CAccelsOb& a : m.m_mapAccelTable.at(id).m_Accels)
        out.push_back(a.GetString());
    return out;
}

// Every test gets a new fixture with an emptied profile. The window is a member, so it outlives a
// manager that is a local of the test body.
class AccelTest : public ::testing::Test {
protected:
    void SetUp() override { testenv::resetProfile(); }
    // The start-up's steps on a fake window.
    bool Start(CAcceleratorManager& m, bool autoSave = false) {
        // With autoSave the manager writes its chords when it is destroyed; without it the profile
        // stays as the test left it.
        return SetUpAcceleratorManager(m, window, autoSave);
    }
    FakeWindow window;
    testenv::ServiceBoxes boxes;
};

TEST_F(AccelTest, DefaultsReplaceTheProgramTableWithoutTheEditChords) {
    CAcceleratorManager m;
    ASSERT_TRUE(Start(m));
    // 24 commands and 24 table entries: by default each command has exactly one chord.
    EXPECT_EQ(m.m_mapAccelTable.size(), 24u);
    EXPECT_EQ(window.table.size(), 24u);
    // Copy, cut, paste and undo are no longer translated by the frame.
    for (char key : {'C', 'X', 'V', 'Z'})
        EXPECT_TRUE(window.CommandsOf(kCtrl, uint16_t(key)).empty()) << key;
    EXPECT_EQ(window.CommandsOf(kAlt, 'A'), std::vector<uint16_t>{kAnswerCall});
    EXPECT_EQ(ChordTexts(m, kSearch), std::vector<QString>{"Ctrl+RETURN"});
    EXPECT_EQ(ChordTexts(m, 32868), std::vector<QString>{"Shift+RETURN"});
    EXPECT_EQ(ChordTexts(m, 32892), std::vector<QString>{"Ctrl+UP"});
    // Nothing stored: nothing to write but the header.
    EXPECT_TRUE(StoredKeyboard().empty());
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.boxes.join('|').toStdString();
}

TEST_F(AccelTest, StoredValueVectors) {
    struct Case {
        const char* name;
        std::vector<uint32_t> words;
        std::vector<QString> search; // the search command's chords after the load
        size_t tableSize;
    };
    // The first word has the number of blocks in its high half and the marker 0xFFFF in its low
    // half. Each block starts with a word holding its chord count (high) and command (low),
    // followed by that many chord words. The table sizes follow from the 24 defaults: taking the
    // search command's chord away leaves 23, and giving it two chords instead of one makes 25.
    const std::vector<Case> cases = {
        {"one block gives the search command Alt+Q",
         {1u << 16 | 0xFFFF, 1u << 16 | kSearch, Chord(kAlt, 'Q')},
         {"Alt+Q"},
         24},
        {"a header of no blocks changes nothing",
         {0u << 16 | 0xFFFF, 1u << 16 | kSearch, Chord(kAlt, 'Q')},
         {"Ctrl+RETURN"},
         24},
        {"a wrong header changes nothing",
         {1u << 16 | 0xFFFE, 1u << 16 | kSearch, Chord(kAlt, 'Q')},
         {"Ctrl+RETURN"},
         24},
        {"a block of no chords leaves the command without one",
         {1u << 16 | 0xFFFF, 0u << 16 | kSearch},
         {},
         23},
        {"a block running past the end is not taken",
         {1u << 16 | 0xFFFF, 2u << 16 | kSearch, Chord(kAlt, 'Q')},
         {"Ctrl+RETURN"},
         24},
        {"an unknown command's chords are skipped, the next block read",
         {2u << 16 | 0xFFFF, 1u << 16 | 40000, Chord(kAlt, 'W'), 2u << 16 | kSearch,
          Chord(kAlt, 'Q'), Chord(0x17, 'Q')},
         {"Alt+Q", "Alt+Shift+Q"},
         25},
        {"F1 to F4 stay the frame's; the same chord is kept once",
         {1u << 16 | 0xFFFF, 3u << 16 | kSearch, Chord(0x03, 0x71), Chord(kAlt, 'Q'),
          Chord(kAlt, 'Q')},
         {"Alt+Q"},
         24},
        {"a locked chord word reads as locked",
         {1u << 16 | 0xFFFF, 1u << 16 | kSearch, Chord(kCtrl, 'L', true)},
         {"Ctrl+L"},
         24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp ran once for the whole loop, so each case has to clear the value stored by the one
        // before.
        testenv::resetProfile();
        StoreKeyboard(c.words);
        FakeWindow w;
        CAcceleratorManager m;
        // Malformed words still count as a successful start. What cannot be used is passed over
        // and the default chords stand.
        ASSERT_TRUE(SetUpAcceleratorManager(m, w, false));
        EXPECT_EQ(ChordTexts(m, kSearch), c.search);
        EXPECT_EQ(w.table.size(), c.tableSize);
        // A command that no block names keeps its default, whatever happens to the others.
        EXPECT_EQ(ChordTexts(m, kAnswerCall), std::vector<QString>{"Alt+A"});
    }
}

TEST_F(AccelTest, ValueLargerThanAllowedFailsTheLoadAndKeepsTheDefaults) {
    // The first three words alone would give the search command Alt+Q. Seeing Ctrl+RETURN
    // afterwards shows that the value is refused as a whole, not cut off.
    std::vector<uint32_t> words{1u << 16 | 0xFFFF, 1u << 16 | kSearch, Chord(kAlt, 'Q')};
    // 1100 words take 2 + 4 * 1100 = 4402 bytes, more than the 4096 a read accepts.
    words.resize(1100, 0);
    StoreKeyboard(words);
    CAcceleratorManager m;
    EXPECT_FALSE(Start(m));
    EXPECT_EQ(ChordTexts(m, kSearch), std::vector<QString>{"Ctrl+RETURN"});
}

TEST_F(AccelTest, WriteKeepsUnlockedChordsAndRoundTrips) {
    {
        CAcceleratorManager m;
        ASSERT_TRUE(Start(m, true));
        CCmdAccelOb& search = m.m_mapAccelTable.at(kSearch);
        search.Add(kCtrl, 'L', true); // locked: never written
        // The flags are 0x15, Alt and Shift without the no-inversion bit 0x02. The chord must come
        // back with exactly these flags, not with 0x17.
        search.Add(0x01 | 0x10 | 0x04, 'Q', false);
        m.m_mapAccelTable.at(32919).m_Accels.clear(); // no chord: no block
    }                                                 // automatic saving writes here
    const std::vector<uint32_t> words = StoredKeyboard();
    ASSERT_FALSE(words.empty());
    // 24 commands less the one without a chord make 23 blocks.
    EXPECT_EQ(words[0], 23u << 16 | 0xFFFF);
    // The search command's block: its default and the new unlocked chord.
    bool found = false;
    // Looks at every word instead of stepping from block to block. The block head 0x00028067
    // cannot be mistaken for an unlocked chord word, whose top byte is 2. Writing the bound as i +
    // 2 < size keeps both following words in range and cannot wrap for a short list.
    for (size_t i = 1; i + 2 < words.size(); ++i)
        if (words[i] == (2u << 16 | kSearch)) {
            // The locked Ctrl+L was added between these two, yet it takes no place in the block
            // and is not in its count.
            EXPECT_EQ(words[i + 1], Chord(kCtrl, 0x0D));
            EXPECT_EQ(words[i + 2], Chord(0x15, 'Q'));
            found = true;
        }
    EXPECT_TRUE(found);

    // The next start reads what was written: the chords come back, the locked one does not.
    FakeWindow w;
    CAcceleratorManager again;
    ASSERT_TRUE(SetUpAcceleratorManager(again, w, false));
    EXPECT_EQ(ChordTexts(again, kSearch), (std::vector<QString>{"Ctrl+RETURN", "Alt+Shift+Q"}));
    // Clearing a command's chords does not last over a restart: without a block nothing is stored
    // about 32919, so its default returns.
    EXPECT_EQ(ChordTexts(again, 32919), std::vector<QString>{"Alt+S"});
    // Written again unchanged.
    EXPECT_EQ(again.BuildWords()[0], 24u << 16 | 0xFFFF);

    // Every load and write is traced in the data folder's trace folder, for the user alone.
    QFile trace(again.TracePath());
    EXPECT_TRUE(trace.fileName().startsWith(paths::dataPath("data/")));
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    const QByteArray lines = trace.readAll();
    // The trace gives flags and key in decimal: 21 is 0x15 and 81 is 'Q'. The match is byte for
    // byte, so the double blank and the blank before the line end belong to the format.
    EXPECT_TRUE(lines.contains("CAcceleratorManager::Write() => wCommandID:32871, "
                               "VirtualKey:Alt+Shift+Q,  (VirKey:21, KeyVal:81) \n"));
    EXPECT_TRUE(lines.contains("CAcceleratorManager::Load() => FunctionName:Search the phone "
                               "book, wCommandID:32871, VirtualKey:Alt+Shift+Q"));
    EXPECT_EQ(trace.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
}

TEST_F(AccelTest, LockedChordsSurviveARestoreAndAddingIsChecked) {
    CAcceleratorManager m;
    ASSERT_TRUE(Start(m));
    CCmdAccelOb& search = m.m_mapAccelTable.at(kSearch);
    search.Add(kCtrl, 'L', true);
    search.Add(kAlt, 'Q', false);
    m.m_mapAccelTable.at(kAnswerCall).m_Accels.clear();
    // Restoring drops the added Alt+Q, keeps the locked Ctrl+L and puts the default behind it. The
    // answer command, emptied above, gets Alt+A back.
    ASSERT_TRUE(m.RestoreDefaultTable());
    EXPECT_EQ(ChordTexts(m, kSearch), (std::vector<QString>{"Ctrl+L", "Ctrl+RETURN"}));
    EXPECT_EQ(ChordTexts(m, kAnswerCall), std::vector<QString>{"Alt+A"});
    EXPECT_FALSE(m.SaveDefaultTable()); // taken once

    // The same chord twice, a language key of another command, a reserved key: refused.
    const QString answer = "#:dlg_keymap_answercall";
    EXPECT_FALSE(m.AddAccel(kAlt, kAnswerCall, 'A', answer, false));
    // Alt+J itself is free. It is refused here only because the language key belongs to the answer
    // command, as the same chord added to that command below shows.
    EXPECT_FALSE(m.AddAccel(kAlt, kSearch, 'J', answer, false));
    EXPECT_FALSE(m.AddAccel(0x03, kAnswerCall, 0x72, answer, false));
    EXPECT_TRUE(m.AddAccel(kAlt, kAnswerCall, 'J', answer, false));
    // A command that is not in the map yet is accepted when it brings a language key of its own.
    EXPECT_TRUE(m.AddAccel(0x03, 40000, 'J', "#:some_key", false));
}

TEST_F(AccelTest, KeyMapChecks) {
    CAcceleratorManager m;
    ASSERT_TRUE(Start(m));
    // The check looks for an owner only among these commands. Alt+S belongs to 32919, which is
    // left out, so the last case finds it free.
    const std::vector<uint16_t> order{kAnswerCall, kSearch, 32860};
    struct Case {
        const char* name;
        uint16_t key;
        bool ctrl, alt, shift;
        keymap::AssignCheck::Result result;
        uint16_t owner;
    };
    const Case cases[] = {
        {"Ctrl+F1 is reserved", 0x70, true, false, false, keymap::AssignCheck::Reserved, 0},
        {"F4 alone is reserved", 0x73, false, false, false, keymap::AssignCheck::Reserved, 0},
        {"F5 is free", 0x74, false, false, false, keymap::AssignCheck::Ok, 0},
        {"Alt+A is the answer command's", 'A', false, true, false, keymap::AssignCheck::InUse,
         kAnswerCall},
        {"A alone is free", 'A', false, false, false, keymap::AssignCheck::Ok, 0},
        {"Shift+A is another chord", 'A', false, false, true, keymap::AssignCheck::Ok, 0},
        {"Ctrl+RETURN is the search's", 0x0D, true, false, false, keymap::AssignCheck::InUse,
         kSearch},
        {"a command not in the list is not looked at", 'S', false, true, false,
         keymap::AssignCheck::Ok, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const keymap::AssignCheck r = keymap::CheckAssign(m, order, c.key, c.ctrl, c.alt, c.shift);
        EXPECT_EQ(r.result, c.result);
        // The owner is 0 unless the chord is in use.
        EXPECT_EQ(r.owner, c.owner);
    }
    // Reserved even when no command has a chord.
    CAcceleratorManager empty;
    // With no commands and an empty order there is nothing to search, so the result can come only
    // from the reserved keys.
    EXPECT_EQ(keymap::CheckAssign(empty, {}, 0x70, true, false, false).result,
              keymap::AssignCheck::Reserved);
}

TEST_F(AccelTest, KeyCodesMapBothWays) {
    // Each of these codes must come back unchanged. The pad's keys carry the keypad modifier
    // inside the code, which keeps them apart from the same keys on the main keyboard.
    for (int qt :
         {int(Qt::Key_A), int(Qt::Key_Z), int(Qt::Key_0), int(Qt::Key_F12), int(Qt::Key_Return),
          int(Qt::Key_Up), int(Qt::Key_Delete), (Qt::KeypadModifier | Qt::Key_5).toCombined(),
          (Qt::KeypadModifier | Qt::Key_Plus).toCombined()}) {
        const uint16_t vk = accelkeys::VirtualKeyOf(qt);
        ASSERT_NE(vk, 0) << qt;
        EXPECT_EQ(accelkeys::QtKeyOf(vk), qt);
    }
    // This holds in one direction only: Enter shares 0x0D with Return, and 0x0D maps back to
    // Return. That is why Enter is not in the list above.
    EXPECT_EQ(accelkeys::VirtualKeyOf(Qt::Key_Enter), 0x0D);
    EXPECT_EQ(accelkeys::VirtualKeyOf((Qt::KeypadModifier | Qt::Key_5).toCombined()), 0x65);
    EXPECT_EQ(accelkeys::VirtualKeyOf(Qt::Key_Exclam), 0); // a sign of a layout: no chord
    EXPECT_EQ(CAccelsOb(0x19, 0x2E).GetString(), "Ctrl+Alt+DELETE");
    EXPECT_EQ(CAccelsOb(0x01, 0x01).GetString(), "VK_LBUTTON");
    EXPECT_EQ(CAccelsOb(0x01, 0).GetString(), "");
    // A code with no name shows its modifiers and says so.
    EXPECT_EQ(CAccelsOb(kCtrl, 0xE0).GetString(), "Ctrl+");
    // Only the code without a name brought up a box; key 0 gives an empty text silently.
    EXPECT_EQ(boxes.boxes.size(), 1);
}

// Records the commands a window receives.
struct CommandSink : msg::MessageTarget {
    std::vector<uintptr_t> commands;
    // Messages other than commands are dropped. The whole wParam is kept, so a comparison with the
    // plain command number also shows that nothing stands in its upper bits.
    intptr_t onMessage(const msg::Message& m) override {
        if (m.id == msg::WM_COMMAND)
            commands.push_back(m.wParam);
        return 0;
    }
};

TEST_F(AccelTest, ShortcutsOfTheWindowSendTheirCommands) {
    QWidget window;
    // The window and the sink are declared before the shortcuts that use them, so they are
    // destroyed after them.
    CommandSink sink;
    CAccelShortcuts shortcuts(window, sink);
    CAcceleratorManager m;
    ASSERT_TRUE(SetUpAcceleratorManager(m, shortcuts, false));
    window.show();
    window.activateWindow();
    // Qt triggers window shortcuts only while their window is active, so key presses sent earlier
    // could be lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, testenv::DeadlineMs()));

    QTest::keyClick(&window, Qt::Key_A, Qt::AltModifier);
    QTest::keyClick(&window, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_Enter, Qt::KeypadModifier); // the pad's Enter: RETURN
    QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier);    // no longer a command
    // Four chords were pressed and three commands arrive, in the order of the presses. The pad's
    // Enter sends 32859, the command of RETURN without modifiers.
    EXPECT_EQ(sink.commands, (std::vector<uintptr_t>{kAnswerCall, kSearch, 32859}));
    EXPECT_EQ(shortcuts.CommandFor(Qt::Key_G, Qt::ControlModifier), 32914);
    // 0 means that the chord has no command.
    EXPECT_EQ(shortcuts.CommandFor(Qt::Key_C, Qt::ControlModifier), 0);

    // A chord changed in the manager sends once the table is built again.
    m.m_mapAccelTable.at(kAnswerCall).m_Accels = {CAccelsOb(0x01, 0x75)};
    ASSERT_TRUE(m.CreateAccelTable());
    sink.commands.clear();
    QTest::keyClick(&window, Qt::Key_A, Qt::AltModifier);
    QTest::keyClick(&window, Qt::Key_F6);
    // A single command, from F6: Alt+A, pressed first, no longer sends anything.
    EXPECT_EQ(sink.commands, std::vector<uintptr_t>{kAnswerCall});
}

// ---- the key map dialog ----

class KeyMapTest : public AccelTest {
protected:
    void SetUp() override {
        // The base has to clear the profile first, because starting the manager reads the stored
        // chords from it.
        AccelTest::SetUp();
        ASSERT_TRUE(Start(manager));
    }
    // Selects the command whose name is `name`.
    static void SelectCommand(CKeyMapDlg& d, const QString& name) {
        // Requires exactly one match, so a renamed or doubled command name fails here instead of
        // selecting the wrong row.
        const auto items = d.CommandList()->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        d.CommandList()->setCurrentItem(items[0]);
    }
    // The texts come in the order of the list, which the dialog sorts: Alt+Q stands before
    // Ctrl+RETURN even when it was added later.
    static QStringList KeysShown(CKeyMapDlg& d) {
        QStringList out;
        for (int i = 0; i < d.CurrentKeys()->count(); ++i)
            out << d.CurrentKeys()->item(i)->text();
        return out;
    }
    // Sends the chord to the edit field as a user would. It is only captured there; nothing
    // changes until Assign is clicked.
    static void Press(CKeyMapDlg& d, Qt::Key key, Qt::KeyboardModifiers mods = {}) {
        d.NewKeyEdit()->setFocus();
        QTest::keyClick(d.NewKeyEdit(), key, mods);
    }
    // As a member of the derived fixture it is destroyed before the base's window, on which it was
    // started.
    CAcceleratorManager manager;
};

TEST_F(KeyMapTest, ListsCommandsSortedWithTheirChords) {
    CKeyMapDlg d(&manager);
    ASSERT_EQ(d.CommandList()->count(), 24);
    EXPECT_EQ(d.CommandList()->item(0)->text(), "Answer a call");
    // The first command is already selected when the dialog opens, so its chords show without a
    // click.
    EXPECT_EQ(KeysShown(d), QStringList{"Alt+A"});
    SelectCommand(d, "Search the phone book");
    EXPECT_EQ(KeysShown(d), QStringList{"Ctrl+RETURN"});
    EXPECT_EQ(d.AssignButton()->text(), "Assign");
}

TEST_F(KeyMapTest, AssignRefusesReservedAndUsedChordsAndAddsNewOnes) {
    CKeyMapDlg d(&manager);
    d.show();
    SelectCommand(d, "Search the phone book");
    // Nothing captured: nothing happens, nothing is shown.
    d.AssignButton()->click();
    EXPECT_EQ(KeysShown(d), QStringList{"Ctrl+RETURN"});
    EXPECT_TRUE(boxes.boxes.isEmpty());

    Press(d, Qt::Key_F1, Qt::ControlModifier);
    d.AssignButton()->click();
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_TRUE(boxes.boxes[0].contains("F1 to F4"));

    Press(d, Qt::Key_A, Qt::AltModifier);
    d.AssignButton()->click();
    ASSERT_EQ(boxes.boxes.size(), 2);
    EXPECT_EQ(d.DetailText()->text(), "Answer a call");
    // After a refusal the chord stays in the field, fully selected.
    EXPECT_EQ(d.NewKeyEdit()->selectedText(), d.NewKeyEdit()->text());

    // The selected command's own chord is in use too.
    Press(d, Qt::Key_Return, Qt::ControlModifier);
    d.AssignButton()->click();
    EXPECT_EQ(d.DetailText()->text(), "Search the phone book");

    Press(d, Qt::Key_Q, Qt::AltModifier);
    d.AssignButton()->click();
    // The three boxes come from Ctrl+F1, Alt+A and the command's own Ctrl+RETURN. Accepting Alt+Q
    // shows none.
    EXPECT_EQ(boxes.boxes.size(), 3);
    EXPECT_EQ(KeysShown(d), (QStringList{"Alt+Q", "Ctrl+RETURN"}));
    EXPECT_TRUE(d.NewKeyEdit()->text().isEmpty());
    // The dialog works directly on the manager it is given, so the chord is there before the
    // dialog is closed. Keeping edits back until OK is the task of RunKeyMap.
    EXPECT_EQ(ChordTexts(manager, kSearch), (std::vector<QString>{"Ctrl+RETURN", "Alt+Q"}));
}

TEST_F(KeyMapTest, RemoveKeepsLockedChordsAndResetAllRestores) {
    // Added before the dialog is made, so that it is among the chords the dialog lists.
    manager.m_mapAccelTable.at(kSearch).Add(kCtrl, 'L', true);
    CKeyMapDlg d(&manager);
    d.show();
    SelectCommand(d, "Search the phone book");
    d.CurrentKeys()->setCurrentRow(KeysShown(d).indexOf("Ctrl+L"));
    QStringList plain;
    // Answers the dialogs that would otherwise wait for a user, and keeps the text of the message
    // boxes. The list it fills is declared first because the handler refers to it until the scope
    // ends.
    modal::AnswerScope plainBoxes([&plain](QDialog& box) {
        if (auto* m = qobject_cast<QMessageBox*>(&box))
            plain << m->text();
        return int(QMessageBox::Ok);
    });
    d.RemoveButton()->click();
    EXPECT_EQ(plain, QStringList{"Unable to remove this\naccelerator (Locked)"});
    // The refused removal leaves both chords in the list.
    EXPECT_EQ(KeysShown(d).size(), 2);

    d.CurrentKeys()->setCurrentRow(KeysShown(d).indexOf("Ctrl+RETURN"));
    d.RemoveButton()->click();
    EXPECT_EQ(KeysShown(d), QStringList{"Ctrl+L"});
    EXPECT_EQ(ChordTexts(manager, kSearch), std::vector<QString>{"Ctrl+L"});

    d.ResetAllButton()->click();
    // Selected again, so that the check does not depend on which command the reset leaves
    // selected.
    SelectCommand(d, "Search the phone book");
    EXPECT_EQ(KeysShown(d), (QStringList{"Ctrl+L", "Ctrl+RETURN"}));
}

TEST_F(KeyMapTest, WithoutCommandsTheEditingIsDisabled) {
    // A manager that was never set up has no commands.
    CAcceleratorManager empty;
    CKeyMapDlg d(&empty);
    EXPECT_EQ(d.CommandList()->count(), 0);
    EXPECT_FALSE(d.AssignButton()->isEnabled());
    EXPECT_FALSE(d.RemoveButton()->isEnabled());
    EXPECT_FALSE(d.ResetAllButton()->isEnabled());
    EXPECT_FALSE(d.NewKeyEdit()->isEnabled());
}

TEST_F(KeyMapTest, TheCommandEditsACopyKeptOnlyOnOk) {
    CAcceleratorSetup setup;
    FakeWindow w;
    ASSERT_TRUE(SetUpAcceleratorManager(setup.Manager(), w, false));
    // Cancel has to come first. Both passes share one manager, and after an OK the F9 chord would
    // already be there when Cancel is checked.
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        // Plays the user while RunKeyMap has the dialog open; the value returned is the dialog's
        // result. Both passes make the same edit, so only that result can cause a difference.
        modal::AnswerScope answer([ok](QDialog& dialog) {
            auto& d = dynamic_cast<CKeyMapDlg&>(dialog);
            d.show();
            d.ResetAllButton()->click(); // nothing to reset but the edit below
            KeyMapTest::SelectCommand(d, "Answer a call");
            KeyMapTest::Press(d, Qt::Key_F9);
            d.AssignButton()->click();
            return ok ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        setup.RunKeyMap(nullptr);
        const std::vector<QString> expected =
            ok ? std::vector<QString>{"Alt+A", "F9"} : std::vector<QString>{"Alt+A"};
        EXPECT_EQ(ChordTexts(setup.Manager(), kAnswerCall), expected);
        // On OK the window's table is rebuilt as well, not just the manager's map. F9 without
        // modifiers is captured with flags 0x01 and key 0x78.
        EXPECT_EQ(w.CommandsOf(0x01, 0x78).size(), ok ? 1u : 0u);
    }
}

} // namespace accel_test
