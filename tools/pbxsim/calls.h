#pragma once
// The test PBX's call events for the console: intercom and outside-line ring information,
// hunt-group rings and the park number, built in either layout family.
//
// Pure logic, like the station part: messages out. A test sends them with Sim::SendPayload,
// one per packet or joined.

#include "stations.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pbxsim {

class CallPart {
public:
    // The console id and layout the messages carry (the station part's layout).
    StationLayout layout;

    // QVN_ICM_RINGINFO_REP: parties A (calling), B (called) and C.
    Bytes IcmRing(uint8_t state, uint8_t direction, uint16_t portA, const std::string& numberA,
                  uint16_t portB, const std::string& numberB, uint16_t portC,
                  const std::string& numberC) const;
    // QVN_CO_RING_INFO_REP: the station's port and number, the third port and texts T1 to T5.
    // The short layouts carry no ports.
    Bytes CoRing(uint8_t state, uint8_t direction, uint8_t subType, uint16_t coLine, uint16_t port,
                 const std::string& station, uint16_t portC,
                 const std::array<std::string, 5>& texts) const;
    // QVN_HUNTRING_INFO_REP and QVN_HUNTRING_ICM_INFO_REP.
    Bytes HuntRing(uint16_t huntWord, uint8_t ring, uint8_t flag,
                   const std::array<std::string, 4>& texts) const;
    Bytes HuntRingIcm(uint8_t flag1, uint8_t flag2, const std::string& group,
                      const std::string& caller) const;
    // QVN_PARK_NUM_REP: the park kind and the park number's digit codes.
    Bytes ParkNumber(uint8_t kind, const Bytes& digits) const;

private:
    // code, length word, console id, fields.
    Bytes Message(uint16_t code, const Bytes& fields) const;
    // A number text of the short layouts: 8 characters in eight-digit mode, else 4.
    size_t FixedWidth() const { return layout.eightDigit ? 8 : 4; }
};

} // namespace pbxsim
