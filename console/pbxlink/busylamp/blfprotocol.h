#pragma once
// The busy-lamp protocol: the packets the console sends to the busy-lamp server (announce and
// log-on, each behind a six-byte header) and the lamp-state datagrams that come to UDP port
// 9002, whose entries update the network stations of the station document.

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace blf {
constexpr uint16_t kUdpPort = 9002;      // lamp states arrive here
constexpr uint16_t kAnnouncePort = 9001; // the port the announce packet names
constexpr uint16_t kPartnerServerPort = 9000;
constexpr size_t kHeaderSize = 6;
constexpr size_t kAnnounceSize = 48;
constexpr size_t kLogonSize = 70;
constexpr uint8_t kTypeLogon = 3;
constexpr uint8_t kTypeAnnounce = 9;
constexpr size_t kNameSize = 32;
constexpr size_t kNumberSize = 16;
// Lamp-state datagram: the entry count, then entries of a number text and a state byte.
constexpr size_t kCountAt = 36;
constexpr size_t kEntriesAt = 38;
constexpr size_t kEntrySize = kNumberSize + 1;
constexpr char kAnnounceName[] = "Tarvo Attendant";
constexpr char kLogonName[] = "QX KELMORANT";
} // namespace blf

using BLFBytes = std::vector<uint8_t>;

// 0x0B, the type, the whole packet's length and the packet identifier, both big-endian.
std::array<uint8_t, blf::kHeaderSize> BuildBLFHeader(uint8_t type, uint16_t length, uint16_t id);
// Type 9: the program's name, the local IPv4 address (first octet first) and port 9001.
BLFBytes BuildBLFAnnounce(const std::array<uint8_t, 4>& localAddress, uint16_t id);
// Type 3: the system's name, the console number and the station logged on for, each text cut to
// 16 characters.
BLFBytes BuildBLFLogon(const QString& consoleNumber, const QString& stationNumber, uint16_t id);
// A pseudo-random packet identifier, 0 to 32767.
uint16_t NextBLFPacketId();

// The station status a lamp state stands for.
struct BLFStationStatus {
    uint8_t status;
    int flag;
};
BLFStationStatus BLFStateToStatus(uint8_t state);

// The station document as the lamp states need it.
class IBLFStations {
public:
    virtual ~IBLFStations() = default;
    virtual uint16_t GetPortByNumber(const QString& number) = 0; // 0xFFFF: unknown
    virtual bool IsNetworkNumber(const QString& number) = 0;
    virtual void SetStatusFlag(uint16_t port, int flag) = 0;
    virtual void SetNetStationStatus(uint16_t port, uint8_t status) = 0;
};

// Applies the entries of one lamp-state datagram that lie wholly inside it to the network
// stations it names; returns how many were applied.
int ParseBLFDatagram(std::span<const uint8_t> datagram, IBLFStations& stations);
