/*
 * Builds the call and CO line messages a simulated PBX sends to its console, and plays whole calls
 * that decide which of them to send. Console packets enter through Answer() and test scenarios
 * through methods such as RingCo(); both update the call list and line states and return the
 * resulting messages in sending order. The builders write one of two layouts, chosen by longId,
 * around the console id of the latest suitable request. Public methods that touch this state take
 * lock_, which is not recursive, so private helpers assume it is held and must not call those
 * methods back.
 */
#include "calls.h"

#include "logonpbx.h"
#include "pbxsim.h"
#include "simout.h"

#include <algorithm>
#include <string>
#include <utility>

namespace pbxsim {

namespace calls_detail {

// High byte first, so 0x4908 goes out as 0x49, 0x08. CallGet16 reads the same order.
void CallPut16(Bytes& out, uint16_t value) {
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value));
}

// The count is a single byte, so text beyond 255 characters is cut; count and copied bytes both
// come from n and cannot disagree. An empty text is the single byte 0.
void CallCounted(Bytes& out, const std::string& text) {
    const size_t n = text.size() < 255 ? text.size() : 255;
    out.push_back(uint8_t(n));
    out.insert(out.end(), text.begin(), text.begin() + long(n));
}

// Pads with spaces and cuts what is too long, so the next field keeps its offset: "105" at width 4
// becomes "105" and one space, "12345" becomes "1234".
void CallFixed(Bytes& out, const std::string& text, size_t width) {
    for (size_t i = 0; i < width; ++i)
        out.push_back(i < text.size() ? uint8_t(text[i]) : uint8_t(' '));
}

// Does no bounds check: the caller must know that b holds at least at + 2 bytes.
uint16_t CallGet16(const Bytes& b, size_t at) {
    return uint16_t(b[at] << 8 | b[at + 1]);
}

// Must stay equal to the 0xFFFF defaults of SimCall::transferredTo and CallPbx::transferTarget_,
// which are compared with it to mean that no station is set.
constexpr uint16_t kNoPort = 0xFFFF;
constexpr uint8_t kIncoming = 1; // the console is the called party
constexpr uint8_t kOutgoing = 0; // the console is the calling party
// CO line states.
constexpr uint8_t kLineBusy = 16;
constexpr uint8_t kLineHold = 17;
constexpr uint8_t kLineRing = 18;
constexpr uint8_t kLineIdle = calls::kLineIdle;
constexpr uint8_t kLineTransferRing = 132;
// Call states of the ring reports.
constexpr uint8_t kSetUp = 1;
constexpr uint8_t kRinging = 2;
constexpr uint8_t kAnswered = 3;
constexpr uint8_t kEnded = 4;
constexpr uint8_t kHeld = 6;
// Matches none of the ringing, held or answered tests in Answer(), so line access cannot pick such
// a call up. It comes back through the park number or RecallCo().
constexpr uint8_t kAway = 0; // transferred or parked: not with the console
constexpr uint8_t kTransferSubType = 2;

} // namespace calls_detail

using namespace calls_detail;

// The length word counts the console id and the fields, but not the code or itself: a 2-byte id
// with 3 bytes of fields gives 5.
Bytes CallPart::Message(uint16_t code, const Bytes& fields) const {
    Bytes m;
    CallPut16(m, code);
    CallPut16(m, uint16_t(layout.consoleId.size() + fields.size()));
    m.insert(m.end(), layout.consoleId.begin(), layout.consoleId.end());
    m.insert(m.end(), fields.begin(), fields.end());
    return m;
}

// The long layout pairs each port with a counted number. The short one drops all three ports and
// writes only fixed-width numbers, so there the parties can be told apart by number alone.
Bytes CallPart::IcmRing(uint8_t state, uint8_t direction, uint16_t portA,
                        const std::string& numberA, uint16_t portB, const std::string& numberB,
                        uint16_t portC, const std::string& numberC) const {
    Bytes f{state, direction};
    if (layout.longId) {
        CallPut16(f, portA);
        CallCounted(f, numberA);
        CallPut16(f, portB);
        CallCounted(f, numberB);
        CallPut16(f, portC);
        CallCounted(f, numberC);
    } else {
        CallFixed(f, numberA, FixedWidth());
        CallFixed(f, numberB, FixedWidth());
        CallFixed(f, numberC, FixedWidth());
    }
    return Message(0x4909, f);
}

