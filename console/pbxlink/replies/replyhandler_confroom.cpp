// Conference room replies and events, for the conference room dialog while it is open.

#include "common/shared.h"
#include "pbxlink/replies/replyhandler.h"
#include "pbxlink/replies/replyparse.h"

namespace replyconf {

constexpr size_t kRoomEntrySize = 6;

// A room number: packed dial digits in the long-id layouts, four characters in the others.
QString RoomAt(const RxMessage& r, size_t at) {
    if (r.longId) {
        pbx::ByteReader m = r.m;
        return UnpackDialDigits(m.u32(at)).trimmed();
    }
    return replyparse::Text(r.m, at, 4).trimmed();
}

} // namespace replyconf

bool CQVNReplyHandler::OnAllConfRooms(RxMessage& r) {
    using namespace replyconf;
    const size_t p = r.payload;
    const uint8_t announced = r.m.u8(p);
    if (!r.m.ok())
        return false;
    // The dialog's table holds nine rooms; entries the message does not carry whole are left
    // out.
    IConfRoomStatusSink::RoomTexts rooms;
    IConfRoomStatusSink::RoomBytes states{};
    IConfRoomStatusSink::RoomBytes flags{};
    int count = 0;
    for (size_t at = p + 1;
         count < announced && count < IConfRoomStatusSink::kMaxRooms && r.m.has(at, kRoomEntrySize);
         at += kRoomEntrySize, ++count) {
        rooms[count] = RoomAt(r, at);
        states[count] = r.m.u8(at + 4);
        flags[count] = r.m.u8(at + 5) == 1 ? 1 : 0;
    }
    if (IConfRoomStatusSink* dialog = context_.ConfRoomDialog())
        dialog->SetRoomList(count, rooms, states, flags);
    return true;
}

bool CQVNReplyHandler::OnConfRoomEvent(RxMessage& r) {
    // What this event carries with the short identifier is not known: it is traced only.
    if (!r.longId)
        return true;
    if (!r.m.has(8, 5))
        return false;
    const QString room = replyconf::RoomAt(r, 8);
    const bool activated = r.m.u8(12) == 1;
    QString password;
    if (activated) {
        if (!r.m.has(14, 1))
            return false;
        size_t at = 14;
        password = replyparse::Counted(r.m, at);
    }
    if (IConfRoomStatusSink* dialog = context_.ConfRoomDialog())
        dialog->OnRoomActivationEvent(room, activated, password);
    return true;
}

bool CQVNReplyHandler::OnMemberJoinLeave(RxMessage& r) {
    const size_t p = r.payload;
    if (!r.m.has(p, 5))
        return false;
    const QString room = replyconf::RoomAt(r, p);
    const uint8_t memberEvent = r.m.u8(p + 4);
    if (IConfRoomStatusSink* dialog = context_.ConfRoomDialog())
        dialog->OnMemberJoinLeave(room, memberEvent);
    return true;
}

bool CQVNReplyHandler::OnConfRoomResult(RxMessage& r) {
    const size_t p = r.payload;
    if (!r.m.has(p, 5))
        return false;
    const QString room = replyconf::RoomAt(r, p);
    const bool ok = r.m.u8(p + 4) == 1;
    uint8_t error = 0;
    if (!ok) {
        error = r.m.u8(p + 5);
        if (!r.m.ok())
            return false;
    }
    IConfRoomStatusSink* dialog = context_.ConfRoomDialog();
    if (!dialog)
        return true;
    if (r.code == 0x4915)
        dialog->OnActivateResult(room, ok, error);
    else
        dialog->OnDeactivateResult(room, ok, error);
    return true;
}
