#pragma once
// The settings table: one row per value of the settings profile that the frame settings keep,
// with its section, key, type (given by the copy it fills), the value it takes when absent and
// whether that value is written back. The whole-profile load and save, the group accessors and
// the defaults of a new CFrameSettings all walk these rows, so a key or default is written once.

#include "common/framesettings.h"

#include <QString>

#include <cstdint>
#include <span>
#include <variant>
#include <vector>

namespace settings {
class Profile;
}

namespace settingstable {

// Reaches one copy in the frame settings: to fill it (load) and to read it (save).
template <class T> struct Access {
    T& (*ref)(CFrameSettings&);
    const T& (*get)(const CFrameSettings&);
};
// An integer copy that is 1 exactly when the stored value is 1. The whole-profile save does not
// write it: its setter does when the option dialog changes it.
struct FlagAccess {
    Access<int32_t> value;
};

// The type of a row follows from its copy: a signed 32-bit integer, a flag, an unsigned 32-bit
// integer (written as unsigned), the low 16 bits of an integer (written as unsigned), a text,
// or a column order (a run of "%3d" fields, see FormatColumnOrder).
using Field = std::variant<Access<int32_t>, FlagAccess, Access<uint32_t>, Access<uint16_t>,
                           Access<QString>, Access<std::vector<int32_t>>>;
// An integer default for integer rows, a text default for text and column-order rows.
using Default = std::variant<int32_t, const char*>;

// What the load does when a value is absent (for a text row: absent or empty).
enum class Absent : uint8_t {
    UseDefault,   // the copy takes the default; the profile stays as it is
    WriteDefault, // the copy takes the default, which is written back at once
};

// Who reads and writes the rows: every group but the trace options belongs to the whole
// profile (LoadSettings and SaveSettings); the groups have accessors of their own as well.
enum class Group : uint8_t {
    WndMode,      // the twelve window modes, read all or none: one absent value gives all
                  // twelve their defaults, all written back
    ColumnOrders, // the four lists' column orders
    PrefixCodes,  // the fifteen dialling prefix codes
    Settings,     // every other value of WNDSETTING and CUSTOMIZE
    TraceOptions, // read and written only by the trace dialogs
};

struct Row {
    const char* section;
    const char* key;
    Field field;
    Default defaultValue;
    Absent absent = Absent::UseDefault;
    Group group = Group::Settings;
};

// Every row, in the order the whole-profile load reads them.
std::span<const Row> Rows();

// Gives every copy the value an absent profile value gives it (a new CFrameSettings).
void ApplyDefaults(CFrameSettings& s);

// Reads the rows of `group` into `s`; true when every value was stored.
bool LoadGroup(settings::Profile& profile, CFrameSettings& s, Group group);
// Writes the rows of `group` from `s` (the flags excepted).
void SaveGroup(settings::Profile& profile, const CFrameSettings& s, Group group);
// Every group of the whole profile.
void LoadProfile(settings::Profile& profile, CFrameSettings& s);
void SaveProfile(settings::Profile& profile, const CFrameSettings& s);

// One row alone: its stored value into `s`, or its default (written back when the row says so);
// true when it was stored.
bool LoadRow(settings::Profile& profile, const Row& row, CFrameSettings& s);
void SaveRow(settings::Profile& profile, const Row& row, const CFrameSettings& s);

// Replaces `order` (display position -> column) by a stored order text when that text has the
// same column count and is a permutation of the columns; false when it is left alone.
bool ApplyColumnOrder(std::vector<int32_t>& order, const QString& text);
// The stored text of an order: the count, then each column, as "%3d" fields.
QString FormatColumnOrder(const std::vector<int32_t>& order);

} // namespace settingstable
