#pragma once
// The prepaid call amount of a station range: which stations the dialog offers, the checks of a
// read and of an apply, and their requests.

#include <QString>
#include <QStringList>

class CSTADoc;
class IRequestContext;

namespace prepaid {

// The longest amount the PBX's field takes.
constexpr int kMaxAmount = 6;
// Sub-codes of the request: read the range's amount, or set it.
constexpr uint8_t kRead = 0x00;
constexpr uint8_t kApply = 0x10;

// The station numbers offered for a range: active stations that are not network stations and,
// except on the long-identifier systems, not invalid; in list order.
QStringList OfferedStations(const CSTADoc& doc, bool longId);

// A range as the operator gave it. One bound alone names the range of that one station.
struct Range {
    QString first;
    QString last;
    QString refusalKey; // empty when the range may be sent
};
// The bounds of a read, completed and checked: none given, a bound that is no number or a first
// number above the last is refused ("#:warning_select_valide_range").
Range ForRead(const QString& first, const QString& last);
// An apply needs both bounds and the amount ("#:warning_valid_or_read"), and a range that reads
// as one ("#:warning_select_valide_range").
QString ApplyRefusal(const QString& first, const QString& last, const QString& amount);

// The requests, under the console's own number: true when sent. A station number or an amount
// longer than its field is refused (nothing sent).
bool SendRead(IRequestContext& requests, const QString& first, const QString& last);
bool SendApply(IRequestContext& requests, const QString& first, const QString& last,
               const QString& amount);

} // namespace prepaid
