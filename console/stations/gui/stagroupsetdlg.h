#pragma once
// The station group setting dialog: the user station groups (the DEPARTMENT texts of the
// phone-book entries with a station number) as a tree under the company name on the left,
// every such entry in the member list on the right. The operator searches the list, assigns
// the marked rows to the group chosen in the tree, makes a new group name, or deletes a member,
// a group or all groups. Each change is written to the phone book at once and shows in the tree
// only when the write succeeded; a failed write is told.
//
// The name and search fields are the console's entry fields (kinds 28 and 27): Enter adds the
// group or searches, Tab, Up and Down stay in the field, Esc leaves it for the dialog.
//
// Pop-up 0 of the window registry while it exists. Run modally (modal::run); it ends with the
// close buttons. GUI thread only.

#include "msg/msg.h"
#include "stations/stationgroupbook.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CCaptionBar;
class CInPlaceEdit;
class CReportListCtrl;
class CWndRegistry;
class QTreeWidget;
class QTreeWidgetItem;
struct CFrameSettings;
namespace db {
class Database;
}
namespace dialogskin {
class SkinnedLook;
}

class CSTAGroupSetDlg : public QDialog, public msg::MessageTarget {
    Q_OBJECT
public:
    static constexpr int kDialogId = 238;
    static constexpr int kTreeId = 1099;
    static constexpr int kListId = 1106;
    static constexpr int kNameEditId = 1103;
    static constexpr int kSearchEditId = 1104;

    CSTAGroupSetDlg(db::Database* db, const CFrameSettings& settings, CWndRegistry& registry,
                    QWidget* parent);
    ~CSTAGroupSetDlg() override;

    QTreeWidget* Tree() const { return tree_; }
    QTreeWidgetItem* Root() const { return root_; }
    CReportListCtrl* MemberList() const { return list_; }
    CInPlaceEdit* NameEdit() const { return nameEdit_; }
    CInPlaceEdit* SearchEdit() const { return searchEdit_; }
    const std::vector<StationGroup>& Groups() const { return groups_; }

    // The buttons' work (Enter in the name edit adds, in the search edit searches; Delete in
    // the tree deletes).
    void OnAddGroup();
    void OnSearch();
    void OnAssign();
    void OnDelete();

    // Enter in the name field (WM_GROUP_NAME_ENTER) and in the search field
    // (WM_GROUP_MEMBER_ENTER).
    intptr_t onMessage(const msg::Message& m) override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void FillMemberList();
    void FillTree();
    void SortTree();
    QTreeWidgetItem* GroupItem(const QString& name) const;
    StationGroup* FindGroup(const QString& name);
    void RemoveMemberEverywhere(const QString& memberText);
    void SelectRowsByName(const QString& text);
    // A box of this dialog through the modal service: IDOK or IDCANCEL.
    int Box(const QString& text, const QString& titleKey, int style);
    bool Confirm(const char* textKey);
    void Warn(const char* titleKey, const char* textKey);
    void ReportFailure();
    void OnHeaderClicked(int column);

    CStationGroupBook book_;
    const CFrameSettings& settings_;
    CWndRegistry& registry_;
    std::vector<StationGroup> groups_;
    QString rootName_;
    CCaptionBar* caption_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    QTreeWidgetItem* root_ = nullptr;
    CReportListCtrl* list_ = nullptr;
    CInPlaceEdit* nameEdit_ = nullptr;
    CInPlaceEdit* searchEdit_ = nullptr;
    int sortColumn_ = -1;
    bool ascending_ = true;
    std::unique_ptr<dialogskin::SkinnedLook> look_;
};
