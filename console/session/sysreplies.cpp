// The PBX's system replies (groups 'A', 'F' and 'J'), read into the system-information
// manager.
//
// Every field is read through a bounds-checked reader over the message's own bytes, cut at its
// declared end and the packet's end. A message the packet does not hold whole is traced and
// ends the walk; a message for another console is traced and changes nothing, not even the
// download's timers.

#include "common/shared.h"
#include "pbxlink/msgpacket.h"
#include "session/sessionhost.h"
#include "session/sessionmsg.h"
#include "session/sysinfomanager.h"
#include "stations/stadoc.h"

namespace sysreply {

constexpr uint16_t SYS_EXTNUMS = 0x4101;
constexpr uint16_t SYS_CONUM_REP = 0x4102;
constexpr uint16_t SYS_TRK_BASE_NUM = 0x4104;
constexpr uint16_t SYS_MYID = 0x4105;
constexpr uint16_t SYS_MPB_VERSION = 0x4107;
constexpr uint16_t SYS_MPB_VERSION_LONG = 0x4108;
constexpr uint16_t SYS_MPB_NATION = 0x4109;
constexpr uint16_t SYS_CONAMENUM_REP = 0x410A;
constexpr uint16_t SYS_INTPAGE_NUM_REP = 0x410B;
constexpr uint16_t SYS_SPDRANGE_REP = 0x410C;
constexpr uint16_t SYS_NRV_TIME = 0x410D;
constexpr uint16_t SYS_CUSTOMMSG_REP = 0x410E;
constexpr uint16_t SYS_PRESELECTMSG = 0x4110;
constexpr uint16_t SYSTEM_SETTING_REP = 0x4111;
constexpr uint16_t SYS_SPDBIN_EMPTY = 0x4A03;
constexpr uint16_t SYS_SPDBIN = 0x4A04;
constexpr uint16_t SYS_SPD_UPDOWN_START = 0x4A05;
constexpr uint16_t SYS_SPD_UPDOWN_END = 0x4A06;
constexpr uint16_t SYS_SPD_UPDOWN_CANCEL = 0x4A07;
constexpr uint16_t SYS_SPDBIN_ACCESS_NAK = 0x4A08;

struct Layout {
    uint16_t code;
    const char* name;
    // Bytes the message occupies (short id / long id); 0: the length word tells.
    uint8_t shortSize;
    uint8_t longSize;
};

constexpr Layout kLayouts[] = {
    {SYS_EXTNUMS, "SYS_EXTNUMS", 0, 0},
    {SYS_CONUM_REP, "SYS_CONUM_REP", 0, 0},
    {SYS_TRK_BASE_NUM, "SYS_TRK_BASE_NUM", 0, 0},
    {SYS_MYID, "SYS_MYID", 0, 0},
    {SYS_MPB_VERSION, "SYS_MPB_VERSION", 0, 0},
    {SYS_MPB_VERSION_LONG, "SYS_MPB_VERSION_LONG", 0, 0},
    {SYS_MPB_NATION, "SYS_MPB_NATION", 0, 0},
    {SYS_CONAMENUM_REP, "SYS_CONAMENUM_REP", 0, 0},
    {SYS_INTPAGE_NUM_REP, "SYS_INTPAGE_NUM_REP", 0, 0},
    {SYS_SPDRANGE_REP, "SYS_SPDRANGE_REP", 0, 0},
    {SYS_NRV_TIME, "SYS_NRV_TIME", 0, 0},
    {SYS_CUSTOMMSG_REP, "SYS_CUSTOMMSG_REP", 0, 0},
    {SYS_PRESELECTMSG, "SYS_PRESELECTMSG", 0, 0},
    {SYSTEM_SETTING_REP, "RXQVN3P_HLS2_SYSI_SYSTEM_SETTING_REP", 0, 0},
    {0x4601, "SYS_ADM_ENABLE", 5, 7},
    {0x4602, "SYS_ADM_DISABLE", 5, 7},
    {0x4603, "SYS_ADM_SUCCESS", 5, 7},
    {0x4604, "SYS_ADM_FAIL", 5, 7},
    {0x4605, "SYS_ADM_STNNO_FAIL", 5, 7},
    {SYS_SPDBIN_EMPTY, "SYS_SPDBIN_EMPTY", 6, 8},
    {SYS_SPDBIN, "SYS_SPDBIN", 0, 0},
    {SYS_SPD_UPDOWN_START, "SYS_SPD_UPDOWN_START", 5, 7},
    {SYS_SPD_UPDOWN_END, "SYS_SPD_UPDOWN_END", 5, 7},
    {SYS_SPD_UPDOWN_CANCEL, "SYS_SPD_UPDOWN_CANCEL", 5, 7},
    {SYS_SPDBIN_ACCESS_NAK, "SYS_SPDBIN_ACCESS_NAK", 6, 8},
};

const Layout* FindLayout(uint16_t code) {
    for (const Layout& l : kLayouts)
        if (l.code == code)
            return &l;
    return nullptr;
}

// The replies of the download: they stop its reply timer and zero the retry count.
bool IsRunReply(uint16_t code) {
    switch (code) {
    case SYS_EXTNUMS:
    case SYS_CONUM_REP:
    case SYS_TRK_BASE_NUM:
    case SYS_MYID:
    case SYS_MPB_VERSION_LONG:
    case SYS_CONAMENUM_REP:
    case SYS_INTPAGE_NUM_REP:
    case SYS_SPDRANGE_REP:
    case SYS_CUSTOMMSG_REP:
    case SYS_PRESELECTMSG:
        return true;
    default:
        return false;
    }
}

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

constexpr uint16_t kTraceCategory = tracecat::kRecvSys;

} // namespace sysreply

