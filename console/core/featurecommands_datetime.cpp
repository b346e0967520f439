// The date-and-time and paging commands, and the date and time dialog the PBX's report opens.

#include "core/featurecommands.h"
#include "core/mainframe.h"
#include "features/datetime.h"
#include "features/gui/datetimedlg.h"
#include "features/gui/pagingdlg.h"
#include "session/session.h"

void RequestDateTime(CMainFrame& frame) {
    datetime::RequestRead(frame.Session().RequestContext(), frame.Session().ReplyHandler());
}

void OpenPagingDialog(CMainFrame& frame) {
    CPagingDlg dialog(frame.Session().RequestContext(), frame.GetModelLetter(), &frame);
    dialog.DoModal();
}

void CReplyDialogOpener::RunDateTime() {
    CDateTimeDlg dialog(frame_.Session().RequestContext(), &frame_);
    dialog.SetDateTime(dateTime_, hourMode_, dateOrder_);
    dialog.DoModal();
    dateTimeBusy_ = false;
}
