// The preselected and custom message dialogs as the menu strip opens them.

#include "core/featurecommands.h"

#include "core/mainframe.h"
#include "features/custommsg.h"
#include "features/gui/custommsgdlg.h"
#include "features/gui/preselectmsgdlg.h"
#include "pbxlink/replies/replyhandler.h"
#include "session/session.h"
#include "session/sysinfomanager.h"

void OpenPreselectMessageDialog(CMainFrame& frame) {
    CSession& session = frame.Session();
    premsg::Facts facts;
    facts.myId = session.ReplyHandler().GetMyId();
    // Rows count from 0 and message numbers from kFirstCustom, so row 2 takes the text of message
    // kFirstCustom + 2.
    for (int row = 0; row < premsg::kRowCount; ++row)
        facts.customTexts[size_t(row)] = session.GetCustomMessage(premsg::kFirstCustom + row);
    CPreselectMsgDlg dialog({session.RequestContext(), session.StationDoc(), frame.Registry(),
                             facts, session.SysInfoManager().IsSwNwVersion() != 0},
                            &frame);
    dialog.DoModal();
}

void OpenCustomMessageDialog(CMainFrame& frame) {
    CSession& session = frame.Session();
    QStringList texts;
    for (int i = 0; i < custommsg::kCount; ++i)
        texts << session.GetCustomMessage(custommsg::kFirst + i);
    CCustomMsgDlg dialog(session, texts, &frame);
    // Any result but 1 leaves the session's stored texts as they were and registers nothing.
    if (dialog.DoModal() != 1)
        return;
    // The setter and the request sequence belong to the session and the frame, not to this local
    // dialog, so requests still waiting for their turn can go out after the dialog is gone. The
    // texts are read while the dialog still exists.
    custommsg::StoreAndRegister(
        dialog.Texts(),
        [&session](int number, const QString& text) { session.SetCustomMessage(number, text); },
        session.RequestContext(), frame.FeatureRequests());
}
