#pragma once
// The test PBX's calls and CO lines.
//
// CallPart builds the call events and CO line messages for the console in either layout
// family: intercom and outside-line ring information, hunt-group rings, the park number, the
// CO line state list and the CO line messages (association, names, ...). Pure logic, like the
// station part: messages out. A test sends them with Sim::SendPayload, one per packet or joined.
//
// CallPbx plays whole calls with them: outside calls that ring on a CO line and are answered,
// held, transferred, parked and ended; intercom and hunt-group calls, the console's calls to a
// station (set up, answered there, ended); the answers to the CO name download of the log-on,
// the lines' states once the log-on is complete, and the console's disabling and enabling of a
// line. A station in a call with the console is reported in a call, and idle again after it. A
// scenario call (RingCo, EndCo, ...) returns the messages the PBX sends for it; Answer() returns
// the PBX's answers to one request packet of the console. Both may run on different threads:
// CallPbx keeps its own lock.

#include "stations.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pbxsim {

class Sim;

class CallPart {
public:
    // The console id and layout the messages carry (the station part's layout).
    StationLayout layout;

    // QVN_ICM_RINGINFO_REP: parties A (calling), B (called) and C.
    Bytes IcmRing(uint8_t state, uint8_t direction, uint16_t portA, const std::string& numberA,
                  uint16_t portB, const std::string& numberB, uint16_t portC,
                  const std::string& numberC) const;
    // QVN_CO_RING_INFO_REP: the station's port and number, the third port and texts T1 to T5.
    // The short layouts carry no ports.
    Bytes CoRing(uint8_t state, uint8_t direction, uint8_t subType, uint16_t coLine, uint16_t port,
                 const std::string& station, uint16_t portC,
                 const std::array<std::string, 5>& texts) const;
    // QVN_HUNTRING_INFO_REP and QVN_HUNTRING_ICM_INFO_REP.
    Bytes HuntRing(uint16_t huntWord, uint8_t ring, uint8_t flag,
                   const std::array<std::string, 4>& texts) const;
    Bytes HuntRingIcm(uint8_t flag1, uint8_t flag2, const std::string& group,
                      const std::string& caller) const;
    // QVN_PARK_NUM_REP: the park kind and the park number's digit codes.
    Bytes ParkNumber(uint8_t kind, const Bytes& digits) const;
    // QVN_MYSTATUS_REP (one-byte code 0x95): the console's own station status.
    Bytes MyStatus(uint8_t status) const;

    // CO line messages: the state list 0x94 (no console id) and the group 0x44 messages, whose
    // payload follows one byte the console does not read.
    struct CoStateEntry {
        uint16_t co = 0;
        uint8_t state = 128;
        uint8_t ascKind = 0;
        uint16_t ascId = 0;
    };
    Bytes StateList(const std::vector<CoStateEntry>& entries) const;
    Bytes ColAsc(uint16_t co, uint8_t kind, uint16_t id) const;
    Bytes ColNrvState(uint16_t co, uint8_t value) const;
    Bytes ColCallerId(const std::string& text) const;
    Bytes ColCoName(uint16_t co, const std::string& name) const; // zero-terminated
    Bytes ColCoNameBin(uint16_t co) const;
    Bytes ColEnable(uint8_t flag) const;

private:
    // code, length word, console id, fields.
    Bytes Message(uint16_t code, const Bytes& fields) const;
    Bytes Col(uint16_t code, const Bytes& payload) const;
    // A number text of the short layouts: 8 characters in eight-digit mode, else 4.
    size_t FixedWidth() const { return layout.eightDigit ? 8 : 4; }
};