uint16_t CSysInfoManagerClass::ParseSysMsg(uint16_t code, PacketView packet, uint32_t offset) {
    return ParseSys(code, packet, offset, true);
}

uint16_t CSysInfoManagerClass::ParseSysMsgOld(uint16_t code, PacketView packet, uint32_t offset) {
    return ParseSys(code, packet, offset, false);
}

uint16_t CSysInfoManagerClass::ParseSys(uint16_t code, PacketView packet, uint32_t offset,
                                        bool longId) {
    using namespace sysreply;
    const Layout* layout = FindLayout(code);
    if (!layout)
        return kEndWalk;
    const pbx::ByteReader whole(packet);
    uint32_t size = longId ? layout->longSize : layout->shortSize;
    if (size == 0)
        size = pbx::ReadPacketMessage(whole, offset, 2).size;
    pbx::ByteReader m = whole.sub(offset, size);
    const QString name = QLatin1StringView(layout->name);
    const size_t p = longId ? 8 : 6;
    if (size == 0 || size >= kEndWalk || m.size() < size) {
        sessionmsg::TraceReceived(host_, kTraceCategory, name + " (cut short, dropped)", m);
        return kEndWalk;
    }
    // The administrator password never shows in a trace.
    TraceMask mask;
    if (code == SYS_MYID)
        mask = {p + 2, size};
    sessionmsg::TraceReceived(host_, kTraceCategory, name, m, mask);

    const size_t idAt = layout->shortSize == 0 ? 4 : 2;
    if (!sessionmsg::IsForThisConsole(m, idAt, longId, host_))
        return uint16_t(size);
    // A reply of the run stops the request's timer only when it answers the request in flight
    // (TakeReply), so a repeated one cannot leave the next request without its timer.
    switch (code) {
    case SYS_MPB_VERSION:
        m_strShortVersion = ByteText(m.tail(p + 1));
        break;
    case SYS_MPB_NATION:
    case SYS_NRV_TIME:
        break;
    case SYSTEM_SETTING_REP:
        OnSystemSetting(m, p);
        break;
    case SYS_PRESELECTMSG: {
        const uint16_t result = m.u16(p + 2);
        if (!m.ok())
            break;
        if (result == 0)
            host_.ShowMessageBox("#:title_inform", "#:inform_presel_msg_success");
        else
            host_.ShowMessageBox("#:title_error", "#:error_msg_presel_msg_fail");
        break;
    }
    default:
        if ((code >> 8) == 0x4A)
            OnSpeedReply(code, m, longId);
        else if (IsRunReply(code))
            OnRunReply(code, m, longId);
        break; // group 'F': trace only
    }
    return uint16_t(size);
}

