/*
 * Edits the station groups held in the phone book while keeping two views of them in step:
 * groups_, the list in memory, and the tree under root_. The constructor builds the controls,
 * fills and sorts the member list, then loads the groups and fills the tree. Assigning and
 * deleting follow one path: check the selection, ask, write through book_, and after a successful
 * write change groups_ and the tree and sort again. A newly added group lives in memory and tree
 * alone until members are assigned to it. Enter in the entry fields and the Delete key in the tree
 * end in the buttons' own handlers.
 */
#include "stations/gui/stagroupsetdlg.h"

#include "common/framesettings.h"
#include "common/langtable.h"
#include "common/msgbox.h"
#include "common/wndregistry.h"
#include "msg/messages.h"
#include "ui/captionbar.h"
#include "ui/dialogskin.h"
#include "ui/inplaceedit.h"
#include "ui/msgboxdlg.h"
#include "ui/reportlistctrl.h"
#include "ui/skinbutton.h"
#include "ui/treeimages.h"

#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QTreeWidget>

#include <vector>

namespace stagroupsetdlg_detail {

constexpr int kAssignKind = 34;
constexpr int kDeleteKind = 39;
constexpr int kAssignIcon = 340;
constexpr int kTitleSubKind = 0;
// The entry fields' kinds: Enter reports WM_GROUP_MEMBER_ENTER (27) or WM_GROUP_NAME_ENTER (28).
constexpr int kSearchEditKind = 27;
constexpr int kNameEditKind = 28;

// Texts compare without regard to case, so "Sales" and "sales" name one group and adding the
// second is refused as a duplicate.
bool SameText(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The new item goes to the end of `parent`, which owns it. Callers need not find its place,
// because a SortTree follows the additions.
QTreeWidgetItem* NewItem(QTreeWidgetItem* parent, const QString& text, const QIcon& icon) {
    auto* item = new QTreeWidgetItem(parent, QStringList{text});
    item->setIcon(0, icon);
    return item;
}

} // namespace stagroupsetdlg_detail

namespace gsd = stagroupsetdlg_detail;

// `settings` and `registry` are kept as references, so both must outlive the dialog.
CSTAGroupSetDlg::CSTAGroupSetDlg(db::Database* db, const CFrameSettings& settings,
                                 CWndRegistry& registry, QWidget* parent)
    : QDialog(parent), book_(db, settings.nameOrder), settings_(settings), registry_(registry) {
    setObjectName(QString::number(kDialogId));
    registry_.SetPopup(wnd::kPopupStaGroupSet, this);
    look_ = std::make_unique<dialogskin::SkinnedLook>(this);
    resize(494, 423);

    caption_ = new CCaptionBar(this);
    caption_->setObjectName("1105");
    caption_->subKind = gsd::kTitleSubKind;
    caption_->FitDialogTitle();
    CSkinButton* smallClose = NewCloseButton(this, 1102);
    smallClose->setGeometry(469, 5, 18, 17);
    // Both close buttons end in reject(): members are written as they are assigned or deleted, so
    // closing has nothing left to save. A group that never got a member goes with the dialog.
    connect(smallClose, &QPushButton::clicked, this, &QDialog::reject);

    nameEdit_ = new CInPlaceEdit(this);
    nameEdit_->SetEditKind(gsd::kNameEditKind);
    nameEdit_->setObjectName(QString::number(kNameEditId));
    nameEdit_->setGeometry(18, 33, 106, 23);
    CSkinButton* add = NewDialogButton(this, 1100, TranslateKey("#:dlg_grpset_btn_grp"));
    add->setGeometry(130, 33, 82, 23);
    connect(add, &QPushButton::clicked, this, &CSTAGroupSetDlg::OnAddGroup);

    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QString::number(kTreeId));
    tree_->setGeometry(18, 68, 194, 309);
    tree_->setHeaderHidden(true);
    tree_->setRootIsDecorated(true);
    // Lets eventFilter see the tree's key presses before the tree does, which is how Delete
    // reaches OnDelete.
    tree_->installEventFilter(this);

