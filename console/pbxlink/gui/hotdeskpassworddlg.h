#pragma once
// The hot-desk password dialog: one masked password edit, OK and Cancel. Run modally by the
// log-on manager's host when the PBX refuses a log-on asking for the hot-desk password.

#include "pbxlink/linkcontext.h"

#include <QDialog>
#include <QString>

class QLineEdit;

class CHotDeskPasswordDlg : public QDialog {
    Q_OBJECT
public:
    // Control ids, kept as object names.
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;
    static constexpr int kIdPassword = 1004;
    static constexpr int kIdPrompt = 1331;
    static constexpr int kIdClose = 1102;
    // The title band's sub-kind: the hot-desk password title.
    static constexpr int kTitleSubKind = 24;

    CHotDeskPasswordDlg(IRequestContext& context, const QString& console,
                        QWidget* parent = nullptr);

    // True once a password went out to the PBX.
    bool Sent() const { return sent_; }

    void OnOK();

private:
    IRequestContext& context_;
    QString console_;
    QLineEdit* edit_;
    bool sent_ = false;
};
