#include "ui/passwordform.h"

#include "common/langtable.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

PasswordForm BuildPasswordForm(QDialog& dialog) {
    dialog.setFixedSize(327, 114);
    auto* prompt = new QLabel(TranslateKey("#:static_input_password"), &dialog);
    prompt->setObjectName("1331");
    prompt->setGeometry(30, 44, 97, 12);
    PasswordForm form{};
    form.edit = new QLineEdit(&dialog);
    form.edit->setObjectName("1004");
    form.edit->setEchoMode(QLineEdit::Password);
    form.edit->setGeometry(138, 40, 163, 20);
    form.ok = new QPushButton(TranslateKey("#:dlg_ok"), &dialog);
    form.ok->setObjectName("1");
    form.ok->setGeometry(51, 83, 88, 21);
    form.ok->setDefault(true);
    form.cancel = new QPushButton(TranslateKey("#:dlg_cancel"), &dialog);
    form.cancel->setObjectName("2");
    form.cancel->setGeometry(189, 83, 88, 21);
    QObject::connect(form.cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    return form;
}
