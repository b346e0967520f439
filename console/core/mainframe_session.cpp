// The main frame's side of the PBX session: the session's operations, each a forwarder to the
// session object, and what the session needs of the windows (boxes, dialogs, the caption, the
// views that follow the session).

#include "core/mainframe.h"

#include "common/langtable.h"
#include "common/msgbox.h"
#include "common/paneviews.h"
#include "core/qvnapp.h"
#include "core/routetargets.h"
#include "features/gui/confroompassworddlg.h"
#include "pbxlink/gui/hotdeskpassworddlg.h"
#include "session/session.h"
#include "session/sysinfomanager.h"
#include "stations/gui/staview.h"
#include "ui/modal.h"
#include "ui/msgboxdlg.h"
#include "ui/taskprogressdlg.h"

#include <utility>

// ---- forwarders to the session ----

bool CMainFrame::IsLoggedOn() const {
    return session_->IsLoggedOn();
}
int CMainFrame::OnStartLogOn() {
    return session_->OnStartLogOn();
}
int CMainFrame::StartLogOn(const QString& number) {
    return session_->StartLogOn(number);
}
int CMainFrame::BuildNetCheckList() {
    return session_->BuildNetCheckList();
}
void CMainFrame::OnIdMode() {
    session_->OnIdMode();
}
void CMainFrame::OnLogOnResult(int result) {
    session_->OnLogOnResult(result);
}
void CMainFrame::AdvanceLogOn(LogOnStage stage) {
    session_->AdvanceLogOn(stage);
}
void CMainFrame::CompleteLogOn() {
    session_->CompleteLogOn();
}
void CMainFrame::OnLoggedOn() {
    session_->OnLoggedOn();
}
void CMainFrame::OnLogOff() {
    session_->OnLogOff();
}
void CMainFrame::SendLogOff(int unused, const QString& number) {
    session_->SendLogOff(unused, number);
}
void CMainFrame::SendSpeedCancel() {
    session_->SendSpeedCancel();
}
void CMainFrame::ResetSession() {
    session_->ResetSession();
}
void CMainFrame::OnTaskProgress(int wParam) {
    session_->OnTaskProgress(wParam);
}
void CMainFrame::ApplyAdminLock() {
    session_->ApplyAdminLock();
}
bool CMainFrame::AdoptPbxModel() {
    return session_->AdoptPbxModel();
}
int CMainFrame::FillPhoneBookPorts() {
    return session_->FillPhoneBookPorts();
}
uint8_t CMainFrame::GetModelLetter() const {
    return session_->GetModelLetter();
}
bool CMainFrame::IsZQSystem() const {
    return session_->IsZQSystem();
}
QString CMainFrame::GetSessionIPText() const {
    return session_->GetSessionIPText();
}
void CMainFrame::InitCustomMessages() {
    session_->InitCustomMessages();
}
QString CMainFrame::GetCustomMessage(int index) const {
    return session_->GetCustomMessage(index);
}
void CMainFrame::SetCustomMessage(int index, const QString& text) {
    session_->SetCustomMessage(index, text);
}
uint16_t CMainFrame::SystemType() const {
    return session_->SystemType();
}
bool CMainFrame::EightDigitMode() const {
    return session_->EightDigitMode();
}
uint16_t CMainFrame::AssignedId() const {
    return session_->AssignedId();
}
QString CMainFrame::SessionNumber() const {
    return session_->OwnNumber();
}
void CMainFrame::SetSessionNumber(const QString& number) {
    session_->SetSessionNumber(number);
}
CLogManagerClass& CMainFrame::LogManager() {
    return session_->LogManager();
}
CSysInfoManagerClass& CMainFrame::SysInfoManager() {
    return session_->SysInfoManager();
}
CSTADoc& CMainFrame::StationDoc() {
    return session_->StationDoc();
}
CCOClassManager& CMainFrame::COManager() {
    return session_->COManager();
}
CCallQueue& CMainFrame::CallQueue() {
    return session_->CallQueue();
}
CLanPortManager& CMainFrame::LinkManager() {
    return session_->LinkManager();
}
CCallLogManager& CMainFrame::CallLogManager() {
    return session_->CallLogManager();
}
CLogViewSets& CMainFrame::LogViewSets() {
    return session_->LogViewSets();
}
ICallLogRows& CMainFrame::CallLogRows() {
    return session_->CallLogRows();
}
CQVNReplyHandler& CMainFrame::ReplyHandler() {
    return session_->ReplyHandler();
}
void CMainFrame::SetBLFUse(uint8_t use) {
    session_->SetBLFUse(use);
}
void CMainFrame::SetBLFServer(int use, const std::array<uint8_t, 4>& address, uint16_t port,
                              uint16_t secondPort) {
    session_->SetBLFServer(use, address, port, secondPort);
}
int CMainFrame::ConnectBLF() {
    return session_->ConnectBLF();
}
int CMainFrame::DisconnectBLF() {
    return session_->DisconnectBLF();
}
void CMainFrame::StartBLFThread() {
    session_->StartBLFThread();
}
void CMainFrame::StopBLFThread() {
    session_->StopBLFThread();
}
void CMainFrame::ParseBLFDatagram(const QByteArray& datagram) {
    session_->ParseBLFDatagram(datagram);
}
void CMainFrame::OnBLFUdpData(uint32_t thread) {
    session_->OnBLFUdpData(thread);
}
void CMainFrame::OnBLFConnected(uint32_t thread) {
    session_->OnBLFConnected(thread);
}
void CMainFrame::OnBLFConnectFailed(uint32_t thread) {
    session_->OnBLFConnectFailed(thread);
}
void CMainFrame::OnSpeedBinReply(uint16_t bin, const QString& name, const QString& number,
                                 uint8_t kind, uint16_t value) {
    session_->OnSpeedBinReply(bin, name, number, kind, value);
}
void CMainFrame::OnSpeedUpDownStart(int result) {
    session_->OnSpeedUpDownStart(result);
}
void CMainFrame::OnSpeedUpDownEnd(int result) {
    session_->OnSpeedUpDownEnd(result);
}
void CMainFrame::OnSpeedUpDownCancel(int result) {
    session_->OnSpeedUpDownCancel(result);
}

