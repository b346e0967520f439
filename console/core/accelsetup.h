#pragma once
// The keyboard accelerators of the running program: the manager of the command chords, the main
// frame's table installed as shortcuts of the main window (a chord sends its command to the
// frame as WM_COMMAND, as a menu item does), the start-up step that builds and loads them, and
// the key map command that lets the operator change them. The chords are written back to the
// profile when the program ends.

#include "core/accelmanager.h"
#include "core/qvnapp.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class QShortcut;
class QWidget;

namespace msg {
class MessageTarget;
}

// The main frame's accelerator table as shortcuts of its window: one shortcut per distinct
// chord, the first command of a shared chord winning; a chord of the Enter key also answers to
// the numeric pad's Enter. Shortcuts of the main window act only while that window is active
// (not while a modal dialog runs) and leave a key to a widget that claims it (ShortcutOverride).
class CAccelShortcuts : public IAccelWindow {
public:
    // Installs the frame's table as the program brings it.
    CAccelShortcuts(QWidget& window, msg::MessageTarget& commands);
    ~CAccelShortcuts() override;

    std::vector<AccelEntry> AccelTable() const override { return table_; }
    bool SetAccelTable(const std::vector<AccelEntry>& table) override;

    // The command a key press would send (0 for none): the key code of ui/keynames.h and the
    // Qt modifiers.
    uint16_t CommandFor(int qtKey, Qt::KeyboardModifiers modifiers) const;
    int ShortcutCount() const { return int(shortcuts_.size()); }

private:
    void Install();

    QWidget& window_;
    msg::MessageTarget& commands_;
    std::vector<AccelEntry> table_;
    std::vector<QPointer<QShortcut>> shortcuts_;
};

class CAcceleratorSetup : public IAcceleratorSetup {
public:
    // The chords' profile key: HKEY_CURRENT_USER\Software\...\Tarvo Attendant\Settings.
    static QString RegistryKey();

    CAcceleratorSetup();
    ~CAcceleratorSetup() override;

    // Connects the manager to the frame (saving at the end), registers the commands, builds
    // the table, takes the defaults and loads the user's chords.
    bool SetupAccelerators(CMainFrame& frame) override;

    // The key map command: the operator edits a copy of the chords; OK keeps it and the table is
    // built again, Cancel leaves everything as it was. The dialog's result.
    int RunKeyMap(QWidget* parent) override;

    CAcceleratorManager& Manager() { return *manager_; }
    CAccelShortcuts* Shortcuts() const { return shortcuts_.get(); }
    // The first chord of a command as text (tool tips); empty when it has none.
    QString ShortcutText(int command) const override;

private:
    std::unique_ptr<CAccelShortcuts> shortcuts_;
    std::unique_ptr<CAcceleratorManager> manager_;
};

// The start-up's accelerator steps on a manager and a window: connect (with automatic saving as
// given), register the commands unlocked under their language keys, build the window's table,
// take the default chords and load the user's from the profile. False when the user's chords
// could not be loaded.
bool SetUpAcceleratorManager(CAcceleratorManager& manager, IAccelWindow& window, bool autoSave);

// The key map command of the menu strip (32858) on the running program's accelerators; nothing
// when the program runs without them.
void RunKeyMapCommand(CMainFrame& frame);
