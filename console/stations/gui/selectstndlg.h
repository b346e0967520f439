#pragma once
// The station selection dialog: the operator chooses the stations of the "selected stations"
// group. All stations on the left, the chosen ones on the right; Add and Remove move the
// marked rows; Save and Close stores the choice in "selectstn.txt" of the data folder and makes
// the chosen stations exactly the selected ones. The dialog works on its own list: the
// stations' selected flags change only when the choice is saved, so closing without saving
// leaves them as they were.
//
// Pop-up 6 of the window registry while it exists. Run modally (modal::run). GUI thread only.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>

class CCaptionBar;
class CReportListCtrl;
class CSkinButton;
class CWndRegistry;
class IStationWindowHost;
class QLabel;
namespace dialogskin {
class SkinnedLook;
}

class CSelectStnDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 386;
    static constexpr int kAllListId = 1339;
    static constexpr int kSelectedListId = 1340;
    static constexpr int kCaptionId = 1342;
    static constexpr int kCloseId = 1004;
    static constexpr int kAddId = 1107;
    static constexpr int kRemoveId = 1022;
    static constexpr int kSaveId = 1102;
    static constexpr int kTitleSubKind = 27;

    CSelectStnDlg(IStationWindowHost& host, CWndRegistry& registry, QWidget* parent);
    ~CSelectStnDlg() override;

    CReportListCtrl* AllList() const { return all_; }
    CReportListCtrl* SelectedList() const { return selected_; }
    // The numbers of the right-hand list, top to bottom.
    QStringList SelectedNumbers() const;

    // The buttons' work: the marked rows of the left list join the right one (a number listed
    // already is not listed twice), the marked rows of the right list leave it; nothing marked
    // is told with a warning. Save and Close: the file written and the choice in force, the
    // group strip and the station window told, the dialog ended; a file that cannot be written
    // is told and the dialog stays.
    void OnAdd();
    void OnRemove();
    void OnSaveClose();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void FillAllList();
    void FillSelectedList(const QStringList& numbers);
    void AppendRow(CReportListCtrl& list, const QString& number, const QString& name);
    void SortList(CReportListCtrl& list);
    void OnHeaderClicked(CReportListCtrl& list, int column);
    QStringList MarkedNumbers(const CReportListCtrl& list) const;
    QString SelectedName(const QString& number) const;

    IStationWindowHost& host_;
    CWndRegistry& registry_;
    CCaptionBar* caption_ = nullptr;
    CReportListCtrl* all_ = nullptr;
    CReportListCtrl* selected_ = nullptr;
    int sortColumn_ = 0;
    bool ascending_ = true;
    std::unique_ptr<dialogskin::SkinnedLook> look_;
};
