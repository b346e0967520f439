#pragma once
// The key-set SMS dialog: a send page (stations picked from the phone book's departments or
// searched, a text, sent through the PBX) and a received page (the key-set messages of the SMS
// document, paged and deleted). Modeless; the SMS window makes, shows and destroys it, and it
// asks to be closed by posting WM_SMS_KEYSET_DLG_CLOSE to the SMS window.

#include "common/paneviews.h"
#include "messaging/recipients.h"
#include "messaging/smspager.h"

#include <QDialog>

class CDepartmentTree;
class CReceivedPage;
class CSkinButton;
class CSmsComposePage;
class ISmsWindowsHost;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace msg {
class MessageTarget;
}

class CKeysetSMSDlg : public QDialog, public ISmsRecipients {
    Q_OBJECT
public:
    CKeysetSMSDlg(ISmsWindowsHost& host, msg::MessageTarget& smsWindow, QWidget* parent);
    ~CKeysetSMSDlg() override;

    void ShowSendPage();
    void ShowReceivedPage();
    void ShowLastMessage();
    int Page() const { return page_; }

    // ---- ISmsRecipients ----
    void AddRecipient(const QString& station) override;
    void SetRecipient(const QString& station, const QString& text) override;

    // The tree's add rule: the root adds every station, a department its stations, any other
    // text itself (unless listed).
    void AddTreeItem(const QString& text);
    // Enter in the search box.
    void Search();
    void Send();
    void RemoveSelectedRecipients();

    void SetMessageText(const QString& text);
    QString MessageText() const;
    int TextLimit() const { return limit_; }
    QStringList Recipients() const { return recipients_.Rows(); }
    QLineEdit* SearchBox() const { return search_; }
    QListWidget* RecipientList() const { return list_; }
    CDepartmentTree* Tree() const { return tree_; }
    CReceivedPage* ReceivedPage() const { return received_; }
    void ShowMessage();
    // WM_SETTINGS_CHANGED: the texts in the language now in force.
    void RetranslateTexts();

protected:
    void reject() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Layout();
    void ShowRecipients();
    void Warn(const QString& key);
    void AskClose();

    ISmsWindowsHost& host_;
    msg::MessageTarget& smsWindow_;
    int page_ = 0;
    int limit_ = 0;
    CSmsPager pager_;
    CKeysetRecipients recipients_;
    QRadioButton* sendRadio_;
    QRadioButton* receivedRadio_;
    CSmsComposePage* sendPage_;
    CDepartmentTree* tree_;
    QListWidget* list_;
    QLineEdit* search_;
    CReceivedPage* received_;
    CSkinButton* close_;
};
