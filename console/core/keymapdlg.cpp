/*
 * Shows the commands beside the chords of the selected one, and changes the accelerator manager at
 * once with each successful Assign, Remove or Reset All. The dialog builds the widgets and lends
 * them to CAccelDlgHelper, which does the work on the manager. The manager's name map fills the
 * command list and its table supplies the chords, the two being joined by command id. List items
 * carry that id, or the chord's word, as data, so sorting the rows by text does not break the
 * link. Closing the dialog undoes nothing here.
 */
#include "core/keymapdlg.h"

#include "common/appservices.h"
#include "common/langtable.h"
#include "common/msgbox.h"
#include "core/accelmanager.h"
#include "core/dlgparts.h"
#include "ui/captionbar.h"
#include "ui/hotkeyedit.h"
#include "ui/modal.h"
#include "ui/resourceimage.h"
#include "ui/skinbutton.h"

#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace keymapdlg_detail {

// A plain box for the inconsistencies between the lists and the manager.
void PlainBox(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Tarvo Attendant"), text, QMessageBox::Ok);
    modal::run(box);
}

} // namespace keymapdlg_detail

using namespace keymapdlg_detail;

// ---- CKeyListBox ----

CKeyListBox::CKeyListBox(QWidget* parent) : QListWidget(parent) {
    // Rows are ordered by their text, so a row number says nothing about a chord's place in the
    // manager's vector.
    setSortingEnabled(true);
}

void CKeyListBox::focusInEvent(QFocusEvent* e) {
    QListWidget::focusInEvent(e);
    RepaintSelection();
}

void CKeyListBox::focusOutEvent(QFocusEvent* e) {
    QListWidget::focusOutEvent(e);
    RepaintSelection();
}

void CKeyListBox::RepaintSelection() {
    // Uses repaint, which draws before it returns, where update would only queue the drawing. With
    // no current item there is nothing to draw.
    if (QListWidgetItem* item = currentItem())
        viewport()->repaint(visualItemRect(item));
}

// ---- CAccelDlgHelper ----

void CAccelDlgHelper::FillCommandList() {
    commands->clear();
    detail->clear();
    CLangTable lang(AppLangMode());
    // The map holds language keys; the translated text is shown and the id goes into the item,
    // since the sorted list may place it on another row.
    for (const auto& [key, id] : m_pAccelManager->m_mapAccelNames) {
        auto* item = new QListWidgetItem(lang.Translate(key));
        item->setData(CKeyMapDlg::kDataRole, int(id));
        commands->addItem(item);
    }
    if (commands->count() > 0) {
        commands->setCurrentRow(0);
        // Called directly as well, so the chord list is filled even if setting row 0 raised no
        // change signal.
        ShowCommandKeys();
    }
}

// Reads the ids back from the rows, because sorting by translated text makes their order depend on
// the language.
std::vector<uint16_t> CAccelDlgHelper::CommandOrder() const {
    std::vector<uint16_t> order;
    for (int i = 0; i < commands->count(); ++i)
        order.push_back(uint16_t(commands->item(i)->data(CKeyMapDlg::kDataRole).toInt()));
    return order;
}

void CAccelDlgHelper::ShowCommandKeys() {
    QListWidgetItem* selected = commands->currentItem();
    if (!selected)
        return;
    // Rebuilt from the manager each time. A command with no entry in the table just leaves the
    // list empty.
    currentKeys->clear();
    const auto id = uint16_t(selected->data(CKeyMapDlg::kDataRole).toInt());
    if (const auto c = m_pAccelManager->m_mapAccelTable.find(id);
        c != m_pAccelManager->m_mapAccelTable.end()) {
        for (const CAccelsOb& a : c->second.m_Accels) {
            auto* item = new QListWidgetItem(a.GetString());
            item->setData(CKeyMapDlg::kDataRole, QVariant::fromValue(a.GetData()));
            currentKeys->addItem(item);
        }
    }
    // A chord typed for the previous command must not carry over to this one.
    newKey->Clear();
}