struct CallConfig {
    bool longId = false;     // system types 103 and 104: 4-byte console id
    bool eightDigit = false; // short id: the PBX assigned `assignedId`; fixed texts are 8 wide
    uint16_t assignedId = 0x0101;
    std::string consoleNumber = "2000";
    // The console's own station port: its identifier (SYS_MYID) and the port the long-id
    // reports name for it.
    uint16_t consolePort = 1;
    // The stations' numbers: port n has number firstStation + n (the station part's rule), for
    // the `stations` ports from 0 on. A station the console calls or transfers to rings there,
    // and its status messages say so.
    uint16_t firstStation = 100;
    uint16_t stations = 0;
    uint16_t coLines = 4;
    // Names of lines 1 to n; a line without one is called "CO <n>".
    std::vector<std::string> coNames;
    // The park number the PBX gives a parked call, as digit codes (1-9, 10 for 0, 11 *, 12 #).
    Bytes parkDigits = {7, 10, 1};
};

struct SimCoLine {
    uint16_t number = 0;
    std::string name;
    uint8_t state = 128; // idle
    uint8_t ascKind = 0;
    uint16_t ascId = 0;
};

// One call the PBX has with the console (or had: ended calls leave the list).
struct SimCall {
    int kind = 1;        // 1 outside (CO), 0 intercom
    uint8_t state = 2;   // 1 set up (rings at the station), 2 ringing, 3 answered, 6 held
    uint8_t subType = 1; // reported sub-type of an outside call (1 normal, 2 transfer, 5 park ...)
    uint16_t co = 0;
    std::string cli;       // outside: the caller-id
    uint16_t port = 0;     // intercom: the other station
    std::string number;    // intercom: its number
    bool parked = false;   // parked by the console: its park number takes it back
    bool outgoing = false; // intercom: the console called the station
    // Outside: the station the console transferred the call to, which rings until the call
    // comes back or ends (0xFFFF: none).
    uint16_t transferredTo = 0xFFFF;
};

// Codes this part speaks.
namespace calls {
constexpr uint16_t CO_STATE_LIST = 0x94;
constexpr uint16_t COL_ASC = 0x4401;
constexpr uint16_t COL_NRVSTATE = 0x4402;
constexpr uint16_t COL_CALLERID = 0x4403;
constexpr uint16_t COL_CONAME = 0x4404;    // and CO_NAME_NUM_REQ
constexpr uint16_t COL_CONAMEBIN = 0x4405; // and CO_CONAMEBIN_LONG_PARAM_REQ
constexpr uint16_t COL_ENABLE = 0x4406;
constexpr uint16_t HUNT_RING = 0x4905;
constexpr uint16_t PARK_NUM = 0x4908; // request and reply
constexpr uint16_t ICM_RING = 0x4909;
constexpr uint16_t CO_RING = 0x490A;
constexpr uint16_t HUNT_RING_ICM = 0x490E;
constexpr uint16_t DSS_BTN = 0x4502;
constexpr uint16_t ACCESS_DLS = 0x4503;
constexpr uint16_t MAKE_CALL = 0x4928;
constexpr uint16_t ANSWER_CALL = 0x4929;
constexpr uint16_t SINGLE_KEY = 0x90;
constexpr uint16_t MULTI_KEY = 0x91;
constexpr uint8_t kReleaseKey = 107;
constexpr uint8_t kHoldKey = 0x6C;     // "H"
constexpr uint8_t kTransferKey = 0x63; // "T": with a call in hand, else a feature code's start
constexpr uint16_t MY_STATUS = 0x95;
// The console's own station status.
constexpr uint8_t kStatusIdle = 0x40;
constexpr uint8_t kStatusIcmCall = 0x43;
constexpr uint8_t kStatusCoCall = 0x44;
// A station's status in its status messages (STN_STATUS).
constexpr uint8_t kStationRing = 18;
constexpr uint8_t kStationIdle = 64;
constexpr uint8_t kStationIcmCall = 67;
// CO line states.
constexpr uint8_t kLineIdle = 128;
constexpr uint8_t kLineDisabled = 131;
} // namespace calls

class CallPbx {
public:
    explicit CallPbx(CallConfig config = {});

