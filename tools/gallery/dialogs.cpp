// The toolkit's controls in the dialogs that use them: the message box and a password dialog.

#include "gallery.h"

#include "features/gui/confroompassworddlg.h"
#include "ui/msgboxdlg.h"

void AddDialogSection(Gallery& gallery) {
    gallery.Section("In dialogs", "Dialog buttons (kind 16), the close button and the title band "
                                  "(kind 17) as the message box and a password dialog show them.");
    gallery.Row("message box, password");
    CMsgBoxDlg box;
    box.SetMessage("The console is not logged on. Log on first, then try again.", "Warning");
    gallery.Cell("OK and Cancel", Grab(box));
    CConfRoomPasswordDlg password;
    password.SetTitle(CConfRoomPasswordDlg::kKindLogOn, "1234");
    gallery.Cell("log-on password", Grab(password));
}
