// The main frame's side of the PBX session: log-on, the set-up after a complete log-on, alive
// supervision, log-off, the session reset and the session timers.

#include "core/mainframe.h"

#include "calllog/calllogmanager.h"
#include "calls/callqueue.h"
#include "calls/coclassmanager.h"
#include "common/langtable.h"
#include "common/msgbox.h"
#include "common/paneviews.h"
#include "common/shared.h"
#include "core/qvnapp.h"
#include "db/database.h"
#include "directory/contactinfo.h"
#include "directory/directoryservice.h"
#include "directory/phonebooklookup.h"
#include "directory/phonebookrecordset.h"
#include "features/gui/confroompassworddlg.h"
#include "langid/langid.h"
#include "msg/messages.h"
#include "pbxlink/gui/hotdeskpassworddlg.h"
#include "pbxlink/lanportmanager.h"
#include "pbxlink/msgpacket.h"
#include "pbxlink/replyhandler.h"
#include "session/colinedownload.h"
#include "session/logmanager.h"
#include "session/sysinfomanager.h"
#include "stations/stadoc.h"
#include "stations/stationrequests.h"
#include "ui/modal.h"
#include "ui/taskprogressdlg.h"

#include <QHostAddress>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <algorithm>

namespace mainframe_session {

// Messages of our own.
constexpr uint32_t WM_SPEED_RELOAD = 0x434;
// The locale that turns the administrator lock on at start-up.
constexpr int kLockedLocale = 0x1C09;
// Parameter status values, sent in this order.
constexpr uint8_t kParaStatus[] = {3, 1, 20};

// The first address of an interface that is up and not the loopback, first octet in the high
// byte; 0 when there is none.
uint32_t FirstInterfaceAddress() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return 0;
    uint32_t found = 0;
    for (ifaddrs* a = list; a && !found; a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET)
            continue;
        const uint32_t address =
            ntohl(reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr.s_addr);
        if ((address >> 24) != 127)
            found = address;
    }
    freeifaddrs(list);
    return found;
}

QString DottedAddress(uint32_t address) {
    return QString::asprintf("%d.%d.%d.%d", int(address >> 24 & 0xFF), int(address >> 16 & 0xFF),
                             int(address >> 8 & 0xFF), int(address & 0xFF));
}

} // namespace mainframe_session

namespace mfs = mainframe_session;

void CMainFrame::CreateSession() {
    sysInfo_ = std::make_unique<CSysInfoManagerClass>(*this);
    logManager_ = std::make_unique<CLogManagerClass>(*this, *sysInfo_);
    coManager_ = std::make_unique<CCOClassManager>(this, sysInfo_.get());
    coLines_ = std::make_unique<CCOLineDownload>(*coManager_, sysInfo_.get());
    CreateCallLog();
    CreateCalls();
    stationRequests_ = std::make_unique<CStationRequests>(*this);
    staDoc_ = std::make_unique<CSTADoc>(*this, stationRequests_.get(), sysInfo_.get());
    SetDoc(wnd::kDocStation, staDoc_.get());
    link_ = std::make_unique<CLanPortManager>(*this);
    InitCustomMessages();
}

// ---- log-on ----

int CMainFrame::OnStartLogOn() {
    if (settings_.pbxAddress == 0) {
        ShowMessageBox("#:title_error", "#:error_msg_set_ip");
        return 0;
    }
    if (SystemGenerationOf(settings_.systemType) == kNoSystem) {
        ShowMessageBox("#:title_error", "#:error_msg_invalid_system_type");
        return 0;
    }
    sessionPbxAddress_ = settings_.pbxAddress;
    sessionPbxPort_ = settings_.pbxPort;
    sessionNumber_ = settings_.consoleNumber;
    StartLogOn(sessionNumber_);
    return 0;
}

