/*
 * Keeps the key chords of each command, hands them to the window as one accelerator table and
 * stores the unlocked ones in the registry as an array of 32-bit words. Connect comes first,
 * because AddCommandAccel picks a command's chords out of the window's table. Commands are
 * registered before Load, which skips stored blocks of ids it does not know, and SaveDefaultTable
 * has to run before Load replaces the chords it copies. Load also sets the registry place that
 * Write uses. Edits change the maps alone; CreateAccelTable brings them to the window.
 */
#include "core/accelmanager.h"

#include "common/langtable.h"
#include "common/msgbox.h"
#include "common/settingkeys.h"
#include "paths/paths.h"
#include "ui/keynames.h"

namespace accelmanager_detail {

// The title of the manager's own boxes: it may speak before any window of the program exists.
constexpr char kBoxTitle[] = "Tarvo Attendant";

// Joined to a Qt key, this bit tells a keypad key from its main-keyboard twin within one int.
constexpr int kPad = int(Qt::KeypadModifier);

// Searched in both directions, so a code or a key may stand only once in kKeys; a second key for
// the same code belongs in kAliases.
struct KeyPair {
    uint16_t vk;
    int qt;
};

// Virtual-key codes and the keys that give them, beside the ranges of digits, letters, the
// numeric keypad's digits and the function keys.
constexpr KeyPair kKeys[] = {
    {0x03, Qt::Key_Cancel},
    {0x08, Qt::Key_Backspace},
    {0x09, Qt::Key_Tab},
    {0x0C, Qt::Key_Clear},
    {0x0D, Qt::Key_Return},
    {0x10, Qt::Key_Shift},
    {0x11, Qt::Key_Control},
    {0x12, Qt::Key_Alt},
    {0x13, Qt::Key_Pause},
    {0x14, Qt::Key_CapsLock},
    {0x1B, Qt::Key_Escape},
    {0x20, Qt::Key_Space},
    {0x21, Qt::Key_PageUp},
    {0x22, Qt::Key_PageDown},
    {0x23, Qt::Key_End},
    {0x24, Qt::Key_Home},
    {0x25, Qt::Key_Left},
    {0x26, Qt::Key_Up},
    {0x27, Qt::Key_Right},
    {0x28, Qt::Key_Down},
    {0x29, Qt::Key_Select},
    {0x2A, Qt::Key_Printer},
    {0x2B, Qt::Key_Execute},
    {0x2C, Qt::Key_Print},
    {0x2D, Qt::Key_Insert},
    {0x2E, Qt::Key_Delete},
    {0x2F, Qt::Key_Help},
    {0x5B, Qt::Key_Super_L},
    {0x5C, Qt::Key_Super_R},
    {0x5D, Qt::Key_Menu},
    {0x6A, kPad | Qt::Key_Asterisk},
    {0x6B, kPad | Qt::Key_Plus},
    {0x6C, kPad | Qt::Key_Comma},
    {0x6D, kPad | Qt::Key_Minus},
    {0x6E, kPad | Qt::Key_Period},
    {0x6F, kPad | Qt::Key_Slash},
    {0x90, Qt::Key_NumLock},
    {0x91, Qt::Key_ScrollLock},
    {0xFA, Qt::Key_Play},
    {0xFB, Qt::Key_Zoom},
};

// Keys that give the same virtual-key code as one of the table.
constexpr KeyPair kAliases[] = {
    {0x0D, Qt::Key_Enter},
    {0x09, Qt::Key_Backtab},
    {0x5B, Qt::Key_Meta},
};

struct VkName {
    uint16_t vk;
    const char* name;
};

// Names of codes that no keyboard key gives to this program (mouse buttons, terminal keys), so a
// stored chord of one still reads as it was written.
constexpr VkName kOtherNames[] = {
    {0x01, "VK_LBUTTON"}, {0x02, "VK_RBUTTON"},   {0x04, "VK_MBUTTON"}, {0xF6, "VK_ATTN"},
    {0xF7, "VK_CRSEL"},   {0xF8, "VK_EXSEL"},     {0xF9, "VK_EREOF"},   {0xFC, "VK_NONAME"},
    {0xFD, "VK_PA1"},     {0xFE, "VK_OEM_CLEAR"},
};

// F1 to F24 run without gaps in both numberings, so an offset from F1 converts them.
constexpr uint16_t kVkF1 = 0x70;
constexpr uint16_t kVkF4 = 0x73;
constexpr uint16_t kVkF24 = 0x87;

// The first stored word has this mark in its low half and the number of blocks in its high half:
// three blocks give 0x0003FFFF.
constexpr uint32_t kHeaderMark = 0xFFFF;
constexpr uint32_t kLockedWord = 1;
constexpr uint32_t kUnlockedWord = 2;

QString TranslateName(const QString& key) {
    return TranslateKey(key);
}

} // namespace accelmanager_detail