void CSysInfoManagerClass::OnRunReply(uint16_t code, pbx::ByteReader& m, bool longId) {
    using namespace sysreply;
    const size_t p = longId ? 8 : 6;
    CSTADoc* doc = host_.StationDocument();
    ICOLineDownload* co = host_.COLineDownload();
    switch (code) {
    case SYS_EXTNUMS: {
        const uint16_t count = m.u16(p + 1);
        const uint16_t excluded = longId ? m.u16(p + 3) : 0;
        if (!m.ok())
            return;
        Progress(100, 3);
        if (count == 0) {
            // A PBX without stations has nothing to show: log off; the answer ends the
            // session.
            if (TakeReply(kStations, (m_dwPending & kStations) != 0))
                CMsgPacket(host_.RequestContext()).ReqLogOff(host_.OwnNumber());
            return;
        }
        if ((m_dwPending & kStations) && doc) {
            doc->SetStationCount(count);
            if (longId)
                doc->SetExcludedCount(excluded);
        }
        Advance(kStations);
        return;
    }
    case SYS_CONUM_REP: {
        const uint16_t count = m.u16(p + 1);
        if (!m.ok())
            return;
        Progress(100, 4);
        if ((m_dwPending & kCoLines) && co) {
            co->SetCOCount(count);
            co->CreateCOs(count);
        }
        Advance(kCoLines);
        return;
    }
    case SYS_TRK_BASE_NUM: {
        const uint32_t a = longId ? m.u32(9) : m.u24(7);
        const uint16_t b = longId ? m.u16(13) : m.u16(10);
        const uint32_t c = longId ? m.u32(15) : m.u24(12);
        const uint16_t d = longId ? m.u16(19) : m.u16(15);
        if (!m.ok())
            return;
        if (co)
            co->SetTrunkBaseNum(a, b, c, d);
        Progress(100, 8);
        Advance(kBaseNumber);
        return;
    }
    case SYS_MYID: {
        const uint16_t id = m.u16(p);
        if (!m.ok())
            return;
        const QByteArray text = m.tail(p + 2);
        if (!text.isEmpty())
            m_strAdminPassword = ByteText(text).trimmed();
        Progress(100, 0);
        if (m_dwPending & kMyId)
            host_.SetMyId(id);
        Advance(kMyId);
        return;
    }
    case SYS_MPB_VERSION_LONG:
        if (!m.has(p, 1))
            return;
        m_strVersion = ByteText(m.tail(p + 1, true));
        DecodeSystemModel();
        Progress(100, 2);
        Advance(kMpbVersion);
        return;
    case SYS_CONAMENUM_REP: {
        const uint16_t count = m.u16(p + 1);
        if (!m.ok())
            return;
        if (co)
            co->SetCONameCount(count);
        Progress(60, 6);
        Advance(kCoNameCount);
        return;
    }
    case SYS_INTPAGE_NUM_REP:
        if (!m.has(p, 3))
            return;
        Progress(30, 6);
        Advance(kIntPage);
        return;
    case SYS_SPDRANGE_REP:
        if (!m.has(p, 5))
            return;
        Progress(100, 5);
        Advance(kSpeedRange);
        return;
    case SYS_CUSTOMMSG_REP: {
        const uint8_t index = m.u8(p + 1);
        if (!m.ok())
            return;
        // Only the short-id layout carries the text: its printable bytes from offset 15.
        QString text;
        if (!longId)
            for (char ch : m.tail(15))
                if (uint8_t(ch) >= 0x20 && uint8_t(ch) <= 0x7E)
                    text += QChar::fromLatin1(ch);
        // The session keeps slots 0 to 20: an index outside 1 to 21 names none.
        if (index >= 1 && index <= 21)
            StoreCustomMessage(index - 1, text);
        Progress(2 * index + 58, 6);
        if (!(m_dwPending & kCustomMessages))
            return;
        // Another index (a repeated or late answer) asks for nothing: the request in flight
        // is still answered, or sent again by its timer.
        if (TakeReply(kCustomMessages, index == m_wCustomMsgIndex))
            OnCustomMsgProgress();
        return;
    }
    }
}

void CSysInfoManagerClass::OnSystemSetting(pbx::ByteReader& m, size_t p) {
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
}

void CSysInfoManagerClass::OnSpeedReply(uint16_t code, pbx::ByteReader& m, bool longId) {
    using namespace sysreply;
    const size_t d = longId ? 6 : 4;
    const size_t p = longId ? 8 : 6;
    switch (code) {
    case SYS_SPDBIN_EMPTY: {
        const uint16_t bin = m.u16(d);
        if (m.ok())
            host_.OnSpeedBinReply(bin, QString(), QString(), 0xFF, 0);
        break;
    }
    case SYS_SPDBIN: {
        const uint16_t bin = m.u16(p);
        const uint8_t kind = m.u8(p + 2);
        const uint16_t value = m.u16(p + 3);
        if (!m.ok())
            break;
        QString number, name;
        ReadSpeedBin(m, p + 5, number, name);
        host_.OnSpeedBinReply(bin, name, number, kind, value);
        break;
    }
    case SYS_SPD_UPDOWN_START:
    case SYS_SPD_UPDOWN_END:
    case SYS_SPD_UPDOWN_CANCEL: {
        const uint8_t result = m.u8(d);
        if (!m.ok())
            break;
        if (code == SYS_SPD_UPDOWN_START)
            host_.OnSpeedUpDownStart(result);
        else if (code == SYS_SPD_UPDOWN_END)
            host_.OnSpeedUpDownEnd(result);
        else
            host_.OnSpeedUpDownCancel(result);
        break;
    }
    case SYS_SPDBIN_ACCESS_NAK:
        host_.OnSpeedUpDownStart(0);
        break;
    }
}