// The two layouts differ in order as well as in encoding: the short one moves the line number
// behind the first text and leaves out port and portC. A new field has to be placed in both
// branches.
Bytes CallPart::CoRing(uint8_t state, uint8_t direction, uint8_t subType, uint16_t coLine,
                       uint16_t port, const std::string& station, uint16_t portC,
                       const std::array<std::string, 5>& texts) const {
    Bytes f{state, direction, subType};
    if (layout.longId) {
        CallPut16(f, coLine);
        CallPut16(f, port);
        CallCounted(f, station);
        CallPut16(f, portC);
        for (const std::string& t : texts)
            CallCounted(f, t);
    } else {
        CallFixed(f, station, FixedWidth());
        CallFixed(f, texts[0], FixedWidth());
        CallPut16(f, coLine);
        CallFixed(f, texts[1], FixedWidth());
        CallCounted(f, texts[2]);
        CallCounted(f, texts[3]);
        // Written without a count, its end is known only from the message's length word, so
        // nothing may be appended after it.
        f.insert(f.end(), texts[4].begin(), texts[4].end()); // to the message end
    }
    return Message(0x490A, f);
}

// In the short layout the first text, which CallPbx fills with the group, is 4 wide even in
// eight-digit mode; only the second follows FixedWidth(). The flag moves from the front to the
// very end.
Bytes CallPart::HuntRing(uint16_t huntWord, uint8_t ring, uint8_t flag,
                         const std::array<std::string, 4>& texts) const {
    Bytes f;
    if (layout.longId) {
        CallPut16(f, huntWord);
        f.push_back(ring);
        f.push_back(flag);
        for (const std::string& t : texts)
            CallCounted(f, t);
    } else {
        CallFixed(f, texts[0], 4);
        CallPut16(f, huntWord);
        f.push_back(ring);
        CallFixed(f, texts[1], FixedWidth());
        CallCounted(f, texts[2]);
        CallCounted(f, texts[3]);
        f.push_back(flag);
    }
    return Message(0x4905, f);
}

// The flags lead in the long layout and trail in the short one. As in HuntRing, the group keeps
// width 4 whatever the digit mode.
Bytes CallPart::HuntRingIcm(uint8_t flag1, uint8_t flag2, const std::string& group,
                            const std::string& caller) const {
    Bytes f;
    if (layout.longId) {
        f = {flag1, flag2};
        CallCounted(f, group);
        CallCounted(f, caller);
    } else {
        CallFixed(f, group, 4);
        CallFixed(f, caller, FixedWidth());
        f.push_back(flag1);
        f.push_back(flag2);
    }
    return Message(0x490E, f);
}

// The digits go out as the raw codes of the configuration, such as 7, 10, 1, not as the key codes
// ParkedCallFor() compares when the number is dialled.
Bytes CallPart::ParkNumber(uint8_t kind, const Bytes& digits) const {
    Bytes f{kind};
    f.insert(f.end(), digits.begin(), digits.end());
    return Message(0x4908, f);
}

// Has a one-byte code and no length word, so it is assembled here instead of through Message().
Bytes CallPart::MyStatus(uint8_t status) const {
    // The status, its value, one unread byte.
    return SimOut{}.u8(calls::MY_STATUS).raw(layout.consoleId).u8(status).zeros(2).b;
}

// The leading byte is part of the fields and so counts in the length word: with a 2-byte id,
// ColEnable's one-byte payload gives a length of 4.
Bytes CallPart::Col(uint16_t code, const Bytes& payload) const {
    Bytes f{0}; // a byte the console does not read
    f.insert(f.end(), payload.begin(), payload.end());
    return Message(code, f);
}

// The length word holds the size of the body in bytes, not the number of entries, so the body is
// built first. No console id is written, which is why Message() is not used.
Bytes CallPart::StateList(const std::vector<CoStateEntry>& entries) const {
    SimOut body;
    for (const CoStateEntry& e : entries)
        body.u16(e.co).u8(e.state).u16(0).u8(e.ascKind).u16(e.ascId).u8(0);
    return SimOut().u8(0x94).u16(unsigned(body.b.size())).raw(body.b).b;
}