using namespace accelmanager_detail;

namespace accelkeys {

// The reverse of QtKeyOf, except that aliases are folded: Key_Enter gives 0x0D, which leads back
// to Key_Return. Returns 0 for a key without a code.
uint16_t VirtualKeyOf(int qtKey) {
    const int key = qtKey & ~kPad;
    if (qtKey & kPad) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return uint16_t(0x60 + (key - Qt::Key_0));
    } else {
        // Qt numbers digits and capital letters by their ASCII values, which are their virtual-key
        // codes too.
        if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
            return uint16_t(key);
        if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
            return uint16_t(kVkF1 + (key - Qt::Key_F1));
    }
    // Compared with the keypad bit still in place: keypad plus gives 0x6B, while plus on the main
    // keyboard is not found.
    for (const KeyPair& k : kKeys)
        if (k.qt == qtKey)
            return k.vk;
    for (const KeyPair& k : kAliases)
        if (k.qt == qtKey)
            return k.vk;
    return 0;
}

int QtKeyOf(uint16_t vk) {
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        return vk;
    // Keypad digits get the bit back: 0x65 becomes kPad with Key_5, which VirtualKeyOf turns into
    // 0x65 again.
    if (vk >= 0x60 && vk <= 0x69)
        return kPad | (Qt::Key_0 + (vk - 0x60));
    if (vk >= kVkF1 && vk <= kVkF24)
        return Qt::Key_F1 + (vk - kVkF1);
    for (const KeyPair& k : kKeys)
        if (k.vk == vk)
            return k.qt;
    return 0;
}

// Empty when neither a keyboard key nor the list of other names knows the code; GetString reports
// that case.
QString KeyName(uint16_t vk) {
    if (const int qt = QtKeyOf(vk))
        return keynames::LookupKeyName(qt);
    for (const VkName& k : kOtherNames)
        if (k.vk == vk)
            return QString::fromLatin1(k.name);
    return {};
}

// F1 to F4 (0x70 to 0x73) are refused in AddAccel, Load and CheckAssign alike; a new way of adding
// chords needs the same test.
bool IsReservedKey(uint16_t vk) {
    return vk >= kVkF1 && vk <= kVkF4;
}

} // namespace accelkeys

// ---- CAccelsOb ----

QString CAccelsOb::GetString() const {
    // Key 0 stands for no chord and gives empty text without the error box below.
    if (m_wKey == 0)
        return {};
    QString text;
    if (m_cVirt & accelkeys::kControl)
        text += QStringLiteral("Ctrl+");
    if (m_cVirt & accelkeys::kAlt)
        text += QStringLiteral("Alt+");
    if (m_cVirt & accelkeys::kShift)
        text += QStringLiteral("Shift+");
    // Load and BuildWords call this for their trace lines, so a chord with an unknown code brings
    // up the box there too.
    const QString name = accelkeys::KeyName(m_wKey);
    if (name.isEmpty())
        ShowMsgBox(QStringLiteral("Internal error : (CAccelsOb::GetString) m_wKey invalid"),
                   kBoxTitle, kMsgBoxOk);
    return text + name;
}

// From the top: lock state in 8 bits, flags in 8, key in 16. An unlocked chord with flags 0x09 and
// key 0x4B packs to 0x0209004B. SetData must keep to the same layout, as must values already
// stored.
uint32_t CAccelsOb::GetData() const {
    return (m_bLocked ? kLockedWord : kUnlockedWord) << 24 | uint32_t(m_cVirt) << 16 | m_wKey;
}