ISpeedTransferView* CMainFrame::SpeedTransferView() {
    return dynamic_cast<ISpeedTransferView*>(GetView(wnd::kViewSpeedSub));
}

// ---- what the session needs of the windows ----

void CMainFrame::SaveSettings() {
    TakeColumnOrders();
    app_.SaveSettings(settings_);
}

void CMainFrame::ShowMessageBox(const QString& titleKey, const QString& textKey) {
    ShowMessageText(titleKey, TranslateKey(textKey));
}

namespace mainframe_session_detail {

// A title key, or a fixed title that is not translated ("Speed Data").
QString TitleText(const QString& title) {
    return title.startsWith("#:") ? TranslateKey(title) : title;
}

} // namespace mainframe_session_detail

void CMainFrame::ShowMessageText(const QString& titleKey, const QString& text) {
    // The session runs one box at a time; while it is open the session may change its text.
    CMsgBoxDlg box;
    box.SetMessageEx(text, mainframe_session_detail::TitleText(titleKey), kMsgBoxOk);
    CMsgBoxDlg* const outer = std::exchange(openBox_, &box);
    box.DoModal();
    openBox_ = outer;
}

void CMainFrame::UpdateMessageText(const QString& titleKey, const QString& text) {
    if (openBox_) {
        openBox_->SetMessageEx(text, mainframe_session_detail::TitleText(titleKey), kMsgBoxOk);
        openBox_->update();
    }
}

bool CMainFrame::RunHotDeskPasswordDialog(IRequestContext& context, const QString& number) {
    CHotDeskPasswordDlg dialog(context, number);
    modal::run(dialog);
    return dialog.Sent();
}

bool CMainFrame::RunStationPasswordDialog(int maxLength, QString& password) {
    CConfRoomPasswordDlg dialog;
    dialog.SetTitle(CConfRoomPasswordDlg::kKindLogOn, QString());
    dialog.SetMaxLength(maxLength, 0);
    if (dialog.DoModal() != 1)
        return false;
    password = dialog.Password();
    return true;
}

std::unique_ptr<ITaskProgress> CMainFrame::OpenTaskProgress(const QStringList& tasks,
                                                            msg::MessageTarget& notify) {
    auto dialog = std::make_unique<CTaskProgressDlg>(&notify);
    dialog->SetTasks(tasks);
    dialog->Create(this);
    return dialog;
}

bool CMainFrame::PostToView(int view, uint32_t id, uintptr_t wParam, intptr_t lParam) {
    auto* target = dynamic_cast<msg::MessageTarget*>(GetView(view));
    if (!target)
        return false;
    msg::postMessage(target, id, wParam, lParam);
    return true;
}

msg::MessageTarget* CMainFrame::StationView() {
    return dynamic_cast<msg::MessageTarget*>(GetView(wnd::kViewStation));
}

void CMainFrame::ShowStationPanes(int show) {
    auto* view = dynamic_cast<CSTAView*>(GetView(wnd::kViewStation));
    if (!view)
        return;
    if (show == 1)
        view->ShowPanesRefreshed();
    else
        view->ShowPanes(show);
}

IConfRoomStatusSink* CMainFrame::ConfRoomDialog() {
    return dynamic_cast<IConfRoomStatusSink*>(GetPopup(wnd::kPopupConfRoomStatus));
}

IHuntGroupTree* CMainFrame::HuntGroupTree() {
    return dynamic_cast<IHuntGroupTree*>(GetView(wnd::kViewSMS));
}

ISmsDocTarget* CMainFrame::SmsDoc() {
    return dynamic_cast<ISmsDocTarget*>(GetDoc(wnd::kDocSMS));
}

void CMainFrame::FocusDialEdit() {
    if (auto* inform = dynamic_cast<IInformViewFocus*>(GetView(wnd::kViewInform)))
        inform->FocusDialEdit();
}

IParkWindow* CMainFrame::ParkWindow() {
    return dynamic_cast<IParkWindow*>(GetView(wnd::kViewPark));
}

ICallLogList* CMainFrame::LogList() {
    return dynamic_cast<ICallLogList*>(GetView(wnd::kViewLogBookSub));
}

ICallLogRows* CMainFrame::LogBookRows() {
    return dynamic_cast<ICallLogRows*>(GetView(wnd::kViewLogBookSub));
}
