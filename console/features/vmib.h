#pragma once
// The voice mailbox greetings of the long-identifier systems: the board's slots, the 70
// greetings of the shown slot with their three record types, and the requests that read them
// and start a recording.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

class IRequestContext;

namespace vmib {

constexpr int kGreetings = 70;
constexpr int kRecordTypes = 3;
constexpr int kNoSlot = -1;

// The greetings of the slot last asked for.
class CGreetingTable {
public:
    using Flags = std::array<uint8_t, kRecordTypes>;

    int ShownSlot() const { return shownSlot_; }
    // A read of `slot` was sent: its rows are awaited; the rows shown stay until they come.
    void SetShownSlot(int slot) { shownSlot_ = slot; }
    // One greeting of the PBX's answer: false (nothing kept) for another slot than the shown one
    // or a greeting number outside 1 to 70.
    bool SetRow(int slot, int greeting, const Flags& flags);
    const Flags& Row(int greeting) const { return rows_.at(size_t(greeting - 1)); }

private:
    int shownSlot_ = kNoSlot;
    std::array<Flags, kGreetings> rows_{};
};

// The text of a record type's flag: "Used" for 1, "Not Used" for anything else.
QString FlagText(uint8_t flag);
// The slot list's items, "%d" of each slot byte in the order received; empty for none.
QStringList SlotItems(const QByteArray& slotBytes);
// The slot number of a slot item, or kNoSlot for a text that is not one (blanks around it
// aside).
int SlotOf(const QString& item);

// What Record needs before the record dialog opens: a slot read and a greeting selected
// (`row` -1 for none). The warning's key, empty when it may open.
QString RecordRefusal(int shownSlot, int row);

// The requests, under the console's own number: true when sent. A slot outside 0 to 255, a
// greeting outside 1 to 70 or a record type outside 1 to 3 is refused (nothing sent).
bool SendSlotRequest(IRequestContext& requests);
bool SendGreetingRead(IRequestContext& requests, int slot);
bool SendRecordStart(IRequestContext& requests, int slot, int greeting, int recordType);

// The programming keys that start a greeting recording on the systems without the dialog.
QString GreetingKeys(uint16_t systemType);

} // namespace vmib
