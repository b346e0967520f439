// PSTN SMS and key-set SMS replies.

#include "common/shared.h"
#include "msg/messages.h"
#include "msg/msg.h"
#include "pbxlink/replies/replyhandler.h"
#include "pbxlink/replies/replyparse.h"

namespace replysms {

constexpr uint8_t kPstnSent = 1;
constexpr uint16_t kDeleteFailed = 0x12;
// The acknowledgement of a PSTN SMS event always reports it taken.
constexpr uint8_t kEventTaken = 1;

} // namespace replysms

bool CQVNReplyHandler::OnPstnSendResult(RxMessage& r) {
    const size_t p = r.payload;
    const uint8_t result = r.m.u8(p);
    uint8_t error = 0;
    // The error byte is needed only for a failed send, so a one-byte success record is complete.
    // The main window gets (1, 0) for success and (0, error) for failure.
    if (result != replysms::kPstnSent)
        error = r.m.u8(p + 1);
    if (!r.m.ok())
        return false;
    if (msg::MessageTarget* frame = context_.MainWindow()) {
        if (result == replysms::kPstnSent)
            msg::postMessage(frame, msg::WM_PSTN_SMS_RESULT, 1, 0);
        else
            msg::postMessage(frame, msg::WM_PSTN_SMS_RESULT, 0, error);
    }
    return true;
}

bool CQVNReplyHandler::OnPstnSmsEvent(RxMessage& r) {
    const size_t p = r.payload;
    const uint8_t kind = r.m.u8(p);
    const uint32_t messageId = r.m.u32(p + 1);
    const uint8_t tag = r.m.u8(p + 5);
    // The six fixed bytes and the first text's count must be there; the two later texts may be
    // absent. A record rejected here is neither forwarded nor acknowledged.
    if (!r.m.ok() || !r.m.has(p + 6, 1))
        return false;
    size_t at = p + 6;
    const QString text1 = replyparse::Counted(r.m, at);
    const QString text2 = replyparse::Counted(r.m, at);
    const QString text3 = replyparse::Counted(r.m, at);
    if (kind == 0)
        context_.Forwarders().OnStationSMSEvent(text1, text2, text3);
    else
        context_.Forwarders().OnPSTNSMSEvent(text1, text2, text3);
    // Every event is acknowledged, whoever took it.
    context_.Requests().ReqPstnSmsMsgEvtRep(context_.OwnNumber(), replysms::kEventTaken, messageId,
                                            tag);
    return true;
}

bool CQVNReplyHandler::OnSmsFromKeyset(RxMessage& r) {
    const size_t p = r.payload;
    const uint16_t port = r.m.u16(p);
    const uint16_t length = r.m.u16(p + 2);
    if (!r.m.ok())
        return false;
    // The length is a 16-bit word read beforehand, so this text does not go through Counted like
    // the others.
    const QString text = replyparse::Text(r.m, p + 4, length);
    IReplyStationDoc* doc = context_.StationDoc();
    // Without a station document the sender is left empty and the text is still forwarded.
    const QString station = doc ? doc->GetStationNumber(port) : QString();
    context_.Forwarders().OnSMSFromKeyset(text, station);
    return true;
}

// Code 0x4B07 carries a result at payload + 3: 0x12 leaves the list as it is, any other result
// reloads it. The other codes routed here reload without their payload being read.
bool CQVNReplyHandler::OnKeysetSmsChanged(RxMessage& r) {
    if (r.code == 0x4B07) {
        const uint16_t result = r.m.u16(r.payload + 3);
        if (!r.m.ok())
            return false;
        if (result == replysms::kDeleteFailed)
            return true;
    }
    ReloadKeysetSms();
    return true;
}

// The request goes out even when there is no SMS document to empty. The stored messages come back
// through OnGetSms, one to a reply.
void CQVNReplyHandler::ReloadKeysetSms() {
    // The list is emptied before the PBX is asked for the stored messages again.
    if (ISmsDocTarget* doc = context_.SmsDoc())
        doc->ClearKeysetSMS();
    context_.Requests().ReqGetSms(context_.OwnNumber(), GetMyId());
}

// The long layout identifies the station by packed digits at 12 and leaves the index 0; the short
// one has a port at 6, resolved through the station document, and an index at 8.
bool CQVNReplyHandler::OnGetSms(RxMessage& r) {
    QString station;
    int index = 0;
    size_t timeAt = 0;
    if (r.longId) {
        const uint32_t packed = r.m.u32(12);
        if (!r.m.ok())
            return false;
        station = UnpackDialDigits(packed);
        timeAt = 17;
    } else {
        const uint16_t port = r.m.u16(6);
        index = r.m.u8(8);
        if (!r.m.ok())
            return false;
        IReplyStationDoc* doc = context_.StationDoc();
        station = doc ? doc->GetStationNumber(port) : QString();
        timeAt = 9;
    }
    // Both layouts share this part from timeAt on: four bytes without a year, then the counted
    // text, whose count is at 21 in the long layout and 13 in the short one.
    const int month = r.m.u8(timeAt);
    const int day = r.m.u8(timeAt + 1);
    const int hour = r.m.u8(timeAt + 2);
    const int minute = r.m.u8(timeAt + 3);
    if (!r.m.ok() || !r.m.has(timeAt + 4, 1))
        return false;
    size_t at = timeAt + 4;
    QString text = replyparse::Counted(r.m, at);
    if (r.longId)
        text = text.trimmed();
    context_.Forwarders().OnGetSMSReply(text, station, month, day, hour, minute, index);
    return true;
}
