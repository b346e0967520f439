/*
 * Builds the announce and log-on packets in zero-filled buffers and turns lamp-state datagrams
 * into updates of the station document. Both builders lay fixed-width fields behind a common
 * header, so their offsets must match the packet sizes. The parser goes the other way: it decodes
 * each number, looks up its port, and passes on the flag and status its state byte maps to.
 */
#include "pbxlink/busylamp/blfprotocol.h"

#include "common/codepage.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cstring>

namespace blfproto {

// Cuts the text to the width and writes no terminator; a shorter text leaves the packet's zeros
// behind it. The packet size is not checked, so the caller must keep at + width inside it.
void PutText(BLFBytes& packet, size_t at, const QByteArray& text, size_t width) {
    const size_t n = std::min(size_t(text.size()), width);
    std::memcpy(packet.data() + at, text.constData(), n);
}

BLFBytes WithHeader(uint8_t type, size_t size, uint16_t id) {
    BLFBytes packet(size, 0);
    const auto header = BuildBLFHeader(type, uint16_t(size), id);
    std::copy(header.begin(), header.end(), packet.begin());
    return packet;
}

} // namespace blfproto

std::array<uint8_t, blf::kHeaderSize> BuildBLFHeader(uint8_t type, uint16_t length, uint16_t id) {
    return {0x0B,
            type,
            uint8_t(length >> 8),
            uint8_t(length & 0xFF),
            uint8_t(id >> 8),
            uint8_t(id & 0xFF)};
}

BLFBytes BuildBLFAnnounce(const std::array<uint8_t, 4>& localAddress, uint16_t id) {
    BLFBytes packet = blfproto::WithHeader(blf::kTypeAnnounce, blf::kAnnounceSize, id);
    blfproto::PutText(packet, 6, blf::kAnnounceName, blf::kNameSize);
    packet[38] = 0x00;
    packet[39] = 0x03;
    std::copy(localAddress.begin(), localAddress.end(), packet.begin() + 40);
    // High byte first, as in the header: 9001 goes out as 0x23, 0x29.
    packet[44] = uint8_t(blf::kAnnouncePort >> 8);
    packet[45] = uint8_t(blf::kAnnouncePort & 0xFF);
    return packet;
}

BLFBytes BuildBLFLogon(const QString& consoleNumber, const QString& stationNumber, uint16_t id) {
    BLFBytes packet = blfproto::WithHeader(blf::kTypeLogon, blf::kLogonSize, id);
    blfproto::PutText(packet, 6, blf::kLogonName, blf::kNameSize);
    // Encoding comes before the cut, so the 16 counts encoded bytes. The two number fields end at
    // byte 70, exactly the packet size.
    blfproto::PutText(packet, 38, EncodeCodePage(consoleNumber), blf::kNumberSize);
    blfproto::PutText(packet, 54, EncodeCodePage(stationNumber), blf::kNumberSize);
    return packet;
}

uint16_t NextBLFPacketId() {
    // The bound is exclusive, so the top bit of the identifier stays clear.
    return uint16_t(QRandomGenerator::global()->bounded(32768));
}

BLFStationStatus BLFStateToStatus(uint8_t state) {
    switch (state) {
    case 1:
    case 3:
        return {0x10, 0};
    case 2:
        return {0x41, 0};
    case 4:
        return {0x01, 0};
    // State 5 has the same status as an unknown state; only the flag tells them apart.
    case 5:
        return {0x40, 1};
    case 6:
        return {0x12, 0};
    default:
        return {0x40, 0};
    }
}

int ParseBLFDatagram(std::span<const uint8_t> datagram, IBLFStations& stations) {
    // This must come before the count is read, and it keeps the unsigned subtraction below from
    // wrapping round.
    if (datagram.size() < blf::kEntriesAt)
        return 0;
    const size_t count = size_t(datagram[blf::kCountAt]) << 8 | datagram[blf::kCountAt + 1];
    // Only the entries the datagram holds whole: a count that claims more is not read past.
    const size_t held = (datagram.size() - blf::kEntriesAt) / blf::kEntrySize;
    int applied = 0;
    // An 80-byte datagram holds (80 - 38) / 17 = 2 whole entries, so a count of 5 still gives two
    // rounds.
    for (size_t i = 0; i < std::min(count, held); ++i) {
        const uint8_t* entry = datagram.data() + blf::kEntriesAt + i * blf::kEntrySize;
        QByteArray text;
        for (size_t k = 0; k < blf::kNumberSize; ++k)
            if (entry[k] != 0) // zero bytes are padding wherever they stand
                text.append(char(entry[k]));
        const QString number = DecodeCodePage(text);
        const uint16_t port = stations.GetPortByNumber(number);
        // Skipped entries are left out of the returned number, which can therefore be lower than
        // the count in the datagram.
        if (port == 0xFFFF || !stations.IsNetworkNumber(number))
            continue;
        const BLFStationStatus s = BLFStateToStatus(entry[blf::kNumberSize]);
        stations.SetStatusFlag(port, s.flag);
        stations.SetNetStationStatus(port, s.status);
        ++applied;
    }
    return applied;
}
