// Key events, feature events, station, CO line and attendant button-event requests.

#include "pbxlink/requests/msgpacket.h"

#include "common/codepage.h"
#include "common/shared.h"

#include <algorithm>

namespace reqstation {

// Two key-text characters (the digit key and the position on it) per character typed in
// letter mode.
const char* letterKeys(QChar ch) {
    // Indexed by letter, so the entries must stay in the order A to Z: A is 21, the first place on
    // key 2. Q and Z have places 1 and 2 on key 1, and the full stop below has place 3.
    static constexpr const char* kLetters[26] = {
        "21", "22", "23", "31", "32", "33", "41", "42", "43", "51", "52", "53", "61",
        "62", "63", "71", "11", "72", "73", "81", "82", "83", "91", "92", "93", "12"};
    const char16_t c = ch.unicode();
    if (c >= 'A' && c <= 'Z')
        return kLetters[c - 'A'];
    switch (c) {
    case ' ':
        return "*1";
    case ':':
        return "*2";
    case ',':
        return "*3";
    case '.':
        return "13";
    default:
        return nullptr;
    }
}

// The key-text character of a key name, or 0 when the name has none.
char16_t keyNameChar(QChar ch) {
    const char16_t c = ch.unicode();
    if ((c >= '0' && c <= '9') || c == '#' || c == 'F')
        return c;
    // These results are read again by MultiKeyCodeOf. The key name S becomes '*' and goes as 0x9A,
    // while the key name '*' becomes 'N' and goes as 0x68; a '*' in plain mode goes as 0x9A.
    switch (c) {
    case '*':
        return 'N';
    case 'S':
        return '*';
    case 'P':
        return 'K';
    default:
        return 0;
    }
}

} // namespace reqstation

// Maps one character of expanded key text to the byte sent for it. A character without a code
// gives -1, which the caller must test before narrowing, as it would turn into 0xFF.
int MultiKeyCodeOf(QChar ch) {
    const char16_t c = ch.unicode();
    // Digits 1 to 9 take 0x90 to 0x98; 0, * and # follow at 0x99 to 0x9B, and A to D at 0x9C to
    // 0x9F.
    if (c >= '1' && c <= '9')
        return 0x90 + (c - '1');
    if (c >= 'A' && c <= 'D')
        return 0x9C + (c - 'A');
    switch (c) {
    case '0':
        return 0x99;
    case '*':
        return 0x9A;
    case '#':
        return 0x9B;
    case 'R':
        return 0x62;
    case 'T':
        return 0x63;
    case 'S':
        return 0x64;
    case 'O':
        return 0x65;
    case 'K':
        return 0x66;
    case 'U':
        return 0x67;
    case 'N':
        return 0x68;
    case 'F':
        return 0x69;
    case 'I':
        return 0x6A;
    case 'M':
        return 0x6B;
    case 'H':
        return 0x6C;
    case 'P':
        return 0x6D;
    case 'V':
        return 0x6E;
    default:
        return -1;
    }
}

// Walks the text once in one of three modes: plain characters are copied, braces hold letters that
// become key pairs, angle brackets hold key names. For example 9{AB} becomes 92122. On false,
// expanded may hold part of a result and must not be used; empty text gives true and an empty
// result.
bool ExpandKeyText(const QString& text, QString& expanded) {
    enum class Mode { Plain, Letter, KeyName } mode = Mode::Plain;
    expanded.clear();
    for (QChar ch : text) {
        if (ch == '{' || ch == '}' || ch == '<' || ch == '>') {
            // A bracket opens only from plain mode and closes only its own mode, so nesting and a
            // stray closing bracket are refused.
            if (ch == '{' && mode == Mode::Plain)
                mode = Mode::Letter;
            else if (ch == '}' && mode == Mode::Letter)
                mode = Mode::Plain;
            else if (ch == '<' && mode == Mode::Plain)
                mode = Mode::KeyName;
            else if (ch == '>' && mode == Mode::KeyName)
                mode = Mode::Plain;
            else
                return false;
            continue;
        }
        // Copied unchecked: ReqMultiPktuEvent finds a plain character without a code when it
        // builds the chunk.
        if (mode == Mode::Plain) {
            expanded += ch;
        } else if (mode == Mode::Letter) {
            // A digit is its key with position 0, so 5 becomes 50, two characters long like a
            // letter.
            if (ch >= '0' && ch <= '9') {
                expanded += ch;
                expanded += '0';
            } else if (const char* keys = reqstation::letterKeys(ch)) {
                expanded += QLatin1String(keys);
            } else {
                return false;
            }
        } else {
            const char16_t key = reqstation::keyNameChar(ch);
            if (key == 0)
                return false;
            expanded += QChar(key);
        }
    }
    // A bracket left open at the end makes the text invalid.
    return mode == Mode::Plain;
}

