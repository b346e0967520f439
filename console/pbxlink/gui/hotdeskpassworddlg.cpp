/*
 * Limits the password edit to the length allowed for this system and console, submits what was
 * typed, and closes or asks again depending on the result.
 */
#include "pbxlink/gui/hotdeskpassworddlg.h"

#include "common/msgbox.h"
#include "common/secret.h"
#include "session/hotdeskpassword.h"

#include <QLineEdit>

CHotDeskPasswordDlg::CHotDeskPasswordDlg(IRequestContext& context, const QString& console,
                                         QWidget* parent)
    : CPasswordDlg(kTitleSubKind, "#:static_input_password", parent), context_(context),
      console_(console) {
    Edit()->setMaxLength(HotDeskPasswordLimit(context.SystemType(), console));
}

void CHotDeskPasswordDlg::OnOK() {
    QString typed = Edit()->text();
    const HotDeskSubmit result = SubmitHotDeskPassword(context_, console_, typed);
    // Wiped before the switch, so this copy is gone while the message box waits.
    WipeSecret(typed);
    switch (result) {
    case HotDeskSubmit::Sent:
        sent_ = true;
        // The base version is named because this class's accept() leads back to OnOK.
        CFeatureDlg::accept();
        break;
    case HotDeskSubmit::Empty:
        CFeatureDlg::accept();
        break;
    case HotDeskSubmit::TooShort:
        ShowMsgBoxKeys("#:warning_hotdesk_password_length", "#:title_error", kMsgBoxOk);
        ClearEdit();
        Edit()->setFocus();
        break;
    }
}