int CMainFrame::StartLogOn(const QString& number) {
    idMode_ = 0;
    assignedId_ = 0;
    if (!link_->Open()) {
        ResetSession();
        link_->Open();
    }
    BuildNetCheckList();
    sessionNumber_ = number;
    if (SystemFamilyOf(settings_.systemType) == 1 && settings_.eightDigit) {
        msg::MessageTarget::setTimer(
            sessiontimer::kIdMode,
            sessiontimer::kIdModeMs); // the PBX's identifier notice comes first
    } else {
        // A short pause lets the link settle before the first request.
        msg::MessageTarget::setTimer(sessiontimer::kLogOnPause, sessiontimer::kLogOnPauseMs);
    }
    return 1;
}

void CMainFrame::SendLogOnRequest(const QString& number) {
    CMsgPacket(*this).ReqLogOnEx(1, number, QString());
}

int CMainFrame::BuildNetCheckList() {
    netCheckList_.clear();
    phoneBookCount_ = 0;
    std::unique_ptr<CPhonebookRecordset> set;
    try {
        directory_->Sets().OpenPhoneBookSet(set);
        phoneBookCount_ = uint16_t(directory_->Sets().PhoneBookRecordCount());
        for (; !set->isEOF(); set->moveNext()) {
            const QString station = set->text("STATION");
            const QString department = set->text("DEPARTMENT");
            if (station.isEmpty() || department.size() < 2 ||
                !department.startsWith("N_", Qt::CaseInsensitive))
                continue;
            // In ascending byte order, each number once.
            const QByteArray key = station.toLatin1();
            auto at = std::lower_bound(
                netCheckList_.begin(), netCheckList_.end(), key,
                [](const QString& a, const QByteArray& b) { return a.toLatin1() < b; });
            if (at != netCheckList_.end() && at->toLatin1() == key)
                continue;
            netCheckList_.insert(at, station);
        }
    } catch (const db::Error&) {
        // No phone book: nothing to check.
    }
    directory_->Sets().ClosePhoneBookSet(set);
    return int(netCheckList_.size());
}

bool CMainFrame::LookupStation(const QString& number, StationContact& contact) {
    ContactInfo info;
    if (!LookupPhoneBook(lookup::kStation, number, &info, 1))
        return false;
    contact = {info.firstName,  info.lastName,     info.company,
               info.department, info.companyPhone, info.mobilePhone};
    return true;
}

void CMainFrame::OnIdMode() {
    // The notice counts only while a log-on waits for it; at other times it is only kept.
    if (!isTimerSet(sessiontimer::kIdMode))
        return;
    msg::MessageTarget::killTimer(sessiontimer::kIdMode);
    if (idMode_ == 1 && assignedId_ != 0)
        SendLogOnRequest(settings_.consoleNumber);
    else
        ShowMessageBox("#:title_error", "#:error_msg_notsupport_eightdigit");
}

void CMainFrame::StoreIdMode(uint32_t eightDigit, uint16_t id) {
    idMode_ = eightDigit;
    assignedId_ = id;
}

void CMainFrame::OnLogOnResult(int result) {
    AdvanceLogOn(result == 1 ? 0 : 1);
}

void CMainFrame::AdvanceLogOn(int stage) {
    switch (stage) {
    case 0:
        sysInfo_->StartRequests(CSysInfoManagerClass::kLogOnRequests);
        break;
    case 1:
        ResetSession();
        msg::MessageTarget::setTimer(sessiontimer::kRefused, sessiontimer::kRefusedMs);
        break;
    case 2: {
        CMsgPacket(*this).ReqSysNrvParaClear(sessionNumber_);
        CMsgPacket(*this).ReqSysParaStatus(sessionNumber_, mfs::kParaStatus[0], mfs::kParaStatus[1],
                                           mfs::kParaStatus[2]);
        OnLoggedOn();
        break;
    }
    default:
        break;
    }
}

void CMainFrame::CompleteLogOn() {
    AdvanceLogOn(2);
}

