// The toolkit's controls in the dialogs that use them: the message box and a password dialog.

#include "gallery.h"

#include "ui/msgboxdlg.h"
#include "ui/passwordform.h"

#include <QDialog>
#include <QLineEdit>

void AddDialogSection(Gallery& gallery) {
    gallery.Section("In dialogs", "Dialog buttons (kind 16), the close button and the title band "
                                  "(kind 17) as the message box and a password dialog show them.");
    gallery.Row("message box, password");
    CMsgBoxDlg box;
    box.SetMessage("The console is not logged on. Log on first, then try again.", "Warning");
    gallery.Cell("OK and Cancel", Grab(box));
    QDialog password;
    const PasswordForm form = BuildPasswordForm(password, 24);
    form.edit->setText("1234");
    gallery.Cell("hot-desk password", Grab(password));
}