Bytes CallPart::ColAsc(uint16_t co, uint8_t kind, uint16_t id) const {
    return Col(0x4401, SimOut().u16(co).u8(kind).u16(id).b);
}

Bytes CallPart::ColNrvState(uint16_t co, uint8_t value) const {
    return Col(0x4402, SimOut().u16(co).u8(value).b);
}

Bytes CallPart::ColCallerId(const std::string& text) const {
    return Col(0x4403, SimOut().text(text).b);
}

Bytes CallPart::ColCoName(uint16_t co, const std::string& name) const {
    return Col(0x4404, SimOut().u16(co).text(name).u8(0).b);
}

Bytes CallPart::ColCoNameBin(uint16_t co) const {
    return Col(0x4405, SimOut().u16(co).b);
}

Bytes CallPart::ColEnable(uint8_t flag) const {
    return Col(0x4406, SimOut().u8(flag).b);
}

// ---- CallPbx ----

CallPbx::CallPbx(CallConfig config) {
    Reset(std::move(config));
}

// Clears calls and any transfer in progress along with the lines, so nothing refers to a line or
// station of the former configuration. An attached Sim stays attached, since its handler holds
// only the object's address.
void CallPbx::Reset(CallConfig config) {
    std::lock_guard guard(lock_);
    config_ = std::move(config);
    lines_.clear();
    calls_.clear();
    transferPending_ = false;
    transferDigits_.clear();
    transferTarget_ = kNoPort;
    nameRequests_ = 0;
    binNameRequests_ = 0;
    for (uint16_t co = 1; co <= config_.coLines; ++co) {
        SimCoLine line;
        line.number = co;
        line.name =
            co <= config_.coNames.size() ? config_.coNames[co - 1] : "CO " + std::to_string(co);
        lines_.push_back(line);
    }
    // Until the console's first request names it, the id its number (or the assigned id) gives.
    part_.layout.longId = config_.longId;
    part_.layout.eightDigit = config_.eightDigit;
    // The short id has room for 16 bits, so without an assigned id only the low half of the packed
    // number is used; the long id carries all 32.
    const uint32_t packed = PackDigits(config_.consoleNumber);
    if (config_.longId)
        part_.layout.consoleId = SimOut().u32(packed).b;
    else
        part_.layout.consoleId =
            SimOut().u16(config_.eightDigit ? config_.assignedId : packed & 0xFFFF).b;
}

CallPart CallPbx::Messages() const {
    std::lock_guard guard(lock_);
    return part_;
}

CallConfig CallPbx::Config() const {
    std::lock_guard guard(lock_);
    return config_;
}

std::vector<SimCoLine> CallPbx::Lines() const {
    std::lock_guard guard(lock_);
    return lines_;
}

std::vector<SimCall> CallPbx::Calls() const {
    std::lock_guard guard(lock_);
    return calls_;
}

// Returns a copy, so the result stays valid after the lock is released but does not follow later
// changes. Intercom calls are skipped, as their co field has no meaning.
std::optional<SimCall> CallPbx::CallOn(uint16_t co) const {
    std::lock_guard guard(lock_);
    for (const SimCall& c : calls_) {
        if (c.kind == 1 && c.co == co)
            return c;
    }
    return std::nullopt;
}

int CallPbx::NameRequests() const {
    std::lock_guard guard(lock_);
    return nameRequests_;
}

int CallPbx::BinNameRequests() const {
    std::lock_guard guard(lock_);
    return binNameRequests_;
}

// Answer() has released lock_ by the time the replies are sent, so sending never happens under it.
// Each reply goes out as its own payload, in the order Answer() gave.
void CallPbx::Attach(Sim& sim) {
    sim.SetPacketHandler([this](Sim& s, const Bytes& packet) {
        for (const Bytes& reply : Answer(packet))
            s.SendPayload(reply);
    });
}

// ---- state ----

SimCoLine* CallPbx::Line(uint16_t co) {
    for (SimCoLine& line : lines_) {
        if (line.number == co)
            return &line;
    }
    return nullptr;
}

