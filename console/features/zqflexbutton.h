#pragma once
// The flexible buttons of the long-identifier systems (103, 104): twelve fixed button types, a
// ring delay for station buttons and an access choice; a read asks the PBX for the 48 buttons
// of a station range, a write programs one button on every station of the range.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

class IRequestContext;

namespace zqflex {

constexpr int kButtonCount = 48;
constexpr int kTypeCount = 12;
constexpr int kRingCount = 11;
// Type, ring option or access not known or not chosen.
constexpr int kNone = -1;

constexpr uint8_t kOpRead = 0;
constexpr uint8_t kOpWrite = 16;

// Type 1 names a station, type 2 a dial number; the rest are plain function keys.
constexpr int kTypeNotAssigned = 0;
constexpr int kTypeStation = 1;
constexpr int kTypeDialNumber = 2;

// A type's label key; an unknown type shows as not assigned.
QString TypeKey(int type);
// Whether a button of the type keeps a value text, and a ring option.
bool KeepsValue(int type);
bool HasRing(int type);
// How many access choices the type offers: three for the station and dial-number types.
int AccessCount(int type);
// The ring option's text as the PBX's manuals write it ("Delay 3(9 sec)"); empty for another
// value.
QString RingText(int ring);
// The access choice's text key for the type; empty for a value the type does not offer.
QString AccessKey(int type, int access);

// One button as the list shows it.
struct Row {
    int number = 0;
    int type = kNone;
    QString value;
    int ring = kNone;
    int access = kNone;
};

// A button report of the PBX: the value and ring option only where the type has them.
Row FromReport(int number, int type, const QString& value, int ring, int access);

// The list's texts of a row: type label, value, ring text, access text (translated).
struct Cells {
    QString type;
    QString value;
    QString ring;
    QString access;
};
Cells CellsOf(const Row& row);

// A station number as four bytes of dial digits; none when it is empty, holds other than dial
// characters or has more than eight of them (it is refused, never cut to another station).
std::optional<uint32_t> PackStation(const QString& number);

// The read's parameters: two zero bytes, then the range's first and last station.
std::optional<QByteArray> ReadParams(const QString& first, const QString& last);

struct Write {
    int button = 0;
    QString first;
    QString last;
    int type = kNone;
    int ring = kNone;
    int access = kNone;
    QString value;
};
// The write's parameters: button (2 bytes), first and last station, type, ring option and
// access (kNone as 0xFF), the counted value. None for a button outside 1 to 48, no type, or a
// station number that does not fit.
std::optional<QByteArray> WriteParams(const Write& write);

// Send the read or the write under the console's own number; true when it went out.
bool SendRead(IRequestContext& requests, const QString& first, const QString& last);
bool SendWrite(IRequestContext& requests, const Write& write);

} // namespace zqflex