// ---- one-byte codes ----

bool CMsgPacket::ReqSinglePktuEvent(QString console, uint8_t keyCode) {
    AddHead(PbxMsg::SinglePktuEvent, console);
    AddByte(keyCode);
    return Finish(PbxMsg::SinglePktuEvent);
}

bool CMsgPacket::ReqMultiPktuEvent(QString console, const QString& keyText) {
    QString keys;
    // The whole text is expanded before the first send, so a bracket error sends nothing. Empty
    // text passes, skips the loop and returns true with nothing sent.
    if (!ExpandKeyText(keyText, keys))
        return Refuse();
    // Plain characters are checked chunk by chunk, as they are sent: chunks before a bad
    // character stay sent.
    for (qsizetype pos = 0; pos < keys.size();) {
        const auto n =
            static_cast<uint16_t>(std::min<qsizetype>(kMaxKeysPerRequest, keys.size() - pos));
        // The length is the identifier plus one byte per key: 3 keys give 5 with a short
        // identifier, 7 with a long one.
        AddHead(PbxMsg::MultiPktuEvent, n + 2, n + 4, console);
        for (qsizetype i = pos; i < pos + n; ++i) {
            const int code = MultiKeyCodeOf(keys[i]);
            if (code < 0)
                return Refuse();
            AddByte(static_cast<uint8_t>(code));
        }
        if (!Finish(PbxMsg::MultiPktuEvent))
            return false;
        pos += n;
    }
    return true;
}

bool CMsgPacket::ReqSysFeatureEvent(QString console, uint8_t feature, uint8_t parameter) {
    AddHead(PbxMsg::SysFeatureEvent, console);
    AddByte(feature);
    AddByte(parameter);
    return Finish(PbxMsg::SysFeatureEvent);
}

// ---- group 0x43: stations ----

void CMsgPacket::AddStnMultiEntry(const QString& console, uint8_t kind, uint16_t stationIndex) {
    // FlushStnMulti picks its trace name by the same version test; change both together.
    AddHead(context_.PbxVersion() >= 259 ? PbxMsg::StnMulti3 : PbxMsg::StnMulti1, 5, 7, console);
    AddByte(kind);
    // Stations count from 1 in the request, so index 0 goes as 1.
    AddWord(static_cast<uint16_t>(stationIndex + 1));
}

// Collects entries in this packet until it is large enough or flush is set. The object must live
// across the calls, and the last one must set flush or be followed by FlushStnMulti, or the rest
// stays unsent.
bool CMsgPacket::AddStnMultiReq(QString console, uint8_t kind, uint16_t stationIndex, bool flush) {
    bool result = true;
    if (Size() >= kBatchFlushSize)
        result = FlushStnMulti();
    AddStnMultiEntry(console, kind, stationIndex);
    if (flush)
        return FlushStnMulti();
    return result;
}

bool CMsgPacket::FlushStnMulti() {
    if (IsEmpty())
        return true;
    TraceAs(context_.PbxVersion() >= 259 ? PbxMsg::StnMulti3 : PbxMsg::StnMulti1);
    return Send();
}

// Common body of the three range writes. The list holds stations, sent as words, and its last
// tailBytes entries are sent as single bytes: 5 entries with a tail of 3 go as two words and three
// bytes.
bool CMsgPacket::RangeWrite(PbxMsg msg, const QString& console, uint8_t op, uint8_t mode,
                            uint16_t count, std::span<const uint16_t> list, size_t tailBytes) {
    AddHead(msg, 0, 0, console); // patched
    AddByte(op);
    AddByte(mode);
    AddSelector(mode, count);
    AddWordsThenBytes(list, tailBytes);
    // The head was given 0 for both lengths because the selector and the list vary in size; the
    // real length is known only now and must be in place before Finish.
    PatchLength();
    return Finish(msg);
}

bool CMsgPacket::ReqStnWakeUpWrite(QString console, uint8_t op, uint8_t mode, uint16_t count,
                                   std::span<const uint16_t> list) {
    // Stations, then the wake-up option, hour and minute.
    return RangeWrite(PbxMsg::StnWakeUpWrite, console, op, mode, count, list, 3);
}

bool CMsgPacket::ReqStnTempCosWrite(QString console, uint8_t op, uint8_t mode, uint16_t count,
                                    std::span<const uint16_t> list) {
    // Stations, then the class-of-service choice.
    return RangeWrite(PbxMsg::StnTempCosWrite, console, op, mode, count, list, 1);
}

