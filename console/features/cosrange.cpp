/*
 * Selects stations and sends their class-of-service settings as a single request. RangePorts
 * yields the port list that SendChange and SendTemporary take; each adds its own values and hands
 * over to the internal Send, which applies the station limit and picks the request.
 */
#include "features/cosrange.h"

#include "common/shared.h"
#include "features/stationrange.h"
#include "pbxlink/link/linkcontext.h"
#include "pbxlink/requests/msgpacket.h"
#include "stations/stadoc.h"
#include "stations/stainfo.h"

namespace cosrange {

namespace {
constexpr uint8_t kRangeKind = 0x10;
constexpr uint8_t kRangeMode = 2;
constexpr int kLongIdFamily = 2;

// Looser than IsBoundStation on the active flag but stricter on status, so a station accepted as a
// bound can still fail this filter.
bool IsLocalValid(const CSTAInfo& station) {
    return station.GetNetworkFlag() == 0 && station.GetStatus() != StationStatus::Invalid;
}

bool Send(IRequestContext& requests, bool change, const std::vector<uint16_t>& ports,
          std::vector<uint16_t> values) {
    if (ports.size() > kMaxStations)
        return false;
    // Ports come first, then the values: ports 5 and 6 with classes 1 and 2 give 5, 6, 1, 2, while
    // the count stays 2 because it covers stations only.
    std::vector<uint16_t> list = ports;
    list.insert(list.end(), values.begin(), values.end());
    CMsgPacket packet(requests);
    const auto count = uint16_t(ports.size());
    return (
        change
            ? packet.ReqStnChangeCos(requests.OwnNumber(), kRangeKind, kRangeMode, count, list)
            : packet.ReqStnTempCosWrite(requests.OwnNumber(), kRangeKind, kRangeMode, count, list));
}
} // namespace

int ClassFamily(uint16_t configuredType, uint8_t modelCode) {
    // A model code of 0, or one that maps to no known family, falls back to the configured type.
    const int connected = modelCode != 0 ? SystemFamilyOf(modelCode) : kNoSystem;
    return connected != kNoSystem ? connected : SystemFamilyOf(configuredType);
}

ClassNumbers ClassNumbersOf(int classFamily) {
    return classFamily == kLongIdFamily ? ClassNumbers{0, 15} : ClassNumbers{1, 11};
}

bool HasTimedClass(uint16_t configuredType) {
    const int family = SystemFamilyOf(configuredType);
    return family == 1 || family == 2;
}

bool IsBoundStation(const CSTADoc& doc, const QString& number, uint16_t configuredType) {
    const CSTAInfo* station = doc.FindStationLocked(doc.GetPortByNumber(number));
    return station && station->GetActiveFlag() == 1 && station->GetNetworkFlag() == 0 &&
           (IsLongIdSystem(configuredType) || station->GetStatus() != StationStatus::Invalid);
}

std::vector<uint16_t> RangePorts(const CSTADoc& doc, const QString& first, const QString& last) {
    return stationrange::CollectPorts(doc, first, last, IsLocalValid);
}

bool SendChange(IRequestContext& requests, const std::vector<uint16_t>& ports, int day, int night,
                int timed) {
    std::vector<uint16_t> classes{uint16_t(day), uint16_t(night)};
    // Tested on the configured type, not on ClassFamily; without a timed class the argument is
    // ignored and two values follow the ports.
    if (HasTimedClass(requests.SystemType()))
        classes.push_back(uint16_t(timed));
    return Send(requests, true, ports, std::move(classes));
}

bool SendTemporary(IRequestContext& requests, const std::vector<uint16_t>& ports,
                   TempSetting setting) {
    // Stops kNoSetting, whose -1 would become 65535 in the 16-bit value.
    if (setting != kDown && setting != kRestore)
        return false;
    return Send(requests, false, ports, {uint16_t(setting)});
}

} // namespace cosrange
