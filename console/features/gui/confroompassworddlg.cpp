#include "features/gui/confroompassworddlg.h"

#include "ui/modal.h"
#include "ui/passwordform.h"

#include "ui/skinbutton.h"

#include <QLineEdit>

CConfRoomPasswordDlg::CConfRoomPasswordDlg(QWidget* parent) : QDialog(parent) {
    const PasswordForm form = BuildPasswordForm(*this);
    edit_ = form.edit;
    connect(form.ok, &CSkinButton::clicked, this, &QDialog::accept);
}

void CConfRoomPasswordDlg::SetTitle(int kind, const QString& initial) {
    kind_ = kind;
    edit_->setText(initial);
}

void CConfRoomPasswordDlg::SetMaxLength(int limit, int) {
    limit_ = limit;
}

int CConfRoomPasswordDlg::DoModal() {
    // The limit holds from the moment the dialog opens, also for a test that answers it.
    if (limit_ > 0)
        edit_->setMaxLength(limit_);
    return modal::run(*this) == QDialog::Accepted ? 1 : 2;
}

void CConfRoomPasswordDlg::showEvent(QShowEvent* e) {
    if (limit_ > 0)
        edit_->setMaxLength(limit_);
    QDialog::showEvent(e);
}

void CConfRoomPasswordDlg::accept() {
    m_strPassword = edit_->text();
    QDialog::accept();
}
