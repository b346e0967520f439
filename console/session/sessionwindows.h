#pragma once
// What the session needs of the windows and of the program around it: boxes, dialogs, the
// caption, the views that follow the session, and the windows replies and calls are shown in.
// The main frame's session adapter implements it and finds the windows in the frame's
// registries; session tests give a recording fake, so the session runs without a widget.

#include "calllog/callloghost.h"
#include "calls/queuehost.h"
#include "common/paneviews.h"
#include "pbxlink/link/linkcontext.h"
#include "pbxlink/replies/replytargets.h"
#include "session/sessionhost.h"
#include "session/speedtransfer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace msg {
class MessageTarget;
}

class ISessionWindows {
public:
    virtual ~ISessionWindows() = default;

    // ---- the program ----
    // Saves the settings copy the session works with (it changed the system type).
    virtual void SaveSettings() = 0;
    // The caption: the product name and, with a number, "( number )".
    virtual void SetCaption(const QString& number) = 0;
    // Modal message boxes with an OK button: keys, or a title key and a finished text. The
    // session runs them one at a time, after the work in hand.
    virtual void ShowMessageBox(const QString& titleKey, const QString& textKey) = 0;
    virtual void ShowMessageText(const QString& titleKey, const QString& text) = 0;
    // Changes the text of the message box that is open (more of its kind came); nothing when
    // none is.
    virtual void UpdateMessageText(const QString& titleKey, const QString& text) {
        (void)titleKey;
        (void)text;
    }
    // Where trace lines go; null while nothing would show or keep them.
    virtual ITraceSink* TraceSink() = 0;

    // ---- dialogs, modal ----
    // The hot-desk password dialog; true when it sent a password for `number`.
    virtual bool RunHotDeskPasswordDialog(IRequestContext& context, const QString& number) = 0;
    // The station (log-on) password dialog with the edit limited to `maxLength` characters;
    // true with the typed text after OK.
    virtual bool RunStationPasswordDialog(int maxLength, QString& password) = 0;
    // The number input dialog: true and the entered digits on OK, false on Cancel.
    virtual bool RunNumberInput(QString* digits) = 0;
    // The task progress window of the download, which tells `notify` WM_TASK_PROGRESS when it
    // is done or closed; null when it cannot be shown.
    virtual std::unique_ptr<ITaskProgress> OpenTaskProgress(const QStringList& tasks,
                                                            msg::MessageTarget& notify) = 0;

    // ---- windows as message targets (null while not open) ----
    // Posts to the view of a registry slot (wnd::View); false when it is not open.
    virtual bool PostToView(int view, uint32_t id, uintptr_t wParam, intptr_t lParam) = 0;
    // Posts to the dialog of a pop-up slot (wnd::Popup); false when it is not open.
    virtual bool PostToPopup(int popup, uint32_t id, uintptr_t wParam, intptr_t lParam) {
        (void)popup, (void)id, (void)wParam, (void)lParam;
        return false;
    }
    // The main window: the reply handler's PSTN SMS send result goes there.
    virtual msg::MessageTarget* MainWindow() = 0;
    virtual msg::MessageTarget* StationView() = 0;
    virtual msg::MessageTarget* COLineWindow() = 0;
    // The CO line window forgets its buttons (the CO lines are about to go).
    virtual void RemoveAllCOButtons() = 0;
    // The station window shows its panes, its buttons made from the station records (1, end of
    // log-on), or drops them (0, before the records go).
    virtual void ShowStationPanes(int show) { (void)show; }

    // ---- the windows of the reply handler ----
    virtual IReplyForwarders& ReplyForwarders() = 0;
    virtual IReplyDialogs& ReplyDialogs() = 0;
    virtual IConfRoomStatusSink* ConfRoomDialog() = 0;
    virtual ISmsDocTarget* SmsDoc() = 0;

    // ---- the windows of the call queue and the call log ----
    // The call information window takes the focus into its dial edit.
    virtual void FocusDialEdit() = 0;
    // The call information window shows a station's detail reply.
    virtual void OnStationDetail(const QString& number, const QString& forwardText,
                                 const QString& detailText) = 0;
    virtual IHuntGroupTree* HuntGroupTree() = 0;
    // The park window; null while it is not open.
    virtual IParkWindow* ParkWindow() = 0;
    // The log book list, and the log book window's own row count and export.
    virtual ICallLogList* LogList() = 0;
    virtual ICallLogRows* LogBookRows() = 0;
    // The speed-dial window the speed-bin transfer drives; null while there is none.
    virtual ISpeedTransferView* SpeedTransferView() { return nullptr; }
};
