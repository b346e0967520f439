// The reply handler's table (which member acts on which reply), its entry points into the
// receive step and its session state.

#include "pbxlink/replies/replyhandler.h"

#include "pbxlink/link/linkcontext.h"
#include "pbxlink/replies/replyparse.h"

CQVNReplyHandler::CQVNReplyHandler(IReplyContext& context) : context_(context) {}

// The two ZQ entry points read the message in the long-id layouts, where the console identifier
// takes four bytes; the two ParseReply forms use the short ones, with two bytes.
uint16_t CQVNReplyHandler::ParseReplyTypeZQ(uint16_t code, std::span<const uint8_t> packet,
                                            uint32_t offset) {
    return Parse(true, code, packet, offset);
}

uint16_t CQVNReplyHandler::ParseReply(uint16_t code, std::span<const uint8_t> packet,
                                      uint32_t offset) {
    return Parse(false, code, packet, offset);
}

namespace replyframe {
// A view, not a copy: the packet's bytes must stay alive and unchanged until the parse returns.
std::span<const uint8_t> BytesOf(const QByteArray& packet) {
    return {reinterpret_cast<const uint8_t*>(packet.constData()), size_t(packet.size())};
}
} // namespace replyframe

uint16_t CQVNReplyHandler::ParseReplyTypeZQ(uint16_t code, const QByteArray& packet,
                                            uint32_t offset) {
    return Parse(true, code, replyframe::BytesOf(packet), offset);
}

uint16_t CQVNReplyHandler::ParseReply(uint16_t code, const QByteArray& packet, uint32_t offset) {
    return Parse(false, code, replyframe::BytesOf(packet), offset);
}

// The context is built anew for each message, so a changed number, identifier mode or assigned id
// counts from the next message on. ReceiveMessage frames the message, checks the identifier and
// calls back into OnReceived; the result is the bytes occupied, or kEndWalk. A code whose
// catalogue row belongs to another owner also gives kEndWalk, before anything is traced.
uint16_t CQVNReplyHandler::Parse(bool longId, uint16_t code, std::span<const uint8_t> packet,
                                 uint32_t offset) {
    const RxContext rx = RxContext::For(longId, context_.OwnNumber(), context_.EightDigitMode(),
                                        context_.AssignedId(), context_.TraceSink());
    return ReceiveMessage(rx, RxOwner::Reply, *this, code, packet, offset);
}

size_t CQVNReplyHandler::FixedWidth() const {
    return context_.EightDigitMode() ? 8 : 4;
}

// The rows follow the catalogue from RxMyStatus to RxGetSms without a gap, so RouteReceived finds
// a row by subtraction: RxRingMode is seven after RxMyStatus and sits at index 7. A row left out
// or moved still works, but the ids it displaces are found by a linear search.
std::span<const RxRoute<CQVNReplyHandler>> CQVNReplyHandler::RxRoutes() {
    using enum PbxMsg;
    using H = CQVNReplyHandler;
    // Without a member: traced only (wake-up, event and room information, the mailbox
    // greeting start and the call-control answers).
    static constexpr RxRoute<H> kRoutes[] = {
        {RxMyStatus, &H::OnMyStatus},
        {RxDayNight, &H::OnDayNight},
        {RxBgm, &H::OnBgm},
        {RxStnWakeUpRep},
        {RxStnTempCosRep, &H::OnTempCos},
        {RxHuntRingInfo, &H::OnHuntRing},
        {RxEventInfo},
        {RxRingMode, &H::OnRingMode},
        {RxParkNum, &H::OnParkNumber},
        {RxIcmRingInfo, &H::OnIcmRing},
        {RxCoRingInfo, &H::OnCoRing},
        {RxFlexBtnAssign, &H::OnFlexButton},
        {RxStnNameRep, &H::OnStationName},
        {RxAlarmInfo, &H::OnAlarm},
        {RxHuntRingIcmInfo, &H::OnHuntRingIcm},
        {RxPrepaidCallInfo, &H::OnPrepaidCall},
        {RxAccountCode, &H::OnAccountCode},
        {RxGetAllConfRoom, &H::OnAllConfRooms},
        {RxSpecificRoomInfo},
        {RxConfRoomEvent, &H::OnConfRoomEvent},
        {RxMemberJoinLeave, &H::OnMemberJoinLeave},
        {RxActivateConfRoom, &H::OnConfRoomResult},
        {RxDeactivateConfRoom, &H::OnConfRoomResult},
        {RxPstnMsgSend, &H::OnPstnSendResult},
        {RxPstnSmsMsgEvt, &H::OnPstnSmsEvent},
        {RxZQFlexBtnAssign, &H::OnZqFlexButton},
        {RxVmibSlot, &H::OnVmibSlots},
        {RxVmibGreeting, &H::OnVmibGreetings},
        {RxVmibGreetingStart},
        {RxAuthCodeInfo, &H::OnAuthCodeInfo},
        {RxAuthCodeSetting, &H::OnAuthCodeSetting},
        {RxCancel},
        {RxMakeCall},
        {RxAnswerCall},
        {RxSmsFromKeyset, &H::OnSmsFromKeyset},
        {RxSmsEventFromKeyset, &H::OnKeysetSmsChanged},
        {RxSmsDataDelete, &H::OnKeysetSmsChanged},
        {RxGetSms, &H::OnGetSms},
    };
    // The table is static, so the span stays valid after the return.
    return kRoutes;
}

// A row without a member counts as handled and gives true. False from a member makes the receive
// step drop the rest of the packet.
bool CQVNReplyHandler::OnReceived(RxMessage& message) {
    return RouteReceived(*this, RxRoutes(), message);
}

// The log-on state is asked each time, so a status left in myStatus_ does not count as a call
// while logged off.
bool CQVNReplyHandler::IsOnCall() const {
    return context_.IsLoggedOn() && (myStatus_ == kStatusIcmCall || myStatus_ == kStatusCoCall);
}

bool CQVNReplyHandler::IsOnCoCall() const {
    return context_.IsLoggedOn() && myStatus_ == kStatusCoCall;
}

// Not the opposite of IsOnCall: while logged off both are false.
bool CQVNReplyHandler::IsIdleOrDnd() const {
    return context_.IsLoggedOn() && (myStatus_ == kStatusIdle || myStatus_ == kStatusDnd);
}

void CQVNReplyHandler::ForwardAlarm(int code, const QString& text, int index) {
    context_.Forwarders().ShowAlarm(code, text, index);
}
