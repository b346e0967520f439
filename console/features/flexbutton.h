#pragma once
// The flexible buttons of a station range: the 48 rows the PBX's button reports fill, and the
// read and the write of one button, checked and turned into request bytes.

#include "features/flexcatalogue.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

class CSTADoc;
class IRequestContext;
class ISessionFacts;

namespace flexbutton {

constexpr int kButtons = 48;
constexpr uint8_t kOpRead = 0;
constexpr uint8_t kOpWrite = 16;

struct FlexBtnRow {
    int32_t button = 0;
    int32_t type = -1; // -1 until the PBX reported the button
    QString typeLabel;
    QString data;
};

// The 48 rows, row k for button k + 1.
class CFlexBtnRows {
public:
    CFlexBtnRows();

    // One button report: button `button` has type `type`, the value `value` and the data text
    // `text` as the reply parser hands them over. `assignedId`: the console uses the identifier
    // the PBX assigned (then a station button's data is already a station number). False when
    // the button number is outside 1 to 48 and nothing changed.
    bool SetButtonData(const flexcatalogue::Catalogue& catalogue, int button, int type, int value,
                       const QString& text, bool assignedId);
    const FlexBtnRow& Row(int index) const { return rows_[size_t(index)]; }

private:
    std::array<FlexBtnRow, kButtons> rows_;
};

// Station numbers in the requests take four bytes on the long-identifier systems and while the
// console uses an identifier the PBX assigned, else two.
bool FourByteStations(const ISessionFacts& facts);
// A station number as packed dial digits for a field of four or two bytes; none when it is not
// made of digits or does not fit (a longer number is refused, not cut).
std::optional<uint32_t> PackStation(const QString& number, bool fourBytes);

// A station range to read: the bounds as the operator left them (one alone names both).
struct ReadPlan {
    QString refusalKey; // "#:warning_select_valide_range" or empty
    QString from;
    QString to;
    QByteArray params; // for CMsgPacket::ReqFlexBtnPgm
};
// Both bounds are stations of the PBX's own list, compared as numbers.
ReadPlan PrepareRead(const ISessionFacts& facts, const CSTADoc& doc, const QString& from,
                     const QString& to);

enum class DataForm : int { None = 0, Number = 1, Text = 2, Choice = 3 };

// The pending write of one button to the range.
struct FlexBtnWrite {
    int32_t button = 0;
    int32_t type = 0;
    QString from;
    QString to;
    int32_t number = 0;
    QString text;
    int32_t choice = 0;
    DataForm form = DataForm::None;
};

// What the type dialog holds when the operator applies.
struct WriteInput {
    int button = 0;
    QString from; // the range last read
    QString to;
    int typeIndex = -1;   // the selected catalogue slot, -1 none
    QString dataText;     // the data edit
    int choiceIndex = -1; // the selected choice, -1 none
};

struct WritePlan {
    // A warning that stops the write ("#:title_warning"); `refusalSuffix` follows its text.
    QString refusalKey;
    QString refusalSuffix;
    // The type's range is not known for this PBX model: the number is sent only after the
    // operator confirms it.
    bool unknownRange = false;
    FlexBtnWrite write;
    QByteArray params; // empty: nothing to send
};
WritePlan PrepareWrite(const ISessionFacts& facts, const CSTADoc& doc,
                       const flexcatalogue::Catalogue& catalogue, const WriteInput& input);

// The read or the write request with prepared parameters; true when it went out.
bool SendRead(IRequestContext& requests, const QByteArray& params);
bool SendWrite(IRequestContext& requests, const QByteArray& params);

} // namespace flexbutton
