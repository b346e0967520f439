#pragma once
// The about box: the program version, the PBX's system version or the log-on status, and the
// maker's or the partner's line. Typing the six-digit service code on the main keyboard while
// it has the keyboard opens the trace and test dialog, which it owns.

#include "msg/msg.h"
#include "ui/dialogskin.h"
#include "ui/skinbutton.h"

#include <QDialog>
#include <QString>

#include <memory>

class CMainFrame;
class CTraceDlg;
class ITraceDlgHost;
class CCaptionBar;
class QLabel;

class CAboutDlg : public QDialog, public msg::MessageTarget {
    Q_OBJECT
public:
    static constexpr int IDD = 100;
    static constexpr char kVersion[] = "3.7Ag";
    static constexpr char kCompanyLine[] =
        "Copyright (C) NRV New Qx Kelmorant. All rights reserved.";
    static constexpr char kPartnerLine[] = "Distributed by Pelmar";

    // `frame` gives the log-on state, the PBX's version and the trace dialog's services; without
    // one the box shows the log-on status and the code opens nothing.
    explicit CAboutDlg(CMainFrame* frame, QWidget* parent = nullptr);
    ~CAboutDlg() override;

    QString VersionText() const { return version_; }
    QString StatusText() const { return status_; }
    QString CompanyText() const { return company_; }
    QString PartnerText() const { return partner_; }
    QString KeyBuffer() const { return keys_; }
    CTraceDlg* TraceDialog() const { return traceDlg_.get(); }
    CSkinButton* OkButton() const { return ok_; }
    CSkinButton* CloseButton() const { return close_; }

    // The service code in force (setting "Service Code"); empty when it is not made of digits.
    QString ServiceCode() const { return code_; }
    // Every key press the box sees, before its own handling: digits of the main keyboard
    // collect the code.
    void PreTranslateKey(int key, Qt::KeyboardModifiers modifiers);

    intptr_t onMessage(const msg::Message& m) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void OnInitDialog();
    void ApplyLayout();
    void OpenTraceDialog();
    void CloseTraceDialog();

    CMainFrame* frame_;
    QString code_;
    QString keys_;
    QString version_;
    QString status_;
    QString company_;
    QString partner_;
    bool partnerLook_ = false;
    int bandHeight_ = 26;
    CCaptionBar* caption_ = nullptr;
    QLabel* icon_ = nullptr;
    QLabel* versionLabel_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QLabel* versionValue_ = nullptr;
    QLabel* statusValue_ = nullptr;
    QLabel* partnerValue_ = nullptr;
    QLabel* companyValue_ = nullptr;
    CSkinButton* ok_ = nullptr;
    CSkinButton* close_ = nullptr;
    dialogskin::ClientDrag drag_{this};
    // Declared last: the trace dialog (a child window) goes before the services it uses.
    std::unique_ptr<ITraceDlgHost> traceHost_;
    std::unique_ptr<CTraceDlg> traceDlg_;
};