bool CMsgPacket::ReqStnChangeCos(QString console, uint8_t op, uint8_t mode, uint16_t count,
                                 std::span<const uint16_t> list) {
    // Stations, then the day, night and (families 1 and 2 only) timed classes.
    const int family = SystemFamilyOf(context_.SystemType());
    // The caller's list must end in this many class entries, so it has to be built by the same
    // family rule; otherwise stations and classes are split in the wrong place.
    const size_t classes = (family == 1 || family == 2) ? 3 : 2;
    return RangeWrite(PbxMsg::StnChangeCos, console, op, mode, count, list, classes);
}

bool CMsgPacket::ReqStnDetailInfo(QString console, uint8_t kind, uint16_t port) {
    AddHead(PbxMsg::StnDetailInfo, 5, 7, console);
    AddByte(kind);
    AddWord(port);
    return Finish(PbxMsg::StnDetailInfo);
}

bool CMsgPacket::ReqStnCheckNetNum(QString console, const QByteArray& number) {
    AddHead(PbxMsg::StnCheckNetNum, 0, 0, console); // patched
    AddCounted(number);
    PatchLength();
    return Finish(PbxMsg::StnCheckNetNum);
}

bool CMsgPacket::ReqSuiteRoomInfo(QString console, uint16_t index) {
    AddHead(PbxMsg::SuiteRoomInfo, 4, 6, console);
    AddWord(static_cast<uint16_t>(index + 1));
    return Finish(PbxMsg::SuiteRoomInfo);
}

bool CMsgPacket::ReqRoomStatus(QString console, uint16_t index, uint8_t count) {
    AddHead(PbxMsg::RoomStatus, 5, 7, console);
    AddWord(static_cast<uint16_t>(index + 1));
    AddByte(count);
    return Finish(PbxMsg::RoomStatus);
}

// ---- group 0x44: CO lines ----

bool CMsgPacket::ReqCoNameNum(QString console, uint8_t kind, uint16_t coLine) {
    AddHead(PbxMsg::CoNameNum, 7, 9, console); // 5 / 7 bytes follow
    AddByte(kind);
    AddWord(coLine);
    return Finish(PbxMsg::CoNameNum);
}

bool CMsgPacket::ReqCoNameBinLongParam(QString console, uint8_t kind, uint16_t coLine,
                                       bool sendNow) {
    bool result = true;
    if (Size() >= kBatchFlushSize)
        result = Send(); // an early send of the collected entries writes no trace line
    AddHead(PbxMsg::CoNameBinLongParam, 7, 9, console); // 5 / 7 bytes follow
    AddByte(kind);
    AddWord(coLine);
    // An entry added without sendNow waits in this object, so the last call of a batch has to set
    // it.
    if (sendNow)
        return Finish(PbxMsg::CoNameBinLongParam);
    return result;
}

bool CMsgPacket::ReqCoLineEnable(QString console, uint16_t coLine, bool enable) {
    AddHead(PbxMsg::CoLineEnable, 5, 7, console);
    AddWord(coLine);
    AddByte(enable ? 1 : 0);
    return Finish(PbxMsg::CoLineEnable);
}

// ---- group 0x45: attendant button events ----

bool CMsgPacket::ReqDssBtnEvent(QString console, uint16_t station) {
    const uint16_t sequence = NextSequence();
    AddHead(PbxMsg::DssBtnEvent, 6, 8, console);
    AddWord(sequence);
    AddWord(station);
    return Finish(PbxMsg::DssBtnEvent);
}

bool CMsgPacket::ReqAccessDlsEvent(QString console, uint16_t coLine, uint8_t value) {
    const uint16_t sequence = NextSequence();
    // Only a long identifier brings the value byte: 2 + 2 + 2 = 6 without it, 4 + 2 + 2 + 1 = 9
    // with it.
    AddHead(PbxMsg::AccessDlsEvent, 6, 9, console);
    AddWord(sequence);
    AddWord(coLine);
    if (IsLongId())
        AddByte(value);
    return Finish(PbxMsg::AccessDlsEvent);
}

bool CMsgPacket::ReqCoDynBtnGeneralEvent(QString console, CoDynButton kind) {
    const uint16_t sequence = NextSequence(); // taken even for a kind that is refused
    // A cast can put a value past the last kind into the enum; it is refused before a byte is
    // added.
    if (kind > CoDynButton::CampOn)
        return Refuse();
    AddHead(PbxMsg::CoDynBtnGeneralEvent, 5, 7, console); // 6 / 8 bytes follow
    AddWord(sequence);
    AddWord(static_cast<uint8_t>(kind));
    return Finish(PbxMsg::CoDynBtnGeneralEvent);
}
