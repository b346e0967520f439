#pragma once
// The e-mail dialog (pop-up 4): the company's departments and their people with a station and
// an address on the left, a search edit below, the chosen recipients on the right; Send hands
// them to the mail program as one mailto link.

#include "directory/sendmailmodel.h"

#include <QDialog>
#include <QUrl>

#include <functional>

class CCaptionBar;
class CInPlaceEdit;
class CSkinButton;
class QLabel;
class QLineEdit;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;

class CSendMailDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 257;
    using OpenUrl = std::function<void(const QUrl&)>;

    // `db` is the phone book's database (may be null: an empty tree); `openUrl` opens the link.
    CSendMailDlg(IContactLookup& lookup, db::Database* db, const QString& companyName,
                 int nameOrder, OpenUrl openUrl, QWidget* parent = nullptr);

    CSendMailModel& Model() { return model_; }
    QTreeWidget* Tree() const { return tree_; }
    QListWidget* List() const { return list_; }
    QLineEdit* SearchEdit() const { return search_; }

    void OnSearchEnter();
    void OnAdd();
    void OnDelete();
    void OnSend();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void ExpandItem(QTreeWidgetItem* item);
    void ShowWarnings(const QStringList& keys);
    void RefreshList();
    void Layout();

    CSendMailModel model_;
    OpenUrl openUrl_;
    QString selectedText_;
    CCaptionBar* caption_;
    CSkinButton* close_;
    QLabel* categoryLabel_;
    QTreeWidget* tree_;
    QLineEdit* search_;
    CSkinButton* add_;
    CSkinButton* delete_;
    QLabel* selectLabel_;
    QListWidget* list_;
    CSkinButton* send_;
    CSkinButton* cancel_;
};
