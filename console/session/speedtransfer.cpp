/*
 * Drives a speed-bin transfer as a state machine pushed forward by the PBX's answers and the
 * operator. Begin leads from Idle to Starting, the PBX's permission to Confirming, and the
 * operator's consent to Transferring, where SendNext and OnSpeedBinReply alternate until the queue
 * is empty (Ending) or a stop is pending (Cancelling). Answers that do not fit the current state
 * are logged and dropped. Window changes gather in notice_ and leave through a posted message, and
 * ResetSpeedTransfer is the way back to Idle.
 */
#include "session/speedtransfer.h"

#include "common/shared.h"
#include "db/database.h"
#include "directory/phonebookdialer.h"
#include "msg/messages.h"
#include "pbxlink/link/linkcontext.h"
#include "pbxlink/requests/msgpacket.h"

#include <QLoggingCategory>

#include <utility>

namespace speedtransfer_detail {

Q_LOGGING_CATEGORY(lcSpeed, "tarvo.session.speedtransfer")

} // namespace speedtransfer_detail

using namespace speedtransfer_detail;

CSpeedTransfer::CSpeedTransfer(ISpeedTransferHost& host, IDirectoryHost& directory)
    : host_(host), table_(directory) {}

// The phone number is tested after the same StripNumberFormatting that SendNext applies, so
// formatting alone does not reject a row.
QStringList CSpeedTransfer::UnsendableRows(const std::vector<SpeedEntry>& rows) {
    QStringList bad;
    for (const SpeedEntry& r : rows)
        if (!CPhoneBookDialer::IsSpeedNumber(r.speedNo) ||
            !speeddial::UnsendableChars(speeddial::StripNumberFormatting(r.phoneNo)).isEmpty())
            bad << r.speedNo;
    return bad;
}

// The reset must come first, because it leaves direction_ at kNone and state_ at Idle. Any value
// but kUpload counts as a download.
void CSpeedTransfer::Begin(int direction) {
    ResetSpeedTransfer();
    direction_ = direction == kUpload ? kUpload : kDownload;
    state_ = State::Starting;
    CMsgPacket(host_.RequestContext()).ReqSpdUpDownStart(host_.OwnNumber(), 0);
    Arm();
}

void CSpeedTransfer::Arm() {
    setTimer(kReplyTimer, kReplyMs);
}

void CSpeedTransfer::OnSpeedUpDownStart(int result) {
    if (state_ != State::Starting) {
        qCInfo(lcSpeed) << "start answer" << result << "outside a start: ignored";
        return;
    }
    killTimer(kReplyTimer);
    if (result == 1) {
        // No timer is armed in this state, since the operator may take any time to answer.
        state_ = State::Confirming;
        notice_.confirm = true;
        notice_.direction = direction_;
        PostFlush();
        return;
    }
    FinishInWindow(direction_ == kDownload);
    ResetSpeedTransfer();
    host_.ShowMessageBox(kTitle, "#:warning_cannot_updown_speed");
}

intptr_t CSpeedTransfer::onMessage(const msg::Message& m) {
    if (m.id != msg::WM_SPEED_NOTICE_FLUSH)
        return 0;
    FlushNotice();
    return 1;
}

void CSpeedTransfer::Tell(bool running, bool refreshList) {
    notice_.running = running;
    notice_.direction = direction_;
    notice_.current = counter_;
    notice_.total = total_;
    // Sticky until the flush: FinishInWindow(true) followed by the reset's Tell(false) still gives
    // one notice with refreshList set.
    notice_.refreshList = notice_.refreshList || refreshList;
    PostFlush();
}

void CSpeedTransfer::PostFlush() {
    if (!flushPosted_) {
        flushPosted_ = true;
        msg::postMessage(this, msg::WM_SPEED_NOTICE_FLUSH);
    }
}

void CSpeedTransfer::FlushNotice() {
    flushPosted_ = false;
    // Works on a copy, with the one-shot flags cleared beforehand, because the view may start or
    // decline the transfer from inside OnTransferNotice, which changes notice_ and posts a new
    // flush.
    SpeedTransferNotice notice = notice_;
    notice_.refreshList = false;
    notice_.confirm = false;
    // A confirmation asked for a transfer that has ended since is not asked.
    notice.confirm = notice.confirm && state_ == State::Confirming;
    // Without a window nobody can confirm, and with no timer running the transfer would stay in
    // Confirming, so it is declined.
    if (ISpeedTransferView* view = View())
        view->OnTransferNotice(notice);
    else if (notice.confirm)
        Decline();
}

void CSpeedTransfer::Decline() {
    if (state_ != State::Confirming)
        return;
    // The state is Idle before the cancel goes out and no timer is armed, so the PBX's answer to
    // it is ignored.
    ResetSpeedTransfer();
    SendCancel();
}

void CSpeedTransfer::StartSpeedDownload(const std::vector<uint16_t>& numbers) {
    if (state_ != State::Confirming || direction_ != kDownload)
        return;
    downloads_.assign(numbers.begin(), numbers.end());
    counter_ = 0;
    total_ = int(numbers.size());
    state_ = State::Transferring;
    // With three numbers this notes 0 of 3 and SendNext at once makes it 1 of 3; both share one
    // flush, so the window shows the latter. With none, the progress line is not switched on.
    if (total_ > 0)
        Tell(true);
    SendNext();
}

