// The PBX's system replies (groups 'A', 'F' and 'J'), read into the system-information
// manager.
//
// The receive step frames each message and checks that it names this console; a message for
// another console is traced and changes nothing, not even the download's timers. Every field
// is read through a bounds-checked reader over the message's own bytes.

#include "common/shared.h"
#include "pbxlink/requests/msgpacket.h"
#include "session/sessionhost.h"
#include "session/sysinfomanager.h"
#include "stations/stadoc.h"

namespace sysreply {

// PBX text taken byte by byte, as the PBX wrote it.
QString ByteText(const QByteArray& bytes) {
    return QString::fromLatin1(bytes);
}

// The dial digits and the name of a speed bin, from `at` to the end of the message.
void ReadSpeedBin(const pbx::ByteReader& m, size_t at, QString& number, QString& name) {
    const QByteArray rest = m.tail(at);
    qsizetype i = 0;
    bool skipToZero = false;
    for (; i < rest.size(); ++i) {
        const auto b = uint8_t(rest[i]);
        const int high = b >> 4;
        const int low = b & 0x0F;
        if (b == 0)
            break;
        if (high != 0 && low != 0) {
            number += KeyCodeToChar(high, QChar());
            number += KeyCodeToChar(low, QChar());
            continue;
        }
        if (high != 0)
            number += KeyCodeToChar(high, QChar());
        skipToZero = true;
        break;
    }
    if (skipToZero) {
        ++i;
        while (i < rest.size() && rest[i] != 0)
            ++i;
    }
    ++i; // the zero byte that ended the digits
    for (; i < rest.size() && rest[i] != 0; ++i)
        name += QChar::fromLatin1(rest[i]);
}

} // namespace sysreply

uint16_t CSysInfoManagerClass::ParseSysMsg(uint16_t code, PacketView packet, uint32_t offset) {
    return ParseSys(code, packet, offset, true);
}

uint16_t CSysInfoManagerClass::ParseSysMsgOld(uint16_t code, PacketView packet, uint32_t offset) {
    return ParseSys(code, packet, offset, false);
}

uint16_t CSysInfoManagerClass::ParseSys(uint16_t code, PacketView packet, uint32_t offset,
                                        bool longId) {
    IRequestContext& context = host_.RequestContext();
    const RxContext rx = RxContext::For(longId, host_.OwnNumber(), context.EightDigitMode(),
                                        context.AssignedId(), context.TraceSink());
    return ReceiveMessage(rx, RxOwner::SysInfo, *this, code, packet, offset);
}

std::span<const RxRoute<CSysInfoManagerClass>> CSysInfoManagerClass::RxRoutes() {
    using enum PbxMsg;
    using S = CSysInfoManagerClass;
    // Without a member: traced only (the nation and time reports, group 'F').
    static constexpr RxRoute<S> kRoutes[] = {
        {RxSysExtNums, &S::OnExtNums},
        {RxSysCoNum, &S::OnCoNum},
        {RxSysTrkBaseNum, &S::OnTrunkBaseNum},
        {RxSysMyId, &S::OnMyId},
        {RxSysMpbVersion, &S::OnMpbVersion},
        {RxSysMpbVersionLong, &S::OnMpbVersionLong},
        {RxSysMpbNation},
        {RxSysCoNameNum, &S::OnCoNameNum},
        {RxSysIntPageNum, &S::OnIntPageNum},
        {RxSysSpdRange, &S::OnSpeedRange},
        {RxSysNrvTime},
        {RxSysCustomMsg, &S::OnCustomMsg},
        {RxSysPreselectMsg, &S::OnPreselectMsg},
        {RxSystemSetting, &S::OnSystemSetting},
        {RxSysAdmEnable},
        {RxSysAdmDisable},
        {RxSysAdmSuccess},
        {RxSysAdmFail},
        {RxSysAdmStnNoFail},
        {RxSpdBinEmpty, &S::OnSpeedBinEmpty},
        {RxSpdBin, &S::OnSpeedBin},
        {RxSpdUpDownStart, &S::OnSpeedUpDown},
        {RxSpdUpDownEnd, &S::OnSpeedUpDown},
        {RxSpdUpDownCancel, &S::OnSpeedUpDown},
        {RxSpdBinAccessNak, &S::OnSpeedBinAccessNak},
    };
    return kRoutes;
}

