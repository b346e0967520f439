#pragma once
// The SMS-to-PSTN dialog: a send page (sender number, phone list, text: one message per number,
// the next when the PBX has answered the one before) and a received page (the PSTN messages of
// the store: shown, replied to, deleted). Modeless; the SMS window makes, shows and destroys it;
// pop-up 9 while it exists.

#include "messaging/pstnseries.h"
#include "messaging/pstnsmsstore.h"
#include "msg/msg.h"

#include <QDialog>

#include <vector>

class CSkinButton;
class CSmsComposePage;
class CWndRegistry;
class ISmsWindowsHost;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTreeWidget;

class CSMSToPSTNDlg : public QDialog, public msg::MessageTarget {
    Q_OBJECT
public:
    // The timer that waits for the PBX's answer to a message of the series.
    static constexpr int kReplyTimer = 1;

    CSMSToPSTNDlg(ISmsWindowsHost& host, CWndRegistry& registry, msg::MessageTarget& smsWindow,
                  QWidget* parent);
    ~CSMSToPSTNDlg() override;

    void ShowSendPage();
    void ShowReceivedPage();
    // The received list from table PSTNSMS.
    void ReloadReceived();
    int Page() const { return page_; }

    // Button 1002: the number of the edit joins the phone list (named from the phone book).
    void AddNumber();
    void Send();
    void Reply();
    void DeleteSelected();
    void DeleteAll();
    void RemoveSelectedPhones();

    QLineEdit* NumberEdit() const { return number_; }
    QLineEdit* SenderEdit() const { return sender_; }
    QPlainTextEdit* TextEdit() const;
    QTreeWidget* PhoneList() const { return phones_; }
    QTreeWidget* ReceivedList() const { return receivedList_; }
    QPlainTextEdit* ReceivedText() const { return receivedText_; }
    const CPstnSmsSeries& Series() const { return series_; }

    // WM_PSTN_SMS_RESULT, WM_PSTN_REMOVE_PHONES.
    intptr_t onMessage(const msg::Message& m) override;
    void onTimer(int id) override;

protected:
    void reject() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Layout();
    void SendCurrent();
    void OnResult(bool accepted);
    void ShowMarks();
    void Error(const QString& key);

    ISmsWindowsHost& host_;
    CWndRegistry& registry_;
    msg::MessageTarget& smsWindow_;
    CPSTNSMSStore* store_;
    CPSTNSMSRecordSet* set_ = nullptr;
    std::vector<PSTNSMSRecord> records_;
    CPstnSmsSeries series_;
    QString seriesSender_;
    int page_ = -1;
    QRadioButton* sendRadio_;
    QRadioButton* receivedRadio_;
    CSmsComposePage* sendPage_;
    QWidget* receivedPage_;
    QLineEdit* sender_;
    QLineEdit* number_;
    QTreeWidget* phones_;
    QTreeWidget* receivedList_;
    QPlainTextEdit* receivedText_;
    QLabel* noStore_;
    CSkinButton* closeButton_;
};