// All checks come before the first change, so a refused chord leaves both the manager and the
// lists of keys as they were.
void CAccelDlgHelper::Assign() {
    int qtKey = 0;
    bool ctrl = false, alt = false, shift = false;
    if (!newKey->GetHotKey(qtKey, ctrl, alt, shift))
        return;
    // A key with no chord name (a sign of a particular keyboard layout) is no chord.
    const uint16_t key = accelkeys::VirtualKeyOf(qtKey);
    if (key == 0)
        return;
    const std::vector<uint16_t> order = CommandOrder();
    const keymap::AssignCheck check =
        keymap::CheckAssign(*m_pAccelManager, order, key, ctrl, alt, shift);
    if (check.result == keymap::AssignCheck::Reserved) {
        ShowMsgBoxKeys("#:error_msg_keymap_reserve", "#:title_error", kMsgBoxOk);
        return;
    }
    if (check.result == keymap::AssignCheck::InUse) {
        // The detail text names the command that already holds the chord, and the entry is
        // selected so that the next one can replace it.
        const auto owner = m_pAccelManager->m_mapAccelTable.find(check.owner);
        detail->setText(TranslateKey(owner->second.m_szCommand));
        newKey->selectAll();
        ShowMsgBoxKeys("#:error_msg_keymap_inuse", "#:title_error", kMsgBoxOk);
        return;
    }
    QListWidgetItem* selected = commands->currentItem();
    if (!selected) {
        PlainBox(QStringLiteral("CAccelDlgHelper::Assign() Error, iIndex == -1 "));
        return;
    }
    const auto id = uint16_t(selected->data(CKeyMapDlg::kDataRole).toInt());
    // Uses find, not the index operator, so an unknown id is reported and does not add an empty
    // entry to the table.
    const auto c = m_pAccelManager->m_mapAccelTable.find(id);
    if (c == m_pAccelManager->m_mapAccelTable.end()) {
        PlainBox(QStringLiteral("CAccelDlgHelper::Assign() Error, "
                                "m_pAccelManager->m_mapAccelTable.Lookup() is FALSE"));
        return;
    }
    const CAccelsOb chord = keymap::NewChord(key, ctrl, alt, shift);
    c->second.Add(chord);
    auto* item = new QListWidgetItem(chord.GetString());
    // The stored word is what Remove later uses to find this chord in the manager.
    item->setData(CKeyMapDlg::kDataRole, QVariant::fromValue(chord.GetData()));
    currentKeys->addItem(item);
    newKey->Clear();
}

void CAccelDlgHelper::Remove() {
    QListWidgetItem* chordItem = currentKeys->currentItem();
    QListWidgetItem* commandItem = commands->currentItem();
    if (!chordItem || !commandItem)
        return;
    const auto id = uint16_t(commandItem->data(CKeyMapDlg::kDataRole).toInt());
    const auto c = m_pAccelManager->m_mapAccelTable.find(id);
    if (c == m_pAccelManager->m_mapAccelTable.end()) {
        PlainBox(QStringLiteral("internal error (CAccelDlgHelper::Remove : Lookup failed)"));
        return;
    }
    CAccelsOb wanted;
    wanted.SetData(chordItem->data(CKeyMapDlg::kDataRole).toUInt());
    std::vector<CAccelsOb>& chords = c->second.m_Accels;
    // Both fields must match, as one key can appear in several chords. The lock state takes no
    // part in the match and is read from the manager's own entry below.
    const auto it = std::find_if(chords.begin(), chords.end(), [&](const CAccelsOb& a) {
        return a.m_cVirt == wanted.m_cVirt && a.m_wKey == wanted.m_wKey;
    });
    if (it == chords.end()) {
        PlainBox(QStringLiteral("internal error (CAccelDlgHelper::Remove : pAccel unavailable)"));
        return;
    }
    if (it->m_bLocked) {
        PlainBox(QStringLiteral("Unable to remove this\naccelerator (Locked)"));
        return;
    }
    // The lock is tested first because erasing makes the iterator invalid.
    chords.erase(it);
    // takeItem passes ownership of the item to the caller, so it must be deleted here.
    delete currentKeys->takeItem(currentKeys->row(chordItem));
    newKey->Clear();
    detail->clear();
}

void CAccelDlgHelper::ResetAll() {
    m_pAccelManager->RestoreDefaultTable();
    // The chords shown may no longer be in the restored table, so the lists are filled again and
    // the selection goes back to the first row.
    FillCommandList();
}

// ---- CKeyMapDlg ----