bool CSysInfoManagerClass::OnReceived(RxMessage& message) {
    return RouteReceived(*this, RxRoutes(), message);
}

// ---- replies of the download ----
// A reply of the run stops its request's timer only when it answers the request in flight
// (TakeReply), so a repeated one cannot leave the next request without its timer.

bool CSysInfoManagerClass::OnExtNums(RxMessage& r) {
    const uint16_t count = r.m.u16(r.payload + 1);
    const uint16_t excluded = r.longId ? r.m.u16(r.payload + 3) : 0;
    if (!r.m.ok())
        return false;
    Progress(100, 3);
    if (count == 0) {
        // A PBX without stations has nothing to show: log off; the answer ends the session.
        if (TakeReply(kStations, (m_dwPending & kStations) != 0))
            CMsgPacket(host_.RequestContext()).ReqLogOff(host_.OwnNumber());
        return true;
    }
    CSTADoc* doc = host_.StationDocument();
    if ((m_dwPending & kStations) && doc) {
        doc->SetStationCount(count);
        if (r.longId)
            doc->SetExcludedCount(excluded);
    }
    Advance(kStations);
    return true;
}

bool CSysInfoManagerClass::OnCoNum(RxMessage& r) {
    const uint16_t count = r.m.u16(r.payload + 1);
    if (!r.m.ok())
        return false;
    Progress(100, 4);
    ICOLineDownload* co = host_.COLineDownload();
    if ((m_dwPending & kCoLines) && co) {
        co->SetCOCount(count);
        co->CreateCOs(count);
    }
    Advance(kCoLines);
    return true;
}

bool CSysInfoManagerClass::OnTrunkBaseNum(RxMessage& r) {
    pbx::ByteReader& m = r.m;
    const uint32_t a = r.longId ? m.u32(9) : m.u24(7);
    const uint16_t b = r.longId ? m.u16(13) : m.u16(10);
    const uint32_t c = r.longId ? m.u32(15) : m.u24(12);
    const uint16_t d = r.longId ? m.u16(19) : m.u16(15);
    if (!m.ok())
        return false;
    if (ICOLineDownload* co = host_.COLineDownload())
        co->SetTrunkBaseNum(a, b, c, d);
    Progress(100, 8);
    Advance(kBaseNumber);
    return true;
}

bool CSysInfoManagerClass::OnMyId(RxMessage& r) {
    const uint16_t id = r.m.u16(r.payload);
    if (!r.m.ok())
        return false;
    const QByteArray text = r.m.tail(r.payload + 2);
    if (!text.isEmpty())
        m_strAdminPassword = sysreply::ByteText(text).trimmed();
    Progress(100, 0);
    if (m_dwPending & kMyId)
        host_.SetMyId(id);
    Advance(kMyId);
    return true;
}

bool CSysInfoManagerClass::OnMpbVersionLong(RxMessage& r) {
    if (!r.m.has(r.payload, 1))
        return false;
    m_strVersion = sysreply::ByteText(r.m.tail(r.payload + 1, true));
    DecodeSystemModel();
    Progress(100, 2);
    Advance(kMpbVersion);
    return true;
}

bool CSysInfoManagerClass::OnCoNameNum(RxMessage& r) {
    const uint16_t count = r.m.u16(r.payload + 1);
    if (!r.m.ok())
        return false;
    if (ICOLineDownload* co = host_.COLineDownload())
        co->SetCONameCount(count);
    Progress(60, 6);
    Advance(kCoNameCount);
    return true;
}

bool CSysInfoManagerClass::OnIntPageNum(RxMessage& r) {
    if (!r.m.has(r.payload, 3))
        return false;
    Progress(30, 6);
    Advance(kIntPage);
    return true;
}

bool CSysInfoManagerClass::OnSpeedRange(RxMessage& r) {
    if (!r.m.has(r.payload, 5))
        return false;
    Progress(100, 5);
    Advance(kSpeedRange);
    return true;
}

