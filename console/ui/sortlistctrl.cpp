/*
 * Sorts a list by taking its rows out of the tree, ordering the item pointers and putting them
 * back. A heading click, Resort and ResetSort settle column and direction first and then call
 * Sort, which does the moving. AddItem does not sort, so a new row stays where it was put until
 * the next sort.
 */
#include "ui/sortlistctrl.h"

#include "common/textorder.h"
#include "msg/messages.h"
#include "msg/msg.h"

#include <QCollator>
#include <QHeaderView>
#include <QKeyEvent>

#include <algorithm>
#include <vector>

namespace {

int compareTexts(const QCollator& collator, const QString& a, const QString& b, bool ascending) {
    const int result = textorder::CompareListTexts(collator, a, b);
    return ascending ? result : -result;
}

bool isFunctionKey(int key) {
    return key >= Qt::Key_F1 && key <= Qt::Key_F24;
}

} // namespace

CSortListCtrl::CSortListCtrl(QWidget* parent) : CListCtrl(parent) {
    // The header sends sectionClicked only while its sections are clickable.
    header()->setSectionsClickable(true);
    connect(header(), &QHeaderView::sectionClicked, this, &CSortListCtrl::OnColumnClick);
}

int CSortListCtrl::CompareTexts(const QString& a, const QString& b, bool ascending) {
    return compareTexts(textorder::ListCollator(), a, b, ascending);
}

void CSortListCtrl::Sort() {
    const int count = GetItemCount();
    // Numbered before the early return, so the item data is renewed even when no sort follows.
    for (int i = 0; i < count; ++i)
        SetItemData(i, i);
    if (sortColumn_ < 0 || count < 2)
        return;
    // Taking the rows out loses the current row and the selection, so both are noted first.
    // takeChildren hands the items over without deleting them, so these pointers stay valid.
    QTreeWidgetItem* current = currentItem();
    const QList<QTreeWidgetItem*> selected = selectedItems();
    std::vector<QTreeWidgetItem*> rows;
    rows.reserve(size_t(count));
    for (QTreeWidgetItem* item : invisibleRootItem()->takeChildren())
        rows.push_back(item);
    const int column = sortColumn_;
    const bool ascending = ascending_;
    const QCollator collator = textorder::ListCollator();
    // Equal rows keep their order.
    std::stable_sort(rows.begin(), rows.end(), [&](QTreeWidgetItem* x, QTreeWidgetItem* y) {
        // Descending order negates the comparison and does not reverse the result, so equal rows
        // keep their order both ways.
        return compareTexts(collator, x->text(column), y->text(column), ascending) < 0;
    });
    addTopLevelItems(QList<QTreeWidgetItem*>(rows.begin(), rows.end()));
    // NoUpdate makes the row current without selecting it.
    if (current)
        setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
    for (QTreeWidgetItem* item : selected)
        item->setSelected(true);
}

void CSortListCtrl::Resort() {
    if (sortColumn_ == -1) {
        sortColumn_ = 0;
        ascending_ = true;
    }
    Sort();
}

void CSortListCtrl::ResetSort() {
    sortColumn_ = 0;
    ascending_ = true;
    Sort();
}

int CSortListCtrl::AddItem(int row, const QStringList& texts) {
    // value(0) gives an empty text for an empty list, where texts[0] would be out of range.
    const int index = InsertItem(row, texts.value(0));
    if (index < 0)
        return index;
    Row(index)->setSelected(false);
    for (int c = 1; c < texts.size(); ++c)
        SetItemText(index, c, texts[c]);
    return index;
}

void CSortListCtrl::OnColumnClick(int column) {
    if (column == sortColumn_) {
        ascending_ = !ascending_;
    } else {
        sortColumn_ = column;
        ascending_ = true;
    }
    Sort();
}

void CSortListCtrl::keyPressEvent(QKeyEvent* e) {
    // The key is consumed even when there is no parent to tell; other list kinds leave it to the
    // base class.
    if (e->key() == Qt::Key_Delete && (listKind_ == 0 || listKind_ == 1 || listKind_ == 3)) {
        if (msg::MessageTarget* parent = MessageParent(this))
            msg::postMessage(parent, msg::WM_LIST_DELETE);
        e->accept();
        return;
    }
    CListCtrl::keyPressEvent(e);
}

bool CSortListCtrl::FilterEditorKey(QKeyEvent& e) {
    // Function keys typed into a cell editor do not reach the window's commands.
    return isFunctionKey(e.key());
}
