#pragma once
// The hot-desk password dialog: one masked password edit, OK and Cancel. Run modally by the
// log-on manager's host when the PBX refuses a log-on asking for the hot-desk password.

#include "features/gui/passworddlg.h"
#include "pbxlink/link/linkcontext.h"

#include <QString>

class CHotDeskPasswordDlg : public CPasswordDlg {
    Q_OBJECT
public:
    // The title band's sub-kind: the hot-desk password title.
    static constexpr int kTitleSubKind = 24;

    CHotDeskPasswordDlg(IRequestContext& context, const QString& console,
                        QWidget* parent = nullptr);

    // True once a password went out to the PBX.
    bool Sent() const { return sent_; }

    // Sends the typed password, or asks again for a too short one.
    void OnOK();
    void accept() override { OnOK(); }

private:
    IRequestContext& context_;
    QString console_;
    bool sent_ = false;
};
