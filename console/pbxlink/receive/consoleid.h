#pragma once
// The console identifier on the wire, one rule for both directions: what the console's requests
// carry, and what a received message must carry to be this console's.
//
// System types 103 and 104 (the long-id layouts) carry the console number packed into dial
// digits as four bytes. Every other type carries two bytes: the identifier the PBX assigned,
// once it has put the console into eight-digit mode and assigned one that is not 0; else the
// low 16 bits of the packed number. A reply is addressed to the identifier the PBX knows the
// console by, which is the one the console sends, so receiving checks against that same value.

#include "common/shared.h"

#include <QString>

#include <cstddef>
#include <cstdint>

struct ConsoleIdentity {
    bool longId = false;
    uint32_t packedNumber = 0; // the console number packed into dial digits
    bool eightDigit = false;   // the PBX put the console into eight-digit mode
    uint16_t assignedId = 0;   // the identifier it assigned; 0 while none

    static ConsoleIdentity Of(bool longId, const QString& number, bool eightDigit,
                              uint16_t assignedId) {
        return {longId, PackDialDigits(number), eightDigit, assignedId};
    }

    // Bytes of the identifier field: 4 in the long-id layouts, else 2.
    size_t Width() const { return longId ? 4 : 2; }
    bool UsesAssignedId() const { return !longId && eightDigit && assignedId != 0; }
    // The field's value (the low Width() bytes are sent, big-endian).
    uint32_t Value() const {
        if (longId)
            return packedNumber;
        return UsesAssignedId() ? assignedId : uint16_t(packedNumber);
    }
};