    CSkinButton* assign = NewDialogButton(this, 1107);
    assign->kind = gsd::kAssignKind;
    assign->SetIcon(gsd::kAssignIcon, gsd::kAssignIcon);
    assign->setGeometry(233, 132, 33, 35);
    connect(assign, &QPushButton::clicked, this, &CSTAGroupSetDlg::OnAssign);
    CSkinButton* del = NewDialogButton(this, 1022, TranslateKey("#:dlg_grpset_btn_del"));
    del->kind = gsd::kDeleteKind;
    del->setGeometry(233, 216, 33, 35);
    connect(del, &QPushButton::clicked, this, &CSTAGroupSetDlg::OnDelete);

    searchEdit_ = new CInPlaceEdit(this);
    searchEdit_->SetEditKind(gsd::kSearchEditKind);
    searchEdit_->setObjectName(QString::number(kSearchEditId));
    searchEdit_->setGeometry(284, 33, 116, 23);
    CSkinButton* search = NewDialogButton(this, 1101, TranslateKey("#:dlg_grpset_btn_member"));
    search->setGeometry(408, 33, 70, 23);
    connect(search, &QPushButton::clicked, this, &CSTAGroupSetDlg::OnSearch);

    list_ = new CReportListCtrl(QStringLiteral("Some Text"), this);
    list_->setObjectName(QString::number(kListId));
    list_->setGeometry(284, 68, 194, 309);
    list_->SetGridLines(true);
    // Several rows can be marked together; OnAssign takes them all, and SelectRowsByName marks
    // every match.
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->InsertColumn(0, TranslateKey("#:dlg_grpset_listcol_stn"), 55);
    list_->InsertColumn(1, TranslateKey("#:dlg_grpset_listcol_name"), 115);
    list_->header()->setDefaultAlignment(Qt::AlignCenter);
    // Without clickable sections the header would not emit sectionClicked, and OnHeaderClicked
    // would not run.
    list_->header()->setSectionsClickable(true);
    connect(list_->header(), &QHeaderView::sectionClicked, this, &CSTAGroupSetDlg::OnHeaderClicked);

