/*
 * Covers the hot key edit, the key name table and the time stamp texts. Chords are played into the
 * edit as key events, then read back both as the text it shows and through GetHotKey, which
 * answers whether a chord was captured. The time stamp checks compare fixed dates and offsets, so
 * they do not depend on the running clock.
 */
#include "ui/hotkeyedit.h"
#include "ui/keynames.h"
#include "ui/timestamp.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <gtest/gtest.h>

namespace hotkey_test {

// Repeat is a key press with the auto-repeat flag set, as sent while a key is held down.
enum class Dir { Down, Up, Repeat };

// The modifiers stay empty even after a Ctrl or Shift stroke, so the edit has to follow those keys
// by their own presses and releases.
struct Stroke {
    Dir dir;
    int key;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
};

// The key and the three modifier flags are compared only when captured is true.
struct Expected {
    QString text;
    bool captured;
    int key = 0;
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
};

void play(CHotKeyEdit& edit, const std::vector<Stroke>& strokes) {
    for (const Stroke& s : strokes) {
        const bool down = s.dir != Dir::Up;
        QKeyEvent e(down ? QEvent::KeyPress : QEvent::KeyRelease, s.key, s.mods, QString(),
                    s.dir == Dir::Repeat);
        QApplication::sendEvent(&edit, &e);
    }
}

TEST(HotKeyEditTest, CapturesChords) {
    struct Case {
        const char* name;
        std::vector<Stroke> strokes;
        Expected expected;
    };
    // A captured chord ends the sequence. After Ctrl+P, a fresh Down therefore gives "DOWN"
    // without Ctrl, although Ctrl was never released, while repeats of P leave "Ctrl+P" as it is.
    const Case cases[] = {
        {"Ctrl, Shift, F5",
         {{Dir::Down, Qt::Key_Control}, {Dir::Down, Qt::Key_Shift}, {Dir::Down, Qt::Key_F5}},
         {"Ctrl+Shift+F5", true, Qt::Key_F5, true, false, true}},
        {"Ctrl pressed and released alone",
         {{Dir::Down, Qt::Key_Control}, {Dir::Up, Qt::Key_Control}},
         {"", false}},
        {"a letter released that was pressed elsewhere", {{Dir::Up, Qt::Key_K}}, {"K", false}},
        {"releases after a capture change nothing",
         {{Dir::Down, Qt::Key_Alt},
          {Dir::Down, Qt::Key_Return},
          {Dir::Up, Qt::Key_Alt},
          {Dir::Up, Qt::Key_Return}},
         {"Alt+RETURN", true, Qt::Key_Return, false, true, false}},
        {"a held key repeats without starting over",
         {{Dir::Down, Qt::Key_Control},
          {Dir::Down, Qt::Key_P},
          {Dir::Repeat, Qt::Key_P},
          {Dir::Repeat, Qt::Key_P}},
         {"Ctrl+P", true, Qt::Key_P, true}},
        {"a fresh press starts a new chord",
         {{Dir::Down, Qt::Key_Control}, {Dir::Down, Qt::Key_P}, {Dir::Down, Qt::Key_Down}},
         {"DOWN", true, Qt::Key_Down}},
        {"a keypad digit has its own name",
         {{Dir::Down, Qt::Key_5, Qt::KeypadModifier}},
         {"NUMPAD5", true, int(Qt::Key_5) | int(Qt::KeypadModifier)}},
        {"a key without a name shows the modifiers only",
         {{Dir::Down, Qt::Key_Shift}, {Dir::Down, Qt::Key_Semicolon}},
         {"Shift", true, Qt::Key_Semicolon, false, false, true}},
        {"Tab is a key like any other", {{Dir::Down, Qt::Key_Tab}}, {"TAB", true, Qt::Key_Tab}},
    };
    for (const Case& c : cases) {
        // A new edit for each case keeps held modifiers from leaking into the next one.
        CHotKeyEdit edit;
        play(edit, c.strokes);
        EXPECT_EQ(edit.text(), c.expected.text) << c.name;
        int key = -1;
        bool ctrl = false, alt = false, shift = false;
        ASSERT_EQ(edit.GetHotKey(key, ctrl, alt, shift), c.expected.captured) << c.name;
        if (!c.expected.captured)
            continue;
        EXPECT_EQ(key, c.expected.key) << c.name;
        EXPECT_EQ(ctrl, c.expected.ctrl) << c.name;
        EXPECT_EQ(alt, c.expected.alt) << c.name;
        EXPECT_EQ(shift, c.expected.shift) << c.name;
    }
}

TEST(HotKeyEditTest, ClearForgetsTheChordAndShortcutsDoNotFire) {
    CHotKeyEdit edit;
    play(edit, {{Dir::Down, Qt::Key_Control}, {Dir::Down, Qt::Key_K}});
    // Qt asks with this event before it fires a shortcut. Accepting it makes the key arrive as an
    // ordinary key press, so Ctrl+K can be captured.
    QKeyEvent over(QEvent::ShortcutOverride, Qt::Key_K, Qt::ControlModifier);
    QApplication::sendEvent(&edit, &over);
    EXPECT_TRUE(over.isAccepted());
    edit.Clear();
    int key = 0;
    bool c = false, a = false, s = false;
    EXPECT_FALSE(edit.GetHotKey(key, c, a, s));
    EXPECT_EQ(edit.text(), "");
}

TEST(KeyNamesTest, NamesOfTheKeyTable) {
    EXPECT_EQ(keynames::LookupKeyName(Qt::Key_F24), "F24");
    EXPECT_EQ(keynames::LookupKeyName(Qt::Key_Z), "Z");
    EXPECT_EQ(keynames::LookupKeyName(Qt::Key_7), "7");
    EXPECT_EQ(keynames::LookupKeyName(Qt::Key_PageUp), "PRIOR");
    // The keypad flag is part of the key code, so the keypad's plus has a name while the main one,
    // below, has none.
    EXPECT_EQ(keynames::LookupKeyName(int(Qt::Key_Plus) | int(Qt::KeypadModifier)), "ADD");
    EXPECT_EQ(keynames::LookupKeyName(Qt::Key_Plus), "");
    EXPECT_EQ(keynames::LookupKeyName(0), "");
}

TEST(TimeStampTest, Texts) {
    CTimeStamp t;
    // The stamp is built from local time and shown in local time, so the expected texts hold in
    // any time zone.
    t.Set(QDateTime(QDate(2007, 3, 5), QTime(14, 7, 9)).toSecsSinceEpoch());
    // The formats are day first, month first and year first, without leading zeros. Numbers
    // outside 0 to 2 give an empty text.
    EXPECT_EQ(t.DateText(0), "5/3/2007");
    EXPECT_EQ(t.DateText(1), "3/5/2007");
    EXPECT_EQ(t.DateText(2), "2007/3/5");
    EXPECT_EQ(t.DateText(3), "");
    EXPECT_EQ(t.DateText(-1), "");
    // Minutes and seconds only; the hour 14 is dropped.
    EXPECT_EQ(t.ClockText(), "07:09");
    const int64_t at = t.Time();
    // The second that has begun is counted, so the text is the difference plus one: 0 gives 00:01
    // and 58 gives 00:59.
    EXPECT_EQ(t.ElapsedText(at), "00:01");
    EXPECT_EQ(t.ElapsedText(at + 58), "00:59");
    EXPECT_EQ(t.ElapsedText(at + 59), "01:00");
    EXPECT_EQ(t.ElapsedText(at + 3598), "59:59");
    // 3599 + 1 = 3600 seconds is a full hour, and the minutes start again at 0.
    EXPECT_EQ(t.ElapsedText(at + 3599), "00:00"); // minutes within the hour
    EXPECT_EQ(t.ElapsedText(at - 30), "00:00");   // a stamp in the future
    t.SetNow();
    // Measured against the stamp's own time, so a slow test run cannot change the result.
    EXPECT_EQ(t.ElapsedText(t.Time()), "00:01");
}

} // namespace hotkey_test