void CMainFrame::OnLoggedOn() {
    loggedOn_ = 1;
    // The PBX waits this long for the console's database work: 4 up to 100 entries, else one
    // per hundred.
    const uint16_t wait = phoneBookCount_ <= 100 ? 4 : uint16_t(phoneBookCount_ * 200 / 20000);
    CMsgPacket(*this).ReqLogDbWaitTime(sessionNumber_, wait);
    // The phone book's station fields and the station view's panes follow here once those
    // windows are built.
    PostToView(wnd::kViewQueue, msg::WM_LOGON, 0, 0);
    PostToView(wnd::kViewStationGroup, msg::WM_LOGON, 0, 0);
    PostToView(wnd::kViewToolup, msg::WM_LOGON, 0, 0);
    if (auto* speed = dynamic_cast<msg::MessageTarget*>(GetView(wnd::kViewSpeedSub)))
        msg::postMessage(speed, mfs::WM_SPEED_RELOAD, 1);
    else
        AdoptPbxModel(); // no speed-dial view to do it
    PostToView(wnd::kViewPark, msg::WM_LOGON, 0, 0);
    PostToView(wnd::kViewSMS, msg::WM_LOGON, 0, 0);
    CMsgPacket(*this).ReqLogDbWaitTime(sessionNumber_, 0xFFFF);
    SetCaption(sessionNumber_);
    sysInfo_->CloseProgress();
    // The busy-lamp link, when the PBX named a server other than itself; the server of
    // families 1 and 2 listens on 9000.
    if (staDoc_->GetAddedCount() > 0 && blfServerText_ != GetSessionIPText()) {
        const int family = SystemFamilyOf(settings_.systemType);
        if (family == 1 || family == 2)
            blfPort_ = 9000;
        if (blfUse_ == 1 && !ConnectBLF())
            msg::postMessage(this, msg::WM_BLF_CONNECT_FAILED);
    }
    msg::MessageTarget::setTimer(sessiontimer::kSystemSetting, sessiontimer::kSystemSettingMs);
    // Supervision starts with the session, so a PBX that never asks is still watched.
    msg::MessageTarget::setTimer(sessiontimer::kAlive, sessiontimer::kAliveMs);
    // The CO line window is made and left hidden.
    settings_.coLineView = 81;
}

bool CMainFrame::AdoptPbxModel() {
    const uint8_t code = GetModelLetter();
    // A version text that named no model leaves the setting alone.
    if (SystemFamilyOf(code) == kNoSystem || code == settings_.systemType)
        return false;
    settings_.systemType = code;
    app_.SaveSettings(settings_);
    return true;
}

// ---- alive supervision ----

void CMainFrame::OnAliveTimer() {
    msg::MessageTarget::killTimer(sessiontimer::kAlive);
    if (!loggedOn_) {
        GiveUpUnanswered(sessiontimer::kAlive);
        return;
    }
    CMsgPacket(*this).ReqAliveState(sessionNumber_);
    msg::MessageTarget::setTimer(sessiontimer::kAliveReply, sessiontimer::kAliveReplyMs);
    ++aliveMissCount_;
}

void CMainFrame::OnAliveReplyTimer() {
    msg::MessageTarget::killTimer(sessiontimer::kAliveReply);
    if (aliveMissCount_ != 3) {
        CMsgPacket(*this).ReqAliveState(sessionNumber_);
        msg::MessageTarget::setTimer(sessiontimer::kAliveReply, sessiontimer::kAliveReplyMs);
        ++aliveMissCount_;
        return;
    }
    aliveMissCount_ = 0;
    if (!loggedOn_) {
        GiveUpUnanswered(sessiontimer::kAliveReply);
        return;
    }
    SendSpeedCancel();
    logManager_->ClearAcknowledged();
    ResetSession();
    ShowLoggedOffText();
}

void CMainFrame::GiveUpUnanswered(int timer) {
    link_->Close();
    const bool progressOpen = sysInfo_->IsProgressOpen();
    sysInfo_->CloseProgress();
    if (progressOpen) {
        const int family = SystemFamilyOf(settings_.systemType);
        QString key = "#:log_on_no_response";
        if (UserType() == "Pelmar")
            key = family == 1   ? "#:log_on_no_vorlanixresponse"
                  : family == 2 ? "#:log_on_no_wbqresponse"
                                : "#:log_on_no_yrbresponse";
        else if (timer == sessiontimer::kAliveReply && (family == 1 || family == 2))
            key = "#:log_on_no_vokresponse";
        ShowMessageBox("#:title_inform", key);
    }
    logManager_->ClearAcknowledged();
    ResetSession();
}

