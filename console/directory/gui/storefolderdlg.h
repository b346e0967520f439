#pragma once
// The store folder dialog: the contact store's folder tree under its root "My Outlook", the
// folders of the wanted kind marked by their icons, the folder chosen last time selected. OK
// stores the path in the edit (chosen in the tree or typed) in "QVN.INI" under the section of
// its kind; the browse button beside the path chooses the store's root folder.
//
//   contact folder                         [Outlook] Path
//   calendar folder                        [Outlook Schedule] Path
//   calendar folder, automatic import      [Outlook Auto Schedule] Path

#include <QDialog>
#include <QString>

class CCaptionBar;
class CSkinButton;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

class COutlookFolderDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 239;
    enum FolderKind { kContactFolder = 0, kCalendarFolder = 1 };

    explicit COutlookFolderDlg(QWidget* parent = nullptr);

    void SetFolderKind(int kind) { kind_ = kind; }
    void SetAutoSchedule(int on) { autoSchedule_ = on; }

    // The section of "QVN.INI" that holds the path of the dialog's kind (empty for another kind).
    QString Section() const;
    QString ReadFolderPath() const;
    // The part of the path before the first separator; the path loses it and the separator.
    static QString SplitFirstFolder(QString& path, QChar separator);

    QTreeWidget* Tree() const { return tree_; }
    QLineEdit* PathEdit() const { return edit_; }
    CSkinButton* OkButton() const { return ok_; }
    CSkinButton* BrowseButton() const { return browse_; }

    // Fills the tree and selects the stored folder (done when the dialog is shown; tests call it).
    void Prepare();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool FillTree();
    void AddFolders(QTreeWidgetItem* parent, const QString& dir, const QString& id, int depth);
    void SelectStoredFolder();
    void OnFolderSelected();
    void SaveFolderPath();
    void ChooseRoot();
    void Layout();

    int kind_ = kContactFolder;
    int autoSchedule_ = 0;
    bool prepared_ = false;
    CCaptionBar* caption_;
    CSkinButton* close_;
    QLabel* label_;
    QLineEdit* edit_;
    CSkinButton* browse_;
    QTreeWidget* tree_;
    CSkinButton* ok_;
    CSkinButton* cancel_;
};
