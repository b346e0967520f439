#pragma once
// The administrator password prompt of the guarded commands: a small modal password dialog
// (digits only, masked) run through the modal service. It stands in until the feature dialogs
// bring their own administrator password dialog.

#include "session/adminlock.h"

class CAdminPasswordPrompt : public IAdminPasswordPrompt {
public:
    // Object names of the dialog and its edit, for whoever answers the modal run.
    static constexpr char kDialogName[] = "385";
    bool AskAdminPassword(int maxLength, QString& password) override;
};
