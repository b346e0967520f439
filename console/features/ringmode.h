#pragma once
// The attendant ring modes the own-status window offers, by system family, and what a choice
// sends: the mode's PBX code, the forward flag and the packed forward number.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <span>

class CSTADoc;
class IRequestContext;

namespace ringmode {

struct Mode {
    int id;          // the radio button's control id
    const char* key; // its label
    uint8_t code;    // what the PBX calls it
};

// The modes shown, top to bottom: four on families 1 and 2, six on the others.
std::span<const Mode> ModesOf(int family);
// The position of a reported code in ModesOf(family); 0 (Day) for a code the family lacks.
int IndexOfCode(int family, int code);

// Why a forward to `number` (trimmed) cannot be switched on; empty when it can. `titleKey`
// receives the box's title.
QString ForwardRefusal(const QString& number, const CSTADoc& doc, const QString& ownNumber,
                       QString& titleKey);
// The data of the set request: the forward flag, then the number packed on 4 bytes (long
// identifiers) or 2 (high byte first).
QByteArray DataBytes(bool forward, const QString& number, bool fourBytes);
// Sends the set request; true when sent.
bool Send(IRequestContext& requests, uint8_t code, bool forward, const QString& number);
// Reads the detail of the console's own station (after a choice); true when sent, false when
// the console's number names no station.
bool SendOwnDetail(IRequestContext& requests, const CSTADoc& doc);

} // namespace ringmode
