#pragma once
// The conference rooms the PBX reports: at most nine, each with its number, its participants
// and whether it is activated, and the rules of the conference room dialog (its texts, the
// activation password and the answers' messages).

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <span>

namespace confroom {

constexpr int kMaxRooms = 9;

struct Room {
    QString number; // as the PBX reported it, blanks trimmed
    int members = 0;
    bool activated = false;
    // Whether the PBX reported a password with the activation. The password itself is never
    // shown, so it is not kept; the flag goes when the room is deactivated.
    bool hasPassword = false;
};

class CConfRoomTable {
public:
    // The all-rooms answer: the first `count` entries of the lists (never more than the table
    // or the lists hold). Rooms of an earlier list beyond the new count are emptied.
    void SetRoomList(int count, std::span<const QString> numbers, std::span<const uint8_t> members,
                     std::span<const uint8_t> activated);
    // A room was activated or deactivated: its participants start again at 0. The index of the
    // room, or -1 when no room of the list has this number.
    int OnActivation(const QString& number, bool activated, bool hasPassword);
    // A participant joined or left: the room's new count; the index or -1.
    int OnMembers(const QString& number, int members);

    // The listed room whose number is exactly `number` (blanks around it aside); -1 for none
    // and for an empty number.
    int Find(const QString& number) const;
    // The listed room a room button's first text ("number(members)") shows; -1 for none.
    int FindByButtonText(const QString& text) const;

    int Count() const { return count_; }
    int ActiveCount() const;
    const Room& At(int index) const { return rooms_.at(size_t(index)); }

private:
    std::array<Room, kMaxRooms> rooms_{};
    int count_ = 0;
};

using Translate = std::function<QString(const QString& key)>;

// "<status> - <current activated>(active/count)", the text above the room buttons.
QString StatusLine(const CConfRoomTable& table, const Translate& tr);
// A room button's first text, "number(members)", and its hint: number, status and
// participants on three lines.
QString ButtonText(const Room& room);
QString ButtonHint(const Room& room, const Translate& tr);

// The password edit's limit: 6 characters on the long-identifier systems, 5 on the others.
int PasswordLimit(bool longId);
// The typed password as it is sent: without any blank.
QString CleanPassword(const QString& typed);
// The refusal's message key for a cleaned password, empty when it may be sent. The short-id
// systems take no password or one of at least five characters.
QString PasswordRefusal(const QString& password, bool longId);

// The answer to an activation (`activate`) or a deactivation: its title and message keys.
struct Outcome {
    QString titleKey;
    QString textKey;
};
Outcome ResultMessage(bool activate, bool ok, uint8_t reason);

} // namespace confroom