void CAccelsOb::SetData(uint32_t word) {
    m_wKey = uint16_t(word & 0xFFFF);
    m_cVirt = uint8_t(word >> 16);
    // A top byte other than 1 reads as unlocked.
    m_bLocked = (word >> 24) == kLockedWord;
}

// Looks at the three modifiers alone, so chords that differ in another flag, such as kNoInvert,
// still count as equal. HasChord compares the whole flags byte.
bool CAccelsOb::IsEqual(uint16_t key, bool ctrl, bool alt, bool shift) const {
    return m_wKey == key && bool(m_cVirt & accelkeys::kControl) == ctrl &&
           bool(m_cVirt & accelkeys::kAlt) == alt && bool(m_cVirt & accelkeys::kShift) == shift;
}

// ---- CCmdAccelOb ----

void CCmdAccelOb::DeleteUserAccels() {
    // Locked chords stay, which is why neither Load nor RestoreDefaultTable has to put them back.
    std::erase_if(m_Accels, [](const CAccelsOb& a) { return !a.m_bLocked; });
}

void CCmdAccelOb::Reset() {
    m_wIDCommand = 0;
    m_szCommand = QStringLiteral("Empty command");
    m_Accels.clear();
}

bool CCmdAccelOb::HasChord(uint8_t flags, uint16_t key) const {
    for (const CAccelsOb& a : m_Accels)
        if (a.m_cVirt == flags && a.m_wKey == key)
            return true;
    return false;
}

// ---- CAcceleratorManager ----

CAcceleratorManager::CAcceleratorManager() {
    // The trace holds what the operator's chords are: it is the operator's alone.
    const QString folder = paths::dataPath(QString::fromLatin1(kTraceFolder));
    // Opening a file does not create its folder, so the folder must exist first.
    paths::makePrivateFolder(folder);
    trace_.setFileName(folder + QLatin1Char('/') + QString::fromLatin1(kTraceFileName));
    if (trace_.open(QIODevice::Append | QIODevice::Text))
        trace_.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    else
        ShowMsgBox(QStringLiteral("Cannot create Hot key traceFile"), kBoxTitle, kMsgBoxOk);
}

// Saves only when Connect asked for it and Load has named a registry key. The trace is closed last
// because Write adds lines to it.
CAcceleratorManager::~CAcceleratorManager() {
    if (autoSave_ && !key_.isEmpty() && !Write())
        ShowMsgBox(QStringLiteral("CAcceleratorManager::~CAcceleratorManager\n"
                                  "Error in CAcceleratorManager::Write..."),
                   kBoxTitle, kMsgBoxOk);
    trace_.close();
}

CAcceleratorManager& CAcceleratorManager::operator=(const CAcceleratorManager& other) {
    // Without this test, Reset would empty the very maps about to be copied.
    if (this == &other)
        return *this;
    Reset();
    m_mapAccelTable = other.m_mapAccelTable;
    m_mapAccelTableSaved = other.m_mapAccelTableSaved;
    m_mapAccelNames = other.m_mapAccelNames;
    // The window, registry place, save setting and trace file are not copied; the target keeps its
    // own.
    defaultTaken_ = other.defaultTaken_;
    return *this;
}

void CAcceleratorManager::Connect(IAccelWindow* window, bool autoSave) {
    window_ = window;
    autoSave_ = autoSave;
}

// False without a window or when no entry names the command; with several entries the answer is
// that of the last. With kFrameTable in the window, id 32860 takes up Alt+R.
bool CAcceleratorManager::AddCommandAccel(uint16_t id, const QString& name, bool locked) {
    if (!window_)
        return false;
    bool result = false;
    for (const AccelEntry& e : window_->AccelTable())
        if (e.command == id)
            result = AddAccel(e.flags, id, e.key, name, locked);
    return result;
}

// All tests come before the first change, so a refusal leaves both maps as they were. A name
// belongs to one id and an id keeps one name. A chord held by another command is not looked for
// here; CheckAssign does that.
bool CAcceleratorManager::AddAccel(uint8_t flags, uint16_t id, uint16_t key, const QString& name,
                                   bool locked) {
    if (accelkeys::IsReservedKey(key))
        return false;
    if (const auto n = m_mapAccelNames.find(name); n != m_mapAccelNames.end() && n->second != id)
        return false;
    if (auto c = m_mapAccelTable.find(id); c != m_mapAccelTable.end()) {
        if (c->second.m_szCommand != name || c->second.HasChord(flags, key))
            return false;
        c->second.Add(flags, key, locked);
    } else {
        CCmdAccelOb command(id, name);
        command.Add(flags, key, locked);
        m_mapAccelTable.emplace(id, std::move(command));
    }
    m_mapAccelNames[name] = id;
    return true;
}

