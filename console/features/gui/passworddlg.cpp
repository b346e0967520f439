#include "features/gui/passworddlg.h"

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
    auto* ok = Button(kIdOk, "#:dlg_ok");
    ok->setGeometry(51, 83, 88, 21);
    ok->setDefault(true);
    auto* cancel = Button(kIdCancel, "#:dlg_cancel");
    cancel->setGeometry(189, 83, 88, 21);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    edit_->setFocus();
}

CPasswordDlg::~CPasswordDlg() {
    ClearEdit();
}

void CPasswordDlg::ClearEdit() {
    // Setting the text drops the undo history as well, which would keep what was typed.
    edit_->setText(QString());
}

void CPasswordDlg::done(int result) {
    ClearEdit();
    CFeatureDlg::done(result);
}
