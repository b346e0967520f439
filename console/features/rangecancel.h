#pragma once
// Cancelling the attendant's feature settings of a station range: one cancel request on the
// long-identifier systems, otherwise the attendant's own key set dials the cancel code with both
// station numbers.

#include <QString>

#include <cstdint>

class IRequestContext;

namespace rangecancel {

// The kind byte of a range cancel.
constexpr uint8_t kRangeKind = 0x10;

// The key sequence that cancels the range on a short-identifier system of `family`; empty when a
// number is not made of digits only (a key character would change what the key set does).
QString KeyText(int family, const QString& first, const QString& last);

// Sends the cancel of the range [first, last] for the session's system type; true when the
// request went out.
bool Send(IRequestContext& requests, const QString& first, const QString& last);

} // namespace rangecancel