// Flattens locked and unlocked chords into one list. Entries of commands that were never added,
// such as 57634 for Ctrl+C, are not in it.
bool CAcceleratorManager::CreateAccelTable() {
    std::vector<AccelEntry> table;
    for (const auto& [id, command] : m_mapAccelTable)
        for (const CAccelsOb& a : command.m_Accels)
            table.push_back({a.m_cVirt, a.m_wKey, id});
    lastTable_ = table;
    return window_ && window_->SetAccelTable(table);
}

bool CAcceleratorManager::SaveDefaultTable() {
    if (defaultTaken_)
        return false;
    // Only unlocked chords are copied, since restoring removes only those; locked ones would
    // otherwise be added twice.
    for (const auto& [id, command] : m_mapAccelTable) {
        CCmdAccelOb copy(id, command.m_szCommand);
        for (const CAccelsOb& a : command.m_Accels)
            if (!a.m_bLocked)
                copy.Add(a);
        if (!copy.m_Accels.empty())
            m_mapAccelTableSaved.emplace(id, std::move(copy));
    }
    defaultTaken_ = true;
    return true;
}

// Changes the map only: the window needs CreateAccelTable and the registry needs Write afterwards.
bool CAcceleratorManager::RestoreDefaultTable() {
    if (m_mapAccelTableSaved.empty()) {
        for (auto& [id, command] : m_mapAccelTable)
            command.DeleteUserAccels();
        return true;
    }
    for (const auto& [id, saved] : m_mapAccelTableSaved) {
        const auto live = m_mapAccelTable.find(id);
        // A command no longer registered is not brought back.
        if (live == m_mapAccelTable.end())
            continue;
        live->second.DeleteUserAccels();
        for (const CAccelsOb& a : saved.m_Accels)
            live->second.Add(a);
    }
    return true;
}

bool CAcceleratorManager::Load(RegRoot root, const QString& key) {
    // Kept before anything can return, so Write has its place even when nothing is stored yet.
    root_ = root;
    key_ = key;
    CRegistry registry;
    // Nothing stored is no failure: the registered chords stay, and the window's table is not
    // rebuilt.
    if (!registry.Open(root, key) || !registry.ValueExists(keys::kKeyboardValue))
        return true;
    std::vector<uint32_t> words;
    if (!registry.ReadWordArray(keys::kKeyboardValue, words))
        return false;
    const size_t blocks = words.empty() ? 0 : words[0] >> 16;
    if (!words.empty() && (words[0] & 0xFFFF) == kHeaderMark && blocks >= 1) {
        size_t pos = 1;
        for (size_t b = 0; b < blocks && pos < words.size(); ++b) {
            const uint16_t id = uint16_t(words[pos] & 0xFFFF);
            // The loop's bound on pos keeps the subtraction below from wrapping under zero. With
            // four words and pos at 2, one word is left, so a count of 2 ends the read.
            const size_t count = words[pos] >> 16;
            // A block that runs past the last word is damaged: nothing of it is taken.
            if (count > words.size() - pos - 1)
                break;
            ++pos;
            const auto command = m_mapAccelTable.find(id);
            // A stored block replaces the command's unlocked chords; a command without a block
            // keeps those it was registered with.
            if (command != m_mapAccelTable.end())
                command->second.DeleteUserAccels();
            for (size_t i = 0; i < count; ++i, ++pos) {
                // An unknown command's words are still stepped over, so that pos lands on the next
                // block.
                if (command == m_mapAccelTable.end())
                    continue;
                CAccelsOb chord;
                chord.SetData(words[pos]);
                CCmdAccelOb& c = command->second;
                // The layout keys stay the main frame's, and a chord is kept once.
                if (accelkeys::IsReservedKey(chord.m_wKey) ||
                    c.HasChord(chord.m_cVirt, chord.m_wKey))
                    continue;
                TraceLine(QString::asprintf(
                    "CAcceleratorManager::Load() => FunctionName:%s, wCommandID:%d, "
                    "VirtualKey:%s,  (VirKey:%d, KeyVal:%d) \n",
                    qUtf8Printable(TranslateName(c.m_szCommand)), int(id),
                    qUtf8Printable(chord.GetString()), int(chord.m_cVirt), int(chord.m_wKey)));
                c.Add(chord);
            }
        }
    }
    // Reached also when the header does not match; the table is then built from the registered
    // chords.
    CreateAccelTable();
    return true;
}