void CSpeedTransfer::StartSpeedUpload(const std::vector<SpeedEntry>& rows) {
    if (state_ != State::Confirming || direction_ != kUpload)
        return;
    if (const QStringList bad = UnsendableRows(rows); !bad.isEmpty()) {
        // A bin cut at its first character without a key code would be reported as written.
        ResetSpeedTransfer();
        SendCancel();
        host_.ShowMessageText(kTitle, "[ " + bad.join(", ") + " ]" +
                                          host_.Translate("#:warning_speed_unsendable"));
        return;
    }
    uploads_.assign(rows.begin(), rows.end());
    counter_ = 0;
    total_ = int(rows.size());
    state_ = State::Transferring;
    if (total_ > 0)
        Tell(true);
    SendNext();
}

void CSpeedTransfer::SendNext() {
    // Tested ahead of the queues, so a stop asked while the last entry awaits its answer leads to
    // the cancel request, not the end request.
    if (stop_) {
        SendCancel();
        state_ = State::Cancelling;
        Arm();
        return;
    }
    CMsgPacket packet(host_.RequestContext());
    const QString console = host_.OwnNumber();
    if (direction_ == kDownload) {
        if (downloads_.empty())
            return SendEnd();
        const uint16_t bin = downloads_.front();
        downloads_.pop_front();
        packet.ReqSpdBin(console, bin);
    } else {
        if (uploads_.empty())
            return SendEnd();
        const SpeedEntry row = uploads_.front();
        uploads_.pop_front();
        const uint16_t type = host_.SystemType();
        packet.ReqSpdBinWrite(console, uint16_t(StringToInt(row.speedNo)),
                              speeddial::CoTypeCode(row.coType, type),
                              uint16_t(StringToInt(row.coNo)),
                              speeddial::StripNumberFormatting(row.phoneNo), row.name);
    }
    // Counts requests sent, not answered: with five entries it reads 5 while the fifth answer is
    // still awaited.
    ++counter_;
    Tell(true);
    Arm();
}

void CSpeedTransfer::SendEnd() {
    CMsgPacket(host_.RequestContext()).ReqSpdUpDownEnd(host_.OwnNumber());
    state_ = State::Ending;
    Arm();
}

void CSpeedTransfer::SendCancel() {
    CMsgPacket(host_.RequestContext()).ReqSpdUpDownCancel(host_.OwnNumber());
}

void CSpeedTransfer::OnSpeedBinReply(uint16_t bin, const QString& name, const QString& number,
                                     uint8_t coType, uint16_t coNumber) {
    if (state_ != State::Transferring) {
        qCInfo(lcSpeed) << "speed bin" << bin << "outside a transfer: ignored";
        return;
    }
    killTimer(kReplyTimer);
    // An upload takes the answer only as the signal for the next entry. In a download, a missing
    // row or a database error costs that entry alone and the transfer goes on.
    if (direction_ == kDownload) {
        try {
            if (!table_.UpdateSpeedRow(bin, name, number, coType, coNumber))
                qCInfo(lcSpeed) << "speed bin" << bin << "has no row in the table";
        } catch (const db::Error& e) {
            qCWarning(lcSpeed) << "speed bin" << bin << "not stored:" << e.text();
            host_.ShowMessageText(kTitle, "Speedbin Update DaoException");
        }
    }
    SendNext();
}

void CSpeedTransfer::OnSpeedUpDownEnd(int result) {
    if (state_ != State::Ending) {
        qCInfo(lcSpeed) << "end answer" << result << "outside an end: ignored";
        return;
    }
    killTimer(kReplyTimer);
    // Kept in a local because the reset sets direction_ to kNone and the success text still
    // depends on it.
    const int direction = direction_;
    FinishInWindow(direction == kDownload);
    ResetSpeedTransfer();
    if (result != 1)
        host_.ShowMessageBox("#:title_warning", "#:warning_cannot_updown_speed");
    else
        host_.ShowMessageBox("#:title_inform", direction == kDownload ? "#:inform_spd_down_success"
                                                                      : "#:inform_spd_up_success");
}

void CSpeedTransfer::OnSpeedUpDownCancel(int result) {
    // Every state but Idle accepts this answer, so a cancel the console did not ask for ends the
    // transfer too.
    if (state_ == State::Idle) {
        qCInfo(lcSpeed) << "cancel answer" << result << "outside a transfer: ignored";
        return;
    }
    killTimer(kReplyTimer);
    if (result == 1)
        FinishInWindow(direction_ == kDownload);
    ResetSpeedTransfer();
}

void CSpeedTransfer::onTimer(int id) {
    killTimer(id);
    if (id != kReplyTimer || state_ == State::Idle || state_ == State::Confirming)
        return;
    qCWarning(lcSpeed) << "the PBX did not answer the speed-dial transfer";
    // In Cancelling the request has already been sent and is not repeated.
    if (state_ != State::Cancelling)
        SendCancel();
    FinishInWindow(direction_ == kDownload);
    ResetSpeedTransfer();
    host_.ShowMessageBox(kTitle, "#:warning_speed_transfer_no_answer");
}

void CSpeedTransfer::FinishInWindow(bool refresh) {
    Tell(false, refresh);
}

void CSpeedTransfer::Clear() {
    downloads_.clear();
    uploads_.clear();
    counter_ = 0;
    total_ = 0;
    stop_ = false;
    state_ = State::Idle;
    direction_ = kNone;
}

// Tell runs before Clear so that the notice still carries the direction and counts of the transfer
// that ended. Clear leaves notice_ alone, so a pending flush still delivers it.
void CSpeedTransfer::ResetSpeedTransfer() {
    killTimer(kReplyTimer);
    Tell(false);
    Clear();
}
