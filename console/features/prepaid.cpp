/*
 * Checks a station range and an amount for the prepaid request and sends the read or the apply.
 * The checks and the senders are separate: the senders trim their texts but do not test the range,
 * so the caller has to run ForRead or ApplyRefusal first and send only when no refusal key came
 * back.
 */
#include "features/prepaid.h"

#include "features/stationrange.h"
#include "pbxlink/link/linkcontext.h"
#include "pbxlink/requests/msgpacket.h"
#include "stations/stadoc.h"
#include "stations/stainfo.h"

namespace prepaid {

namespace {
constexpr uint8_t kInvalidStatus = 1;
const QString kRangeRefusal = QStringLiteral("#:warning_select_valide_range");
} // namespace

QStringList OfferedStations(const CSTADoc& doc, bool longId) {
    QStringList numbers;
    for (const auto& station : doc.GetStationList()) {
        if (!station || !station->GetActiveFlag() || station->GetNetworkFlag())
            continue;
        // On long-identifier systems the status is not consulted, so a station with status 1 stays
        // in the list.
        if (!longId && station->GetStatus() == kInvalidStatus)
            continue;
        numbers << station->GetNumber();
    }
    return numbers;
}

Range ForRead(const QString& first, const QString& last) {
    Range range{first.trimmed(), last.trimmed(), {}};
    // First 201 with an empty last becomes 201 to 201. With both empty the copies change nothing,
    // and the check below has to refuse the range.
    if (range.first.isEmpty())
        range.first = range.last;
    if (range.last.isEmpty())
        range.last = range.first;
    // Numbers, not texts: 9..10 is a range, 10..9 is not.
    if (stationrange::Validate(range.first, range.last) != stationrange::Check::Ok)
        range.refusalKey = kRangeRefusal;
    return range;
}

QString ApplyRefusal(const QString& first, const QString& last, const QString& amount) {
    // Unlike a read, an apply does not fill in a missing bound. Missing values are tested first,
    // so a blank field gets its own message and not the range one.
    if (first.trimmed().isEmpty() || last.trimmed().isEmpty() || amount.trimmed().isEmpty())
        return QStringLiteral("#:warning_valid_or_read");
    if (stationrange::Validate(first, last) != stationrange::Check::Ok)
        return kRangeRefusal;
    return {};
}

bool SendRead(IRequestContext& requests, const QString& first, const QString& last) {
    // A read has no amount to set and passes an empty one.
    return CMsgPacket(requests).ReqPrepaidCallInfo(requests.OwnNumber(), kRead, first.trimmed(),
                                                   last.trimmed(), QString());
}

bool SendApply(IRequestContext& requests, const QString& first, const QString& last,
               const QString& amount) {
    return CMsgPacket(requests).ReqPrepaidCallInfo(requests.OwnNumber(), kApply, first.trimmed(),
                                                   last.trimmed(), amount.trimmed());
}

} // namespace prepaid
