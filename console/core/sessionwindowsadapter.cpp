/*
 * Carries out the session's requests to the console's windows. A request goes to the main frame,
 * to a dialog run on the spot, or to the view, document or pop-up that the frame's registry holds
 * at that moment. Windows are looked up anew for each request and not remembered, so a reply for a
 * window that is not there is passed over. The modal dialogs block their caller and return the
 * operator's answer, while alarms and view notices are posted as messages. openBox_ links
 * ShowMessageText with UpdateMessageText while a box is running.
 */
#include "core/sessionwindowsadapter.h"

#include "calls/gui/colinestatedlg.h"
#include "calls/gui/informview.h"
#include "common/langtable.h"
#include "common/msgbox.h"
#include "common/paneviews.h"
#include "core/featurecommands.h"
#include "core/mainframe.h"
#include "core/routetargets.h"
#include "features/gui/confroompassworddlg.h"
#include "features/gui/digitinputdlg.h"
#include "msg/messages.h"
#include "pbxlink/gui/hotdeskpassworddlg.h"
#include "session/session.h"
#include "stations/gui/staview.h"
#include "ui/modal.h"
#include "ui/msgboxdlg.h"
#include "ui/taskprogressdlg.h"

#include <utility>

// The dialogs and boxes the reply handler opens.
class CSessionWindowsAdapter::Dialogs : public IReplyDialogs {
public:
    explicit Dialogs(CMainFrame& frame) : frame_(frame) {}

    void RunDateTimeDialog(const PbxDateTime& when, int hourMode, uint8_t modeByte) override {
        opener_.OpenDateTimeLater(when, hourMode, modeByte);
    }
    void RunMusicDialog(uint8_t channel) override { opener_.OpenMusicLater(channel); }
    void RunMyStatusDialog() override { opener_.OpenMyStatusLater(); }
    // A result box joins the session's boxes: shown after the packet's walk, one at a time,
    // each kind counted.
    void ShowMessage(const QString& messageKey, const QString& titleKey) override {
        // The two calls take their keys in opposite order: the message comes first here, the title
        // first in the session.
        frame_.Session().ShowMessageBox(titleKey, messageKey);
    }

private:
    CMainFrame& frame_;
    // Built from frame_, so it must stay declared after it; members are initialized in the order
    // of their declaration.
    CReplyDialogOpener opener_{frame_};
};

CSessionWindowsAdapter::CSessionWindowsAdapter(CMainFrame& frame)
    : frame_(frame), dialogs_(std::make_unique<Dialogs>(frame)) {}

// Defined here because Dialogs is a complete type only in this file, and destroying a unique_ptr
// to it needs the complete type.
CSessionWindowsAdapter::~CSessionWindowsAdapter() = default;

// ---- the program, boxes and modal dialogs ----

void CSessionWindowsAdapter::SaveSettings() {
    frame_.SaveSettings();
}

void CSessionWindowsAdapter::SetCaption(const QString& number) {
    frame_.SetCaption(number);
}

void CSessionWindowsAdapter::ShowMessageBox(const QString& titleKey, const QString& textKey) {
    // Only the text is translated here; ShowMessageText deals with the title key itself.
    ShowMessageText(titleKey, TranslateKey(textKey));
}

namespace sessionwindows_detail {

// A title key, or a fixed title that is not translated ("Speed Data").
QString TitleText(const QString& title) {
    return title.startsWith("#:") ? TranslateKey(title) : title;
}

} // namespace sessionwindows_detail

void CSessionWindowsAdapter::ShowMessageText(const QString& titleKey, const QString& text) {
    // The session runs one box at a time; while it is open the session may change its text.
    CMsgBoxDlg box;
    box.SetMessageEx(text, sessionwindows_detail::TitleText(titleKey), kMsgBoxOk);
    // DoModal keeps handling events, so a second box may open inside the first. The outer pointer
    // is kept and put back: with box A open and B shown over it, openBox_ goes from A to B and
    // back to A. It must be restored before `box` leaves scope, or UpdateMessageText would write
    // to a destroyed dialog.
    CMsgBoxDlg* const outer = std::exchange(openBox_, &box);
    box.DoModal();
    openBox_ = outer;
}