// The key is a line number for kind 1 and a station port for kind 0. The pointer leads into
// calls_, so adding or removing a call can make it invalid.
SimCall* CallPbx::Find(int kind, uint16_t key) {
    for (SimCall& c : calls_) {
        if (c.kind == kind && (kind == 1 ? c.co : c.port) == key)
            return &c;
    }
    return nullptr;
}

SimCall* CallPbx::AnsweredCall() {
    for (SimCall& c : calls_) {
        if (c.state == kAnswered)
            return &c;
    }
    return nullptr;
}

// Matches by address, not by content, so the argument must point into calls_. Afterwards that
// pointer must not be used, which is why callers build their messages first.
void CallPbx::Remove(const SimCall* call) {
    std::erase_if(calls_, [call](const SimCall& c) { return &c == call; });
}

// Takes the state as a parameter, so a caller can report kEnded without storing it in the call.
// The sub-type and numbers do come from the call and must be set beforehand.
Bytes CallPbx::Report(const SimCall& call, uint8_t state) const {
    if (call.kind == 1)
        return part_.CoRing(state, kIncoming, call.subType, call.co, config_.consolePort,
                            config_.consoleNumber, kNoPort, {"", "", "", call.cli, ""});
    // Answered or held, the station is reported as the third party as well.
    const bool withThird = state == kAnswered || state == kHeld;
    // The calling party goes first: the console for a call it made, the station otherwise.
    if (call.outgoing)
        return part_.IcmRing(state, kOutgoing, config_.consolePort, config_.consoleNumber,
                             call.port, call.number, withThird ? call.port : kNoPort,
                             withThird ? call.number : "");
    return part_.IcmRing(state, kIncoming, call.port, call.number, config_.consolePort,
                         config_.consoleNumber, withThird ? call.port : kNoPort,
                         withThird ? call.number : "");
}

// Stores the state as well as building the message, so Lines() and the list sent after log-on
// agree with what the console was told. For a line number that does not exist the message is still
// built, but nothing is stored.
Bytes CallPbx::LineState(uint16_t co, uint8_t state, uint8_t ascKind, uint16_t ascId) {
    if (SimCoLine* line = Line(co)) {
        line->state = state;
        line->ascKind = ascKind;
        line->ascId = ascId;
    }
    return part_.StateList({{co, state, ascKind, ascId}});
}

// Shared by ringing, held and parked calls. Clearing parked keeps the park number from matching
// this call again. Only an outside call has a line to mark busy, associated with the console's
// port.
void CallPbx::AnswerCall(SimCall& call, std::vector<Bytes>& out) {
    call.state = kAnswered;
    call.parked = false;
    out.push_back(Report(call, kAnswered));
    if (call.kind == 1)
        out.push_back(LineState(call.co, kLineBusy, 1, config_.consolePort));
    out.push_back(part_.MyStatus(call.kind == 1 ? calls::kStatusCoCall : calls::kStatusIcmCall));
}

Bytes CallPbx::StationStatus(uint16_t port, uint8_t status) const {
    StationPart stations;
    stations.layout = part_.layout;
    StatusEntry entry;
    entry.port = port;
    entry.status = status;
    return stations.StnStatus({entry});
}

