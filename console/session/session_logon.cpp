// The session's log-on state machine: the log-on with its checks and its pause or identifier
// wait, the set-up after a complete log-on, the log-off, the session reset, the progress
// window's reports, and the timers of the answers and the download.

#include "session/session.h"

#include "calllog/calllogmanager.h"
#include "calls/callqueue.h"
#include "common/paneviews.h"
#include "common/sessiontimers.h"
#include "common/shared.h"
#include "common/wndregistry.h"
#include "db/database.h"
#include "directory/directoryservice.h"
#include "directory/netchecklist.h"
#include "directory/phonebookeditor.h"
#include "directory/qvnschema.h"
#include "msg/messages.h"
#include "pbxlink/link/lanportmanager.h"
#include "pbxlink/requests/msgpacket.h"
#include "session/colinedownload.h"
#include "session/logmanager.h"
#include "session/sessionwindows.h"
#include "session/speedtransfer.h"
#include "session/sysinfomanager.h"
#include "stations/stadoc.h"
#include "stations/stainfo.h"

#include <QHash>

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Parameter status values, sent in this order.
constexpr std::array<uint8_t, 3> kParaStatus{3, 1, 20};

} // namespace

// ---- log-on ----

int CSession::OnStartLogOn() {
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

int CSession::StartLogOn(const QString& number) {
    idMode_ = 0;
    assignedId_ = 0;
    if (!link_->Open()) {
        ResetSession();
        link_->Open();
    }
    BuildNetCheckList();
    sessionNumber_ = number;
    if (SystemFamilyOf(settings_.systemType) == 1 && settings_.eightDigit) {
        // The PBX's identifier notice comes first.
        setTimer(sessiontimer::kIdMode, sessiontimer::kIdModeMs);
    } else {
        // A short pause lets the link settle before the first request.
        setTimer(sessiontimer::kLogOnPause, sessiontimer::kLogOnPauseMs);
    }
    return 1;
}

void CSession::SendLogOnRequest(const QString& number) {
    CMsgPacket(*this).ReqLogOnEx(LogOnKind::Plain, number, QString());
}

int CSession::BuildNetCheckList() {
    netCheckList_.clear();
    db::Database* db = directory_.QvnDatabase();
    try {
        if (db && db->isOpen())
            netCheckList_ = LoadNetCheckList(*db);
    } catch (const db::Error&) {
        // No phone book: nothing to check.
    }
    return int(netCheckList_.size());
}

uint16_t CSession::PhoneBookEntries() {
    db::Database* db = directory_.QvnDatabase();
    try {
        // The count as a 16-bit value, as the PBX's wait is worked out from it.
        if (db && db->isOpen())
            return uint16_t(
                db->scalar(
                      QString("SELECT count(*) FROM %1").arg(db::quoteIdentifier(qvn::kPhoneBook)))
                    .toLongLong());
    } catch (const db::Error&) {
        // No phone book: no entries.
    }
    return 0;
}

void CSession::OnIdMode() {
    // The notice counts only while a log-on waits for it; at other times it is only kept.
    if (!isTimerSet(sessiontimer::kIdMode))
        return;
    killTimer(sessiontimer::kIdMode);
    if (idMode_ == 1 && assignedId_ != 0)
        SendLogOnRequest(settings_.consoleNumber);
    else
        ShowMessageBox("#:title_error", "#:error_msg_notsupport_eightdigit");
}

void CSession::OnLogOnResult(int result) {
    AdvanceLogOn(result == 1 ? LogOnStage::Accepted : LogOnStage::Refused);
}

void CSession::AdvanceLogOn(LogOnStage stage) {
    switch (stage) {
    case LogOnStage::Accepted:
        sysInfo_->StartRequests(CSysInfoManagerClass::kLogOnRequests);
        break;
    case LogOnStage::Refused:
        ResetSession();
        setTimer(sessiontimer::kRefused, sessiontimer::kRefusedMs);
        break;
    case LogOnStage::Completed:
        CMsgPacket(*this).ReqSysNrvParaClear(sessionNumber_);
        CMsgPacket(*this).ReqSysParaStatus(sessionNumber_, kParaStatus);
        OnLoggedOn();
        break;
    }
}

void CSession::CompleteLogOn() {
    AdvanceLogOn(LogOnStage::Completed);
}

namespace session_logon_detail {

// The station document as the phone book's writer asks it while it fills in the ports of
// imported entries: the numbers are looked up in a table of them made once.
class StationDocStations : public IPhoneBookStations {
public:
    StationDocStations(CSTADoc& doc, const ISessionFacts& facts)
        : doc_(doc), facts_(facts), ports_(doc.PortsByNumber()) {}
    bool IsLoggedOn() const override { return facts_.IsLoggedOn(); }
    uint16_t PortOfStation(const QString& number) const override {
        return number.isEmpty() ? kNoPort : ports_.value(number, kNoPort);
    }
    QString StationNumberOf(uint16_t port) const override { return doc_.GetStationNumber(port); }

private:
    CSTADoc& doc_;
    const ISessionFacts& facts_;
    const QHash<QString, uint16_t> ports_;
};

// The PBX's stations as they are at one moment, for the phone book's work on the database
// worker's thread (the station document stays on this one).
class StationSnapshot : public IPhoneBookStations {
public:
    explicit StationSnapshot(CSTADoc& doc) : ports_(doc.PortsByNumber()) {
        for (const auto& s : doc.GetStationList())
            numbers_.insert(s->GetPort(), doc.GetStationNumber(s->GetPort()));
    }
    bool IsLoggedOn() const override { return true; }
    uint16_t PortOfStation(const QString& number) const override {
        return number.isEmpty() ? kNoPort : ports_.value(number, kNoPort);
    }
    QString StationNumberOf(uint16_t port) const override { return numbers_.value(port); }

private:
    const QHash<QString, uint16_t> ports_;
    QHash<uint16_t, QString> numbers_;
};

} // namespace session_logon_detail

void CSession::SyncPhoneBookStations() {
    CPhoneBookEditor::SyncStationsInBackground(
        directory_, std::make_shared<const session_logon_detail::StationSnapshot>(*staDoc_),
        [this, alive = std::weak_ptr<const bool>(alive_)](int) {
            if (alive.lock())
                windows_.PostToView(wnd::kViewPhoneBookSub, msg::WM_LOGON, 0, 0);
        });
}

int CSession::FillPhoneBookPorts() {
    if (!IsLoggedOn())
        return 0;
    std::vector<std::pair<QString, uint16_t>> shown;
    for (const auto& s : staDoc_->GetStationList())
        if (s->IsDisplayable())
            shown.emplace_back(s->GetNumber(), s->GetPort());
    session_logon_detail::StationDocStations stations(*staDoc_, *this);
    return CPhoneBookEditor(directory_, stations).FillPorts(shown);
}

void CSession::OnLoggedOn() {
    loggedOn_ = 1;
    // The PBX waits this long for the console's database work: 4 up to 100 entries, else one
    // per hundred.
    const uint16_t entries = PhoneBookEntries();
    const uint16_t wait = entries <= 100 ? 4 : uint16_t(entries * 200 / 20000);
    CMsgPacket(*this).ReqLogDbWaitTime(sessionNumber_, wait);
    // The phone book's entries follow the PBX's numbering of their stations; its list is read
    // again then.
    SyncPhoneBookStations();
    windows_.ShowStationPanes(1);
    windows_.PostToView(wnd::kViewQueue, msg::WM_LOGON, 0, 0);
    windows_.PostToView(wnd::kViewStationGroup, msg::WM_LOGON, 0, 0);
    windows_.PostToView(wnd::kViewToolup, msg::WM_LOGON, 0, 0);
    speedTransfer_->ResetSpeedTransfer();
    if (!windows_.PostToView(wnd::kViewSpeedSub, msg::WM_SPEED_RELOAD, 1, 0))
        AdoptPbxModel(); // no speed-dial view to do it
    windows_.PostToView(wnd::kViewPark, msg::WM_LOGON, 0, 0);
    windows_.PostToView(wnd::kViewSMS, msg::WM_LOGON, 0, 0);
    CMsgPacket(*this).ReqLogDbWaitTime(sessionNumber_, 0xFFFF);
    windows_.SetCaption(sessionNumber_);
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
    setTimer(sessiontimer::kSystemSetting, sessiontimer::kSystemSettingMs);
    // Supervision starts with the session, so a PBX that never asks is still watched.
    setTimer(sessiontimer::kAlive, sessiontimer::kAliveMs);
    // The CO line window is made and left hidden.
    settings_.coLineView = 81;
}

bool CSession::AdoptPbxModel() {
    const uint8_t code = GetModelLetter();
    // A version text that named no model leaves the setting alone.
    if (SystemFamilyOf(code) == kNoSystem || code == settings_.systemType)
        return false;
    settings_.systemType = code;
    windows_.SaveSettings();
    return true;
}

void CSession::OnSystemSettingReply(bool item1) {
    // The PSTN text messages are asked for once the settings say the PBX keeps them.
    if (loggedOn_ && item1)
        CMsgPacket(*this).ReqPstnSmsRead(sessionNumber_);
}

// ---- log-off and reset ----

void CSession::OnLogOff() {
    killTimer(sessiontimer::kAlive);
    killTimer(sessiontimer::kSysInfoReply);
    sysInfo_->ResetRetryCount();
    // A speed-bin transfer ends with the session: its window is given back at once.
    speedTransfer_->ResetSpeedTransfer();
    SendLogOff(0, sessionNumber_);
    windows_.SetCaption(settings_.consoleNumber);
}

void CSession::SendLogOff(int, const QString& number) {
    CMsgPacket(*this).ReqLogOff(number);
}

void CSession::SendSpeedCancel() {
    CMsgPacket(*this).ReqSpdUpDownCancel(sessionNumber_);
}

void CSession::ResetSession() {
    sysInfo_->CloseProgress();
    speedTransfer_->ResetSpeedTransfer();
    DisconnectBLF();
    // The CO line window's buttons point at the lines: they go first.
    windows_.RemoveAllCOButtons();
    coLines_->RemoveAll();
    // The station buttons point at the records: they go first.
    windows_.ShowStationPanes(0);
    staDoc_->Reset();
    staDoc_->ClearMdnTable();
    CallQueue().ResetQueue();
    sysInfo_->ResetCustomMessages();
    // The PBX's key-set messages are asked for again at the next log-on; mobile ones stay.
    if (ISmsDocTarget* sms = windows_.SmsDoc())
        sms->ClearKeysetSMS();
    if (loggedOn_) {
        if (ICallLogRows& log = CallLogRows(); log.RecordCount() >= ICallLogRows::kAutoExportRows)
            log.SaveLogToExcel();
    }
    loggedOn_ = 0;
    CallLogManager().RemoveAll();
    windows_.PostToView(wnd::kViewStationGroup, msg::WM_LOGOFF, 0, 0);
    windows_.PostToView(wnd::kViewToolup, msg::WM_LOGOFF, 0, 0);
    windows_.PostToView(wnd::kViewPark, msg::WM_LOGOFF, 0, 0);
    windows_.PostToView(wnd::kViewSMS, msg::WM_LOGOFF, 0, 0);
    // The conference rooms live on the session: their dialog closes.
    windows_.PostToPopup(wnd::kPopupConfRoomStatus, msg::WM_LOGOFF, 0, 0);
    link_->Close();
    sysInfo_->Reset();
    InitCustomMessages();
    // A logged-off console runs none of the session's timers.
    using namespace sessiontimer;
    for (int id : {kLogOnAnswer, kLogOffAnswer, kAlive, kAliveReply, kSysInfoReply, kSystemSetting,
                   kIdMode, kSuiteRoom, kRoomStatus, kLogOnPause})
        killTimer(id);
}

void CSession::Close() {
    if (loggedOn_)
        OnLogOff(); // the request goes out; its answer is not waited for
    ResetSession();
}

void CSession::OnTaskProgress(int wParam) {
    if (wParam == 0 || wParam == 2) {
        if (!loggedOn_)
            OnLogOff();
        sysInfo_->CloseProgress();
    } else if (wParam == 1) {
        sysInfo_->CloseProgress();
    }
}

void CSession::ApplyAdminLock() {
    // The menu strip's buttons follow once it is built.
    sysInfo_->SetAdminLock(settings_.adminLock != 0 ? 1 : 0);
}

// ---- timers of the answers and the download ----

void CSession::OnLogOnAnswerTimer() {
    using namespace sessiontimer;
    for (int t : {kLogOnAnswer, kAliveReply, kAlive})
        killTimer(t);
    link_->Close();
    sysInfo_->CloseProgress();
    logManager_->ClearAcknowledged();
    ResetSession();
    ShowMessageBox("#:title_inform", "#:log_on_no_vokresponse");
}

void CSession::OnLogOffAnswerTimer() {
    killTimer(sessiontimer::kLogOffAnswer);
    SendSpeedCancel();
    logManager_->ClearAcknowledged();
    ResetSession();
    ShowLoggedOffText();
}

void CSession::OnSysInfoReplyTimer() {
    killTimer(sessiontimer::kSysInfoReply);
    killTimer(sessiontimer::kAliveReply);
    if (sysInfo_->GetRetryCount() < CSysInfoManagerClass::kMaxReplySends) {
        sysInfo_->RetryRequest();
        return;
    }
    logManager_->ClearAcknowledged();
    // Abandoned: the PBX must not keep the console logged on. The session ends now, so the
    // answer is not waited for.
    SendLogOff(0, sessionNumber_);
    OnLogOnResult(0);
}

void CSession::OnIdModeTimer() {
    killTimer(sessiontimer::kIdMode);
    if (idMode_ == 1 && assignedId_ != 0)
        SendLogOnRequest(settings_.consoleNumber);
    else
        ShowMessageBox("#:title_inform", "#:log_on_no_vokresponse");
}

void CSession::OnPageTimer(int id, uint32_t bit) {
    killTimer(id);
    if (sysInfo_->GetRetryCount() < CSysInfoManagerClass::kMaxPageSends) {
        sysInfo_->RetryRequest();
        return;
    }
    sysInfo_->ClearPending(bit);
    sysInfo_->ResetRetryCount();
    sysInfo_->RequestNext();
}
