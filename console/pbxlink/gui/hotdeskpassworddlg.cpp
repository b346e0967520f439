#include "pbxlink/gui/hotdeskpassworddlg.h"

#include "common/msgbox.h"
#include "session/hotdeskpassword.h"
#include "ui/passwordform.h"

#include "ui/skinbutton.h"

#include <QLineEdit>

CHotDeskPasswordDlg::CHotDeskPasswordDlg(IRequestContext& context, const QString& console,
                                         QWidget* parent)
    : QDialog(parent), context_(context), console_(console) {
    const PasswordForm form = BuildPasswordForm(*this, kTitleSubKind);
    edit_ = form.edit;
    edit_->setMaxLength(HotDeskPasswordLimit(context.SystemType(), console));
    connect(form.ok, &CSkinButton::clicked, this, &CHotDeskPasswordDlg::OnOK);
}

void CHotDeskPasswordDlg::OnOK() {
    switch (SubmitHotDeskPassword(context_, console_, edit_->text())) {
    case HotDeskSubmit::Sent:
        sent_ = true;
        accept();
        break;
    case HotDeskSubmit::Empty:
        accept();
        break;
    case HotDeskSubmit::TooShort:
        ShowMsgBoxKeys("#:warning_hotdesk_password_length", "#:title_error", kMsgBoxOk);
        edit_->clear();
        edit_->setFocus();
        break;
    }
}
