// The background music command and the dialog its report opens.

#include "core/featurecommands.h"
#include "core/mainframe.h"
#include "features/gui/musicdlg.h"
#include "features/music.h"
#include "pbxlink/replyhandler.h"
#include "session/session.h"
#include "ui/modal.h"

void OpenMusicDialog(CMainFrame& frame) {
    CSession& session = frame.Session();
    // The flag pairs this read with the report that opens the dialog.
    session.ReplyHandler().SetDialogRequested(true);
    if (!music::SendRead(session.RequestContext()))
        session.ReplyHandler().SetDialogRequested(false);
}

void CReplyDialogOpener::RunMusic() {
    CSession& session = frame_.Session();
    CMusicDlg dialog(session.RequestContext(), session.GetModelLetter(), &frame_);
    dialog.SetChannel(musicChannel_);
    dialog.DoModal();
    musicBusy_ = false;
}
