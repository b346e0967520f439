/*
 * Answers room-list requests from the stored rooms and applies activations and deactivations to
 * them, so a later list shows the result. Room numbers are kept as plain text; Room and RoomAt
 * convert them to and from the wire form, which is packed digits on long-id systems and four
 * characters on the others. Switch looks the room up, decides, changes it and builds the replies
 * under a single lock, so no other call sees a half-made switch.
 */
#include "confrooms.h"

#include "simout.h"

#include <algorithm>

namespace pbxsim {

namespace confroomsim {

constexpr uint16_t kAllRooms = 0x4911;
constexpr uint16_t kRoomEvent = 0x4913;
constexpr uint16_t kMemberEvent = 0x4914;
constexpr uint16_t kActivate = 0x4915;
constexpr uint16_t kDeactivate = 0x4916;
constexpr size_t kShortRoom = 4;
// Reasons of a refused switch.
constexpr uint8_t kNoSuchRoom = 0;
constexpr uint8_t kAlreadyActive = 2;
constexpr uint8_t kNotActive = 1;

std::string Trimmed(std::string text) {
    const auto blank = [](char c) {
        return c == ' ';
    };
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));
    text.erase(std::find_if_not(text.rbegin(), text.rend(), blank).base(), text.end());
    return text;
}

// Walks the eight nibbles from the highest down. A digit zero travels as 0xA, so a nibble of 0 is
// filler and is skipped: 0x0000007A gives "70".
std::string Unpack(uint32_t value) {
    std::string digits;
    for (int shift = 28; shift >= 0; shift -= 4) {
        const unsigned nibble = (value >> shift) & 0xF;
        if (nibble >= 1 && nibble <= 9)
            digits += char('0' + nibble);
        else if (nibble == 0xA)
            digits += '0';
        else if (nibble == 0xB)
            digits += '*';
        else if (nibble == 0xC)
            digits += '#';
    }
    return digits;
}

} // namespace confroomsim

void ConfRoomPbx::SetRooms(std::vector<SimRoom> rooms) {
    std::lock_guard guard(lock_);
    rooms_ = std::move(rooms);
}

std::vector<SimRoom> ConfRoomPbx::Rooms() const {
    std::lock_guard guard(lock_);
    return rooms_;
}

void ConfRoomPbx::SetRefusal(bool refuse, uint8_t reason) {
    std::lock_guard guard(lock_);
    refuse_ = refuse;
    reason_ = reason;
}

Bytes ConfRoomPbx::Message(uint16_t code, const Bytes& fields) const {
    return LengthMessage(code, consoleId_, fields);
}

// The short form is right-aligned in four characters, "71" becoming two blanks and "71". Cutting
// the text to four first keeps the padding count from going below zero.
Bytes ConfRoomPbx::Room(const std::string& number) const {
    if (longId_)
        return SimOut{}.u32(PackDigits(number)).b;
    std::string text = number.substr(0, confroomsim::kShortRoom);
    text.insert(0, confroomsim::kShortRoom - text.size(), ' ');
    return SimOut{}.text(text).b;
}

std::string ConfRoomPbx::RoomAt(const Bytes& request, size_t at) const {
    const size_t width = longId_ ? 4 : confroomsim::kShortRoom;
    if (request.size() < at + width)
        return {};
    if (longId_)
        return confroomsim::Unpack(uint32_t(request[at]) << 24 | uint32_t(request[at + 1]) << 16 |
                                   uint32_t(request[at + 2]) << 8 | request[at + 3]);
    // The padding must go, because Switch compares the result with the stored number character for
    // character.
    return confroomsim::Trimmed(
        std::string(request.begin() + long(at), request.begin() + long(at + width)));
}

std::vector<Bytes> ConfRoomPbx::Answer(const Bytes& request) {
    if (request.size() < 2)
        return {};
    const uint16_t code = uint16_t(request[0] << 8 | request[1]);
    if (code == confroomsim::kAllRooms) {
        std::lock_guard guard(lock_);
        SimOut list;
        list.u8(unsigned(rooms_.size()));
        for (const SimRoom& r : rooms_)
            list.raw(Room(r.number)).u8(r.members).u8(r.active ? 1 : 0);
        return {Message(confroomsim::kAllRooms, list.b)};
    }
    // Switch takes the lock itself, so it must be called outside the block above that holds it.
    if (code == confroomsim::kActivate || code == confroomsim::kDeactivate)
        return Switch(request, code == confroomsim::kActivate);
    return {};
}

std::vector<Bytes> ConfRoomPbx::Switch(const Bytes& request, bool activate) {
    // Code, length word, console id, then the room (and the password of an activation).
    const size_t roomAt = 4 + consoleId_.size();
    const std::string number = RoomAt(request, roomAt);
    std::lock_guard guard(lock_);
    const auto room = std::find_if(rooms_.begin(), rooms_.end(),
                                   [&](const SimRoom& r) { return r.number == number; });
    // A configured refusal comes first and hides the room's state, even for an unknown room, but
    // it applies to activations alone. Otherwise an unknown room keeps reason 0, and a room
    // already in the wanted state is refused with 2 on an activation or 1 on a deactivation.
    // `room` may be the end iterator, so `ok` has to be tested before it is dereferenced.
    uint8_t reason = confroomsim::kNoSuchRoom;
    bool ok = room != rooms_.end() && !(activate && refuse_);
    if (activate && refuse_)
        reason = reason_;
    else if (ok && room->active == activate) {
        ok = false;
        reason = activate ? confroomsim::kAlreadyActive : confroomsim::kNotActive;
    }
    const uint16_t code = activate ? confroomsim::kActivate : confroomsim::kDeactivate;
    if (!ok)
        return {Message(code, SimOut{}.raw(Room(number)).u8(0).u8(reason).b)};
    room->active = activate;
    // Both directions start the room afresh, so an earlier activation's participants and password
    // do not carry over.
    room->members = 0;
    room->password.clear();
    // On the short layout a password in the request is not read, and the room's stays empty.
    if (activate && longId_) {
        const size_t passwordAt = roomAt + 4;
        if (passwordAt < request.size()) {
            // The count byte is capped by the bytes left after it, so a count of 6 with 4 bytes
            // left keeps 4.
            const size_t length =
                std::min<size_t>(request[passwordAt], request.size() - passwordAt - 1);
            room->password.assign(request.begin() + long(passwordAt + 1),
                                  request.begin() + long(passwordAt + 1 + length));
        }
    }
    // The result goes into the list before the event, and callers get them in that order.
    std::vector<Bytes> out{Message(code, SimOut{}.raw(Room(number)).u8(1).b)};
    // Only the long-id systems report the switch as an event.
    if (longId_) {
        SimOut event;
        event.raw(Room(number)).u8(activate ? 1 : 0);
        if (activate)
            event.u8(0).counted(room->password);
        out.push_back(Message(confroomsim::kRoomEvent, event.b));
    }
    return out;
}

// Builds the message alone: the stored room keeps its own participant count, so a later room list
// does not show this one. No lock is needed, since no room is looked up.
Bytes ConfRoomPbx::MemberEvent(const std::string& room, uint8_t members) const {
    return Message(confroomsim::kMemberEvent, SimOut{}.raw(Room(room)).u8(members).b);
}

} // namespace pbxsim
