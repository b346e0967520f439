/*
 * Decodes the console's station requests and builds the PBX's station messages from the configured
 * lists. A packet may join several messages; Answer() walks them by their length words, copies
 * each one's console id into the layout and collects the replies, which pick that id up again in
 * Message(). The layout flags decide how wide ids and numbers are and which fields are written, so
 * they must be set before requests are decoded. A preselected message is the one request that
 * changes stations, and it gets no reply.
 */
#include "stations.h"

#include "simout.h"

#include <algorithm>

namespace pbxsim {

namespace stations_detail {

// Does no bounds check: the caller makes sure that both bytes exist.
uint16_t SimGet16(const Bytes& b, size_t at) {
    return uint16_t(b[at] << 8 | b[at + 1]);
}

// The number of packed dial digits; none when a nibble is not a digit.
std::optional<uint64_t> DigitsValue(uint32_t packed) {
    // Zero halves are unused places and are skipped, while 0xA stands for the digit 0: 0x2AA gives
    // 2, 20, then 200. A '*' or '#' in the value makes the whole number invalid.
    uint64_t value = 0;
    for (int shift = 28; shift >= 0; shift -= 4) {
        const unsigned nibble = (packed >> shift) & 0xF;
        if (nibble == 0)
            continue;
        if (nibble > 0xA)
            return std::nullopt;
        value = value * 10 + (nibble == 0xA ? 0 : nibble);
    }
    return value;
}

} // namespace stations_detail

uint32_t PackDigits(const std::string& digits) {
    // Zero has its own code so that leading zeros survive: "0200" packs to 0xA2AA. Characters that
    // cannot be dialled are skipped, and a ninth digit pushes the first one out: "123456789" gives
    // 0x23456789.
    uint32_t value = 0;
    for (char c : digits) {
        unsigned nibble = 0;
        if (c >= '1' && c <= '9')
            nibble = unsigned(c - '0');
        else if (c == '0')
            nibble = 0xA;
        else if (c == '*')
            nibble = 0xB;
        else if (c == '#')
            nibble = 0xC;
        else
            continue;
        value = value << 4 | nibble;
    }
    return value;
}

StationPart StationPart::Make(int count, int firstNumber, int networkCount) {
    StationPart part;
    for (int k = 0; k < count; ++k) {
        SimStation s;
        s.port = uint16_t(k);
        s.number = std::to_string(firstNumber + k);
        s.name = "STN " + s.number;
        part.stations.push_back(s);
    }
    for (int k = 0; k < networkCount; ++k)
        part.network.push_back({uint16_t(500 + k), std::to_string(8000 + k)});
    return part;
}

// The pointer leads into the vector, so it holds only until stations are added or removed.
SimStation* StationPart::Find(uint16_t port) {
    for (SimStation& s : stations) {
        if (s.port == port)
            return &s;
    }
    return nullptr;
}

std::vector<std::string> StationPart::NetworkNumbers() const {
    std::vector<std::string> out;
    for (const SimNetStation& n : network)
        out.push_back(n.number);
    return out;
}

// The length word covers the console id and the fields but not the 4 bytes before them, the same
// rule by which Answer() finds the end of a request.
Bytes StationPart::Message(uint16_t code, const Bytes& fields) const {
    return SimOut()
        .u16(code)
        .u16(unsigned(layout.consoleId.size() + fields.size()))
        .raw(layout.consoleId)
        .raw(fields)
        .b;
}

Bytes StationPart::Number(const std::string& digits) const {
    if (layout.longId || layout.eightDigit)
        return SimOut().u32(PackDigits(digits)).b;
    // Two bytes hold the last four digits only: "12345" travels as 0x2345.
    return SimOut().u16(PackDigits(digits) & 0xFFFF).b;
}

std::vector<Bytes> StationPart::Answer(const Bytes& request) {
    std::vector<Bytes> replies;
    const size_t idSize = layout.longId ? 4 : 2;
    size_t at = 0;
    while (at + 4 <= request.size()) {
        const uint16_t code = stations_detail::SimGet16(request, at);
        // A length of 7 at offset 0 ends the message at 11. A length that passes the packet's end,
        // or is too short for the console id, stops the walk, because the next message's start is
        // then unknown; replies already collected are still returned.
        const size_t end = at + size_t(stations_detail::SimGet16(request, at + 2)) + 4;
        if (end > request.size() || end < at + 4 + idSize)
            break;
        // Set before the switch so that the replies below carry it. It also stays for messages
        // built on demand later.
        layout.consoleId.assign(request.begin() + ptrdiff_t(at + 4),
                                request.begin() + ptrdiff_t(at + 4 + idSize));
        const size_t p = at + 4 + idSize; // the first field after the id
        // The limit is this message's end, not the packet's, so a short request cannot take bytes
        // from the one joined behind it.
        const auto field16 = [&](size_t offset) -> std::optional<uint16_t> {
            if (p + offset + 2 > end)
                return std::nullopt;
            return stations_detail::SimGet16(request, p + offset);
        };
        switch (code) {
        case 0x4305: // station query: b, index + 1
        case 0x4309:
            // The index is the port plus one: 1 asks for port 0. Zero is ruled out because the
            // subtraction would wrap to 65535. An unknown port is counted but gets no reply.
            if (auto index = field16(1); index && *index > 0) {
                ++counts_.queries;
                if (SimStation* s = Find(uint16_t(*index - 1)))
                    replies.push_back(code == 0x4305 ? Multi1Rep(*s) : Multi3Rep(*s));
            }
            break;
        case 0x430B: // detail: b, port
            if (auto port = field16(1)) {
                ++counts_.details;
                if (SimStation* s = Find(*port))
                    replies.push_back(DetailRep(*s));
            }
            break;
        case 0x4110: // preselected message: kind, code, parameter, 0, the word 2, first, last
            ApplyPreselect(request, p, end);
            break;
        case 0x430D: // network-number check: the number as counted text
            if (p < end) {
                // The count byte is limited to what the message still holds: a count of 9 with 4
                // bytes left takes 4.
                const size_t n = std::min<size_t>(request[p], end - p - 1);
                ++counts_.checks;
                replies.push_back(CheckNetNumRep(std::string(
                    request.begin() + ptrdiff_t(p + 1), request.begin() + ptrdiff_t(p + 1 + n))));
            }
            break;
        case 0x4310: // suite rooms: index + 1
            // Suite pages are answered for short ids only; with long ids the request is neither
            // counted nor answered.
            if (auto index = field16(0); index && *index > 0 && !layout.longId) {
                ++counts_.suitePages;
                replies.push_back(SuitePage(size_t(*index - 1)));
            }
            break;
        case 0x430C: // class of service of a station range: the PBX's verdict, accepted
            replies.push_back(TempCosResult(0));
            break;
        case 0x4311: // room status: index + 1, count
            if (auto index = field16(0); index && *index > 0 && !layout.longId && p + 2 < end) {
                ++counts_.roomPages;
                replies.push_back(RoomStatusRep(size_t(*index - 1), request[p + 2]));
            }
            break;
        default:
            break;
        }
        at = end;
    }
    return replies;
}

// Status messages have a frame of their own: a one-byte code and a length, without the console id,
// so Message() cannot build them. An entry takes 9 bytes in the short layout and 24 in the long
// one, and two short entries give a length of 18.
Bytes StationPart::StnStatus(const std::vector<StatusEntry>& entries) const {
    SimOut body;
    for (const StatusEntry& e : entries) {
        body.u16(e.port);
        if (layout.longId) {
            body.u8(e.linkState).u8(e.status).u8(e.mdnState).zeros(6);
            body.u16(e.linkPort).u32(PackDigits(e.linkNumber)).u8(0);
            body.u8(e.forwardType).u8(e.detailRefresh).u8(e.ascKind).u16(e.ascValue);
            body.u8(e.messageWaiting);
        } else {
            body.u8(e.status).u8(e.forwardType).u8(e.forwardDestKind).u8(e.ascKind);
            body.u16(e.ascValue).u8(e.messageWaiting);
        }
    }
    return SimOut().u8(0x93).u16(unsigned(body.b.size())).raw(body.b).b;
}

Bytes StationPart::NetStnStatus(const std::vector<std::pair<std::string, uint8_t>>& entries) const {
    SimOut body;
    body.raw(layout.consoleId).u8(unsigned(entries.size()));
    for (const auto& [number, code] : entries) {
        body.counted(number);
        // An empty number has no status code behind it, so the next entry follows directly.
        if (!number.empty())
            body.u8(code);
    }
    return SimOut().u8(0x97).u16(unsigned(body.b.size())).raw(body.b).b;
}

Bytes StationPart::AscRep(uint8_t kind, uint16_t port, uint16_t ascId) const {
    return Message(0x4301, SimOut().u8(0).u8(kind).u16(port).u16(ascId).b);
}

Bytes StationPart::NumberRep(uint16_t port, uint16_t packed) const {
    return Message(0x4303, SimOut().u8(0).u16(port).u16(packed).b);
}

Bytes StationPart::NameRep(uint16_t port, const std::string& name) const {
    return Message(0x4304, SimOut().u8(0).u16(port).text(name).b);
}

Bytes StationPart::Multi1Rep(const SimStation& s) const {
    SimOut f;
    f.u8(0).u16(s.port);
    if (layout.longId)
        f.u32(PackDigits(s.number));
    else
        f.u16(PackDigits(s.number) & 0xFFFF);
    return Message(0x4305, f.text(s.name).b);
}

Bytes StationPart::Multi2Rep(uint16_t port, uint8_t mode, uint8_t hour, uint8_t minute,
                             uint8_t cos) const {
    return Message(0x4308, SimOut().u8(0).u16(port).u8(mode).u8(hour).u8(minute).u8(cos).b);
}

Bytes StationPart::Multi3Rep(const SimStation& s) const {
    SimOut f;
    f.u8(0).u16(s.port).u8(0).raw(Number(s.number)).u8(s.rawType);
    if (layout.longId) {
        f.u8(s.messageWaiting).u8(s.active).u8(s.status);
        f.u8(s.linkState).u16(s.linkPort).u32(PackDigits(s.linkNumber));
        // The count goes first because the list varies in length and the name follows it.
        f.u8(unsigned(s.mdnStations.size()));
        for (uint16_t port : s.mdnStations)
            f.u16(port);
        f.counted(s.name);
    } else {
        f.u8(0).u8(s.messageWaiting).u8(s.active).u8(s.status).text(s.name);
    }
    return Message(0x4309, f.b);
}

Bytes StationPart::WakeUpData(uint16_t port, uint8_t mode, uint8_t hour, uint8_t minute) const {
    // Kind 0 (data), one station, its port, then the setting.
    return Message(0x4306,
                   SimOut().u8(0).u8(0).u16(1).u16(port).u16(0).u8(mode).u8(hour).u8(minute).b);
}

// Shares its code with WakeUpData(); the first byte tells them apart, 1 for a result and 0 for
// data.
Bytes StationPart::WakeUpResult(uint16_t result) const {
    return Message(0x4306, SimOut().u8(1).u16(result).b);
}

Bytes StationPart::TempCosData(uint16_t port, uint8_t cos) const {
    return Message(0x4307, SimOut().u8(0).u16(port).u8(cos).b);
}

// Here 0x10 in the first byte marks the verdict, where TempCosData() writes 0 under the same code.
Bytes StationPart::TempCosResult(uint16_t result) const {
    return Message(0x4307, SimOut().u8(0x10).u16(result).b);
}

Bytes StationPart::DetailRep(const SimStation& s) const {
    // All three forms below embed these 8 bytes unchanged, so a field added here moves what
    // follows in each of them.
    SimOut tail; // from the wake-up mode to the message-waiting flag
    tail.u8(s.wakeUpMode).u8(s.wakeUpHour).u8(s.wakeUpMinute).u8(s.tempCos).u8(s.ascKind);
    tail.u16(s.ascValue).u8(s.messageWaiting);
    SimOut f;
    // The long layout is tested first, so destination kind 5 selects the text form for short ids
    // only.
    if (layout.longId) {
        f.u8(0).u16(s.port).u8(0).counted("").zeros(9).counted("").zeros(2);
        f.u8(s.forwardType).counted(s.forwardDestText).u8(0).raw(tail.b);
        f.counted(s.messageText).counted(s.linkName);
    } else if (s.forwardDestKind == 5) { // the destination as text
        // The short forms open with a character, '0' for a text destination and '1' for a port,
        // while the long form opens with the number 0.
        f.u8('0').u16(s.port).u8(s.forwardType).u8(s.forwardDestKind);
        f.counted(s.forwardDestText).u8(0).raw(tail.b);
        // This byte is present only with a destination text, so the message text starts one byte
        // earlier without it.
        if (!s.forwardDestText.empty())
            f.u8(0);
        f.text(s.messageText);
    } else {
        f.u8('1').u16(s.port).u8(s.forwardType).u8(s.forwardDestKind).u16(s.forwardDestPort);
        f.u8(0).raw(tail.b).u8(0).text(s.messageText);
    }
    return Message(0x430B, f.b);
}

void StationPart::ApplyPreselect(const Bytes& r, size_t p, size_t end) {
    if (p + 3 > end)
        return;
    const uint8_t code = r[p + 1];
    const size_t count = r[p + 2];
    const size_t width = layout.longId || layout.eightDigit ? 4 : 2;
    // Skips kind, code and count, then the parameter, then a byte and a word. With the fields at 6
    // and a parameter of 2 bytes the range starts at 14, and 2-byte numbers need the message to
    // reach 18. The check below therefore covers the parameter too.
    const size_t numbers = p + 3 + count + 3;
    if (numbers + 2 * width > end)
        return;
    const auto number = [&](size_t at) {
        uint32_t packed = 0;
        for (size_t i = 0; i < width; ++i)
            packed = packed << 8 | r[at + i];
        return stations_detail::DigitsValue(packed);
    };
    const auto first = number(numbers);
    const auto last = number(numbers + width);
    // A range with '*' or '#' in it is dropped before anything is counted or changed.
    if (!first || !last)
        return;
    // The text the stations' details show: the message's number (the code less one) and its
    // parameter; code 99 takes the message off.
    constexpr uint8_t kRemove = 99;
    std::string text;
    // Code 3 with parameter "12" gives "MESSAGE 02 12", and code 11 without one gives "MESSAGE
    // 10". For the removal code the text stays empty, which clears the stations' text below.
    if (code != kRemove) {
        text = "MESSAGE ";
        if (code < 11)
            text += '0';
        text += std::to_string(code - 1);
        if (count > 0) {
            text += ' ';
            text.append(r.begin() + ptrdiff_t(p + 3), r.begin() + ptrdiff_t(p + 3 + count));
        }
    }
    ++counts_.messages;
    for (SimStation& s : stations) {
        // Station numbers must be decimal here, since std::stoull throws when it finds no digits.
        // The comparison is numeric and includes both ends; a range whose first number exceeds its
        // last matches no station.
        const uint64_t value = std::stoull(s.number);
        if (value < *first || value > *last)
            continue;
        s.messageText = text;
        s.messageWaiting = code == kRemove ? 0 : 1;
    }
}

Bytes StationPart::CheckNetNumRep(const std::string& number) const {
    const auto it = std::find_if(network.begin(), network.end(),
                                 [&](const SimNetStation& n) { return n.number == number; });
    // The flag is needed beside the port, because an unknown number is sent with port 0, which
    // could also be a real one.
    const bool found = it != network.end();
    return Message(0x430D, SimOut().counted(number).u8(found ? 1 : 0).u16(found ? it->port : 0).b);
}

// Only builds the message: the stored station keeps its type, so a later query still reports the
// old one unless the test changes it too.
Bytes StationPart::FeatureChange(uint16_t port, uint16_t feature, uint8_t rawType) const {
    return Message(0x430E, SimOut().u16(port).u16(feature).u8(0).u8(rawType).b);
}

Bytes StationPart::MdnChange(uint16_t mdnPort, const std::string& number, bool add,
                             uint16_t stationPort) const {
    return Message(
        0x430F, SimOut().u16(mdnPort).u32(PackDigits(number)).u8(add ? 1 : 0).u16(stationPort).b);
}

Bytes StationPart::SuitePage(size_t index) const {
    // A console that asks past the last suite, or when there are none, gets the end marker. With
    // three suites the pages carry the flags 1, 1 and 0, and index 3 gives the marker.
    if (index >= suites.size())
        return SuiteEnd();
    const SimSuite& suite = suites[index];
    SimOut f;
    f.u8(0).u8(index + 1 < suites.size() ? 1 : 0); // 0 on the last page
    f.raw(Number(suite.main));
    for (const std::string& member : suite.members)
        f.raw(Number(member));
    return Message(0x4310, f.b);
}

Bytes StationPart::SuiteEnd() const {
    // The end marker: length word 7, both bytes after the first field 0xFF.
    return Message(0x4310, SimOut().u8(0).u8(0xFF).u8(0xFF).zeros(2).b);
}

Bytes StationPart::RoomStatusRep(size_t start, size_t count) const {
    SimOut f;
    // The start is a place in the list, not a port. A count that runs past the list gives fewer
    // entries, and a start beyond it gives a reply with no entries at all.
    for (size_t i = start; i < stations.size() && i < start + count; ++i)
        f.u16(stations[i].port).u8(stations[i].roomStatus);
    return Message(0x4311, f.b);
}

// The entries come from the caller and are not stored, so RoomStatusRep() goes on reporting the
// stations' own values.
Bytes StationPart::RoomStatus(const std::vector<std::pair<uint16_t, uint8_t>>& entries) const {
    SimOut f;
    for (const auto& [port, status] : entries)
        f.u16(port).u8(status);
    return Message(0x4312, f.b);
}

} // namespace pbxsim
