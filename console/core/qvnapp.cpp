/*
 * Reads and writes the console's settings in the one shared profile. Single values go through
 * GetInt, SetInt, GetText and SetText with a key that carries its section, name and default;
 * groups and the whole profile go through the settings table into CFrameSettings. The language
 * mode is the exception: it is kept in the application object, so loading and saving treat it
 * separately. The functions at the end derive the system family, the system generation and the
 * name order.
 */
#include "core/qvnapp.h"

#include "common/settingstable.h"
#include "common/shared.h"
#include "settings/profile.h"

#include <QCoreApplication>

#include <optional>

namespace {

settings::Profile& profile() {
    return settings::Profile::instance();
}

using settingstable::Group;

} // namespace

int CQVNApp::GetInt(const keys::IntKey& key) {
    // The default stands in only for an absent value: a stored 0 is returned as 0.
    return profile().intValue(key.section, key.key).value_or(key.defaultValue);
}
void CQVNApp::SetInt(const keys::IntKey& key, int value) {
    profile().setInt(key.section, key.key, value);
}
QString CQVNApp::GetText(const keys::TextKey& key) {
    return profile().stringValue(key.section, key.key).value_or(key.defaultValue);
}
void CQVNApp::SetText(const keys::TextKey& key, const QString& value) {
    profile().setString(key.section, key.key, value);
}

int CQVNApp::ReadWndMode(CFrameSettings& s) {
    return settingstable::LoadGroup(profile(), s, Group::WndMode) ? 1 : -1;
}

void CQVNApp::WriteWndMode(const CFrameSettings& s) {
    settingstable::SaveGroup(profile(), s, Group::WndMode);
}

int CQVNApp::ReadPrefixCodes(CFrameSettings& s) {
    settingstable::LoadGroup(profile(), s, Group::PrefixCodes);
    return 1;
}

void CQVNApp::WritePrefixCodes(const CFrameSettings& s) {
    settingstable::SaveGroup(profile(), s, Group::PrefixCodes);
}

void CQVNApp::LoadTraceOptions(CFrameSettings& s) {
    settingstable::LoadGroup(profile(), s, Group::TraceOptions);
}

void CQVNApp::SaveTraceOptions(const CFrameSettings& s) {
    settingstable::SaveGroup(profile(), s, Group::TraceOptions);
    // Synced at once, unlike the window modes and prefix codes, whose writers leave that to a
    // later sync.
    profile().sync();
}

QString CQVNApp::GetUserType() {
    return GetText(keys::UserType);
}
int CQVNApp::GetLargeBtnOrderByName() {
    return GetInt(keys::LargeBtnOrderByName);
}
void CQVNApp::SetLargeBtnOrderByName(int value) {
    SetInt(keys::LargeBtnOrderByName, value);
}
// The argument is ignored: 0 is stored whatever the caller passes.
void CQVNApp::SetLogonMethodType(int) {
    SetInt(keys::LogonMethodType, 0);
}

void CQVNApp::LoadSettings(CFrameSettings& s) {
    // The log-on method is always 0: nothing to read. The language mode is the application's.
    const std::optional<int32_t> lang =
        profile().intValue(keys::LangMode.section, keys::LangMode.key);
    // An absent mode is written back as the default, so the profile holds a value from the first
    // load on.
    if (!lang)
        SetInt(keys::LangMode, keys::LangMode.defaultValue);
    langMode_ = lang.value_or(keys::LangMode.defaultValue);
    settingstable::LoadProfile(profile(), s);
    // Must follow LoadProfile, because it copies from the settings just loaded.
    s.CopySmsInForce();
    profile().sync();
}

void CQVNApp::SaveSettings(CFrameSettings& s) {
    // Taken from the application object, not from the settings passed in.
    SetInt(keys::LangMode, langMode_);
    settingstable::SaveProfile(profile(), s);
    SetLogonMethodType(0);
    profile().sync();
}

void CQVNApp::ApplyColumnOrder(CFrameSettings& s, int list, const QString& order) {
    // Lists are numbered 0 to 3; any other number is ignored, which keeps the index inside
    // columnOrders.
    if (list >= 0 && list < 4)
        settingstable::ApplyColumnOrder(s.columnOrders[list], order);
}

QString CQVNApp::FormatColumnOrder(const std::vector<int32_t>& order) {
    return settingstable::FormatColumnOrder(order);
}

bool CQVNApp::SetAutoStart() {
    // The path comes from the running QCoreApplication, so one must exist before this call.
    settings::setAutoStartEntry(QCoreApplication::applicationFilePath());
    return true;
}

bool CQVNApp::ClearAutoStart() {
    settings::clearAutoStartEntry();
    return true;
}

uint16_t CQVNApp::ConfiguredSystemType() {
    return static_cast<uint16_t>(GetInt(keys::System));
}

int CQVNApp::GetSystemFamily(int code) {
    // The test for -1 comes before the narrowing to 16 bits: -1 selects the configured type, while
    // 65535 is looked up as a type of its own, although both have the same low 16 bits.
    const uint16_t type = code == -1 ? ConfiguredSystemType() : static_cast<uint16_t>(code);
    return SystemFamilyOf(type);
}

int CQVNApp::GetSystemGeneration() {
    return SystemGenerationOf(ConfiguredSystemType());
}

int NameOrderFor(int langMode, int userLanguageId) {
    // Language 0x412 with mode 2 gives 2; 0x412 with mode 1, or 0x409 with mode 2, gives 1.
    return userLanguageId == 0x412 && langMode == 2 ? 2 : 1;
}
