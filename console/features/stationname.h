#pragma once
// Renaming a station in the PBX: which stations may be renamed, how long a name may be typed
// and how it travels (a fixed field). The console's own station list takes the new name when
// the PBX reports it back, not when the request leaves.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

class CSTADoc;
class IRequestContext;

namespace stationname {

// The name edit's limit for the configured system type, and the PBX's name field for the
// model code the PBX reported at log-on: 20 on the models that keep long names, else 12.
int EditLimit(uint16_t systemType);
int FieldSize(uint8_t modelCode);

// The numbers of the stations that may be renamed, in list order.
QStringList Numbers(const CSTADoc& doc, uint16_t systemType);

// The name as it is sent: trimmed, and in upper case on the systems of generation 2.
QString Prepare(const QString& name, uint16_t systemType);
// The field: the name's encoding cut between characters to `size` bytes, 0 bytes after it.
QByteArray Field(const QString& name, int size);

// Sends the new name of the station at `port` (bytes 0 and 16 ask for a write); true when it
// went out.
bool Send(IRequestContext& requests, uint16_t port, const QByteArray& field);

} // namespace stationname