void CMainFrame::ShowLoggedOffText() {
    const int family = SystemFamilyOf(settings_.systemType);
    QString key;
    if (UserType() == "Pelmar")
        key = family == 1   ? "#:log_off_by_vorlanixsystem"
              : family == 2 ? "#:log_off_by_wbqsystem"
                            : "#:log_off_by_yrbsystem";
    else
        key = family == 1 || family == 2 ? "#:log_off_by_voksystem" : "#:log_off_by_nrvsystem";
    ShowMessageBox("#:title_inform", key);
}

// ---- log-off and reset ----

void CMainFrame::OnLogOff() {
    msg::MessageTarget::killTimer(sessiontimer::kAlive);
    msg::MessageTarget::killTimer(sessiontimer::kSysInfoReply);
    sysInfo_->ResetRetryCount();
    SendLogOff(0, sessionNumber_);
    SetCaption(settings_.consoleNumber);
}

void CMainFrame::SendLogOff(int, const QString& number) {
    CMsgPacket(*this).ReqLogOff(number);
}

void CMainFrame::SendSpeedCancel() {
    CMsgPacket(*this).ReqSpdUpDownCancel(sessionNumber_);
}

void CMainFrame::ResetSession() {
    sysInfo_->CloseProgress();
    DisconnectBLF();
    coLines_->RemoveAll();
    staDoc_->Reset();
    staDoc_->ClearMdnTable();
    CallQueue().ResetQueue();
    sysInfo_->ResetCustomMessages();
    if (loggedOn_) {
        if (ICallLogRows& log = CallLogRows(); log.RecordCount() >= CQVNApp::kCallLogExportRows)
            log.SaveLogToExcel();
    }
    loggedOn_ = 0;
    CallLogManager().RemoveAll();
    PostToView(wnd::kViewStationGroup, msg::WM_LOGOFF, 0, 0);
    PostToView(wnd::kViewToolup, msg::WM_LOGOFF, 0, 0);
    PostToView(wnd::kViewPark, msg::WM_LOGOFF, 0, 0);
    PostToView(wnd::kViewSMS, msg::WM_LOGOFF, 0, 0);
    link_->Close();
    sysInfo_->Reset();
    InitCustomMessages();
    // A logged-off console runs none of the session's timers.
    for (int id : {sessiontimer::kLogOnAnswer, sessiontimer::kLogOffAnswer, sessiontimer::kAlive,
                   sessiontimer::kAliveReply, sessiontimer::kSysInfoReply,
                   sessiontimer::kSystemSetting, sessiontimer::kIdMode, sessiontimer::kSuiteRoom,
                   sessiontimer::kRoomStatus, sessiontimer::kLogOnPause})
        msg::MessageTarget::killTimer(id);
}

void CMainFrame::OnTaskProgress(int wParam) {
    if (wParam == 0 || wParam == 2) {
        if (!loggedOn_)
            OnLogOff();
        sysInfo_->CloseProgress();
    } else if (wParam == 1) {
        sysInfo_->CloseProgress();
    }
}

void CMainFrame::ApplyLocaleLock() {
    if (langid::userDefaultLangId() == mfs::kLockedLocale)
        sysInfo_->SetAdminLock(1); // the menu strip's buttons follow once it is built
}

// ---- timers ----

