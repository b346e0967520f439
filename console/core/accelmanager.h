#pragma once
// The keyboard accelerators of the main window's call-handling commands: for each command its
// language key and its key chords, the window's accelerator table built from them, a snapshot
// of the default chords, and the user's chords kept in the profile value "Keyboard".
//
// A chord is a key and the Ctrl, Alt and Shift states, held as accelerator flags and a
// virtual-key code, so the stored value keeps its word format: a list of 32-bit words, a header
// (blocks << 16 | 0xFFFF), then per command a command word (chords << 16 | id) and its chord
// words (locked << 24 | flags << 16 | key, locked 1, unlocked 2). Locked chords cannot be
// removed by the operator and are never written. F1 to F4 belong to the main frame, which moves
// between its main windows with them: no chord may use them.
//
// Every chord loaded or written is traced, one line each, to "HotKeyTrace.log" in the data
// folder's trace folder. No widget here: the window whose table is replaced is an interface.

#include "common/registry.h"

#include <QFile>
#include <QString>

#include <cstdint>
#include <map>
#include <vector>

namespace accelkeys {

// Accelerator flags of a chord.
inline constexpr uint8_t kVirtKey = 0x01;
inline constexpr uint8_t kNoInvert = 0x02;
inline constexpr uint8_t kShift = 0x04;
inline constexpr uint8_t kControl = 0x08;
inline constexpr uint8_t kAlt = 0x10;

// The virtual-key code of a key code of ui/keynames.h; 0 for a key that has none.
uint16_t VirtualKeyOf(int qtKey);
// The key code (ui/keynames.h) of a virtual-key code; 0 when no keyboard key gives it.
int QtKeyOf(uint16_t virtualKey);
// The chord text's name of a virtual-key code; empty for a code that has none.
QString KeyName(uint16_t virtualKey);
// F1 to F4 (whatever the modifiers).
bool IsReservedKey(uint16_t virtualKey);

} // namespace accelkeys

// One entry of a window's accelerator table.
struct AccelEntry {
    uint8_t flags = 0;
    uint16_t key = 0; // virtual-key code
    uint16_t command = 0;
    bool operator==(const AccelEntry&) const = default;
};

// The window whose accelerator table the manager replaces.
class IAccelWindow {
public:
    virtual ~IAccelWindow() = default;
    virtual std::vector<AccelEntry> AccelTable() const = 0;
    // False when the window could not let its table go; it keeps it then.
    virtual bool SetAccelTable(const std::vector<AccelEntry>& table) = 0;
};

// One key chord.
class CAccelsOb {
public:
    CAccelsOb() = default;
    CAccelsOb(uint8_t flags, uint16_t key, bool locked = false)
        : m_cVirt(flags), m_wKey(key), m_bLocked(locked) {}
    explicit CAccelsOb(const AccelEntry& entry) : m_cVirt(entry.flags), m_wKey(entry.key) {}

    // "Ctrl+Alt+Shift+" as set, then the key's name ("Alt+Q", "Shift+RETURN"); empty for key 0.
    QString GetString() const;
    uint32_t GetData() const;
    void SetData(uint32_t word);
    // The same key with exactly these modifier states.
    bool IsEqual(uint16_t key, bool ctrl, bool alt, bool shift) const;

    uint8_t m_cVirt = 0;
    uint16_t m_wKey = 0;
    bool m_bLocked = false;
};

// One command: its id, its language key ("#:dlg_keymap_answercall") and its chords in the
// order they were added.
class CCmdAccelOb {
public:
    CCmdAccelOb() = default;
    CCmdAccelOb(uint16_t id, const QString& name) : m_wIDCommand(id), m_szCommand(name) {}

    void Add(uint8_t flags, uint16_t key, bool locked) {
        m_Accels.emplace_back(flags, key, locked);
    }
    void Add(const CAccelsOb& accel) { m_Accels.push_back(accel); }
    // Deletes the unlocked chords; the locked ones stay in their order.
    void DeleteUserAccels();
    // Id 0, the name "Empty command", no chords.
    void Reset();
    // True when a chord with these flags and this key is there.
    bool HasChord(uint8_t flags, uint16_t key) const;