void CSessionWindowsAdapter::UpdateMessageText(const QString& titleKey, const QString& text) {
    // With no box running the new text is dropped, not saved for the next box. With nested boxes
    // the innermost one changes.
    if (openBox_) {
        openBox_->SetMessageEx(text, sessionwindows_detail::TitleText(titleKey), kMsgBoxOk);
        openBox_->update();
    }
}

ITraceSink* CSessionWindowsAdapter::TraceSink() {
    return frame_.TraceSink();
}

bool CSessionWindowsAdapter::RunHotDeskPasswordDialog(IRequestContext& context,
                                                      const QString& number) {
    CHotDeskPasswordDlg dialog(context, number);
    modal::run(dialog);
    // The answer is whether the dialog sent its request, not which button closed it.
    return dialog.Sent();
}

bool CSessionWindowsAdapter::RunStationPasswordDialog(int maxLength, QString& password) {
    CConfRoomPasswordDlg dialog;
    // The conference room's password dialog serves as the log-on prompt here, told apart by its
    // kind.
    dialog.SetTitle(CConfRoomPasswordDlg::kKindLogOn, QString());
    dialog.SetMaxLength(maxLength, 0);
    // DoModal gives 1 when the operator confirms. On any other result `password` keeps what the
    // caller had in it.
    if (dialog.DoModal() != 1)
        return false;
    password = dialog.Password();
    return true;
}

bool CSessionWindowsAdapter::RunNumberInput(QString* digits) {
    CNumberInputDlg dialog(&frame_);
    if (dialog.DoModal() != 1)
        return false;
    // `digits` may be null when the caller only needs to know whether the input was confirmed.
    if (digits)
        *digits = dialog.Text();
    return true;
}

std::unique_ptr<ITaskProgress>
CSessionWindowsAdapter::OpenTaskProgress(const QStringList& tasks, msg::MessageTarget& notify) {
    // The call returns with the dialog still in existence, and the caller owns it through the
    // returned pointer. The dialog is given the address of `notify`, so keep that target alive as
    // long as the dialog. The tasks are set before Create, so the window starts with its list
    // filled.
    auto dialog = std::make_unique<CTaskProgressDlg>(&notify);
    dialog->SetTasks(tasks);
    dialog->Create(&frame_);
    return dialog;
}

// ---- windows as message targets ----

bool CSessionWindowsAdapter::PostToView(int view, uint32_t id, uintptr_t wParam, intptr_t lParam) {
    return frame_.PostToView(view, id, wParam, lParam);
}

bool CSessionWindowsAdapter::PostToPopup(int popup, uint32_t id, uintptr_t wParam,
                                         intptr_t lParam) {
    return frame_.PostToPopup(popup, id, wParam, lParam);
}

msg::MessageTarget* CSessionWindowsAdapter::MainWindow() {
    return &frame_;
}

msg::MessageTarget* CSessionWindowsAdapter::StationView() {
    // Null when the registry has no station view that is a message target; callers must check.
    return frame_.Registry().FindView<msg::MessageTarget>(wnd::kViewStation);
}

msg::MessageTarget* CSessionWindowsAdapter::COLineWindow() {
    return frame_.COLineDialog();
}

void CSessionWindowsAdapter::RemoveAllCOButtons() {
    // The outside-line dialog may be absent, which makes this a no-op; COLineWindow hands the same
    // pointer on unchecked.
    if (CCOLineStateDlg* dialog = frame_.COLineDialog())
        dialog->RemoveAllCOButtons();
}

void CSessionWindowsAdapter::ShowStationPanes(int show) {
    auto* view = frame_.Registry().FindView<CSTAView>(wnd::kViewStation);
    if (!view)
        return;
    // Only the value 1 takes the refreshing path; every other value, 0 included, reaches ShowPanes
    // unchanged.
    if (show == 1)
        view->ShowPanesRefreshed();
    else
        view->ShowPanes(show);
}

// ---- the windows of the reply handler, the call queue and the call log ----

