#include "common/settingstable.h"

#include "common/settingkeys.h"
#include "settings/profile.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace settingstable {

namespace {

using S = CFrameSettings;

template <class T> using CopyOf = std::remove_cvref_t<T>;

// A member of the frame settings.
template <auto M>
constexpr Access<CopyOf<decltype(std::declval<S&>().*M)>> field{[](S & s) -> auto& {return s.*M;
} // namespace
, [](const S& s) -> auto& {
    return s.*M;
}
}; // namespace settingstable
// An element of an array member.
template <auto M, std::size_t I>
constexpr Access<CopyOf<decltype((std::declval<S&>().*M)[I])>> item{
    [](S & s) -> auto& {return (s.*M)[I];
}
, [](const S& s) -> auto& {
    return (s.*M)[I];
}
}
;
// A member of the stored SMS settings.
template <auto M>
constexpr Access<CopyOf<decltype(std::declval<SmsSettings&>().*M)>> sms{
    [](S & s) -> auto& {return s.sms.*M;
}
, [](const S& s) -> auto& {
    return s.sms.*M;
}
}
;
template <auto M> constexpr FlagAccess flag{field<M>};

// A row of a key that is also read or written one by one.
constexpr Row keyed(const keys::IntKey& key, Field f, Absent absent = Absent::UseDefault,
                    Group group = Group::Settings) {
    return {key.section, key.key, f, key.defaultValue, absent, group};
}

using keys::kCustomize;
using keys::kWndMode;
using keys::kWndSetting;
using enum Absent;
using enum Group;

// In the order the whole-profile load reads them.
constexpr Row kRows[] = {
    // The window modes: small codes whose tens digit names the setting.
    {kWndMode, "StaSize", field<&S::staSize>, 0, WriteDefault, WndMode},
    {kWndMode, "DlgOrInform", field<&S::dlgOrInform>, 20, WriteDefault, WndMode},
    {kWndMode, "IsKeypad", field<&S::keypad>, 11, WriteDefault, WndMode},
    {kWndMode, "IsGroupInfo", field<&S::groupInfo>, 71, WriteDefault, WndMode},
    {kWndMode, "ListIcon", field<&S::listIcon>, 32, WriteDefault, WndMode},
    {kWndMode, "Park", field<&S::park>, 41, WriteDefault, WndMode},
    {kWndMode, "PhoneRegist", field<&S::phoneRegist>, 51, WriteDefault, WndMode},
    {kWndMode, "Main", field<&S::layoutMode>, 60, WriteDefault, WndMode},
    {kWndMode, "IsViewCoLine", field<&S::coLineView>, 81, WriteDefault, WndMode},
    {kWndMode, "IsViewWakeupOrRecorder", field<&S::wakeupOrRecorder>, 90, WriteDefault, WndMode},
    {kWndMode, "IsViewGroupOrSelectStn", field<&S::groupOrSelectStn>, 100, WriteDefault, WndMode},
    {kWndMode, "NameViewType", field<&S::nameViewType>, 110, WriteDefault, WndMode},

    // The column orders. The station and call-log defaults count 9 and 10 columns while those
    // lists have 10 and 16, so they never apply: the lists keep their own order until saved.
    {kWndSetting, "Station Column Order", item<&S::columnOrders, kStationList>,
     "009000001002003004005006007008", WriteDefault, ColumnOrders},
    {kWndSetting, "Phonebook Column Order", item<&S::columnOrders, kPhoneBookList>,
     "015000001002003004005006007008009010011012013014", WriteDefault, ColumnOrders},
    {kWndSetting, "Speed Column Order", item<&S::columnOrders, kSpeedList>, "005000001002003004",
     WriteDefault, ColumnOrders},
    {kWndSetting, "Logview Column Order", item<&S::columnOrders, kCallLogList>,
     "016000001002003004005006007008009010011012013014015", WriteDefault, ColumnOrders},

    // The PBX. Address 0 is none configured (log-on is refused).
    {kWndSetting, "IP", field<&S::pbxAddress>, 0, WriteDefault},
    {kWndSetting, "System IP 1", item<&S::systemIps, 0>, ""},
    {kWndSetting, "System IP 2", item<&S::systemIps, 1>, ""},
    {kWndSetting, "System IP 3", item<&S::systemIps, 2>, ""},
    {kWndSetting, "System IP 4", item<&S::systemIps, 3>, ""},
    {kWndSetting, "System IP 5", item<&S::systemIps, 4>, ""},
    {kWndSetting, "Port", field<&S::pbxPort>, 6000, WriteDefault},
    {kWndSetting, "QVN Number", field<&S::consoleNumber>, ""},
    {kWndSetting, "SMS URL", field<&S::smsUrl>, ""},

    // The SMS outlet as stored (the copy in force for this run is taken after the load).
    {kWndSetting, "SMS Master", sms<&SmsSettings::master>, 1, WriteDefault},
    {kWndSetting, "SMS Send Type", sms<&SmsSettings::sendType>, 2, WriteDefault},
    {kWndSetting, "SMS ComPort", sms<&SmsSettings::comPort>, 1, WriteDefault},
    {kWndSetting, "SMS BaudRate", sms<&SmsSettings::baudRate>, 19200, WriteDefault},
    {kWndSetting, "SMS Parity", sms<&SmsSettings::parity>, 0, WriteDefault},
    {kWndSetting, "SMS Data Bit", sms<&SmsSettings::dataBits>, 8, WriteDefault},
    {kWndSetting, "SMS Stop Bit", sms<&SmsSettings::stopBits>, 1, WriteDefault},
    {kWndSetting, "SMS Flow", sms<&SmsSettings::flow>, 0, WriteDefault},
    {kWndSetting, "SMS Server In Path", sms<&SmsSettings::inPath>, ""},
    {kWndSetting, "SMS Server Out Path", sms<&SmsSettings::outPath>, ""},
    {kWndSetting, "SMS Server Protocol Path", sms<&SmsSettings::protocolPath>, ""},
    {kWndSetting, "SMS Given ID", sms<&SmsSettings::givenId>, ""},
    {kWndSetting, "SMS Relay Clients", sms<&SmsSettings::relayClients>, ""},
    {kWndSetting, "SMS Master IP 1", item<&S::smsMasterIps, 0>, ""},
    {kWndSetting, "SMS Master IP 2", item<&S::smsMasterIps, 1>, ""},
    {kWndSetting, "SMS Master IP 3", item<&S::smsMasterIps, 2>, ""},
    {kWndSetting, "SMS Master IP 4", item<&S::smsMasterIps, 3>, ""},
    {kWndSetting, "SMS Master IP 5", item<&S::smsMasterIps, 4>, ""},

    keyed(keys::System, field<&S::systemType>),
    {kWndSetting, "Forward Number", field<&S::forwardNumber>, ""},
    {kWndSetting, "Company Name", field<&S::companyName>, "Company", WriteDefault},
    keyed(keys::StartOnStartWindow, flag<&S::startWithWindows>),
    keyed(keys::AutoLogon, flag<&S::autoLogon>),
    keyed(keys::EightDigitUse, flag<&S::eightDigit>),

    // Dialling codes: an absent one is written back empty.
    {kWndSetting, "Co Access Code", field<&S::coAccessCode>, "", WriteDefault},
    {kWndSetting, "International Code", field<&S::internationalCode>, "", WriteDefault},
    {kWndSetting, "Country Code", field<&S::countryCode>, "", WriteDefault},
    {kWndSetting, "Area Code", field<&S::areaCode>, "", WriteDefault},

    {kCustomize, "Outlook Auto Start", field<&S::outlookAutoStart>, 0, WriteDefault},
    {kCustomize, "Outlook Popup Use", field<&S::outlookPopupUse>, 0, WriteDefault},
    {kCustomize, "Outlook In-Call Popup", field<&S::outlookInCallPopup>, 0, WriteDefault},
    {kCustomize, "Outlook Out-Call Popup", field<&S::outlookOutCallPopup>, 0, WriteDefault},
    {kCustomize, "Schedule Auto Load", field<&S::scheduleAutoLoad>, 0, WriteDefault},
    {kCustomize, "Schedule Auto Time", field<&S::scheduleAutoTime>, 15, WriteDefault},
    // The four number-search sources, in the order the phone-book search tries them.
    {kCustomize, "Search First", item<&S::searchOrder, 0>, 0, WriteDefault},
    {kCustomize, "Search Second", item<&S::searchOrder, 1>, 17, WriteDefault},
    {kCustomize, "Search Third", item<&S::searchOrder, 2>, 12, WriteDefault},
    {kCustomize, "Search Forth", item<&S::searchOrder, 3>, 16, WriteDefault},

    {kWndSetting, "Prefix Code1", item<&S::prefixCodes, 0>, "", UseDefault, PrefixCodes},
    {kWndSetting, "Prefix Code2", item<&S::prefixCodes, 1>, "", UseDefault, PrefixCodes},
    {kWndSetting, "Prefix Code3", item<&S::prefixCodes, 2>, "", UseDefault, PrefixCodes},
    {kWndSetting, "Prefix Code4", item<&S::prefixCodes, 3>, "", UseDefault, PrefixCodes},
    {kWndSetting, "Prefix Code5", item<&S::prefixCodes, 4>, "", UseDefault, PrefixCodes},
    {kWndSetting, "Prefix Code6", item<&S::prefixCodes, 5>, "", UseDefault, PrefixCodes},
    {kWndSetting, "Prefix Code7", item<&S::prefixCodes, 6>, "", UseDefault, PrefixCodes},
    {kWndSetting, "Prefix Code8", item<&S::prefixCodes, 7>, "", UseDefault, PrefixCodes},
    {kWndSetting, "Prefix Code9", item<&S::prefixCodes, 8>, "", UseDefault, PrefixCodes},
    {kWndSetting, "Prefix Code10", item<&S::prefixCodes, 9>, "", UseDefault, PrefixCodes},
    {kWndSetting, "Prefix Code11", item<&S::prefixCodes, 10>, "", UseDefault, PrefixCodes},
    {kWndSetting, "Prefix Code12", item<&S::prefixCodes, 11>, "", UseDefault, PrefixCodes},
    {kWndSetting, "Prefix Code13", item<&S::prefixCodes, 12>, "", UseDefault, PrefixCodes},
    {kWndSetting, "Prefix Code14", item<&S::prefixCodes, 13>, "", UseDefault, PrefixCodes},
    {kWndSetting, "Prefix Code15", item<&S::prefixCodes, 14>, "", UseDefault, PrefixCodes},

    {kCustomize, "Char Search Option", field<&S::charSearchOption>, 0, WriteDefault},
    {kCustomize, "Num Search Option", field<&S::numSearchOption>, 0, WriteDefault},
    {kCustomize, "Logview Display", field<&S::logviewDisplay>, 0, WriteDefault},
    {kCustomize, "Trace Save", field<&S::traceSave>, 0, WriteDefault},
    // On in every locale; an administrator who wants the guarded commands open sets it to 0.
    {kCustomize, "Admin Lock", field<&S::adminLock>, 1, WriteDefault},

    keyed(keys::TracePacketOptions, field<&S::traceMask>, UseDefault, TraceOptions),
    keyed(keys::SaveTrace, field<&S::saveTrace>, UseDefault, TraceOptions),
};

// Texts and column orders are stored as text, everything else as an integer.
constexpr bool IsText(const Row& row) {
    return std::holds_alternative<Access<QString>>(row.field) ||
           std::holds_alternative<Access<std::vector<int32_t>>>(row.field);
}

// A text row has a text default, an integer row an integer default.
constexpr bool DefaultFitsField(const Row& row) {
    return IsText(row) == std::holds_alternative<const char*>(row.defaultValue);
}
static_assert(std::ranges::all_of(kRows, DefaultFitsField));

// Two rows of one key would be two copies fighting over one stored value.
constexpr bool KeysAreUnique() {
    for (std::size_t i = 0; i < std::size(kRows); ++i)
        for (std::size_t j = i + 1; j < std::size(kRows); ++j)
            if (std::string_view(kRows[i].section) == kRows[j].section &&
                std::string_view(kRows[i].key) == kRows[j].key)
                return false;
    return true;
}
static_assert(KeysAreUnique());

template <class... F> struct Overloaded : F... { using F::operator()...; };
// Spelled out for compilers without aggregate deduction (clang 14).
template <class... F> Overloaded(F...) -> Overloaded<F...>;

// atoi of a three-character field: leading blanks, an optional sign, then digits.
int fieldValue(const QString& text, qsizetype from) {
    const QString f = text.mid(from, 3);
    qsizetype i = 0;
    while (i < f.size() && f[i].isSpace())
        ++i;
    bool negative = false;
    if (i < f.size() && (f[i] == '-' || f[i] == '+'))
        negative = f[i++] == '-';
    int v = 0;
    for (; i < f.size() && f[i] >= '0' && f[i] <= '9'; ++i)
        v = v * 10 + (f[i].unicode() - '0');
    return negative ? -v : v;
}

// A value as the profile holds it: an integer or a text.
using Value = std::variant<int32_t, QString>;

Value defaultOf(const Row& row) {
    if (const auto* text = std::get_if<const char*>(&row.defaultValue))
        return QString::fromUtf8(*text);
    return std::get<int32_t>(row.defaultValue);
}

// The stored value of a row, or nothing when it is absent. A text counts as absent when it is
// empty, as the profile cannot tell an empty text from none.
std::optional<Value> stored(const settings::Profile& profile, const Row& row) {
    if (!IsText(row))
        return profile.intValue(row.section, row.key);
    std::optional<QString> text = profile.stringValue(row.section, row.key);
    if (!text || text->isEmpty())
        return std::nullopt;
    return std::move(*text);
}

// Puts a value of the row's kind into its copy.
void assign(const Row& row, const Value& value, S& s) {
    std::visit(
        Overloaded{
            // The integers: all 32 bits, or the low 16.
            [&]<class T>(const Access<T>& a) {
                a.ref(s) = static_cast<T>(std::get<int32_t>(value));
            },
            [&](const FlagAccess& a) { a.value.ref(s) = std::get<int32_t>(value) == 1 ? 1 : 0; },
            [&](const Access<QString>& a) { a.ref(s) = std::get<QString>(value); },
            [&](const Access<std::vector<int32_t>>& a) {
                ApplyColumnOrder(a.ref(s), std::get<QString>(value));
            },
        },
        row.field);
}

void write(settings::Profile& profile, const Row& row, const Value& value) {
    if (const auto* text = std::get_if<QString>(&value))
        profile.setString(row.section, row.key, *text);
    else
        profile.setInt(row.section, row.key, std::get<int32_t>(value));
}

} // namespace

