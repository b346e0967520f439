/*
 * Runs a masked one-line prompt and keeps the typed text in password_ for the caller to read.
 * accept moves the text there through Take, DoModal does so when the run ended with 1 but without
 * accept, and done and the destructor clear what is left.
 */
#include "features/gui/passworddlg.h"

#include "common/secret.h"
#include "ui/skinbutton.h"

#include <QLabel>
#include <QLineEdit>

namespace passworddlg {
constexpr int kWidth = 327;
constexpr int kHeight = 114;
} // namespace passworddlg

CPasswordDlg::CPasswordDlg(int titleSubKind, const char* promptKey, QWidget* parent)
    : CFeatureDlg(titleSubKind, passworddlg::kWidth, passworddlg::kHeight, parent) {
    Label(kIdPrompt, promptKey)->setGeometry(30, 44, 104, 14);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QString::number(kIdPassword));
    edit_->setEchoMode(QLineEdit::Password);
    edit_->setGeometry(138, 40, 163, 20);
    OkCancel(51, 83, QSize(88, 21), 138);
    edit_->setFocus();
}

CPasswordDlg::~CPasswordDlg() {
    ClearEdit();
    WipeSecret(password_);
}

void CPasswordDlg::ClearEdit() {
    // Setting the text drops the undo history as well, which would keep what was typed.
    edit_->setText(QString());
}

void CPasswordDlg::Take() {
    WipeSecret(password_);
    QString typed = edit_->text();
    password_ = Keep(typed);
    WipeSecret(typed);
    taken_ = true;
}

int CPasswordDlg::DoModal() {
    taken_ = false;
    const int result = CFeatureDlg::DoModal();
    if (result == 1 && !taken_)
        Take();
    ClearEdit();
    return result;
}

void CPasswordDlg::accept() {
    // Must come before the base class closes the dialog, since done empties the edit.
    Take();
    CFeatureDlg::accept();
}

void CPasswordDlg::done(int result) {
    // A cancelled run must not leave the password of an earlier OK behind.
    if (result != Accepted)
        WipeSecret(password_);
    ClearEdit();
    CFeatureDlg::done(result);
}
