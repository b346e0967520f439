/*
 * Keeps the greeting flags of one voice mailbox slot and builds the requests that fill that table
 * or start a recording. A caller turns a list item into a slot with SlotOf, sends the read and
 * marks the slot with SetShownSlot; SetRow then accepts answers for that slot alone. kNoSlot
 * stands both for an unreadable item and for no slot read yet, and it is refused by the senders as
 * well as by RecordRefusal.
 */
#include "features/vmib.h"

#include "common/shared.h"
#include "pbxlink/link/linkcontext.h"
#include "pbxlink/requests/msgpacket.h"

namespace vmib {

namespace {
constexpr uint8_t kSlotQuery = 0;
constexpr uint8_t kGreetingQuery = 0;
constexpr uint8_t kRecordStart = 0x10;
constexpr int kMaxSlot = 255;
} // namespace

bool CGreetingTable::SetRow(int slot, int greeting, const Flags& flags) {
    // An answer for a slot that is no longer shown is dropped here, so it cannot overwrite the
    // present rows.
    if (shownSlot_ == kNoSlot || slot != shownSlot_ || greeting < 1 || greeting > kGreetings)
        return false;
    rows_[size_t(greeting - 1)] = flags;
    return true;
}

QString FlagText(uint8_t flag) {
    return flag == 1 ? QStringLiteral("Used") : QStringLiteral("Not Used");
}

QStringList SlotItems(const QByteArray& slotBytes) {
    QStringList items;
    for (const char b : slotBytes)
        items << QString::number(uint8_t(b));
    return items;
}

int SlotOf(const QString& item) {
    bool ok = false;
    const int slot = item.trimmed().toInt(&ok);
    // Without `ok`, a text such as "3a" would pass as slot 0, because a failed toInt returns 0.
    return ok && slot >= 0 && slot <= kMaxSlot ? slot : kNoSlot;
}

QString RecordRefusal(int shownSlot, int row) {
    if (shownSlot == kNoSlot)
        return QStringLiteral("#:warning_select_vmib_slot_number");
    if (row < 0 || row >= kGreetings)
        return QStringLiteral("#:warning_select_vmib_greet_number");
    return {};
}

bool SendSlotRequest(IRequestContext& requests) {
    return CMsgPacket(requests).ReqVmibSlot(requests.OwnNumber(), kSlotQuery);
}

bool SendGreetingRead(IRequestContext& requests, int slot) {
    if (slot < 0 || slot > kMaxSlot)
        return false;
    return CMsgPacket(requests).ReqVmibGreeting(requests.OwnNumber(), kGreetingQuery,
                                                uint8_t(slot));
}

bool SendRecordStart(IRequestContext& requests, int slot, int greeting, int recordType) {
    // The ranges are checked before the casts: slot 256 would otherwise go out as slot 0.
    if (slot < 0 || slot > kMaxSlot || greeting < 1 || greeting > kGreetings || recordType < 1 ||
        recordType > kRecordTypes)
        return false;
    return CMsgPacket(requests).ReqVmibGreetingStart(
        requests.OwnNumber(), kRecordStart, uint8_t(slot), uint8_t(greeting), uint8_t(recordType));
}

QString GreetingKeys(uint16_t systemType) {
    return SystemFamilyOf(systemType) == 1 ? QStringLiteral("P06") : QStringLiteral("T06");
}

} // namespace vmib
