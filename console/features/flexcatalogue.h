#pragma once
// What a flexible button (a programmable key of a station) may be given on the PBX families
// other than the long-identifier ones: twenty type slots, each with the code the PBX knows it
// by, its label, the kind of data it needs and that data's range or choices. Most ranges depend
// on the PBX model; the station-program choices come from a names file.

#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace flexcatalogue {

enum class FlexDataKind : int32_t {
    None = 0,    // no data
    Range = 1,   // a number between a minimum and a maximum
    Station = 2, // a station number (type 5) or a text (the other types of this kind)
    List = 3,    // one of a list of choices
};

struct FlexBtnChoice {
    int32_t code = -1; // what goes to the PBX; -1: a place no line of the names file filled
    QString label;
    bool operator==(const FlexBtnChoice&) const = default;
};

struct FlexBtnType {
    int32_t code = -1; // -1: a slot the build left empty
    QString label;
    FlexDataKind kind = FlexDataKind::None;
    // The valid range of a Range type; both -1 when the model's range is not known.
    int32_t minimum = -1;
    int32_t maximum = -1;
    std::vector<FlexBtnChoice> choices;

    bool IsEmpty() const { return code == -1; }
    bool HasRange() const { return minimum != -1 || maximum != -1; }
};

constexpr int kSlots = 20;
// The slot order is the order the type dialog lists the types in.
using Catalogue = std::array<FlexBtnType, kSlots>;

// Type codes the dialogs treat apart.
constexpr int32_t kTypeStation = 5;
constexpr int32_t kTypeStationProgram = 6;
constexpr int32_t kTypeNotAssigned = 0;

// The station-program choices: exactly this many, from the names file.
constexpr int kStationProgramChoices = 39;
// A names file larger than this is not read.
constexpr qsizetype kMaxNamesFileBytes = 64 * 1024;

// The choices a names file's text gives, one per line in file order (at most 39 lines count):
// the line trimmed, the code up to the first TAB or space, the name after that one separator
// and any TABs right after it, up to the next TAB; double quotes removed from both. Places no
// line reaches stay empty with code -1. None when the text is malformed: larger than the bound,
// holding a zero byte, or a line whose code is not a decimal number.
std::optional<std::vector<FlexBtnChoice>> ParseStationProgramNames(QByteArrayView text);
// The names file of the data folder, else (missing, unreadable or malformed) the built-in one.
std::vector<FlexBtnChoice> LoadStationProgramNames(const QString& file);
QString DefaultNamesFile();

// Fills the twenty slots for a PBX of system family `family` and model code `model`;
// `versionE5` widens the hunt group range of five models. The names file is read only on the
// families that list station programs (not 1 and 2).
Catalogue BuildTypeCatalogue(int family, uint8_t model, bool versionE5,
                             const QString& namesFile = DefaultNamesFile());

// Look-ups, first match in slot (or choice) order; null or -1 when nothing matches.
const FlexBtnType* FindByCode(const Catalogue& catalogue, int32_t code);
int IndexOfLabel(const Catalogue& catalogue, const QString& label);
const FlexBtnChoice* FindChoice(const FlexBtnType& type, int32_t code);
int IndexOfChoiceLabel(const FlexBtnType& type, const QString& label);

} // namespace flexcatalogue
