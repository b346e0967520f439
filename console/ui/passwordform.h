#pragma once
// The form the console's small password dialogs share: a prompt, one masked edit, OK and
// Cancel, at the places of the 327 x 114 dialog template.

class QDialog;
class QLineEdit;
class QPushButton;

struct PasswordForm {
    QLineEdit* edit;
    QPushButton* ok;
    QPushButton* cancel;
};

// Builds the form into `dialog`; the controls carry their ids as object names (edit 1004, OK 1,
// Cancel 2, prompt 1331). Cancel rejects the dialog; OK is left to the caller.
PasswordForm BuildPasswordForm(QDialog& dialog);
