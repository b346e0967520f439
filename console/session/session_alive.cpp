// The session's alive supervision: the log-on manager re-arms the alive timer on every sign of
// life; when it fires the PBX is asked whether it lives, three unanswered requests end the
// session, and a PBX that falls silent during the download ends the log-on.

#include "session/session.h"

#include "common/sessiontimers.h"
#include "common/shared.h"
#include "pbxlink/link/lanportmanager.h"
#include "pbxlink/requests/msgpacket.h"
#include "session/logmanager.h"
#include "session/sysinfomanager.h"

namespace {

// Alive requests sent before the PBX counts as lost.
constexpr int kMaxAliveMisses = 3;

} // namespace

void CSession::OnAliveTimer() {
    killTimer(sessiontimer::kAlive);
    if (!loggedOn_) {
        GiveUpUnanswered(sessiontimer::kAlive);
        return;
    }
    CMsgPacket(*this).ReqAliveState(sessionNumber_);
    setTimer(sessiontimer::kAliveReply, sessiontimer::kAliveReplyMs);
    ++aliveMissCount_;
}

void CSession::OnAliveReplyTimer() {
    killTimer(sessiontimer::kAliveReply);
    if (aliveMissCount_ != kMaxAliveMisses) {
        CMsgPacket(*this).ReqAliveState(sessionNumber_);
        setTimer(sessiontimer::kAliveReply, sessiontimer::kAliveReplyMs);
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

void CSession::GiveUpUnanswered(int timer) {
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

void CSession::ShowLoggedOffText() {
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