IReplyDialogs& CSessionWindowsAdapter::ReplyDialogs() {
    // Created in the constructor, so a reference can be returned without a test. It is valid as
    // long as the adapter lives.
    return *dialogs_;
}

IConfRoomStatusSink* CSessionWindowsAdapter::ConfRoomDialog() {
    return frame_.Registry().FindPopup<IConfRoomStatusSink>(wnd::kPopupConfRoomStatus);
}

ISmsDocTarget* CSessionWindowsAdapter::SmsDoc() {
    return frame_.Registry().FindDoc<ISmsDocTarget>(wnd::kDocSMS);
}

void CSessionWindowsAdapter::FocusDialEdit() {
    if (auto* inform = frame_.Registry().FindView<IInformViewFocus>(wnd::kViewInform))
        inform->FocusDialEdit();
}

void CSessionWindowsAdapter::OnStationDetail(const QString& number, const QString& forwardText,
                                             const QString& detailText) {
    // This uses the same registry slot as FocusDialEdit, but asks for the concrete view, since the
    // focus interface is used there for the dial edit alone.
    if (auto* inform = frame_.Registry().FindView<CInformView>(wnd::kViewInform))
        inform->OnStationDetail(number, forwardText, detailText);
}

IHuntGroupTree* CSessionWindowsAdapter::HuntGroupTree() {
    // The hunt group tree is looked for in the SMS view's slot, the one that also receives the SMS
    // notices below.
    return frame_.Registry().FindView<IHuntGroupTree>(wnd::kViewSMS);
}

IParkWindow* CSessionWindowsAdapter::ParkWindow() {
    return frame_.Registry().FindView<IParkWindow>(wnd::kViewPark);
}

ICallLogList* CSessionWindowsAdapter::LogList() {
    return frame_.Registry().FindView<ICallLogList>(wnd::kViewLogBookSub);
}

ICallLogRows* CSessionWindowsAdapter::LogBookRows() {
    // The same window as in LogList, asked for another interface. The two lookups are separate, so
    // a window offering only one of them gives null for the other.
    return frame_.Registry().FindView<ICallLogRows>(wnd::kViewLogBookSub);
}

ISpeedTransferView* CSessionWindowsAdapter::SpeedTransferView() {
    return frame_.Registry().FindView<ISpeedTransferView>(wnd::kViewSpeedSub);
}

// ---- parsed replies, each to its dialog or view when that is open ----

void CSessionWindowsAdapter::OnFlexBtnReply(int index, int type, int value, const QString& text) {
    if (auto* dlg = frame_.Registry().FindPopup<IFlexBtnListDlg>(wnd::kPopupFlexBtnList))
        dlg->SetButtonData(index, type, value, text);
}

void CSessionWindowsAdapter::OnZqFlexBtnReply(int number, int type, const QString& text, int option,
                                              int access) {
    if (auto* dlg = frame_.Registry().FindPopup<IZqFlexBtnListDlg>(wnd::kPopupZqFlexBtnList))
        dlg->SetButtonRow(number, type, text, option, access);
}

void CSessionWindowsAdapter::ShowAlarm(int code, const QString& text, int slot) {
    // Code 0x12 in slot 3 becomes 0x00120003. The cast to 16 bits keeps a negative code from
    // spreading into the higher bits, and the mask keeps the slot from running into the code.
    const uintptr_t wParam = uintptr_t(uint16_t(code)) << 16 | uintptr_t(slot & 0xFF);
    // Queued: the window opens once the packet that reported the alarm is handled.
    msg::postMessage(&frame_, msg::Message{msg::WM_PBX_ALARM, wParam, 0, text.toUtf8()});
}

void CSessionWindowsAdapter::OnPrepaidCallInfo(int result, const QString& first,
                                               const QString& second, const QString& text) {
    // A result other than 0 leaves the open dialog untouched, which is why the call below can pass
    // a plain 0.
    if (result != 0)
        return;
    if (auto* dlg = frame_.Registry().FindPopup<IPrepaidCallDlg>(wnd::kPopupPrepaidCall))
        dlg->OnPrepaidInfo(0, first, second, text);
}