bool CMainFrame::OnSessionTimer(int id) {
    switch (id) {
    case sessiontimer::kLogOnAnswer:
        for (int t : {sessiontimer::kLogOnAnswer, sessiontimer::kAliveReply, sessiontimer::kAlive})
            msg::MessageTarget::killTimer(t);
        link_->Close();
        sysInfo_->CloseProgress();
        logManager_->ClearAcknowledged();
        ResetSession();
        ShowMessageBox("#:title_inform", "#:log_on_no_vokresponse");
        return true;
    case sessiontimer::kLogOffAnswer:
        msg::MessageTarget::killTimer(sessiontimer::kLogOffAnswer);
        SendSpeedCancel();
        logManager_->ClearAcknowledged();
        ResetSession();
        ShowLoggedOffText();
        return true;
    case sessiontimer::kAlive:
        OnAliveTimer();
        return true;
    case sessiontimer::kAliveReply:
        OnAliveReplyTimer();
        return true;
    case sessiontimer::kRefused:
        msg::MessageTarget::killTimer(sessiontimer::kRefused);
        return true;
    case sessiontimer::kSysInfoReply:
        msg::MessageTarget::killTimer(sessiontimer::kSysInfoReply);
        msg::MessageTarget::killTimer(sessiontimer::kAliveReply);
        if (sysInfo_->GetRetryCount() < CSysInfoManagerClass::kMaxReplySends) {
            sysInfo_->RetryRequest();
            return true;
        }
        logManager_->ClearAcknowledged();
        // Abandoned: the PBX must not keep the console logged on. The session ends now, so
        // the answer is not waited for.
        SendLogOff(0, sessionNumber_);
        OnLogOnResult(0);
        return true;
    case sessiontimer::kSystemSetting:
        msg::MessageTarget::killTimer(sessiontimer::kSystemSetting);
        if (loggedOn_)
            CMsgPacket(*this).ReqSystemSetting(sessionNumber_);
        return true;
    case sessiontimer::kIdMode:
        msg::MessageTarget::killTimer(sessiontimer::kIdMode);
        if (idMode_ == 1 && assignedId_ != 0)
            SendLogOnRequest(settings_.consoleNumber);
        else
            ShowMessageBox("#:title_inform", "#:log_on_no_vokresponse");
        return true;
    case sessiontimer::kSuiteRoom:
        OnPageTimer(sessiontimer::kSuiteRoom, CSysInfoManagerClass::kSuiteRooms);
        return true;
    case sessiontimer::kRoomStatus:
        OnPageTimer(sessiontimer::kRoomStatus, CSysInfoManagerClass::kRoomStatus);
        return true;
    case sessiontimer::kLogOnPause:
        msg::MessageTarget::killTimer(sessiontimer::kLogOnPause);
        SendLogOnRequest(sessionNumber_);
        return true;
    default:
        return false;
    }
}

void CMainFrame::OnPageTimer(int id, uint32_t bit) {
    msg::MessageTarget::killTimer(id);
    if (sysInfo_->GetRetryCount() < CSysInfoManagerClass::kMaxPageSends) {
        sysInfo_->RetryRequest();
        return;
    }
    sysInfo_->ClearPending(bit);
    sysInfo_->ResetRetryCount();
    sysInfo_->RequestNext();
}

void CMainFrame::OnSystemSettingReply(bool item1) {
    // The PSTN text messages are asked for once the settings say the PBX keeps them.
    if (loggedOn_ && item1)
        CMsgPacket(*this).ReqPstnSmsRead(sessionNumber_);
}

// ---- services of the session ----

IPacketLink* CMainFrame::Link() {
    return link_.get();
}

uint8_t CMainFrame::LocalIpByte(int n) const {
    if (n < 1 || n > 4)
        return 0;
    uint32_t address = 0;
    const QString local = ReadLinkLocalAddress();
    QHostAddress parsed;
    if (!local.isEmpty() && parsed.setAddress(local) &&
        parsed.protocol() == QAbstractSocket::IPv4Protocol)
        address = parsed.toIPv4Address();
    else
        address = mfs::FirstInterfaceAddress();
    return uint8_t(address >> (8 * (4 - n)));
}

uint32_t CMainFrame::PbxVersion() const {
    return logManager_->GetPbxVersion();
}

