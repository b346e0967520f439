/*
 * Fills the button rows from reports, and turns operator input into checked request bytes for a
 * station range. PrepareRead and PrepareWrite send nothing: they return a plan holding either a
 * refusal key or parameter bytes, which SendRead and SendWrite pass on. PrepareWrite first settles
 * the value in the plan's write record, then packs range, type and value from that record. Station
 * fields are two or four bytes wide depending on the session, and the same width must be used to
 * check a number and to append it.
 */
#include "features/flexbutton.h"

#include "common/codepage.h"
#include "common/sessionfacts.h"
#include "common/shared.h"
#include "features/stationrange.h"
#include "pbxlink/link/linkcontext.h"
#include "pbxlink/requests/msgpacket.h"
#include "stations/stadoc.h"
#include "stations/stainfo.h"

#include <algorithm>

namespace flexbutton {

namespace {

using flexcatalogue::FlexBtnType;
using flexcatalogue::FlexDataKind;

constexpr uint16_t kNoPort = 0xFFFF;
constexpr uint8_t kStatusNotShown = 1;
constexpr int32_t kMaxWord = 0xFFFF;
constexpr qsizetype kMaxCountedText = 255;

const QString kRangeWarning = QStringLiteral("#:warning_select_valide_range");
const QString kSetData = QStringLiteral("#:warning_set_data");
const QString kBadValue = QStringLiteral("#:warning_enter_valide_value");

// High byte first: 0x1234 is appended as 0x12, 0x34. Bits above the lower 16 are dropped, which
// AddDWord relies on for its second half.
void AddWord(QByteArray& b, uint32_t v) {
    b.append(char(v >> 8 & 0xFF));
    b.append(char(v & 0xFF));
}

void AddDWord(QByteArray& b, uint32_t v) {
    AddWord(b, v >> 16);
    AddWord(b, v);
}

// The two-byte form drops the upper half, so the number must have been packed by PackStation with
// the same fourBytes value.
void AddStation(QByteArray& b, uint32_t packed, bool fourBytes) {
    if (fourBytes)
        AddDWord(b, packed);
    else
        AddWord(b, packed);
}

// A station the range lists may start or end with: shown, of this PBX, not switched off.
bool IsRangeStation(const CSTADoc& doc, const QString& number) {
    const uint16_t port = doc.GetPortByNumber(number);
    const CSTAInfo* s = port == kNoPort ? nullptr : doc.FindStation(port);
    return s && s->IsDisplayable() && s->GetNetworkFlag() == 0 && s->GetStatus() != kStatusNotShown;
}

// Eight-digit mode alone is not enough: an identifier of 0 counts as none assigned.
bool UsesAssignedId(const ISessionFacts& facts) {
    return facts.EightDigitMode() && facts.AssignedId() != 0;
}

// Works on a copy and empties the write record and the bytes, so a refused plan carries nothing
// that could be sent. unknownRange keeps its value, so refusalKey has to be looked at first.
WritePlan Refuse(WritePlan plan, const QString& key, const QString& suffix = {}) {
    plan.refusalKey = key;
    plan.refusalSuffix = suffix;
    plan.write = FlexBtnWrite{};
    plan.params.clear();
    return plan;
}

} // namespace

CFlexBtnRows::CFlexBtnRows() {
    for (int k = 0; k < kButtons; ++k)
        rows_[size_t(k)].button = k + 1;
}

bool CFlexBtnRows::SetButtonData(const flexcatalogue::Catalogue& catalogue, int button, int type,
                                 int value, const QString& text, bool assignedId) {
    if (button < 1 || button > kButtons)
        return false;
    FlexBtnRow& row = rows_[size_t(button - 1)];
    // Recorded before the lookup, so the row shows the reported code even when the catalogue has
    // no slot for it.
    row.type = type;
    const FlexBtnType* slot = flexcatalogue::FindByCode(catalogue, type);
    if (!slot)
        return true; // a type no slot knows: the row's texts stay
    row.typeLabel = slot->label;
    switch (slot->kind) {
    case FlexDataKind::None:
        row.data.clear();
        break;
    case FlexDataKind::List:
        if (const auto* choice = flexcatalogue::FindChoice(*slot, value))
            row.data = choice->label;
        break;
    // Only the station type's text is unpacked; ranges and other types of kind Station are shown
    // as received.
    case FlexDataKind::Range:
    case FlexDataKind::Station:
        // Without an assigned identifier a station button reports its packed number.
        if (type == flexcatalogue::kTypeStation && !assignedId)
            row.data = UnpackDialDigits(uint16_t(StringToInt(text)));
        else
            row.data = text;
        break;
    }
    return true;
}

bool FourByteStations(const ISessionFacts& facts) {
    return IsLongIdSystem(facts.SystemType()) || UsesAssignedId(facts);
}

std::optional<uint32_t> PackStation(const QString& number, bool fourBytes) {
    const QString n = number.trimmed();
    // With two bytes "1234" fits and "12345" gives no value. The test below takes only the
    // characters 0 to 9, not the digits of other scripts that QChar::isDigit would accept.
    const qsizetype digits = fourBytes ? 8 : 4;
    if (n.isEmpty() || n.size() > digits ||
        !std::all_of(n.begin(), n.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    return PackDialDigits(n);
}

ReadPlan PrepareRead(const ISessionFacts& facts, const CSTADoc& doc, const QString& from,
                     const QString& to) {
    ReadPlan plan{{}, from.trimmed(), to.trimmed(), {}};
    if (plan.from.isEmpty() && plan.to.isEmpty()) {
        plan.refusalKey = kRangeWarning;
        return plan;
    }
    if (plan.from.isEmpty())
        plan.from = plan.to;
    if (plan.to.isEmpty())
        plan.to = plan.from;
    const bool four = FourByteStations(facts);
    const auto first = PackStation(plan.from, four);
    const auto last = PackStation(plan.to, four);
    // The dereferences of first and last below depend on this test having refused empty results.
    if (stationrange::Validate(plan.from, plan.to) != stationrange::Check::Ok || !first || !last ||
        !IsRangeStation(doc, plan.from) || !IsRangeStation(doc, plan.to)) {
        plan.refusalKey = kRangeWarning;
        return plan;
    }
    // Fills the byte where a write carries its button number. The parameters are 5 bytes long with
    // two-byte stations and 9 with four-byte ones.
    plan.params.append(char(0));
    AddStation(plan.params, *first, four);
    AddStation(plan.params, *last, four);
    return plan;
}

WritePlan PrepareWrite(const ISessionFacts& facts, const CSTADoc& doc,
                       const flexcatalogue::Catalogue& catalogue, const WriteInput& input) {
    WritePlan plan;
    FlexBtnWrite& w = plan.write;
    w.button = input.button;
    w.from = input.from;
    w.to = input.to;
    // An empty slot is no type: its code would reach the PBX as 0xFFFF.
    if (input.typeIndex < 0 || input.typeIndex >= flexcatalogue::kSlots ||
        catalogue[size_t(input.typeIndex)].IsEmpty())
        return Refuse(plan, QStringLiteral("#:warning_flexbtn_select_type"));
    const FlexBtnType& slot = catalogue[size_t(input.typeIndex)];
    w.type = slot.code;
    const QString data = input.dataText.trimmed();
    switch (slot.kind) {
    case FlexDataKind::Range: {
        w.form = DataForm::Number;
        if (data.isEmpty())
            return Refuse(plan, kSetData);
        const int32_t number = StringToInt(data);
        // Refused before the slot's limits are looked at, so -1 cannot be entered for any type.
        if (number == -1)
            return Refuse(plan, kBadValue);
        if (slot.HasRange()) {
            // Both limits are allowed values. With limits 1 and 8 an entry of 9 is refused, and
            // the warning ends in " [1]-[8]".
            if (number < slot.minimum || number > slot.maximum)
                return Refuse(plan, QStringLiteral("#:warning_flexbtn_correctrange"),
                              QStringLiteral(" [%1]-[%2]").arg(slot.minimum).arg(slot.maximum));
        } else {
            // Nothing says what this PBX model takes: the field's own bounds, and the operator
            // confirms.
            if (number < 0 || number > kMaxWord)
                return Refuse(plan, kBadValue);
            plan.unknownRange = true;
        }
        w.number = number;
        break;
    }
    case FlexDataKind::Station:
        if (data.isEmpty())
            return Refuse(plan, kSetData);
        if (slot.code == flexcatalogue::kTypeStation) {
            // The data field follows a narrower rule than the range bounds: it has four bytes only
            // with an assigned identifier. A long-identifier system without one takes eight digits
            // in the bounds but four here. The packing of DataForm::Number below repeats this
            // test, and the two must stay alike.
            const auto packed = PackStation(data, UsesAssignedId(facts));
            if (doc.GetPortByNumber(data) == kNoPort || !packed)
                return Refuse(plan, QStringLiteral("#:warning_enter_valide_stn"));
            // Holds the packed digits, not the number as typed.
            w.number = int32_t(*packed);
            w.form = DataForm::Number;
        } else {
            // One length byte counts the text: a longer one is refused, not cut.
            if (EncodeCodePage(data).size() > kMaxCountedText)
                return Refuse(plan, kBadValue);
            w.text = data;
            w.form = DataForm::Text;
        }
        break;
    case FlexDataKind::List: {
        w.form = DataForm::Choice;
        const int i = input.choiceIndex;
        // A place of the names file that no line filled is no choice.
        if (i < 0 || size_t(i) >= slot.choices.size() || slot.choices[size_t(i)].code == -1)
            return Refuse(plan, kSetData);
        w.choice = slot.choices[size_t(i)].code;
        break;
    }
    // The form stays None, and the packing below then sends a zero word as data.
    case FlexDataKind::None:
        break;
    }

    // The bounds are packed only after the value has passed, so a bad value is reported ahead of a
    // bad range. Unlike PrepareRead, this does not look the bounds up in the station list; it only
    // checks that they are digits that fit.
    const bool four = FourByteStations(facts);
    const auto first = PackStation(w.from, four);
    const auto last = PackStation(w.to, four);
    if (!first || !last)
        return Refuse(plan, kRangeWarning);
    QByteArray& p = plan.params;
    // The order is fixed: button, first station, last station, type, data. The part before the
    // data takes 7 bytes with two-byte stations and 11 with four-byte ones.
    p.append(char(uint8_t(w.button)));
    AddStation(p, *first, four);
    AddStation(p, *last, four);
    AddWord(p, uint32_t(w.type));
    switch (w.form) {
    case DataForm::None:
        AddWord(p, 0);
        break;
    case DataForm::Number:
        if (w.type == flexcatalogue::kTypeStation && UsesAssignedId(facts))
            AddDWord(p, uint32_t(w.number));
        else
            AddWord(p, uint32_t(w.number));
        break;
    case DataForm::Text: {
        // This encodes the same text whose encoded size was limited to 255 above, so the length
        // byte cannot wrap; 256 bytes would be announced as 0.
        const QByteArray bytes = EncodeCodePage(w.text);
        p.append(char(uint8_t(bytes.size())));
        p.append(bytes);
        break;
    }
    case DataForm::Choice:
        AddWord(p, uint32_t(w.choice));
        break;
    }
    return plan;
}

bool SendRead(IRequestContext& requests, const QByteArray& params) {
    return CMsgPacket(requests).ReqFlexBtnPgm(requests.OwnNumber(), kOpRead, params);
}

// Sees only the bytes, not the plan: the caller must first find refusalKey empty and, when
// unknownRange is set, have the operator's confirmation.
bool SendWrite(IRequestContext& requests, const QByteArray& params) {
    return CMsgPacket(requests).ReqFlexBtnPgm(requests.OwnNumber(), kOpWrite, params);
}

} // namespace flexbutton
