/*
 * Picks the ring modes of a system family from two fixed tables, checks a forward number and sends
 * the chosen mode. Send packs the number without checking it, so ForwardRefusal belongs before it
 * when a forward is switched on.
 */
#include "features/ringmode.h"

#include "common/shared.h"
#include "pbxlink/link/linkcontext.h"
#include "pbxlink/requests/msgpacket.h"
#include "stations/stadoc.h"

#include <array>

namespace ringmode {

namespace {

// The codes depend on the family: control 1200 is code 3 here and 4 in the table of six. A code
// can therefore only be read together with its family.
constexpr std::array<Mode, 4> kFourModes{{
    {1050, "#:dlg_mystatus_day", 0},
    {1051, "#:dlg_mystatus_night", 1},
    {1047, "#:dlg_mystatus_timed", 2},
    {1200, "#:dlg_mystatus_auto", 3},
}};
constexpr std::array<Mode, 6> kSixModes{{
    {1050, "#:dlg_mystatus_day", 0},
    {1051, "#:dlg_mystatus_night", 1},
    {1198, "#:dlg_mystatus_ondemand", 2},
    {1199, "#:dlg_mystatus_weekend", 3},
    {1200, "#:dlg_mystatus_auto", 4},
    {1346, "#:dlg_mystatus_lunch", 5},
}};

constexpr uint16_t kNoPort = 0xFFFF;
constexpr uint8_t kDoNotDisturb = 65;
constexpr uint8_t kSetKind = 0x10;
constexpr uint8_t kDetailKind = 0x10;

} // namespace

// The span points into constant tables that last as long as the program, so the caller may keep
// it.
std::span<const Mode> ModesOf(int family) {
    if (family == 1 || family == 2)
        return kFourModes;
    return kSixModes;
}

int IndexOfCode(int family, int code) {
    const auto modes = ModesOf(family);
    // Code 4 is position 4 in the table of six, but is not found among the four and falls back to
    // 0.
    for (size_t i = 0; i < modes.size(); ++i)
        if (modes[i].code == code)
            return int(i);
    return 0;
}

QString ForwardRefusal(const QString& number, const CSTADoc& doc, const QString& ownNumber,
                       QString& titleKey) {
    // Set before any check, so the caller's title is overwritten even when there is no refusal.
    titleKey = QStringLiteral("#:title_warning");
    const QString n = number.trimmed();
    const uint16_t port = n.isEmpty() ? kNoPort : doc.GetPortByNumber(n);
    if (port == kNoPort || n == ownNumber)
        return QStringLiteral("#:warning_correct_fwd_stn");
    // Looked up only once the port is known to exist.
    if (doc.GetStationStatus(port) == kDoNotDisturb) {
        titleKey = QStringLiteral("#:title_error");
        return QStringLiteral("#:error_msg_fwddeststn_dndstate");
    }
    return {};
}

QByteArray DataBytes(bool forward, const QString& number, bool fourBytes) {
    const uint32_t packed = PackDialDigits(number.trimmed());
    QByteArray data;
    data.append(char(forward ? 1 : 0));
    // The flag and number take five bytes with this set and three without. In the short form only
    // the low 16 bits of the packed number are sent.
    if (fourBytes) {
        data.append(char(packed >> 24));
        data.append(char(packed >> 16));
    }
    data.append(char(packed >> 8));
    data.append(char(packed));
    return data;
}

bool Send(IRequestContext& requests, uint8_t code, bool forward, const QString& number) {
    // Long identifiers, and the identifier the PBX assigned in eight-digit mode, take four bytes.
    const bool fourBytes = IsLongIdSystem(requests.SystemType()) ||
                           (requests.EightDigitMode() && requests.AssignedId() != 0);
    return CMsgPacket(requests).ReqRingMode(requests.OwnNumber(), kSetKind, code,
                                            DataBytes(forward, number, fourBytes));
}

bool SendOwnDetail(IRequestContext& requests, const CSTADoc& doc) {
    const QString own = requests.OwnNumber();
    const uint16_t port = doc.GetPortByNumber(own);
    // There is no station to ask about without a port, so no request is made.
    if (port == kNoPort)
        return false;
    return CMsgPacket(requests).ReqStnDetailInfo(own, kDetailKind, port);
}

} // namespace ringmode