std::span<const Row> Rows() {
    return kRows;
}

void ApplyDefaults(CFrameSettings& s) {
    for (const Row& row : kRows)
        assign(row, defaultOf(row), s);
}

bool LoadRow(settings::Profile& profile, const Row& row, CFrameSettings& s) {
    if (const std::optional<Value> value = stored(profile, row)) {
        assign(row, *value, s);
        return true;
    }
    const Value value = defaultOf(row);
    assign(row, value, s);
    if (row.absent == Absent::WriteDefault)
        write(profile, row, value);
    return false;
}

void SaveRow(settings::Profile& profile, const Row& row, const CFrameSettings& s) {
    const QString section = row.section;
    const QString key = row.key;
    std::visit(Overloaded{
                   [&]<class T>(const Access<T>& a) {
                       if constexpr (std::is_signed_v<T>)
                           profile.setInt(section, key, a.get(s));
                       else
                           profile.setUnsigned(section, key, a.get(s));
                   },
                   [](const FlagAccess&) {},
                   [&](const Access<QString>& a) { profile.setString(section, key, a.get(s)); },
                   [&](const Access<std::vector<int32_t>>& a) {
                       profile.setString(section, key, FormatColumnOrder(a.get(s)));
                   },
               },
               row.field);
}

bool LoadGroup(settings::Profile& profile, CFrameSettings& s, Group group) {
    bool all = true;
    if (group != Group::WndMode) {
        for (const Row& row : kRows)
            if (row.group == group)
                all = LoadRow(profile, row, s) && all;
        return all;
    }
    // All or none: the stored values stand only when every one is there.
    for (const Row& row : kRows)
        if (row.group == group) {
            const std::optional<Value> value = stored(profile, row);
            if (value)
                assign(row, *value, s);
            all = all && value;
        }
    if (!all)
        for (const Row& row : kRows)
            if (row.group == group) {
                assign(row, defaultOf(row), s);
                write(profile, row, defaultOf(row));
            }
    return all;
}

