/*
 * Turns the main frame's accelerator table into Qt shortcuts that send WM_COMMAND, and takes the
 * chord manager through start-up, the key map dialog and shutdown. The manager knows the window
 * only as a table to read and replace, so a change to its chords reaches the keyboard when
 * CreateAccelTable hands over a new table and Install rebuilds the shortcuts. The shortcuts object
 * must therefore exist before the manager is set up and must outlive it.
 */
#include "core/accelsetup.h"

#include "common/registry.h"
#include "core/accelcommands.h"
#include "core/keymapdlg.h"
#include "core/mainframe.h"
#include "msg/messages.h"
#include "msg/msg.h"
#include "ui/modal.h"

#include <QDialog>
#include <QKeySequence>
#include <QShortcut>

#include <map>

namespace accelsetup_detail {

// kVirtKey and kNoInvert have no Qt counterpart and are dropped: flags 0x0D (0x01 | 0x04 | 0x08)
// give Ctrl+Shift.
Qt::KeyboardModifiers ModifiersOf(uint8_t flags) {
    Qt::KeyboardModifiers m;
    if (flags & accelkeys::kControl)
        m |= Qt::ControlModifier;
    if (flags & accelkeys::kAlt)
        m |= Qt::AltModifier;
    if (flags & accelkeys::kShift)
        m |= Qt::ShiftModifier;
    return m;
}

// The key sequences of a chord; none for a key no keyboard gives.
std::vector<QKeyCombination> CombinationsOf(const AccelEntry& e) {
    const int key = accelkeys::QtKeyOf(e.key);
    if (key == 0)
        return {};
    // A key code may carry the keypad bit; it moves to the modifiers, so that k is a plain
    // Qt::Key.
    const Qt::KeyboardModifiers mods =
        ModifiersOf(e.flags) | Qt::KeyboardModifiers(key & Qt::KeypadModifier);
    const auto k = Qt::Key(key & ~Qt::KeypadModifier);
    std::vector<QKeyCombination> out{QKeyCombination(mods, k)};
    // Qt gives the main Enter key and the numeric pad's Enter different codes, so this one chord
    // needs two sequences.
    if (k == Qt::Key_Return)
        out.emplace_back(mods, Qt::Key_Enter);
    return out;
}

} // namespace accelsetup_detail

using namespace accelsetup_detail;

// ---- CAccelShortcuts ----

CAccelShortcuts::CAccelShortcuts(QWidget& window, msg::MessageTarget& commands)
    : window_(window), commands_(commands),
      table_(accelcommands::kFrameTable.begin(), accelcommands::kFrameTable.end()) {
    Install();
}

CAccelShortcuts::~CAccelShortcuts() {
    // The window is the parent of the shortcuts and may have deleted them already; the QPointer is
    // null then and the delete does nothing.
    for (const QPointer<QShortcut>& s : shortcuts_)
        delete s.data();
}

bool CAccelShortcuts::SetAccelTable(const std::vector<AccelEntry>& table) {
    // Install reads table_, so the new table has to be stored first.
    table_ = table;
    Install();
    return true;
}

void CAccelShortcuts::Install() {
    for (const QPointer<QShortcut>& s : shortcuts_)
        delete s.data();
    shortcuts_.clear();
    // A chord two commands share sends the first one's command, as an accelerator table does.
    std::map<int, uint16_t> commandOf;
    // The map is sorted by key value; this list keeps the table's order for creating the
    // shortcuts. Only the first emplace of a chord succeeds, so a later entry with the same chord
    // adds nothing here.
    std::vector<int> order;
    for (const AccelEntry& e : table_)
        for (const QKeyCombination& c : CombinationsOf(e))
            if (commandOf.emplace(c.toCombined(), e.command).second)
                order.push_back(c.toCombined());
    for (int combined : order) {
        auto* shortcut = new QShortcut(QKeySequence(combined), &window_);
        shortcut->setContext(Qt::WindowShortcut);
        // Copied by value into the lambda, because commandOf is gone when the shortcut fires.
        const uint16_t command = commandOf[combined];
        QObject::connect(shortcut, &QShortcut::activated, shortcut, [this, command] {
            msg::sendMessage(&commands_, msg::WM_COMMAND, command);
        });
        shortcuts_.emplace_back(shortcut);
    }
}

// Searches the table from the front, so a chord shared by two commands gives the same winner as
// Install.
uint16_t CAccelShortcuts::CommandFor(int qtKey, Qt::KeyboardModifiers modifiers) const {
    const uint16_t vk = accelkeys::VirtualKeyOf(qtKey);
    if (vk == 0)
        return 0;
    for (const AccelEntry& e : table_) {
        const CAccelsOb chord(e);
        if (chord.IsEqual(vk, modifiers & Qt::ControlModifier, modifiers & Qt::AltModifier,
                          modifiers & Qt::ShiftModifier))
            return e.command;
    }
    return 0;
}

// ---- CAcceleratorSetup ----

QString CAcceleratorSetup::RegistryKey() {
    return QString::fromLatin1(kProfileKeyPath) + QStringLiteral("\\") +
           QString::fromLatin1(keys::kSettings);
}

CAcceleratorSetup::CAcceleratorSetup() : manager_(std::make_unique<CAcceleratorManager>()) {}

CAcceleratorSetup::~CAcceleratorSetup() {
    // The chords are written while the manager goes; the shortcuts after it.
    manager_.reset();
    shortcuts_.reset();
}

// The order matters: AddCommandAccel reads its chords from the connected window, and the defaults
// must be taken before Load puts the user's chords in their place. A command without a chord in
// the table makes AddCommandAccel return false, which is no failure here.
bool SetUpAcceleratorManager(CAcceleratorManager& m, IAccelWindow& window, bool autoSave) {
    m.Connect(&window, autoSave);
    for (const accelcommands::Command& c : accelcommands::kCommands)
        m.AddCommandAccel(c.id, QString::fromLatin1(c.key), false);
    m.CreateAccelTable();
    m.SaveDefaultTable();
    return m.Load(RegRoot::CurrentUser, CAcceleratorSetup::RegistryKey());
}

bool CAcceleratorSetup::SetupAccelerators(CMainFrame& frame) {
    shortcuts_ = std::make_unique<CAccelShortcuts>(frame, frame);
    return SetUpAcceleratorManager(*manager_, *shortcuts_, true);
}

int CAcceleratorSetup::RunKeyMap(QWidget* parent) {
    CAcceleratorManager copy;
    // The assignment leaves out the window, the registry key and automatic saving, so edits to the
    // copy cannot reach the live shortcuts and its destructor writes nothing to the profile.
    copy = *manager_;
    CKeyMapDlg dialog(&copy, parent);
    const int result = modal::run(dialog);
    if (result == QDialog::Accepted) {
        *manager_ = copy;
        // The assignment changes only the manager's chords; this call installs them in the window.
        // The profile is written later, when the manager is destroyed.
        manager_->CreateAccelTable();
    }
    return result;
}

QString CAcceleratorSetup::ShortcutText(int command) const {
    return manager_->ShortcutText(uint16_t(command));
}

void RunKeyMapCommand(CMainFrame& frame) {
    if (IAcceleratorSetup* setup = frame.App().AcceleratorSetup())
        setup->RunKeyMap(&frame);
}
