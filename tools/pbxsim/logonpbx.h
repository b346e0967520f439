#pragma once
// The test PBX's log-on part: answers a console's log-on (accept or refuse), the whole
// system-information download in its order, the alive requests and the log-off, in the short-id
// and long-id layouts and in the eight-digit mode of family 1 (the identifier is assigned by the
// options envelope that follows the console's registration).
//
// The station requests of the download go to the station part (stations.h). Answer() is a
// function of the configuration and the packet; Attach() wires it into a running Sim, whose thread
// then answers every packet. The configuration may be changed from any thread while it runs.

#include "calls.h"
#include "pbxsim.h"
#include "stations.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace pbxsim {

struct LogonConfig {
    // System types 103 and 104: the console identifier is four bytes.
    bool longId = false;
    // Family 1 with eight-digit numbering: the options envelope assigns `assignedId`, which the
    // console then uses as its identifier; `consoleNumber` is its full number.
    bool eightDigit = false;
    uint16_t assignedId = 0x0101;
    std::string consoleNumber = "2000";

    enum class LogOn { Accept, Refuse, Silent };
    LogOn logOn = LogOn::Accept;
    uint8_t refuseReason = 1;

    uint32_t version = 0x103; // LOG_VERSION: from 259 on stations come as STN_MULTI3_REP
    std::string model = "NRV 30 R1.0";
    std::string adminPassword = "1234";
    uint16_t myId = 1;
    // The station part's stations (see stations.h): port n has number firstStation + n.
    uint16_t stations = 8;
    uint16_t firstStation = 100;
    uint16_t networkStations = 0;
    uint16_t coLines = 4;
    uint8_t settingItem1 = 0; // SYSTEM_SETTING item 1 (the PBX keeps PSTN text messages)

    // The busy-lamp values of LOG_ON_ACK: the use flag, the server's address (first octet
    // first), its port and the second port value.
    uint8_t blfUse = 0;
    std::array<uint8_t, 4> blfAddress{};
    uint16_t blfPort = 0;
    uint16_t blfSecondPort = 0;

    bool answerAlive = true;
    bool answerLogOff = true;
    // Request codes left unanswered (a PBX that falls silent mid-download).
    std::set<uint16_t> silentFor;
};

// Codes of the console's requests and the PBX's messages this part speaks.
namespace logon {
constexpr uint16_t LOG_ON_ACK = 0x4001;
constexpr uint16_t LOG_ON_NAK = 0x4002;
constexpr uint16_t LOG_OFF = 0x4003; // request and acknowledgement
constexpr uint16_t LOG_STATE_REQ = 0x4005;
constexpr uint16_t LOG_ON_STATE = 0x4006;
constexpr uint16_t LOG_VERSION = 0x4008;
constexpr uint16_t LOG_DBWAIT_TIME_REQ = 0x4010;
constexpr uint16_t LOG_ALIVE = 0x4011; // request and answer
constexpr uint16_t LOG_ON_REQ_EX = 0x4015;
constexpr uint16_t SYSTEM_SETTING = 0x4111;
constexpr uint16_t SYS_NRVPARA_CLEAR = 0x4201;
constexpr uint16_t SYS_PARASTATUS = 0x4202;
constexpr uint16_t PSTN_SMS_READ_REQ = 0x4918;
} // namespace logon

// The calls' part of the same PBX (layout, console and CO lines of the log-on's configuration).
CallConfig CallConfigFor(const LogonConfig& logon);

// The message code a packet of the console starts with (one-byte codes as they are).
uint16_t CodeOf(const Bytes& packet);

class LogonPbx {
public:
    explicit LogonPbx(LogonConfig config = {});

    LogonConfig Config() const;
    // Also builds a new station part from the station numbers.
    void SetConfig(const LogonConfig& config);
    // Replaces the station part (its layout follows the configuration).
    void SetStations(StationPart stations);
    StationPart Stations() const;

    // The PBX's answers to one packet of the console, in order (none for a packet it does not
    // answer).
    std::vector<Bytes> Answer(const Bytes& packet);
    // LOG_ON_STATE for the console that logged on last (the PBX's state question).
    Bytes LogOnState() const;
    // The text of custom message `number` (11 to 20) as the PBX keeps it: "Custom message n"
    // until the console registers another (the PBX numbers message n as n + 1 on the wire).
    std::string CustomMessage(int number) const;

    // Answers every packet that reaches the test PBX, and sends the options envelope after each
    // registration in eight-digit mode. The object must outlive the attachment.
    void Attach(Sim& sim);
    // Another part of the test PBX that answers the packets as well once attached (the calls'
    // part answers the CO name download, CallPbx::Answer).
    using PartAnswer = std::function<std::vector<Bytes>(const Bytes& packet)>;
    void AddPart(PartAnswer answer);

private:
    // The console identifier of this session, as the console sends it.
    Bytes Id() const;
    void AnswerLogOn(const Bytes& request, std::vector<Bytes>& out);
    std::string CustomMessageLocked(int number) const;
    void ApplyLayout();

    mutable std::mutex lock_;
    LogonConfig config_;
    StationPart stations_;
    std::vector<PartAnswer> parts_;
    Bytes consoleId_;                           // from the last log-on request
    std::map<int, std::string> customMessages_; // registered texts by message number
};

} // namespace pbxsim
