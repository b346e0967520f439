/*
 * Builds the authorization code list, turns a chosen position into the index the PBX expects, and
 * sends the list, read and write requests through CMsgPacket. CodeList's result is meant to be
 * passed back to CodeIndex, which looks a station's port up by the number at that position.
 * HasStationCodes decides both the indexing and whether a write carries classes. ResultMessage
 * maps the outcome of a write to language keys.
 */
#include "features/authcode.h"

#include "common/shared.h"
#include "pbxlink/link/linkcontext.h"
#include "pbxlink/requests/msgpacket.h"
#include "stations/stadoc.h"
#include "stations/stainfo.h"

#include <iterator>

namespace authcode {

namespace {
// Reading and writing use the same request, ReqAuthCodeSetting, and differ in this mode.
constexpr uint8_t kReadMode = 0;
constexpr uint8_t kWriteMode = 0x10;
constexpr uint8_t kListMode = 0;
} // namespace

bool HasStationCodes(uint16_t systemType) {
    return !IsLongIdSystem(systemType) && SystemGenerationOf(systemType) != 2;
}

QStringList CodeList(const CSTADoc& doc, int type, int count) {
    QStringList codes;
    if (type == kStationCodes) {
        // Empty slots in the station list are skipped, so a position in the result is not a
        // position in the document's list.
        for (const auto& station : doc.GetStationList())
            if (station && station->IsDisplayable() && station->GetNetworkFlag() == 0 &&
                station->GetStatus() != StationStatus::Invalid)
                codes << station->GetNumber();
    } else if (type == kSystemCodes) {
        for (int n = 1; n <= count; ++n)
            codes << QString::number(n);
    }
    return codes;
}

// `codes` must be the list the position was chosen from. System codes count from 1, so position 0
// gives index 1; a position of -1 gives 0.
uint16_t CodeIndex(const CSTADoc& doc, uint16_t systemType, int type, const QStringList& codes,
                   int position) {
    if (type == kStationCodes && HasStationCodes(systemType) && position >= 0 &&
        position < codes.size())
        return doc.GetPortByNumber(codes[position]);
    return uint16_t(position + 1);
}

int PasswordLimit(int limit) {
    // Zero or a negative limit counts as none given and becomes 12.
    return limit > 0 ? limit : kDefaultPasswordLimit;
}

bool SendListRequest(IRequestContext& requests, int type) {
    return CMsgPacket(requests).ReqAuthCodeInfo(requests.OwnNumber(), kListMode, uint8_t(type));
}

bool SendRead(IRequestContext& requests, int type, uint16_t index) {
    return CMsgPacket(requests).ReqAuthCodeSetting(requests.OwnNumber(), kReadMode, uint8_t(type),
                                                   index, QString(), QByteArray());
}

bool SendWrite(IRequestContext& requests, int type, uint16_t index, const QString& password,
               int day, int night, int timed) {
    // One byte per class in the order day, night, timed: 1, 2 and 0 go out as the bytes 01 02 00.
    // Without station codes the array stays empty.
    QByteArray classes;
    if (HasStationCodes(requests.SystemType()))
        for (const int value : {day, night, timed})
            classes.append(char(value));
    return CMsgPacket(requests).ReqAuthCodeSetting(requests.OwnNumber(), kWriteMode, uint8_t(type),
                                                   index, password.trimmed(), classes);
}

Message ResultMessage(bool ok, int reason) {
    if (ok)
        return {QStringLiteral("#:title_inform"), QStringLiteral("#:inform_auth_code_set_success")};
    static const char* const kReasons[] = {"#:error_auth_code_invalid_pass",
                                           "#:error_auth_code_duplict_pass",
                                           "#:error_auth_code_pswd_length"};
    // Reason 0 is the first key and 2 the last. Any other value, negative ones included, takes the
    // unknown text and is carried along in the message.
    if (reason >= 0 && reason < int(std::size(kReasons)))
        return {QStringLiteral("#:title_error"), QString::fromLatin1(kReasons[reason])};
    return {QStringLiteral("#:title_error"), QStringLiteral("#:error_auth_code_unknown_reason"),
            reason};
}

} // namespace authcode
