#pragma once
// What the class-of-service dialogs send: the stations of a range with their day, night and
// (where the PBX has it) timed class, or with the temporary COS-down setting, each as one
// station-range write.

#include <QString>

#include <cstdint>
#include <vector>

class CSTADoc;
class CSTAInfo;
class IRequestContext;

namespace cosrange {

// At most this many stations in one request.
constexpr size_t kMaxStations = 100;

// The family whose class numbers the lists offer and the PBX takes: that of the connected
// PBX's own type code once it reported one, else that of the configured type. The list and the
// value sent follow the same family, so the number the operator picks is the number sent.
int ClassFamily(uint16_t configuredType, uint8_t modelCode);

struct ClassNumbers {
    int first;
    int last;
};
// The class numbers of the lists: 0 to 15 on family 2, 1 to 11 on the others.
ClassNumbers ClassNumbersOf(int classFamily);

// Whether a timed class is set beside day and night: on the configured families 1 and 2.
bool HasTimedClass(uint16_t configuredType);

// Whether a number names a station that may bound a range: an active station of this PBX (not
// a networked one) that reported a valid status (the long-identifier systems skip that test).
bool IsBoundStation(const CSTADoc& doc, const QString& number, uint16_t configuredType);

// The ports, ascending, of the range's stations of this PBX that reported a valid status.
std::vector<uint16_t> RangePorts(const CSTADoc& doc, const QString& first, const QString& last);

// The classes of `ports`: day, night and, where the PBX has it, timed, as the numbers the lists
// show. True when the request went out.
bool SendChange(IRequestContext& requests, const std::vector<uint16_t>& ports, int day, int night,
                int timed);

enum TempSetting : int { kNoSetting = -1, kDown = 0, kRestore = 1 };
// Puts `ports` into the temporary COS-down state or back. True when the request went out.
bool SendTemporary(IRequestContext& requests, const std::vector<uint16_t>& ports,
                   TempSetting setting);

} // namespace cosrange