    auto* close = NewDialogButton(this, 3, TranslateKey("#:dlg_grpset_btn_close"));
    close->setGeometry(358, 392, 120, 22);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Tab reads the top row (a group's name, the search), then the lists and what lies between.
    const std::vector<QWidget*> chain{nameEdit_, add, searchEdit_, search, tree_, assign, del,
                                      list_, close};
    // The pairs are linked from the front, because setTabOrder moves its second widget to just
    // behind the first; another order could break links already made.
    for (size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);

    rootName_ = settings_.companyName;
    FillMemberList();
    // sortColumn_ is still -1 here, so this call counts as a new column and sorts the station
    // numbers ascending. The list has to be filled first.
    OnHeaderClicked(0);
    groups_ = book_.LoadGroups();
    FillTree();
    SortTree();
}

CSTAGroupSetDlg::~CSTAGroupSetDlg() {
    // The slot is cleared only while it still holds this dialog, so one registered there since
    // keeps its place.
    if (registry_.GetPopup(wnd::kPopupStaGroupSet) == this)
        registry_.SetPopup(wnd::kPopupStaGroupSet, nullptr);
}

// ---- filling ----

void CSTAGroupSetDlg::FillMemberList() {
    list_->DeleteAllItems();
    for (const GroupMemberRow& r : book_.MemberRows()) {
        // Inserting at the current count appends; the returned row is then used for the name, so
        // number and name stay on one line.
        const int row = list_->InsertItem(list_->GetItemCount(), r.station);
        list_->SetItemText(row, 1, r.name);
    }
}

void CSTAGroupSetDlg::FillTree() {
    tree_->clear();
    // clear() has deleted the old root item, so the pointer must go too. With an empty root name
    // the tree stays empty and root_ null, which the other methods check for.
    root_ = nullptr;
    if (rootName_.isEmpty())
        return;
    root_ = new QTreeWidgetItem(tree_, QStringList{rootName_});
    root_->setIcon(0, treeimages::GroupIcon());
    for (const StationGroup& g : groups_) {
        QTreeWidgetItem* group = gsd::NewItem(root_, g.name, treeimages::GroupIcon());
        for (const QString& member : g.members)
            if (!member.isEmpty())
                gsd::NewItem(group, member, treeimages::MemberIcon());
    }
    root_->setExpanded(true);
}

void CSTAGroupSetDlg::SortTree() {
    // Sorts the two levels below the root: the members within each group, then the groups. groups_
    // keeps its own order, so an index into one does not fit the other; the name links them.
    if (!root_)
        return;
    for (int i = 0; i < root_->childCount(); ++i)
        root_->child(i)->sortChildren(0, Qt::AscendingOrder);
    root_->sortChildren(0, Qt::AscendingOrder);
}

QTreeWidgetItem* CSTAGroupSetDlg::GroupItem(const QString& name) const {
    if (!root_)
        return nullptr;
    for (int i = 0; i < root_->childCount(); ++i)
        if (gsd::SameText(root_->child(i)->text(0), name))
            return root_->child(i);
    return nullptr;
}

// The pointer leads into groups_ and is good only until a group is added or erased; null when no
// group has the name.
StationGroup* CSTAGroupSetDlg::FindGroup(const QString& name) {
    for (StationGroup& g : groups_)
        if (gsd::SameText(g.name, name))
            return &g;
    return nullptr;
}

// A click on the column already sorted turns the direction, another column starts ascending.
// Clicking 0, 0, 1 after the opening sort gives descending, ascending, ascending.
void CSTAGroupSetDlg::OnHeaderClicked(int column) {
    ascending_ = column == sortColumn_ ? !ascending_ : true;
    sortColumn_ = column;
    list_->sortItems(column, ascending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
}

// ---- boxes ----

int CSTAGroupSetDlg::Box(const QString& text, const QString& titleKey, int style) {
    // The title comes as a language key, but the text comes ready for display, since ReportFailure
    // joins the book's own error to a translated line.
    CMsgBoxDlg box(this);
    box.SetMessageEx(text, TranslateKey(titleKey), style);
    return box.DoModal();
}

bool CSTAGroupSetDlg::Confirm(const char* textKey) {
    // Any result other than IDOK counts as a refusal, so callers go on only after a clear yes.
    return Box(TranslateKey(textKey), "#:title_groupsetting", kMsgBoxOkCancel) == IDOK;
}

void CSTAGroupSetDlg::Warn(const char* titleKey, const char* textKey) {
    Box(TranslateKey(textKey), titleKey, kMsgBoxOk);
}

void CSTAGroupSetDlg::ReportFailure() {
    Box(TranslateKey("#:error_msg_group_write") + "\n" + book_.LastError(), "#:title_error",
        kMsgBoxOk);
}

// ---- add a group ----

void CSTAGroupSetDlg::OnAddGroup() {
    const QString name = nameEdit_->text().trimmed();
    if (name.isEmpty()) {
        Warn("#:title_warning", "#:warning_empty_group_name");
    } else if (FindGroup(name) || gsd::SameText(name, rootName_)) {
        // A group named like the root could not be told from it.
        Warn("#:title_groupsetting", "#:warning_msg_same_group_name");
    } else if (Confirm("#:confirm_msg_insert_group")) {
        // Nothing is written to the phone book here: the group's name reaches it with the first
        // AssignMembers. Without a root there is no tree item, but the group is still known to
        // FindGroup.
        groups_.push_back({name, {}});
        if (root_)
            gsd::NewItem(root_, name, treeimages::GroupIcon());
    }
    SortTree();
    // Runs after a refusal as well, so the name stands selected and typing replaces it.
    nameEdit_->setFocus();
    nameEdit_->selectAll();
}

// ---- search ----

void CSTAGroupSetDlg::OnSearch() {
    const QString text = searchEdit_->text().trimmed();
    if (text.isEmpty()) {
        searchEdit_->setFocus();
        return;
    }
    // A station number that equals the whole text wins and ends the loop; names are tried only
    // when there is none. "20" finds station 20 but not 201.
    int exact = -1;
    for (int i = 0; i < list_->GetItemCount() && exact < 0; ++i)
        if (list_->Row(i)->text(0) == text)
            exact = i;
    if (exact >= 0) {
        // The old marks go first, so that a following assign takes just the station found.
        list_->clearSelection();
        list_->scrollToItem(list_->Row(exact));
        list_->Row(exact)->setSelected(true);
        list_->setCurrentItem(list_->Row(exact));
    } else {
        SelectRowsByName(text);
    }
    searchEdit_->setFocus();
    searchEdit_->selectAll();
}

void CSTAGroupSetDlg::SelectRowsByName(const QString& text) {
    // Both sides are put in lower case, which makes the name search ignore case. The text is never
    // empty here, because OnSearch returns early.
    const QString wanted = text.toLower();
    list_->setFocus();
    list_->clearSelection();
    bool any = false;
    for (int i = 0; i < list_->GetItemCount(); ++i) {
        const QString name = list_->Row(i)->text(1).toLower().trimmed();
        bool match;
        // A non-zero option finds the text anywhere in the name; zero looks at the beginnings of
        // words only, as below.
        if (settings_.charSearchOption != 0) {
            match = name.contains(wanted);
        } else {
            // The first word, or the rest after it, begins with the text.
            const qsizetype blank = name.indexOf(u' ');
            // "anna maria berg" splits into "anna" and "maria berg", so "an" and "mar" match but
            // "berg" does not. A name without a blank has an empty rest, which is left out of the
            // test.
            const QString first = blank < 0 ? name : name.left(blank);
            const QString rest = blank < 0 ? QString() : name.mid(blank + 1);
            match = first.startsWith(wanted) || (!rest.isEmpty() && rest.startsWith(wanted));
        }
        if (match) {
            list_->scrollToItem(list_->Row(i));
            list_->Row(i)->setSelected(true);
            // The Select flag adds to the selection; the default command would clear the matches
            // marked before. The last match ends up as the current row.
            list_->setCurrentItem(list_->Row(i), 0, QItemSelectionModel::Select);
            any = true;
        }
    }
    if (!any)
        Warn("#:title_warning", "#:warning_not_existname_matchednumber");
}

// ---- assign ----

void CSTAGroupSetDlg::RemoveMemberEverywhere(const QString& memberText) {
    // Takes the member out of all groups, the target of an assign included, so a station assigned
    // twice is not listed twice and belongs to one group at a time.
    for (StationGroup& g : groups_)
        g.members.removeIf([&](const QString& m) { return gsd::SameText(m, memberText); });
    if (!root_)
        return;
    for (int i = 0; i < root_->childCount(); ++i) {
        QTreeWidgetItem* group = root_->child(i);
        // Counting down keeps the indexes still to be visited valid while children are taken out.
        for (int j = group->childCount() - 1; j >= 0; --j)
            if (group->child(j)->text(0) == memberText)
                delete group->takeChild(j);
    }
}

void CSTAGroupSetDlg::OnAssign() {
    QStringList texts;
    // The texts are collected before anything is asked or changed, in the order the list shows
    // them.
    for (int i = 0; i < list_->GetItemCount(); ++i)
        if (list_->Row(i)->isSelected())
            texts << CStationGroupBook::MemberText(list_->Row(i)->text(0), list_->Row(i)->text(1));
    if (texts.isEmpty()) {
        Warn("#:title_groupsetting", "#:warning_select_member");
        return;
    }
    QTreeWidgetItem* item = tree_->currentItem();
    // A Qt view can have a current item that is not selected, so both are checked; otherwise the
    // members could go to a group that is not highlighted.
    if (!item || !item->isSelected()) {
        Warn("#:title_warning", "#:warning_select_group_or_member");
        return;
    }
    if (item == root_) {
        Warn("#:title_groupsetting", "#:warning_select_group_or_member");
        return;
    }
    if (!Confirm("#:confirm_msg_insert_members"))
        return;
    // A group is a child of the root, a member a child of its group; a new group without
    // members is a group all the same.
    QTreeWidgetItem* target = item->parent() == root_ ? item : item->parent();
    // From here on `target` and `name` are used, not `item`: a chosen member that is itself being
    // assigned is deleted by RemoveMemberEverywhere, while its group item stays.
    const QString name = target->text(0);
    // The write comes before any change in memory, so a failure leaves groups_ and the tree as
    // they were.
    if (!book_.AssignMembers(name, texts)) {
        ReportFailure();
        return;
    }
    for (const QString& text : texts)
        RemoveMemberEverywhere(text);
    StationGroup* group = FindGroup(name);
    // The pointer is taken after push_back, which may move the elements, and groups_ does not
    // change size while it is in use.
    if (!group) {
        groups_.push_back({name, {}});
        group = &groups_.back();
    }
    for (const QString& text : texts) {
        group->members << text;
        gsd::NewItem(target, text, treeimages::MemberIcon());
    }
    target->setExpanded(true);
    SortTree();
}

// ---- delete ----

void CSTAGroupSetDlg::OnDelete() {
    QTreeWidgetItem* item = tree_->currentItem();
    if (!item || !item->isSelected()) {
        Warn("#:title_warning", "#:warning_select_group_or_member");
        return;
    }
    if (item == root_) {
        if (!Confirm("#:confirm_msg_delete_allgroup"))
            return;
        if (!book_.ClearAllGroups()) {
            ReportFailure();
            return;
        }
        groups_.clear();
        // Rebuilding from the empty list leaves just the root. `item` was the old root and is gone
        // after this call.
        FillTree();
    } else if (item->parent() == root_) {
        if (!Confirm("#:confirm_msg_delete_allmember"))
            return;
        // The name is copied because it is still needed to find the group in groups_, and `item`
        // is deleted below.
        const QString name = item->text(0);
        if (!book_.ClearGroup(name)) {
            ReportFailure();
            return;
        }
        std::erase_if(groups_, [&](const StationGroup& g) { return gsd::SameText(g.name, name); });
        // Deleting a tree item takes it out of its parent and deletes its children, so the group's
        // members leave the tree with it.
        delete item;
    } else {
        if (!Confirm("#:confirm_msg_delete_selectmember"))
            return;
        const QString member = item->text(0);
        if (!book_.ClearMember(member)) {
            ReportFailure();
            return;
        }
        // The group is found through the item's parent, so this has to come before the item is
        // deleted.
        if (StationGroup* g = FindGroup(item->parent()->text(0)))
            g->members.removeOne(member);
        delete item;
    }
    // Reached only after a deletion that succeeded; each refusal or failure has returned above.
    SortTree();
}

intptr_t CSTAGroupSetDlg::onMessage(const msg::Message& m) {
    // 1 tells the sender that the message was handled, 0 that it is not one of the two this dialog
    // knows.
    switch (m.id) {
    case msg::WM_GROUP_NAME_ENTER:
        OnAddGroup();
        return 1;
    case msg::WM_GROUP_MEMBER_ENTER:
        OnSearch();
        return 1;
    default:
        return 0;
    }
}

bool CSTAGroupSetDlg::eventFilter(QObject* watched, QEvent* e) {
    if (watched == tree_ && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
        OnDelete();
        // The key is used up here, so the tree does not handle it as well. Other keys and other
        // widgets take the normal way.
        return true;
    }
    return QDialog::eventFilter(watched, e);
}
