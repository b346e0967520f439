/*
 * Cancels a station range by one direct request or by one string of key presses, depending on the
 * system type. Both routes require numbers made of digits, and nothing is sent otherwise.
 */
#include "features/rangecancel.h"

#include "common/shared.h"
#include "pbxlink/link/linkcontext.h"
#include "pbxlink/requests/msgpacket.h"

#include <algorithm>

namespace {

bool AllDigits(const QString& text) {
    // The empty test is needed because all_of is true for an empty text. Only 0 to 9 count, not
    // the digits of other scripts.
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

namespace rangecancel {

QString KeyText(int family, const QString& first, const QString& last) {
    if (!AllDigits(first) || !AllDigits(last))
        return {};
    // Family 1 sets have their own cancel code and end key.
    if (family == 1)
        return QStringLiteral("P052") + first + last + QLatin1Char('V');
    // Stations 201 and 205 give T071201205H.
    return QStringLiteral("T071") + first + last + QLatin1Char('H');
}

bool Send(IRequestContext& requests, const QString& first, const QString& last) {
    const uint16_t type = requests.SystemType();
    CMsgPacket packet(requests);
    if (IsLongIdSystem(type))
        return AllDigits(first) && AllDigits(last) &&
               packet.ReqCancel(requests.OwnNumber(), kRangeKind, first, last);
    const QString keys = KeyText(SystemFamilyOf(type), first, last);
    // An empty key text is KeyText's refusal and ends the send here.
    return !keys.isEmpty() && packet.ReqMultiPktuEvent(requests.OwnNumber(), keys);
}

} // namespace rangecancel
