/*
 * Lists the stations that can be renamed and turns a typed name into the fixed field that Send
 * carries unchanged. Prepare comes before Field, because trimming and upper case have to be done
 * on the text, before it is encoded. The edit limit goes by the system type and the field size by
 * the model code, so the two can differ.
 */
#include "features/stationname.h"

#include "common/codepage.h"
#include "common/shared.h"
#include "pbxlink/link/linkcontext.h"
#include "pbxlink/requests/msgpacket.h"
#include "stations/stadoc.h"
#include "stations/stainfo.h"

namespace {

constexpr int kLongName = 20;
constexpr int kShortName = 12;
// Status 1: a port without a working station.
constexpr uint8_t kNoStation = 1;

// The models (and configured types) that keep 20-character names.
bool KeepsLongNames(int code) {
    // One test serves both kinds of code: 98 to 102 and 105 keep long names.
    return (code >= 98 && code <= 102) || code == 105;
}

} // namespace

namespace stationname {

int EditLimit(uint16_t systemType) {
    return KeepsLongNames(systemType) ? kLongName : kShortName;
}

int FieldSize(uint8_t modelCode) {
    return KeepsLongNames(modelCode) ? kLongName : kShortName;
}

QStringList Numbers(const CSTADoc& doc, uint16_t systemType) {
    const bool longId = IsLongIdSystem(systemType);
    QStringList numbers;
    for (const auto& s : doc.GetStationList()) {
        if (!s || !s->GetActiveFlag() || s->GetNetworkFlag() != 0)
            continue;
        // Suite members carry their main room's name; ports without a station have none.
        if (!longId && (s->GetStatus() == kNoStation || s->GetSuiteMemberFlag()))
            continue;
        numbers << s->GetNumber();
    }
    return numbers;
}

QString Prepare(const QString& name, uint16_t systemType) {
    const QString trimmed = name.trimmed();
    return SystemGenerationOf(systemType) == 2 ? trimmed.toUpper() : trimmed;
}

QByteArray Field(const QString& name, int size) {
    QByteArray field = EncodeCodePageFit(name, size);
    // Relies on the encoded name being no longer than the size. Five bytes in a field of 12 are
    // followed by seven zeros; a name that fills the field has no zero after it.
    field.append(QByteArray(size - field.size(), '\0'));
    return field;
}

bool Send(IRequestContext& requests, uint16_t port, const QByteArray& field) {
    CMsgPacket packet(requests);
    return packet.ReqStnNameChange(requests.OwnNumber(), 0, 16, port, field);
}

} // namespace stationname
