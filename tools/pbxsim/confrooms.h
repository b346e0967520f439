#pragma once
// The test PBX's conference rooms: the list the console asks for, the activation and
// deactivation it asks for (answered, and on the long-id systems followed by the room's
// activation event), and the participants' event a test sends. Pure logic with its own lock, like
// the call part: messages out.

#include "stations.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace pbxsim {

struct SimRoom {
    std::string number;
    uint8_t members = 0;
    bool active = false;
    std::string password;
};

class ConfRoomPbx {
public:
    // The console id the messages carry: 2 bytes, or 4 on the long-id systems (`longId`).
    ConfRoomPbx(Bytes consoleId, bool longId) : consoleId_(std::move(consoleId)), longId_(longId) {}

    void SetRooms(std::vector<SimRoom> rooms);
    std::vector<SimRoom> Rooms() const;
    // An activation fails with `reason` (0 no such room, 1 too many, 2 already active, ...)
    // while `refuse` is set; otherwise the room's own state decides.
    void SetRefusal(bool refuse, uint8_t reason = 0xFF);

    // The answers to one request packet: the room list (0x4911), the activation (0x4915) and
    // deactivation (0x4916) results with the room's event after a success (long-id only),
    // nothing for any other request.
    std::vector<Bytes> Answer(const Bytes& request);
    // A participant joined or left a room: its new participant count.
    Bytes MemberEvent(const std::string& room, uint8_t members) const;

private:
    Bytes Message(uint16_t code, const Bytes& fields) const;
    Bytes Room(const std::string& number) const;
    // The room number a request carries at `at`; empty when the request is too short.
    std::string RoomAt(const Bytes& request, size_t at) const;
    std::vector<Bytes> Switch(const Bytes& request, bool activate);

    Bytes consoleId_;
    bool longId_;
    mutable std::mutex lock_;
    std::vector<SimRoom> rooms_;
    bool refuse_ = false;
    uint8_t reason_ = 0xFF;
};

} // namespace pbxsim