void CSessionWindowsAdapter::OnStationSMSEvent(const QString& text, const QString& station,
                                               const QString& time) {
    // The time text is eight digits: month, day, hour, minute.
    const auto field = [&time](int i) {
        // "03151430" gives 3, 15, 14 and 30: 15 March, 14:30. A missing or non-numeric pair reads
        // as 0, so "0315" gives 3, 15, 0 and 0.
        return time.mid(i * 2, 2).toInt();
    };
    if (ISmsDocTarget* doc = SmsDoc())
        doc->AddKeysetSMS(text, station, field(0), field(1), field(2), field(3), 0);
    // The document is filled before the view is told, so a view that reads it on this notice finds
    // the new message. The notice is posted even when there is no document.
    PostToView(wnd::kViewSMS, msg::WM_SMS_KEYSET_NEW, 1, 0);
}

void CSessionWindowsAdapter::OnPSTNSMSEvent(const QString& text, const QString& phone,
                                            const QString& time) {
    // A message from the public network goes straight to the view, with its time still as text;
    // neither the document nor the keyset notice is involved.
    if (auto* view = frame_.Registry().FindView<ISMSViewInbox>(wnd::kViewSMS))
        view->AddReceivedPSTNSMS(text, phone, time);
}

void CSessionWindowsAdapter::OnSMSFromKeyset(const QString& text, const QString& station) {
    // No time or message index comes with this text, so it takes the document's text-only entry
    // instead of AddKeysetSMS.
    if (ISmsDocTarget* doc = SmsDoc())
        doc->AddKeysetSMSText(text, station);
    PostToView(wnd::kViewSMS, msg::WM_SMS_KEYSET_NEW, 1, 0);
}

void CSessionWindowsAdapter::OnGetSMSReply(const QString& text, const QString& station, int month,
                                           int day, int hour, int minute, int messageIndex) {
    // Here the time arrives already split into numbers, and the real message index is passed on
    // where OnStationSMSEvent passes 0.
    if (ISmsDocTarget* doc = SmsDoc())
        doc->AddKeysetSMS(text, station, month, day, hour, minute, messageIndex);
    PostToView(wnd::kViewSMS, msg::WM_SMS_KEYSET_NEW, 1, 0);
}

void CSessionWindowsAdapter::OnVmibSlotReply(int count, const QByteArray& slotBytes) {
    if (auto* dlg = frame_.Registry().FindPopup<IVMIBGreetingDlg>(wnd::kPopupVMIBGreeting))
        dlg->SetSlotList(count, slotBytes);
}

void CSessionWindowsAdapter::OnVmibGreetingReply(const VmibGreetingReply& reply) {
    // The reply is unpacked into plain numbers, so the dialog's interface does not depend on the
    // reply type; the first three record-type flags are passed in their order.
    if (auto* dlg = frame_.Registry().FindPopup<IVMIBGreetingDlg>(wnd::kPopupVMIBGreeting))
        dlg->SetGreetingRow(reply.slot, reply.greeting, reply.recordTypeFlags[0],
                            reply.recordTypeFlags[1], reply.recordTypeFlags[2]);
}

void CSessionWindowsAdapter::OnAuthCodeInfo(const AuthCodeInfoReply& reply) {
    // The three authorization code replies share one pop-up slot. Each looks the dialog up again,
    // so one that arrives after the dialog has gone is ignored.
    if (auto* dlg = frame_.Registry().FindPopup<IAuthCodeDlg>(wnd::kPopupAuthCode))
        dlg->OnAuthCodeInfo(reply);
}

void CSessionWindowsAdapter::OnAuthCodeSetting(const AuthCodeSettingReply& reply) {
    if (auto* dlg = frame_.Registry().FindPopup<IAuthCodeDlg>(wnd::kPopupAuthCode))
        dlg->OnAuthCodeData(reply);
}

void CSessionWindowsAdapter::OnAuthCodeSetResult(const AuthCodeSetResult& result) {
    // The outcome of a set request reaches the operator through the dialog alone; no message box
    // is opened here when it is closed.
    if (auto* dlg = frame_.Registry().FindPopup<IAuthCodeDlg>(wnd::kPopupAuthCode))
        dlg->ShowResult(result);
}