    CallConfig Config() const;
    // A new configuration: the lines made anew, every call and count forgotten.
    void Reset(CallConfig config);
    std::vector<SimCoLine> Lines() const;
    std::vector<SimCall> Calls() const;
    std::optional<SimCall> CallOn(uint16_t co) const;
    // How many CO name (name-bin) requests were answered.
    int NameRequests() const;
    int BinNameRequests() const;

    // The PBX's answers to one request packet of the console: the CO name requests of the
    // download, the lines' states when the log-on is complete (the console's database-wait
    // request ends it), a line disabled or enabled, and the call handling (access to a line,
    // the DSS key and the answer request of an intercom call, hold, transfer and release keys,
    // the park request). The transfer key counts only with a call in hand: without one it
    // starts a feature code (music, class of service) that the rest of its request carries.
    // None for a packet this part does not handle.
    std::vector<Bytes> Answer(const Bytes& packet);
    // Answers every packet that reaches the test PBX with Answer(). The object must outlive
    // the attachment.
    void Attach(Sim& sim);

    // ---- scenarios: what the PBX sends ----
    // An outside call rings on line `co` for the console.
    std::vector<Bytes> RingCo(uint16_t co, const std::string& cli, uint8_t subType = 1);
    // A call transferred away (or parked) comes back to the console: rings again with the
    // transfer sub-type (2).
    std::vector<Bytes> RecallCo(uint16_t co);
    // The outside caller hangs up.
    std::vector<Bytes> EndCo(uint16_t co);
    // Station `port` calls the console.
    std::vector<Bytes> RingIcm(uint16_t port, const std::string& number);
    std::vector<Bytes> EndIcm(uint16_t port);
    // The station the console called (its DSS key or make-call request) answers.
    std::vector<Bytes> AnswerAtStation(uint16_t port);
    // A hunt-group call on line `co`; `forConsole` sets the report's queue flag.
    std::vector<Bytes> RingHunt(const std::string& group, uint16_t co, const std::string& cli,
                                bool forConsole);
    std::vector<Bytes> EndHunt(const std::string& group, uint16_t co, const std::string& cli);
    std::vector<Bytes> RingHuntIcm(const std::string& group, const std::string& caller,
                                   bool ringing = true);

    // The messages of the calls, built in the console's layout (its id from its last request).
    CallPart Messages() const;

private:
    // State, with the lock held.
    SimCoLine* Line(uint16_t co);
    SimCall* Find(int kind, uint16_t key);
    SimCall* AnsweredCall();
    // The ring report of a call in a state, to the console.
    Bytes Report(const SimCall& call, uint8_t state) const;
    Bytes LineState(uint16_t co, uint8_t state, uint8_t ascKind, uint16_t ascId);
    void AnswerCall(SimCall& call, std::vector<Bytes>& out);
    // STN_STATUS with one station's new status.
    Bytes StationStatus(uint16_t port, uint8_t status) const;
    // The port of the station with this number, other than the console's own.
    std::optional<uint16_t> StationPort(const std::string& number) const;
    // With the transfer key pressed, the station the console dials rings (the first one only).
    void RingTransferTarget(uint16_t port, std::vector<Bytes>& out);
    // The idle console calls the station on `port`: the call is set up and rings there.
    void CallStation(uint16_t port, const std::string& number, std::vector<Bytes>& out);
    void Release(std::vector<Bytes>& out);
    // The parked call the keys dial the park number of, if any.
    SimCall* ParkedCallFor(const Bytes& keys);
    void Remove(const SimCall* call);

    mutable std::mutex lock_;
    CallConfig config_;
    std::vector<SimCoLine> lines_;
    std::vector<SimCall> calls_;
    CallPart part_;              // its layout carries the console id of the last request
    std::string transferDigits_; // dialled after the transfer key
    bool transferPending_ = false;
    uint16_t transferTarget_ = 0xFFFF; // the station dialled after the transfer key, ringing
    int nameRequests_ = 0;
    int binNameRequests_ = 0;
};

} // namespace pbxsim
