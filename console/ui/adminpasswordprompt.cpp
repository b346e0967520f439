/*
 * Asks for a numeric password in a modal dialog put together from the shared password form, and
 * hands the text back only when the dialog is accepted.
 */
#include "ui/adminpasswordprompt.h"

#include "common/langtable.h"
#include "ui/modal.h"
#include "ui/passwordform.h"
#include "ui/skinbutton.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

bool CAdminPasswordPrompt::AskAdminPassword(int maxLength, QString& password) {
    QDialog dialog;
    dialog.setObjectName(kDialogName);
    dialog.setWindowTitle(TranslateKey("#:dlg_input_adminpass_title"));
    // The title band of the administrator password dialog.
    constexpr int kTitleSubKind = 26;
    const PasswordForm form = BuildPasswordForm(dialog, kTitleSubKind);
    if (auto* prompt = dialog.findChild<QLabel*>("1331"))
        prompt->setText(TranslateKey("#:input_admin_passwd"));
    form.edit->setMaxLength(maxLength);
    // The pattern also matches an empty text. The edit owns the validator, which is freed with it.
    form.edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), form.edit));
    QObject::connect(form.ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    // On any other result password keeps the caller's value.
    if (modal::run(dialog) != QDialog::Accepted)
        return false;
    password = form.edit->text();
    return true;
}
