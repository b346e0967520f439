/*
 * Asks for a password of digits in a modal dialog and hands it back only if the operator confirms.
 */
#include "features/gui/adminpassworddlg.h"

#include "common/langtable.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace adminpassworddlg {
constexpr int kTitleSubKind = 26;
} // namespace adminpassworddlg

CAdminPasswordDlg::CAdminPasswordDlg(int maxLength, QWidget* parent)
    : CPasswordDlg(adminpassworddlg::kTitleSubKind, "#:input_admin_passwd", parent) {
    setObjectName(QString::fromLatin1(kDialogName));
    setWindowTitle(TranslateKey(QStringLiteral("#:dlg_input_adminpass_title")));
    Edit()->setMaxLength(maxLength);
    // The pattern also accepts an empty box, so a confirmed password can be empty.
    Edit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Edit()));
}

bool CAdminPasswordPrompt::AskAdminPassword(int maxLength, QString& password) {
    CAdminPasswordDlg dialog(maxLength);
    // On any result but 1 the caller's string stays as it was.
    if (dialog.DoModal() != 1)
        return false;
    password = dialog.Password();
    return true;
}