// Makes the layout Load reads: a header, then for each command a word with its chord count and id,
// followed by its chords. One chord for 32851 (0x8053) gives 0x0001FFFF, 0x00018053 and the
// chord's word.
std::vector<uint32_t> CAcceleratorManager::BuildWords() {
    std::vector<uint32_t> words{0};
    uint32_t blocks = 0;
    for (const auto& [id, command] : m_mapAccelTable) {
        std::vector<uint32_t> chords;
        for (const CAccelsOb& a : command.m_Accels) {
            if (a.m_bLocked)
                continue;
            TraceLine(QString::asprintf(
                "CAcceleratorManager::Write() => wCommandID:%d, VirtualKey:%s,  (VirKey:%d, "
                "KeyVal:%d) \n",
                int(id), qUtf8Printable(a.GetString()), int(a.m_cVirt), int(a.m_wKey)));
            chords.push_back(a.GetData());
        }
        if (chords.empty())
            continue;
        words.push_back(uint32_t(chords.size()) << 16 | id);
        words.insert(words.end(), chords.begin(), chords.end());
        ++blocks;
    }
    // Fills the place held by the first 0, now that the number of blocks is known.
    words[0] = blocks << 16 | kHeaderMark;
    return words;
}

bool CAcceleratorManager::Write() {
    const std::vector<uint32_t> words = BuildWords();
    CRegistry registry;
    return registry.Open(root_, key_) && registry.WriteWordArray(keys::kKeyboardValue, words);
}

void CAcceleratorManager::Reset() {
    m_mapAccelTable.clear();
    m_mapAccelTableSaved.clear();
    m_mapAccelNames.clear();
}

QString CAcceleratorManager::ShortcutText(uint16_t id) const {
    const auto c = m_mapAccelTable.find(id);
    if (c == m_mapAccelTable.end() || c->second.m_Accels.empty())
        return {};
    // Only the first chord is shown, even when the command has several.
    return c->second.m_Accels.front().GetString();
}

void CAcceleratorManager::TraceLine(const QString& line) {
    if (!trace_.isOpen())
        return;
    trace_.write(line.toUtf8());
    // Flushed line by line, so that lines already traced do not wait in the buffer until the file
    // closes.
    trace_.flush();
}

// ---- the key map dialog's rules ----

namespace keymap {

// Locked chords count as taken too. `order` limits the search and decides which command is named:
// Ctrl+K with 32851 in the list gives InUse and 32851, if that command still holds it.
AssignCheck CheckAssign(const CAcceleratorManager& manager, const std::vector<uint16_t>& order,
                        uint16_t key, bool ctrl, bool alt, bool shift) {
    if (accelkeys::IsReservedKey(key))
        return {AssignCheck::Reserved, 0};
    for (uint16_t id : order) {
        const auto c = manager.m_mapAccelTable.find(id);
        if (c == manager.m_mapAccelTable.end())
            continue;
        for (const CAccelsOb& a : c->second.m_Accels)
            if (a.IsEqual(key, ctrl, alt, shift))
                return {AssignCheck::InUse, id};
    }
    return {};
}

CAccelsOb NewChord(uint16_t key, bool ctrl, bool alt, bool shift) {
    uint8_t flags = accelkeys::kVirtKey;
    if (ctrl)
        flags |= accelkeys::kControl;
    if (alt)
        flags |= accelkeys::kAlt;
    if (shift)
        flags |= accelkeys::kShift;
    // Made unlocked, so that Write stores it and DeleteUserAccels can remove it.
    return CAccelsOb(flags, key, false);
}

} // namespace keymap
