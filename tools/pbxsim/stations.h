#pragma once
// The test PBX's stations: a configurable set of local stations, network stations and hotel
// suites; the answers to the console's station requests of the log-on download (station
// query, detail, network-number check, suite rooms, room status); and every station message
// the PBX sends, built on demand in either layout family.
//
// Pure logic: packets in, packets out. The transport (pbxsim.h) calls Answer() from its packet
// handler and sends what it returns; tests may also call it directly. It has no lock: whoever
// changes it while the test PBX runs holds the lock that guards the handler.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pbxsim {

using Bytes = std::vector<uint8_t>;

// The layout family the console speaks.
struct StationLayout {
    bool longId = false;     // system types 103 and 104: 4-byte console id, long entries
    bool eightDigit = false; // short id: the PBX assigned the id; numbers travel in 4 bytes
    // The console id the PBX writes into its messages (2 or 4 bytes); each request the
    // console sends sets it to the id the request carries.
    Bytes consoleId = {0x01, 0xAA};
};

struct SimStation {
    uint16_t port = 0;
    std::string number; // dial digits
    std::string name;
    uint8_t rawType = 1; // a digital key telephone
    uint8_t status = 64; // idle
    uint8_t active = 1;
    uint8_t messageWaiting = 0;
    uint8_t roomStatus = 2;
    // Detail fields.
    uint8_t forwardType = 0;
    uint8_t forwardDestKind = 0;
    uint16_t forwardDestPort = 0;
    std::string forwardDestText;
    uint8_t wakeUpMode = 0, wakeUpHour = 0, wakeUpMinute = 0;
    uint8_t tempCos = 0;
    uint8_t ascKind = 0;
    uint16_t ascValue = 0;
    std::string messageText;
    // Long layouts only.
    uint8_t linkState = 0;
    uint16_t linkPort = 0;
    std::string linkNumber;
    std::string linkName;
    std::vector<uint16_t> mdnStations; // stations that carry this station's number as an MDN
};

struct SimNetStation {
    uint16_t port = 0;
    std::string number;
};

struct SimSuite {
    std::string main;
    std::vector<std::string> members;
};

// One entry of a status message (STN_STATUS).
struct StatusEntry {
    uint16_t port = 0;
    uint8_t status = 64;
    uint8_t forwardType = 0;
    uint8_t forwardDestKind = 0;
    uint8_t ascKind = 0;
    uint16_t ascValue = 0;
    uint8_t messageWaiting = 0;
    // Long layouts only.
    uint8_t linkState = 0;
    uint8_t mdnState = 64;
    uint16_t linkPort = 0;
    std::string linkNumber;
    uint8_t detailRefresh = 0;
};

// Dial digits packed four bits each, '0' as 0xA, '*' as 0xB, '#' as 0xC (the last eight).
uint32_t PackDigits(const std::string& digits);

class StationPart {
public:
    // `count` local stations on ports 0 to count-1, numbers from `firstNumber` on, names
    // "STN <number>"; `networkCount` network stations with numbers 8000 + k on ports 500 + k.
    static StationPart Make(int count, int firstNumber = 200, int networkCount = 0);

    std::vector<SimStation> stations; // in port order; a station query's index is its port
    std::vector<SimNetStation> network;
    std::vector<SimSuite> suites;
    StationLayout layout;

    SimStation* Find(uint16_t port);
    // The numbers of the network stations: what the console checks at log-on.
    std::vector<std::string> NetworkNumbers() const;

    // The answers to one request packet (a batch of station queries gives one per query);
    // empty when the packet holds no station request. A query with code 0x4305 (PBX software
    // below 259) is answered with the short station reply, 0x4309 with the full one; a class
    // of service change (0x430C) with its verdict, accepted.
    std::vector<Bytes> Answer(const Bytes& request);

    // ---- messages on demand (complete messages; one per packet or joined) ----
    Bytes StnStatus(const std::vector<StatusEntry>& entries) const;
    // (number, code): 1 and 3 busy, 2 do-not-disturb, 4 invalid, others idle.
    Bytes NetStnStatus(const std::vector<std::pair<std::string, uint8_t>>& entries) const;
    Bytes AscRep(uint8_t kind, uint16_t port, uint16_t ascId) const;
    Bytes NumberRep(uint16_t port, uint16_t packed) const;
    Bytes NameRep(uint16_t port, const std::string& name) const;
    Bytes Multi1Rep(const SimStation& s) const;
    Bytes Multi2Rep(uint16_t port, uint8_t mode, uint8_t hour, uint8_t minute, uint8_t cos) const;
    Bytes Multi3Rep(const SimStation& s) const;
    Bytes WakeUpData(uint16_t port, uint8_t mode, uint8_t hour, uint8_t minute) const;
    Bytes WakeUpResult(uint16_t result) const;
    Bytes TempCosData(uint16_t port, uint8_t cos) const;
    Bytes TempCosResult(uint16_t result) const;
    Bytes DetailRep(const SimStation& s) const;
    Bytes CheckNetNumRep(const std::string& number) const;
    Bytes FeatureChange(uint16_t port, uint16_t feature, uint8_t rawType) const;
    Bytes MdnChange(uint16_t mdnPort, const std::string& number, bool add,
                    uint16_t stationPort) const; // long layouts only
    Bytes SuitePage(size_t index) const;         // short layouts only; past the list: the end
    Bytes SuiteEnd() const;
    Bytes RoomStatusRep(size_t start, size_t count) const; // short layouts only
    Bytes RoomStatus(const std::vector<std::pair<uint16_t, uint8_t>>& entries) const;

    // What the log-on download asked for, by kind (station queries, details, checks, suite
    // pages, room-status pages), and the preselected messages put on or taken off stations.
    struct Counts {
        int queries = 0, details = 0, checks = 0, suitePages = 0, roomPages = 0, messages = 0;
    };
    const Counts& RequestCounts() const { return counts_; }

private:
    // code, length word, console id, fields.
    Bytes Message(uint16_t code, const Bytes& fields) const;
    Bytes Number(const std::string& digits) const; // 2 or 4 bytes by the layout
    // A preselected message request: the stations of its range carry the message's text.
    void ApplyPreselect(const Bytes& request, size_t fields, size_t end);

    Counts counts_;
};

} // namespace pbxsim
