#pragma once
// The mobile SMS dialog: a send page (recipients from the phone book's departments, searched
// or typed, a text of up to 162 characters handed to the SMS relay) and a received page (the
// mobile messages of the SMS document, paged, deleted, passed on). Modeless; the SMS window
// makes, shows and destroys it; pop-up 5 while it exists.

#include "common/paneviews.h"
#include "messaging/recipients.h"
#include "messaging/smspager.h"

#include <QDialog>

#include <functional>

class CDepartmentTree;
class CReceivedPage;
class CSkinButton;
class CSmsComposePage;
class CWndRegistry;
class ISmsWindowsHost;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTreeWidget;

namespace msg {
class MessageTarget;
}

class CSMSSendDlg : public QDialog, public ISmsRecipients {
    Q_OBJECT
public:
    CSMSSendDlg(ISmsWindowsHost& host, CWndRegistry& registry, msg::MessageTarget& smsWindow,
                QWidget* parent);
    ~CSMSSendDlg() override;

    void ShowSendPage();
    void ShowReceivedPage();
    void ShowLastMessage();
    int Page() const { return page_; }

    // ---- ISmsRecipients ----
    void AddRecipient(const QString& number) override;
    void SetRecipient(const QString& number, const QString& text) override;

    void AddTreeItem(const QString& text);
    void Search();
    void Send();
    void RemoveSelectedRecipients();
    // The received message passed on: to the key-set dialog (which `openKeyset` opens or finds)
    // or to this dialog's send page.
    void PassOnToKeyset();
    void PassOnToMobile();
    // How the key-set dialog is reached for a pass-on: opened or found at once.
    void SetKeysetOpener(std::function<ISmsRecipients*(const QString& text)> open) {
        openKeyset_ = std::move(open);
    }

    void SetMessageText(const QString& text);
    QString MessageText() const;
    const CMobileRecipients& Recipients() const { return recipients_; }
    QLineEdit* SearchBox() const { return search_; }
    QLineEdit* ReturnNumber() const { return returnNumber_; }
    QTreeWidget* RecipientList() const { return list_; }
    CDepartmentTree* Tree() const { return tree_; }
    CReceivedPage* ReceivedPage() const { return received_; }
    void ShowMessage();
    // WM_SETTINGS_CHANGED: the texts in the language now in force.
    void RetranslateTexts();

protected:
    void reject() override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Layout();
    void ShowRecipients();
    void Warn(const QString& key);
    QString NameOf(const ContactInfo& contact) const;

    ISmsWindowsHost& host_;
    CWndRegistry& registry_;
    msg::MessageTarget& smsWindow_;
    std::function<ISmsRecipients*(const QString&)> openKeyset_;
    int page_ = -1;
    int sortColumn_ = -1;
    bool ascending_ = true;
    bool showReturn_ = false;
    // Which of the two lost the focus last: Insert adds the tree's item or searches.
    enum class LastFocus { Tree, Search } lastFocus_ = LastFocus::Tree;
    CSmsPager pager_;
    CMobileRecipients recipients_;
    QRadioButton* sendRadio_;
    QRadioButton* receivedRadio_;
    CSmsComposePage* sendPage_;
    CDepartmentTree* tree_;
    QTreeWidget* list_;
    QLineEdit* search_;
    QLabel* returnLabel_;
    QLineEdit* returnNumber_;
    CReceivedPage* received_;
    CSkinButton* toKeyset_;
    CSkinButton* toMobile_;
    CSkinButton* closeButton_;
};