// Limiting the text to 5 digits keeps std::stol from overflowing. With firstStation 100 and 20
// stations, "105" gives port 5, while "10" gives -90 and so no station; a number still being
// dialled therefore names nothing until it is complete.
std::optional<uint16_t> CallPbx::StationPort(const std::string& number) const {
    if (number.empty() || number.size() > 5 ||
        number.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const long port = std::stol(number) - long(config_.firstStation);
    if (port < 0 || port >= long(config_.stations) || port == config_.consolePort)
        return std::nullopt;
    return uint16_t(port);
}

// Once a target is set, further digits or keys leave it alone until Release() takes it, so one
// transfer rings one station.
void CallPbx::RingTransferTarget(uint16_t port, std::vector<Bytes>& out) {
    if (transferTarget_ != kNoPort || port == config_.consolePort)
        return;
    transferTarget_ = port;
    out.push_back(StationStatus(port, calls::kStationRing));
}

// The console counts as in a call from set-up on, before the station answers; that is why
// AnswerAtStation() sends no console status and EndIcm() does for any outgoing call. Adding to
// calls_ may move its elements, so pointers from Find() must not be kept across this call.
void CallPbx::CallStation(uint16_t port, const std::string& number, std::vector<Bytes>& out) {
    SimCall call;
    call.kind = 0;
    call.state = kSetUp;
    call.port = port;
    call.number = number;
    call.outgoing = true;
    calls_.push_back(call);
    out.push_back(Report(call, kSetUp));
    out.push_back(part_.MyStatus(calls::kStatusIcmCall));
    out.push_back(StationStatus(port, calls::kStationRing));
}

// Translates the park number into key codes and compares it with the whole key string. The digits
// 7, 10, 1 become 0x96, 0x99, 0x90; one key more or less is no match. With several parked calls
// the first in the list is returned, as they share one number.
SimCall* CallPbx::ParkedCallFor(const Bytes& keys) {
    Bytes dialled;
    for (uint8_t d : config_.parkDigits) {
        if (d >= 1 && d <= 9)
            dialled.push_back(uint8_t(0x90 + d - 1));
        else if (d >= 10 && d <= 12)
            dialled.push_back(uint8_t(0x99 + d - 10)); // "0", "*", "#"
    }
    if (keys != dialled)
        return nullptr;
    for (SimCall& c : calls_) {
        if (c.parked)
            return &c;
    }
    return nullptr;
}

// Ends the answered call, or failing that one the console has set up; held and ringing calls are
// left alone. With a transfer pending, releasing an outside call hands it over instead of ending
// it.
void CallPbx::Release(std::vector<Bytes>& out) {
    SimCall* call = AnsweredCall();
    const bool transfer = transferPending_;
    // Pending flag and target are cleared before any branch, so no way out of this method leaves a
    // half-finished transfer for the next call.
    const uint16_t target = std::exchange(transferTarget_, kNoPort);
    transferPending_ = false;
    // The console's own call still ringing at the station ends too.
    for (SimCall& c : calls_)
        if (!call && c.outgoing && c.state == kSetUp)
            call = &c;
    if (!call) {
        if (target != kNoPort) // nothing to hand over: the station stops ringing
            out.push_back(StationStatus(target, calls::kStationIdle));
        return;
    }
    out.push_back(Report(*call, kEnded));
    out.push_back(part_.MyStatus(calls::kStatusIdle));
    if (call->kind == 1 && transfer) {
        // The call rings at the station the console dialled; it stays the PBX's.
        out.push_back(LineState(call->co, kLineRing, 0, 0));
        // The call stays in calls_ so that RecallCo() and EndCo() can still find it by its line
        // and stop the target from ringing. The target is kNoPort when no station was dialled.
        call->state = kAway;
        call->transferredTo = target;
        return;
    }
    if (call->kind == 1)
        out.push_back(LineState(call->co, kLineIdle, 0, 0));
    else
        out.push_back(StationStatus(call->port, calls::kStationIdle));
    // Reached when the call was not handed over, for instance an intercom call: a station already
    // ringing as transfer target has to go idle too.
    if (target != kNoPort)
        out.push_back(StationStatus(target, calls::kStationIdle));
    Remove(call);
}

// ---- answers ----

std::vector<Bytes> CallPbx::Answer(const Bytes& packet) {
    std::lock_guard guard(lock_);
    std::vector<Bytes> out;
    if (packet.empty())
        return out;
    const size_t idSize = config_.longId ? 4 : 2;
    uint16_t code = packet[0];
    size_t idAt = 1; // 0x90 and 0x92: code, id
    if (code == calls::MULTI_KEY) {
        // Codes from 0x90 up are one byte, lower first bytes begin a two-byte code. With a 2-byte
        // id the fields start at 3 for 0x90, at 5 for 0x91, and at 6 for a two-byte code with its
        // length word.
        idAt = 3; // code, length, id
    } else if (code < 0x90) {
        if (packet.size() < 4)
            return out;
        code = CallGet16(packet, 0);
        idAt = 4;
    }
    // From here on p is at most packet.size(), so the iterator ranges built from p are valid,
    // though possibly empty.
    if (packet.size() < idAt + idSize)
        return out;
    if ((code >> 8) != 0x40) // the log-on requests carry no console identifier of this kind
        part_.layout.consoleId =
            Bytes(packet.begin() + ptrdiff_t(idAt), packet.begin() + ptrdiff_t(idAt + idSize));
    const size_t p = idAt + idSize; // the first field after the identifier
    // Offsets count from the end of the console id. A field that is cut off gives nullopt, and the
    // request is then ignored.
    const auto word = [&](size_t offset) -> std::optional<uint16_t> {
        if (p + offset + 2 > packet.size())
            return std::nullopt;
        return CallGet16(packet, p + offset);
    };

    switch (code) {
    case logon::LOG_DBWAIT_TIME_REQ: // the console's log-on is complete: every line's state
        // With no lines configured, no message is sent rather than an empty list.
        if (!lines_.empty()) {
            std::vector<CallPart::CoStateEntry> entries;
            for (const SimCoLine& line : lines_)
                entries.push_back({line.number, line.state, line.ascKind, line.ascId});
            out.push_back(part_.StateList(entries));
        }
        break;
    case calls::COL_ENABLE: // TRKI_CoLineEn/Disable: CO, 1 enable / 0 disable
        if (auto co = word(0); co && p + 2 < packet.size()) {
            // Only an idle line is disabled, and only a disabled one enabled.
            const bool enable = packet[p + 2] != 0;
            if (SimCoLine* line = Line(*co)) {
                const uint8_t from = enable ? calls::kLineDisabled : kLineIdle;
                if (line->state == from)
                    out.push_back(LineState(*co, enable ? kLineIdle : calls::kLineDisabled,
                                            line->ascKind, line->ascId));
                // The confirmation repeats the requested flag whenever the line exists, even if
                // its state did not change; a line in use keeps its state.
                out.push_back(part_.ColEnable(packet[p + 2]));
            }
        }
        break;
    case calls::COL_CONAME: // CO_NAME_NUM_REQ: b, CO
        if (auto co = word(1)) {
            ++nameRequests_;
            if (const SimCoLine* line = Line(*co))
                out.push_back(part_.ColCoName(*co, line->name));
        }
        break;
    case calls::COL_CONAMEBIN: // b, CO
        if (auto co = word(1)) {
            ++binNameRequests_;
            if (Line(*co))
                out.push_back(part_.ColCoNameBin(*co));
        }
        break;
    case calls::ACCESS_DLS: // sequence, CO
        if (auto co = word(2)) {
            SimCall* call = Find(1, *co);
            // A call that is away or already answered is left as it is. The second branch looks at
            // the line's own state, so a line that is ringing without a recorded call, or is
            // disabled, is not seized.
            if (call && (call->state == kRinging || call->state == kHeld))
                AnswerCall(*call, out);
            else if (!call && Line(*co) && Line(*co)->state == kLineIdle)
                out.push_back(LineState(*co, kLineBusy, 1, config_.consolePort)); // seized
        }
        break;
    case calls::DSS_BTN: // sequence, station
        if (auto port = word(2)) {
            // The order of the tests matters: a ringing or held call from that station is answered
            // even during a transfer. Only without such a call does the key choose the transfer
            // target or start a new call.
            SimCall* call = Find(0, *port);
            if (call && (call->state == kRinging || call->state == kHeld))
                AnswerCall(*call, out);
            else if (!call && transferPending_)
                RingTransferTarget(*port, out);
            else if (!call && !AnsweredCall() && *port != config_.consolePort)
                CallStation(*port, std::to_string(config_.firstStation + *port), out);
        }
        break;
    case calls::MAKE_CALL: // flag, text (empty: two zero bytes), port, number (counted)
        if (p + 4 < packet.size() && packet[p] == 0) {
            const uint16_t port = CallGet16(packet, p + 2);
            // The count byte is limited to what the packet still holds. The check above guarantees
            // at least p + 5 bytes, so the subtraction cannot wrap below zero.
            const size_t n = std::min<size_t>(packet[p + 4], packet.size() - p - 5);
            if (transferPending_)
                RingTransferTarget(port, out);
            else if (!AnsweredCall() && !Find(0, port) && port != config_.consolePort)
                CallStation(port,
                            std::string(packet.begin() + ptrdiff_t(p + 5),
                                        packet.begin() + ptrdiff_t(p + 5 + n)),
                            out);
        }
        break;
    case calls::ANSWER_CALL: // flag, text (empty: two zero bytes), port, number
        if (p + 2 <= packet.size() && packet[p] == 0) {
            if (auto port = word(2)) {
                SimCall* call = Find(0, *port);
                if (call && call->state == kRinging)
                    AnswerCall(*call, out);
            }
        }
        break;
    case calls::MULTI_KEY:
        // Tested on the whole key string before the keys are taken one by one, as its digits would
        // otherwise be read as transfer digits.
        if (SimCall* call = ParkedCallFor(Bytes(packet.begin() + ptrdiff_t(p), packet.end()))) {
            AnswerCall(*call, out); // the park number takes the parked call back
            break;
        }
        for (size_t at = p; at < packet.size(); ++at) {
            const uint8_t key = packet[at];
            // Without a call in hand the transfer key starts a feature code (music, class of
            // service), whose keys are the rest of the request: no transfer, no digits dialled.
            if (key == calls::kTransferKey && !AnsweredCall())
                break;
            if (key == calls::kHoldKey) {
                if (SimCall* call = AnsweredCall()) {
                    // Once held, the call is no longer found by AnsweredCall(), so the console may
                    // start or take another one.
                    call->state = kHeld;
                    out.push_back(Report(*call, kHeld));
                    if (call->kind == 1)
                        out.push_back(LineState(call->co, kLineHold, 0, 0));
                    out.push_back(part_.MyStatus(calls::kStatusIdle));
                }
            } else if (key == calls::kTransferKey) {
                // Only the line is shown as held; the call itself stays kAnswered, so that
                // Release() still finds it and can hand it over.
                transferPending_ = true;
                transferDigits_.clear();
                // The outside caller waits on hold while the console dials the station.
                if (SimCall* call = AnsweredCall(); call && call->kind == 1)
                    out.push_back(LineState(call->co, kLineHold, 0, 0));
            } else if (transferPending_ && key >= 0x90 && key <= 0x99) {
                // Keys 0x90 to 0x98 are the digits 1 to 9 and 0x99 is 0, so 0x90, 0x99, 0x94 gives
                // "105". The digits are kept in a member, so they may arrive spread over several
                // requests.
                transferDigits_ += key == 0x99 ? '0' : char('1' + (key - 0x90));
                // The digits that name a station ring it.
                if (const auto port = StationPort(transferDigits_))
                    RingTransferTarget(*port, out);
            }
        }
        break;
    case calls::SINGLE_KEY:
        if (p < packet.size() && packet[p] == calls::kReleaseKey)
            Release(out);
        break;
    case calls::PARK_NUM:
        if (SimCall* call = AnsweredCall(); call && call->kind == 1) {
            out.push_back(part_.ParkNumber(1, config_.parkDigits));
            out.push_back(Report(*call, kEnded));
            out.push_back(LineState(call->co, kLineHold, 0, 0));
            out.push_back(part_.MyStatus(calls::kStatusIdle));
            // The call leaves the console but stays in the list, marked parked, so that
            // ParkedCallFor() can find it again.
            call->state = kAway;
            call->parked = true;
        }
        break;
    default:
        break;
    }
    return out;
}

// ---- scenarios ----

std::vector<Bytes> CallPbx::RingCo(uint16_t co, const std::string& cli, uint8_t subType) {
    std::lock_guard guard(lock_);
    SimCall* call = Find(1, co);
    if (!call) {
        calls_.push_back({});
        call = &calls_.back();
    }
    *call = SimCall{1, kRinging, subType, co, cli, 0, ""};
    return {LineState(co, kLineRing, 0, 0), Report(*call, kRinging)};
}

std::vector<Bytes> CallPbx::RecallCo(uint16_t co) {
    std::lock_guard guard(lock_);
    SimCall* call = Find(1, co);
    if (!call)
        return {};
    // State and sub-type are set first because Report() reads the sub-type from the call. A line
    // without a call has nothing to bring back and gives no messages.
    call->state = kRinging;
    call->subType = kTransferSubType;
    std::vector<Bytes> out{LineState(co, kLineTransferRing, 0, 0), Report(*call, kRinging)};
    // The station it rang at stops ringing.
    if (call->transferredTo != kNoPort)
        out.push_back(
            StationStatus(std::exchange(call->transferredTo, kNoPort), calls::kStationIdle));
    return out;
}

// Without a recorded call the line is still set idle, which also frees a line the console had
// merely seized.
std::vector<Bytes> CallPbx::EndCo(uint16_t co) {
    std::lock_guard guard(lock_);
    SimCall* call = Find(1, co);
    if (!call)
        return {LineState(co, kLineIdle, 0, 0)};
    // Only an answered call keeps the console busy; for one that is ringing, held or away, no idle
    // status is due.
    const bool withConsole = call->state == kAnswered;
    std::vector<Bytes> out{Report(*call, kEnded), LineState(co, kLineIdle, 0, 0)};
    if (withConsole)
        out.push_back(part_.MyStatus(calls::kStatusIdle));
    if (call->transferredTo != kNoPort)
        out.push_back(StationStatus(call->transferredTo, calls::kStationIdle));
    Remove(call);
    return out;
}

std::vector<Bytes> CallPbx::RingIcm(uint16_t port, const std::string& number) {
    std::lock_guard guard(lock_);
    SimCall* call = Find(0, port);
    if (!call) {
        calls_.push_back({});
        call = &calls_.back();
    }
    *call = SimCall{0, kRinging, 0, 0, "", port, number};
    // The calling station is off hook, in a call, as the station windows show it.
    return {Report(*call, kRinging), StationStatus(port, calls::kStationIcmCall)};
}

std::vector<Bytes> CallPbx::EndIcm(uint16_t port) {
    std::lock_guard guard(lock_);
    SimCall* call = Find(0, port);
    if (!call)
        return {};
    std::vector<Bytes> out{Report(*call, kEnded)};
    // An outgoing call made the console busy as soon as it was set up, so its end is reported even
    // if the station never answered.
    if (call->state == kAnswered || call->outgoing)
        out.push_back(part_.MyStatus(calls::kStatusIdle));
    out.push_back(StationStatus(port, calls::kStationIdle));
    Remove(call);
    return out;
}

std::vector<Bytes> CallPbx::AnswerAtStation(uint16_t port) {
    std::lock_guard guard(lock_);
    SimCall* call = Find(0, port);
    // Only a call the console made, and that is still ringing at the station, can be answered this
    // way; anything else gives no messages.
    if (!call || !call->outgoing || call->state != kSetUp)
        return {};
    call->state = kAnswered;
    return {Report(*call, kAnswered), StationStatus(port, calls::kStationIcmCall)};
}

std::vector<Bytes> CallPbx::RingHunt(const std::string& group, uint16_t co, const std::string& cli,
                                     bool forConsole) {
    std::lock_guard guard(lock_);
    // Without forConsole the line rings but no call is recorded, so a line access from the console
    // finds neither a call nor an idle line and does nothing.
    if (forConsole) {
        // The console may answer it from its queue like any outside call.
        SimCall* call = Find(1, co);
        if (!call) {
            calls_.push_back({});
            call = &calls_.back();
        }
        *call = SimCall{1, kRinging, 1, co, cli, 0, ""};
    }
    return {LineState(co, kLineRing, 0, 0),
            part_.HuntRing(co, 1, forConsole ? 1 : 0, {group, "", "", cli})};
}

// The report and the idle line go out whether or not a call was recorded, so this also ends a ring
// that was not meant for the console.
std::vector<Bytes> CallPbx::EndHunt(const std::string& group, uint16_t co, const std::string& cli) {
    std::lock_guard guard(lock_);
    if (const SimCall* call = Find(1, co))
        Remove(call);
    return {part_.HuntRing(co, 0, 1, {group, "", "", cli}), LineState(co, kLineIdle, 0, 0)};
}

// Changes no state: no call is recorded, so the console's answer keys find nothing to take. The
// lock is needed only to read the current layout.
std::vector<Bytes> CallPbx::RingHuntIcm(const std::string& group, const std::string& caller,
                                        bool ringing) {
    std::lock_guard guard(lock_);
    return {part_.HuntRingIcm(ringing ? 1 : 0, 1, group, caller)};
}

} // namespace pbxsim