LinkSettings CMainFrame::LinkConfig() const {
    LinkSettings s;
    s.systemType = settings_.systemType;
    s.pbxAddress = sessionPbxAddress_;
    s.pbxPort = uint16_t(sessionPbxPort_);
    s.consoleNumber = sessionNumber_;
    s.eightDigitUse = settings_.eightDigit;
    s.localAddress = ReadLinkLocalAddress();
    return s;
}

QString CMainFrame::UserType() const {
    return CQVNApp::GetUserType();
}

QString CMainFrame::Translate(const QString& key) {
    return TranslateKey(key);
}

void CMainFrame::ShowMessageBox(const QString& titleKey, const QString& textKey) {
    ShowMsgBoxKeys(textKey, titleKey, kMsgBoxOk);
}

void CMainFrame::ShowMessageText(const QString& titleKey, const QString& text) {
    ShowMsgBox(text, TranslateKey(titleKey), kMsgBoxOk);
}

void CMainFrame::SetBLFServer(int use, const std::array<uint8_t, 4>& address, uint16_t port,
                              uint16_t secondPort) {
    blfUse_ = uint8_t(use);
    blfServerText_ =
        QString::asprintf("%d.%d.%d.%d", address[0], address[1], address[2], address[3]);
    blfPort_ = port;
    blfSecondPort_ = secondPort;
}

void CMainFrame::PostLogOff() {
    msg::postMessage(this, msg::WM_LOGOFF);
}

bool CMainFrame::RunHotDeskPasswordDialog() {
    CHotDeskPasswordDlg dialog(*this, sessionNumber_);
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

void CMainFrame::InitCustomMessages() {
    static const char* const kFixed[] = {"",
                                         "LUNCH,RETURN AT (HH:MM)",
                                         "ON VACATION/RETURN AT DATE(MM/DD)",
                                         "OUT OF OFFICE/RETURN TIME (HH:MM)",
                                         "OUT OF OFFICE/RETURN DATE (MM/DD)",
                                         "OUT OF OFFICE/RETURN UNKNOWN",
                                         "CALL (Telephone No:Up to 17 digits)",
                                         "IN OFFICE : STATION",
                                         "IN A MEETING/RETURN TIME (HH:MM)",
                                         "AT HOME",
                                         "AT BRANCH OFFICE"};
    for (size_t i = 0; i < customMessages_.size(); ++i)
        customMessages_[i] = i < std::size(kFixed) ? QString(kFixed[i]) : QString();
}

void CMainFrame::SetCustomMessage(int index, const QString& text) {
    if (index >= 0 && size_t(index) < customMessages_.size())
        customMessages_[size_t(index)] = text;
}

QString CMainFrame::GetCustomMessage(int index) const {
    return index >= 0 && size_t(index) < customMessages_.size() ? customMessages_[size_t(index)]
                                                                : QString();
}

ICOLineDownload* CMainFrame::COLineDownload() {
    return coLines_.get();
}

QString CMainFrame::GetStationNumber(uint16_t port) {
    return staDoc_->GetStationNumber(port);
}

uint8_t CMainFrame::GetMyStatus() {
    return ReplyHandler().GetMyStatus();
}

uint16_t CMainFrame::GetCOGroup(uint16_t co) {
    return coManager_->GetCOGroup(co);
}

std::unique_ptr<ITaskProgress> CMainFrame::OpenTaskProgress(const QStringList& tasks) {
    auto dialog = std::make_unique<CTaskProgressDlg>(this);
    dialog->SetTasks(tasks);
    dialog->Create(this);
    return dialog;
}

msg::MessageTarget* CMainFrame::StationView() {
    return dynamic_cast<msg::MessageTarget*>(GetView(wnd::kViewStation));
}

uint8_t CMainFrame::GetModelLetter() const {
    return sysInfo_->GetSystemCode();
}

bool CMainFrame::IsZQSystem() const {
    return IsLongIdSystem(settings_.systemType);
}

QString CMainFrame::GetSessionIPText() const {
    return mfs::DottedAddress(sessionPbxAddress_);
}

void CMainFrame::SetMyId(uint16_t id) {
    ReplyHandler().SetMyId(id);
}
