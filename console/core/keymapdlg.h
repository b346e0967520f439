#pragma once
// The key map dialog: the operator picks a command, sees its key chords, presses a new chord in
// the hot-key edit and assigns it, removes a chord, or puts every command back to its default
// chords. It edits the manager it is given (the key map command hands it a copy and keeps the
// copy only on OK); OK and Cancel do nothing else.

#include "ui/dialogskin.h"

#include <QDialog>
#include <QListWidget>

#include <cstdint>

class CAcceleratorManager;
class CCaptionBar;
class CHotKeyEdit;
class CSkinButton;
class QLabel;

// The list of a command's chords: its selected entry is drawn again at once when the list gains
// or loses the keyboard focus.
class CKeyListBox : public QListWidget {
    Q_OBJECT
public:
    explicit CKeyListBox(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void RepaintSelection();
};

// Fills the lists from the manager and assigns and removes chords on it.
class CAccelDlgHelper {
public:
    virtual ~CAccelDlgHelper() = default;

    CAcceleratorManager* m_pAccelManager = nullptr;
    CHotKeyEdit* newKey = nullptr;
    CKeyListBox* currentKeys = nullptr;
    QListWidget* commands = nullptr;
    QLabel* detail = nullptr;

    void FillCommandList();
    void ShowCommandKeys();
    void Assign();
    void Remove();
    void ResetAll();

    // The command ids in the order the command list shows them.
    std::vector<uint16_t> CommandOrder() const;
};

class CKeyMapDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 264;
    // The item data of both lists: the command id and the chord's word.
    static constexpr int kDataRole = Qt::UserRole;

    CKeyMapDlg(CAcceleratorManager* manager, QWidget* parent = nullptr);

    QListWidget* CommandList() const { return commands_; }
    CKeyListBox* CurrentKeys() const { return currentKeys_; }
    CHotKeyEdit* NewKeyEdit() const { return newKey_; }
    QLabel* DetailText() const { return detail_; }
    CSkinButton* AssignButton() const { return assign_; }
    CSkinButton* RemoveButton() const { return remove_; }
    CSkinButton* ResetAllButton() const { return resetAll_; }
    CSkinButton* OkButton() const { return ok_; }
    CSkinButton* CancelButton() const { return cancel_; }
    CSkinButton* CloseButton() const { return close_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void OnInitDialog();
    void ApplyLayout();

    CAcceleratorManager* manager_;
    CAccelDlgHelper helper_;
    CCaptionBar* caption_ = nullptr;
    QListWidget* commands_ = nullptr;
    CKeyListBox* currentKeys_ = nullptr;
    CHotKeyEdit* newKey_ = nullptr;
    QLabel* detail_ = nullptr;
    CSkinButton* assign_ = nullptr;
    CSkinButton* remove_ = nullptr;
    CSkinButton* resetAll_ = nullptr;
    CSkinButton* ok_ = nullptr;
    CSkinButton* cancel_ = nullptr;
    CSkinButton* close_ = nullptr;
    dialogskin::SkinnedLook look_{this};
};
