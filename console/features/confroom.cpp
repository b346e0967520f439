/*
 * Keeps a fixed array of room records in step with the PBX's room list and its later events, and
 * builds the dialog's texts and message keys. SetRoomList decides which slots are listed; the
 * event methods reach a slot through Find, so an event for a room no list has named changes
 * nothing and gives -1. The free functions hold no state: they work on the room, table or password
 * handed to them, and translation goes through the callback where one is passed.
 */
#include "features/confroom.h"

#include <algorithm>

namespace confroom {

void CConfRoomTable::SetRoomList(int count, std::span<const QString> numbers,
                                 std::span<const uint8_t> members,
                                 std::span<const uint8_t> activated) {
    // One index reads all three lists, so the shortest one sets the limit.
    const auto held = std::min({numbers.size(), members.size(), activated.size()});
    // A count of 12 with lists of 10, 9 and 10 entries gives 9; a negative count gives 0 and
    // empties the table.
    count_ = std::clamp(count, 0, int(std::min<size_t>(held, kMaxRooms)));
    for (int i = 0; i < kMaxRooms; ++i) {
        Room& room = rooms_[size_t(i)];
        if (i >= count_) {
            room = Room{};
            continue;
        }
        const QString number = numbers[size_t(i)].trimmed();
        const bool active = activated[size_t(i)] != 0;
        // The list says nothing of passwords: a password reported earlier stays with the same
        // room while it is still active.
        room.hasPassword = room.hasPassword && active && room.number == number;
        // Must follow the comparison above, which needs the slot's former number. That comparison
        // is made slot by slot, so a room that moves to another position loses its flag.
        room.number = number;
        room.members = members[size_t(i)];
        room.activated = active;
    }
}

int CConfRoomTable::OnActivation(const QString& number, bool activated, bool hasPassword) {
    const int index = Find(number);
    if (index < 0)
        return -1;
    Room& room = rooms_[size_t(index)];
    room.members = 0;
    room.activated = activated;
    // A deactivation clears the flag even if the report passes hasPassword as true.
    room.hasPassword = activated && hasPassword;
    return index;
}

int CConfRoomTable::OnMembers(const QString& number, int members) {
    const int index = Find(number);
    if (index >= 0)
        rooms_[size_t(index)].members = members;
    return index;
}

int CConfRoomTable::Find(const QString& number) const {
    const QString wanted = number.trimmed();
    // Without this test an empty number would match a listed room whose reported number was blank.
    if (wanted.isEmpty())
        return -1;
    // Only listed slots are searched, and the first of two equal numbers wins.
    for (int i = 0; i < count_; ++i)
        if (rooms_[size_t(i)].number == wanted)
            return i;
    return -1;
}

int CConfRoomTable::FindByButtonText(const QString& text) const {
    // The number is what stands before the participants in parentheses.
    const qsizetype open = text.lastIndexOf(QLatin1Char('('));
    // "700(3)" is cut to "700"; a text without a parenthesis is looked up whole. Find trims a
    // blank left before the parenthesis.
    return Find(open < 0 ? text : text.left(open));
}

int CConfRoomTable::ActiveCount() const {
    return int(std::count_if(rooms_.begin(), rooms_.begin() + count_,
                             [](const Room& r) { return r.activated; }));
}

QString StatusLine(const CConfRoomTable& table, const Translate& tr) {
    // arg works on the last literal alone, so a percent sign in a translation is never taken for a
    // place marker. Two active rooms of five end the line with "(2/5)".
    return tr(QStringLiteral("#:dlg_conference_room_status")) + QStringLiteral(" - ") +
           tr(QStringLiteral("#:dlg_conference_room_current_activated")) +
           QStringLiteral("(%1/%2)").arg(table.ActiveCount()).arg(table.Count());
}

QString ButtonText(const Room& room) {
    return room.number + QStringLiteral("(%1)").arg(room.members);
}

QString ButtonHint(const Room& room, const Translate& tr) {
    const QString status =
        tr(room.activated ? QStringLiteral("#:dlg_conference_current_activated")
                          : QStringLiteral("#:dlg_conference_current_deactivated"));
    const QString separator = QStringLiteral(" : ");
    return tr(QStringLiteral("#:dlg_conference_room_number")) + separator + room.number +
           QLatin1Char('\n') + tr(QStringLiteral("#:dlg_conference_room_status")) + separator +
           status + QLatin1Char('\n') +
           tr(QStringLiteral("#:dlg_conference_room_number_of_participant")) + separator +
           QString::number(room.members);
}

int PasswordLimit(bool longId) {
    return longId ? 6 : 5;
}

QString CleanPassword(const QString& typed) {
    QString password = typed;
    // Blanks inside go as well as those around: "12 34 5" becomes "12345".
    password.removeIf([](QChar c) { return c.isSpace(); });
    return password;
}

QString PasswordRefusal(const QString& password, bool longId) {
    constexpr int kShortestPassword = 5;
    // On short-id systems "1234" is refused while an empty password passes. With longId no length
    // is refused here.
    if (longId || password.isEmpty() || password.size() >= kShortestPassword)
        return {};
    return QStringLiteral("#:dlg_conf_pass_length_error");
}

Outcome ResultMessage(bool activate, bool ok, uint8_t reason) {
    static constexpr const char* kActivate[] = {"#:dlg_conf_activate_wrong_room",
                                                "#:dlg_conf_activate_room_overflow",
                                                "#:dlg_conf_activate_room_already"};
    static constexpr const char* kDeactivate[] = {"#:dlg_conf_deactivate_wrong_room",
                                                  "#:dlg_conf_deactivate_not_activate",
                                                  "#:dlg_conf_deactivate_in_used"};
    if (ok)
        return {QStringLiteral("#:title_inform"),
                QString::fromLatin1(activate ? "#:dlg_conf_activate_success"
                                             : "#:dlg_conf_deactivate_success")};
    // The reason indexes the chosen array: 1 means overflow for an activation but not activated
    // for a deactivation, and 3 or more gives the unknown error. Both arrays must keep the same
    // length, or the conditional yields a pointer that std::size does not accept.
    const auto& reasons = activate ? kActivate : kDeactivate;
    const QString text = reason < std::size(reasons) ? QString::fromLatin1(reasons[reason])
                                                     : QStringLiteral("#:dlg_conf_unknown_error");
    return {QStringLiteral("#:title_error"), text};
}

} // namespace confroom