bool CSysInfoManagerClass::OnCustomMsg(RxMessage& r) {
    const uint8_t index = r.m.u8(r.payload + 1);
    if (!r.m.ok())
        return false;
    // Only the short-id layout carries the text: its printable bytes from offset 15.
    QString text;
    if (!r.longId)
        for (char ch : r.m.tail(15))
            if (uint8_t(ch) >= 0x20 && uint8_t(ch) <= 0x7E)
                text += QChar::fromLatin1(ch);
    // The session keeps slots 0 to 20: an index outside 1 to 21 names none.
    if (index >= 1 && index <= 21)
        StoreCustomMessage(index - 1, text);
    Progress(2 * index + 58, 6);
    if (!(m_dwPending & kCustomMessages))
        return true;
    // Another index (a repeated or late answer) asks for nothing: the request in flight is
    // still answered, or sent again by its timer.
    if (TakeReply(kCustomMessages, index == m_wCustomMsgIndex))
        OnCustomMsgProgress();
    return true;
}

bool CSysInfoManagerClass::OnPreselectMsg(RxMessage& r) {
    const uint16_t result = r.m.u16(r.payload + 2);
    if (!r.m.ok())
        return false;
    if (result == 0)
        host_.ShowMessageBox("#:title_inform", "#:inform_presel_msg_success");
    else
        host_.ShowMessageBox("#:title_error", "#:error_msg_presel_msg_fail");
    return true;
}

// ---- other replies ----

bool CSysInfoManagerClass::OnMpbVersion(RxMessage& r) {
    m_strShortVersion = sysreply::ByteText(r.m.tail(r.payload + 1));
    return true;
}

bool CSysInfoManagerClass::OnSystemSetting(RxMessage& r) {
    pbx::ByteReader& m = r.m;
    const size_t p = r.payload;
    // Items 1 to 5, each [number][length][value], expected in order; a byte that is not the
    // expected item is passed over and that item keeps its value.
    size_t at = p;
    bool item1 = false;
    for (uint8_t item = 1; item <= 5 && m.has(at, 1); ++item) {
        if (m.u8(at) != item || !m.has(at + 2, 1)) {
            ++at;
            continue;
        }
        const uint8_t value = m.u8(at + 2);
        switch (item) {
        case 1:
            m_bSettingItem1 = value == 1 ? 1 : 0;
            item1 = true;
            break;
        case 2:
            m_nSettingItem2 = value;
            break;
        case 3:
            m_nSettingItem3 = value;
            break;
        case 4:
            m_nSettingItem4 = value;
            break;
        case 5:
            m_nSettingItem5 = value;
            break;
        }
        at += 3;
    }
    host_.OnSystemSettingReply(item1 && m_bSettingItem1 == 1);
    return true;
}

// ---- the speed-dial transfer ----

bool CSysInfoManagerClass::OnSpeedBinEmpty(RxMessage& r) {
    const uint16_t bin = r.m.u16(r.payload);
    if (!r.m.ok())
        return false;
    // An empty bin: no CO line (types 103 and 104: no toll-free flag, no tenancy).
    host_.OnSpeedBinReply(bin, QString(), QString(), r.longId ? 0xFF : 0, r.longId ? 0 : 1);
    return true;
}

bool CSysInfoManagerClass::OnSpeedBin(RxMessage& r) {
    const size_t p = r.payload;
    const uint16_t bin = r.m.u16(p);
    const uint8_t kind = r.m.u8(p + 2);
    const uint16_t value = r.m.u16(p + 3);
    if (!r.m.ok())
        return false;
    QString number, name;
    sysreply::ReadSpeedBin(r.m, p + 5, number, name);
    host_.OnSpeedBinReply(bin, name, number, kind, value);
    return true;
}

bool CSysInfoManagerClass::OnSpeedUpDown(RxMessage& r) {
    const uint8_t result = r.m.u8(r.payload);
    if (!r.m.ok())
        return false;
    switch (r.Id()) {
    case PbxMsg::RxSpdUpDownStart:
        host_.OnSpeedUpDownStart(result);
        break;
    case PbxMsg::RxSpdUpDownEnd:
        host_.OnSpeedUpDownEnd(result);
        break;
    default:
        host_.OnSpeedUpDownCancel(result);
        break;
    }
    return true;
}

bool CSysInfoManagerClass::OnSpeedBinAccessNak(RxMessage&) {
    host_.OnSpeedUpDownStart(0);
    return true;
}
