#pragma once
// What the authorization code dialog lists, sends and shows: station codes (one per station)
// or system codes (numbered from 1), each with a password and, on the systems that have it,
// the day, night and timed class the code grants.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

class CSTADoc;
class IRequestContext;

namespace authcode {

enum CodeType : int { kNoType = -1, kStationCodes = 0, kSystemCodes = 1 };

// The password length the dialog takes when the PBX names none.
constexpr int kDefaultPasswordLimit = 12;
// The classes a code may grant: 1 to 11.
constexpr int kClassCount = 11;

// Whether the system has station codes and classes per code: not the long-identifier systems
// and not those of generation 2 (they have system codes without classes only).
bool HasStationCodes(uint16_t systemType);

// The code list of a type: the numbers of the stations shown on the console that belong to this
// PBX and reported a valid status (in port order), or "1" to `count`.
QStringList CodeList(const CSTADoc& doc, int type, int count);

// The index a request names for the code at `position` of the list: the station's port for a
// station code, else the position + 1.
uint16_t CodeIndex(const CSTADoc& doc, uint16_t systemType, int type, const QStringList& codes,
                   int position);

// The password length limit of an information reply.
int PasswordLimit(int limit);

// Asks the PBX for the list of codes of `type`; true when the request went out (as the two
// below).
bool SendListRequest(IRequestContext& requests, int type);
// Asks the PBX for one code.
bool SendRead(IRequestContext& requests, int type, uint16_t index);
// Writes one code: its password (without surrounding blanks) and, where the system has them,
// the three class numbers (0: none chosen).
bool SendWrite(IRequestContext& requests, int type, uint16_t index, const QString& password,
               int day, int night, int timed);

struct Message {
    QString titleKey;
    QString textKey;
    int unknownReason = -1; // a reason the console has no text for, else -1
};
// What the operator is told of a write's result.
Message ResultMessage(bool ok, int reason);

} // namespace authcode
