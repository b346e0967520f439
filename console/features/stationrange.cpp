/*
 * Turns two typed station bounds into a checked numeric range and gathers the ports of the
 * stations inside it. Validate and Contains both parse through NumberOf, so they agree on what
 * counts as a number. CollectPorts does not call Validate: unreadable or reversed bounds just give
 * an empty list, and a caller that wants to tell the operator why runs Validate first and hands
 * its result to MessageKey.
 */
#include "features/stationrange.h"

#include "stations/stadoc.h"
#include "stations/stainfo.h"

#include <algorithm>
#include <optional>

namespace {

// A station number as a number; none for an empty text, a non-digit or one too long to hold.
std::optional<uint64_t> NumberOf(const QString& text) {
    const QString t = text.trimmed();
    // Eighteen digits reach at most 999999999999999999, which fits 64 bits, so the sum below
    // cannot overflow; leading zeros count towards the length.
    if (t.isEmpty() || t.size() > 18)
        return std::nullopt;
    uint64_t value = 0;
    for (const QChar c : t) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + uint64_t(c.unicode() - u'0');
    }
    return value;
}

} // namespace

namespace stationrange {

Check Validate(const QString& first, const QString& last) {
    // Blank bounds are sorted out first because NumberOf gives none for them too, and they would
    // otherwise be reported as NotDigits.
    if (first.trimmed().isEmpty() || last.trimmed().isEmpty())
        return Check::Empty;
    const auto a = NumberOf(first);
    const auto b = NumberOf(last);
    if (!a || !b)
        return Check::NotDigits;
    return *a > *b ? Check::Reversed : Check::Ok;
}

QString MessageKey(Check check) {
    return check == Check::Ok ? QString() : QStringLiteral("#:error_msg_select_valid_stn_range");
}

bool Contains(const QString& first, const QString& last, const QString& number) {
    const auto a = NumberOf(first);
    const auto b = NumberOf(last);
    const auto n = NumberOf(number);
    return a && b && n && *a <= *n && *n <= *b;
}

std::vector<uint16_t> CollectPorts(const CSTADoc& doc, const QString& first, const QString& last) {
    return CollectPorts(doc, first, last, [](const CSTAInfo&) { return true; });
}

std::vector<uint16_t> CollectPorts(const CSTADoc& doc, const QString& first, const QString& last,
                                   const std::function<bool(const CSTAInfo&)>& take) {
    std::vector<uint16_t> ports;
    for (const auto& station : doc.GetStationList())
        if (station && take(*station) && Contains(first, last, station->GetNumber()))
            ports.push_back(station->GetPort());
    std::sort(ports.begin(), ports.end());
    return ports;
}

} // namespace stationrange
