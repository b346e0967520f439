// The queue's commands on the console's current call (hold, end, park), the park number that
// answers a park and the pick-up of a parked call.

#include "calls/callqueue.h"

#include "pbxlink/link/linkcontext.h"
#include "pbxlink/requests/msgpacket.h"
#include "stations/stadoc.h"
#include "stations/stainfo.h"

namespace callcommands_detail {

constexpr uint8_t kReleaseKey = 107;
constexpr uint8_t kIdleStatus = 64;

} // namespace callcommands_detail

namespace ccm = callcommands_detail;

bool CCallQueue::HoldCurrentCall() {
    CQueueCall* call = GetCurrentCall();
    if (!call || !host_.IsOnCall() || !host_.IsLoggedOn())
        return false;
    CMsgPacket(host_.RequestContext()).ReqMultiPktuEvent(host_.OwnNumber(), QStringLiteral("H"));
    // The call stays queued and current until the PBX reports it held; the panel shows no call.
    call->SetActive(false);
    ApplyCall(call);
    ClearPanel();
    return true;
}

bool CCallQueue::ReleaseCurrentCall() {
    // Read first: the reports that follow the release key may change it.
    const int pendingFlag = host_.PendingStationFlag();
    const uint16_t pendingPort = host_.PendingStationPort();
    CQueueCall* call = GetCurrentCall();
    if (call) {
        call->SetActive(false);
        ApplyCall(call);
    }
    CMsgPacket(host_.RequestContext()).ReqSinglePktuEvent(host_.OwnNumber(), ccm::kReleaseKey);
    if (call)
        ClearPanel();
    if (pendingFlag == 1) {
        // The station the key action was for shows idle; its record tells the station window.
        if (CSTADoc* stations = host_.Stations())
            if (CSTAInfo* station = stations->FindStation(pendingPort))
                station->SetStatus(ccm::kIdleStatus);
        host_.ClearPendingStation();
    }
    return true;
}

bool CCallQueue::ParkCurrentCall() {
    CQueueCall* call = GetCurrentCall();
    if (!call || !host_.IsOnCoCall())
        return false;
    CMsgPacket(host_.RequestContext()).ReqParkNum(host_.OwnNumber());
    host_.SetParkCallIsCo(1);
    parked_ = ParkedCall{call->GetPort(), call->GetCLI(), call->GetName(), call->GetCompany()};
    return true;
}

std::optional<QString> CCallQueue::DecodeParkNumber(const QByteArray& digits) {
    if (digits.isEmpty())
        return std::nullopt;
    QString number;
    for (const char c : digits) {
        const auto code = uint8_t(c);
        if (code > 12)
            return std::nullopt;
        if (code >= 1 && code <= 9)
            number += QChar(u'0' + code);
        else if (code == 10)
            number += u'0';
        else if (code == 11)
            number += u'*';
        else if (code == 12)
            number += u'#';
    }
    // Codes that add nothing name no park place.
    if (number.isEmpty())
        return std::nullopt;
    return number;
}

void CCallQueue::OnParkNumberReply(const QByteArray& digits, int) {
    const std::optional<QString> number = DecodeParkNumber(digits);
    if (!number) {
        host_.ShowErrorBox(QStringLiteral("#:title_error"),
                           QStringLiteral("#:error_msg_cannotbe_parked"));
        return;
    }
    IParkWindow* park = host_.ParkWindow();
    if (!park)
        return;
    if (host_.ParkCallIsCo()) {
        // The console's own park: one entry per park number.
        if (!park->HasParkNumber(*number))
            park->AddParkedCall(*number, parked_.cli, parked_.coNumber, parked_.name,
                                parked_.company);
    } else {
        park->RemoveByParkNumber(*number);
    }
}

uint16_t CCallQueue::PickUpPark(const QString& parkNumber, const QString& cli, uint16_t coNumber) {
    if (parkNumber.isEmpty() ||
        !CMsgPacket(host_.RequestContext()).ReqMultiPktuEvent(host_.OwnNumber(), parkNumber))
        return kNoPort;
    pickedUpCli_ = cli;
    return coNumber;
}
