#pragma once
// The station range a feature dialog acts on: a first and a last station number, compared as
// numbers (so "21".."2000" does not collect "200".."299" and "200".."1000" is a valid range).

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class CSTADoc;
class CSTAInfo;

namespace stationrange {

enum class Check {
    Ok,
    Empty,     // a bound is missing
    NotDigits, // a bound holds something else than digits
    Reversed,  // the first number is greater than the last
};

// Whether the two typed bounds make a range.
Check Validate(const QString& first, const QString& last);
// The refusal's message text key; empty for Ok.
QString MessageKey(Check check);
// Whether a station number lies in the range [first, last] (numbers, not texts). A number with
// anything else than digits never does.
bool Contains(const QString& first, const QString& last, const QString& number);
// The ports, ascending, of every station of the document whose number lies in the range (port 0
// and network stations included).
std::vector<uint16_t> CollectPorts(const CSTADoc& doc, const QString& first, const QString& last);
// The ports, ascending, of the stations in the range that `take` accepts.
std::vector<uint16_t> CollectPorts(const CSTADoc& doc, const QString& first, const QString& last,
                                   const std::function<bool(const CSTAInfo&)>& take);

} // namespace stationrange
