#pragma once
// The administrator password dialog (digits only, masked) and the administrator gate's prompt
// that runs it.

#include "features/gui/passworddlg.h"
#include "session/adminlock.h"

#include <QString>

class CAdminPasswordDlg : public CPasswordDlg {
    Q_OBJECT
public:
    // The dialog's object name, for whoever answers the modal run.
    static constexpr char kDialogName[] = "385";

    // At most `maxLength` digits (adminlock::MaxLength).
    explicit CAdminPasswordDlg(int maxLength, QWidget* parent = nullptr);

protected:
    // What was typed without blanks at its ends (a pasted password).
    QString Keep(const QString& typed) const override { return typed.trimmed(); }
};

class CAdminPasswordPrompt : public IAdminPasswordPrompt {
public:
    static constexpr const char* kDialogName = CAdminPasswordDlg::kDialogName;
    bool AskAdminPassword(int maxLength, QString& password) override;
};
