#pragma once
// The form the console's small password dialogs share: a prompt, one masked edit, OK and
// Cancel, at the places of the 327 x 114 dialog template.

class CCaptionBar;
class CSkinButton;
class QDialog;
class QLineEdit;

struct PasswordForm {
    QLineEdit* edit;
    CSkinButton* ok;
    CSkinButton* cancel;
    CCaptionBar* caption; // with a title only
    CSkinButton* close;   // with a title only
};

// Builds the form into `dialog`; the controls carry their ids as object names (edit 1004, OK 1,
// Cancel 2, prompt 1331). Cancel rejects the dialog; OK is left to the caller. With a title
// (`titleSubKind` 0 or more, a dialog title band's sub-kind) the dialog takes the console's
// look: the title band (1330) at the top left and the close button (1102), which rejects it.
PasswordForm BuildPasswordForm(QDialog& dialog, int titleSubKind = -1);