    uint16_t m_wIDCommand = 0;
    QString m_szCommand;
    std::vector<CAccelsOb> m_Accels;
};

class CAcceleratorManager {
public:
    static constexpr char kTraceFileName[] = "HotKeyTrace.log";
    static constexpr char kTraceFolder[] = "data";

    // Empty, the current user's profile as root, no window, no automatic saving; opens the
    // trace file for appending (a box says so when it cannot).
    CAcceleratorManager();
    // With automatic saving on and a key given by Load, writes the chords (a box says so when
    // that fails).
    ~CAcceleratorManager();
    // Deep copies of the commands, the defaults and the language keys, and the default-taken
    // flag; not the window, the registry key, automatic saving or the trace file.
    CAcceleratorManager(const CAcceleratorManager&) = delete;
    CAcceleratorManager& operator=(const CAcceleratorManager& other);

    void Connect(IAccelWindow* window, bool autoSave);
    // Registers the command with every chord the window's table has for it; false when it has
    // none (or the last could not be added).
    bool AddCommandAccel(uint16_t id, const QString& name, bool locked);
    // Refused for a language key of another command, a chord the command has already, a
    // reserved key, or a command known under another language key.
    bool AddAccel(uint8_t flags, uint16_t id, uint16_t key, const QString& name, bool locked);
    // The window's table from every chord of every command.
    bool CreateAccelTable();
    // Copies every command's unlocked chords once; false when taken already.
    bool SaveDefaultTable();
    // Every command's unlocked chords back to the snapshot (all removed when it is empty); the
    // caller rebuilds the table.
    bool RestoreDefaultTable();
    // The user's chords from the value "Keyboard" of `key`: a command with a stored block gets
    // those chords (and keeps its locked ones), the others keep theirs. A missing value is no
    // failure; an unreadable one is. Then the table is built.
    bool Load(RegRoot root, const QString& key);
    // The unlocked chords of every command that has any, as the value "Keyboard".
    bool Write();
    void Reset();

    // The value "Keyboard" as the manager would write it (and the trace lines of Write).
    std::vector<uint32_t> BuildWords();

    // The text of the command's first chord; empty when it has none.
    QString ShortcutText(uint16_t id) const;
    // The table CreateAccelTable built last (every chord of every command).
    const std::vector<AccelEntry>& LastTable() const { return lastTable_; }
    QString RegistryKey() const { return key_; }
    bool AutoSave() const { return autoSave_; }
    bool DefaultTaken() const { return defaultTaken_; }
    QString TracePath() const { return trace_.fileName(); }

    // Language key -> command id of every registered command.
    std::map<QString, uint16_t> m_mapAccelNames;
    // Command id -> its chords: the live set.
    std::map<uint16_t, CCmdAccelOb> m_mapAccelTable;
    // Command id -> its unlocked default chords.
    std::map<uint16_t, CCmdAccelOb> m_mapAccelTableSaved;

private:
    void TraceLine(const QString& line);

    IAccelWindow* window_ = nullptr;
    bool autoSave_ = false;
    bool defaultTaken_ = false;
    RegRoot root_ = RegRoot::CurrentUser;
    QString key_;
    std::vector<AccelEntry> lastTable_;
    QFile trace_;
};

namespace keymap {

// Whether a captured chord may be assigned to a command.
struct AssignCheck {
    enum Result { Ok, Reserved, InUse } result = Ok;
    uint16_t owner = 0; // InUse: the first command, in `order`, that has the chord
};
// F1 to F4 are refused whatever the modifiers; a chord any command has already (the selected
// one too) is in use. `order` is the order of the command list the operator sees.
AssignCheck CheckAssign(const CAcceleratorManager& manager, const std::vector<uint16_t>& order,
                        uint16_t key, bool ctrl, bool alt, bool shift);
// The chord the key map dialog adds: the captured states, never locked.
CAccelsOb NewChord(uint16_t key, bool ctrl, bool alt, bool shift);

} // namespace keymap
