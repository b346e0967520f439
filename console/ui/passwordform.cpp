/*
 * Fills a caller's dialog with a password prompt, a masked edit field and OK and Cancel buttons,
 * and returns pointers to the controls. A title kind of 0 or more also adds the skin, a caption
 * and a close button. Cancel and close reject the dialog, while OK is left for the caller to
 * connect.
 */
#include "ui/passwordform.h"

#include "common/langtable.h"
#include "ui/captionbar.h"
#include "ui/dialogskin.h"
#include "ui/resourceimage.h"
#include "ui/skinbutton.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>

PasswordForm BuildPasswordForm(QDialog& dialog, int titleSubKind) {
    dialog.setFixedSize(327, 114);
    auto* prompt = new QLabel(TranslateKey("#:static_input_password"), &dialog);
    prompt->setObjectName("1331");
    prompt->setGeometry(30, 44, 97, 12);
    // The empty braces clear the pointers, so `caption` and `close` stay null when no title is
    // asked for.
    PasswordForm form{};
    form.edit = new QLineEdit(&dialog);
    form.edit->setObjectName("1004");
    form.edit->setEchoMode(QLineEdit::Password);
    form.edit->setGeometry(138, 40, 163, 20);
    form.ok = NewDialogButton(&dialog, 1, TranslateKey("#:dlg_ok"));
    form.ok->setGeometry(51, 83, 88, 21);
    form.ok->setDefault(true);
    form.cancel = NewDialogButton(&dialog, 2, TranslateKey("#:dlg_cancel"));
    form.cancel->setGeometry(189, 83, 88, 21);
    QObject::connect(form.cancel, &CSkinButton::clicked, &dialog, &QDialog::reject);
    if (titleSubKind >= 0) {
        new dialogskin::SkinnedLook(&dialog);
        form.caption = new CCaptionBar(&dialog);
        form.caption->setObjectName("1330");
        form.caption->captionKind = 17;
        form.caption->subKind = titleSubKind;
        const QImage band = resourceImage(res::kDialogTitle);
        // Without the title bitmap the caption still gets a usable size of 184 x 26.
        form.caption->setGeometry(
            QRect(QPoint(0, 0), band.isNull() ? QSize(184, 26) : band.size()));
        form.close = NewCloseButton(&dialog, 1102);
        form.close->setGeometry(305, 3, 19, 21);
        QObject::connect(form.close, &CSkinButton::clicked, &dialog, &QDialog::reject);
    }
    return form;
}