CKeyMapDlg::CKeyMapDlg(CAcceleratorManager* manager, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), manager_(manager) {
    using namespace dlgparts;
    // Object names are control numbers. ApplyLayout looks up the labels and group boxes by the
    // same numbers, so a number changed here must change there too.
    setObjectName(QString::number(IDD));
    caption_ = new CCaptionBar(this);
    caption_->setObjectName(QStringLiteral("1114"));
    Group(this, 1177, "#:dlg_keymap_setting");
    Label(this, 1180, "#:dlg_keymap_keyselection");
    commands_ = new QListWidget(this);
    commands_->setObjectName(QStringLiteral("1110"));
    commands_->setSortingEnabled(true);
    Label(this, 1178, "#:dlg_keymap_curkey");
    currentKeys_ = new CKeyListBox(this);
    currentKeys_->setObjectName(QStringLiteral("1109"));
    Label(this, 1179, "#:dlg_keymap_newkey_input");
    newKey_ = new CHotKeyEdit(this);
    newKey_->setObjectName(QStringLiteral("1111"));
    Group(this, 1112, "#:dlg_keymap_detail");
    detail_ = Label(this, 1113);
    detail_->setWordWrap(true);
    detail_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    assign_ = NewDialogButton(this, 1115);
    remove_ = NewDialogButton(this, 1116);
    resetAll_ = NewDialogButton(this, 1118);
    ok_ = NewDialogButton(this, 1);
    cancel_ = NewDialogButton(this, 2);
    close_ = NewCloseButton(this, 1102);
    // Enter belongs to the chord edit and the lists: no button is pressed by it.
    for (CSkinButton* b : {assign_, remove_, resetAll_, ok_, cancel_, close_})
        b->setAutoDefault(false);

    // The helper only borrows these pointers. They must be set before OnInitDialog, whose
    // FillCommandList uses them.
    helper_.m_pAccelManager = manager_;
    helper_.newKey = newKey_;
    helper_.currentKeys = currentKeys_;
    helper_.commands = commands_;
    helper_.detail = detail_;

    connect(assign_, &QPushButton::clicked, this, [this] { helper_.Assign(); });
    connect(remove_, &QPushButton::clicked, this, [this] { helper_.Remove(); });
    connect(resetAll_, &QPushButton::clicked, this, [this] { helper_.ResetAll(); });
    // Follows the current row, so moving by keyboard or by code refreshes the chords just as a
    // click does.
    connect(commands_, &QListWidget::currentRowChanged, this,
            [this] { helper_.ShowCommandKeys(); });
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    OnInitDialog();
    ApplyLayout();
}

void CKeyMapDlg::OnInitDialog() {
    caption_->captionKind = 17;
    caption_->subKind = 13;
    caption_->show();
    if (manager_ && !manager_->m_mapAccelNames.empty()) {
        helper_.FillCommandList();
    } else {
        // With no manager or no command names, editing is switched off, while OK, Cancel and the
        // close button still work.
        for (QWidget* w : std::initializer_list<QWidget*>{assign_, remove_, resetAll_, newKey_})
            w->setEnabled(false);
    }
    assign_->setText(TranslateKey("#:dlg_keymap_assign"));
    remove_->setText(TranslateKey("#:dlg_keymap_remove"));
    resetAll_->setText(TranslateKey("#:dlg_keymap_resetall"));
    ok_->setText(TranslateKey("#:dlg_ok"));
    cancel_->setText(TranslateKey("#:dlg_cancel"));
    dlgparts::Translate(this);
}

void CKeyMapDlg::ApplyLayout() {
    using dlgparts::Find;
    setFixedSize(499, 462);
    caption_->FitDialogTitle();
    close_->setGeometry(480, 5, 16, 17);
    // The box starts at 14 and is 471 wide, so it ends at 485 and leaves the same 14 on the right
    // of the 499-wide dialog.
    Find<QWidget>(this, 1177)->setGeometry(14, 42, 471, 372);
    Find<QWidget>(this, 1180)->setGeometry(26, 60, 212, 17);
    commands_->setGeometry(26, 80, 212, 282);
    Find<QWidget>(this, 1178)->setGeometry(259, 60, 212, 17);
    currentKeys_->setGeometry(259, 80, 212, 87);
    Find<QWidget>(this, 1179)->setGeometry(259, 185, 212, 17);
    newKey_->setGeometry(259, 203, 212, 21);
    Find<QWidget>(this, 1112)->setGeometry(259, 240, 212, 122);
    detail_->setGeometry(268, 257, 193, 92);
    assign_->setGeometry(189, 377, 88, 21);
    remove_->setGeometry(285, 377, 88, 21);
    resetAll_->setGeometry(382, 377, 88, 21);
    ok_->setGeometry(299, 425, 88, 21);
    cancel_->setGeometry(396, 425, 88, 21);
    // The group boxes lie under the controls they frame.
    Find<QWidget>(this, 1177)->lower();
}

void CKeyMapDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ApplyLayout();
    if (!manager_)
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}