void SaveGroup(settings::Profile& profile, const CFrameSettings& s, Group group) {
    for (const Row& row : kRows)
        if (row.group == group)
            SaveRow(profile, row, s);
}

void LoadProfile(settings::Profile& profile, CFrameSettings& s) {
    // The window modes come first in the table; every other row follows in table order.
    LoadGroup(profile, s, Group::WndMode);
    for (const Row& row : kRows)
        if (row.group != Group::WndMode && row.group != Group::TraceOptions)
            LoadRow(profile, row, s);
}

void SaveProfile(settings::Profile& profile, const CFrameSettings& s) {
    for (const Row& row : kRows)
        if (row.group != Group::TraceOptions)
            SaveRow(profile, row, s);
}

bool ApplyColumnOrder(std::vector<int32_t>& order, const QString& text) {
    const int n = fieldValue(text, 0);
    if (n <= 0 || n != static_cast<int>(order.size()))
        return false;
    std::vector<int32_t> fields(n);
    for (int i = 0; i < n; ++i)
        fields[i] = fieldValue(text, 3 + 3 * i); // past the end reads as 0
    // Only a permutation of the columns is a usable order.
    std::vector<int32_t> sorted = fields;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < n; ++i)
        if (sorted[i] != i)
            return false;
    order = std::move(fields);
    return true;
}

QString FormatColumnOrder(const std::vector<int32_t>& order) {
    QString text = QString::asprintf("%3d", static_cast<int>(order.size()));
    for (int32_t column : order)
        text += QString::asprintf("%3d", column);
    return text;
}

} // namespace settingstable
