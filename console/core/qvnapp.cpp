#include "core/qvnapp.h"

#include "common/shared.h"
#include "settings/profile.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

settings::Profile& profile() {
    return settings::Profile::instance();
}

struct WndModeKey {
    const char* key;
    int32_t CFrameSettings::*member;
    int32_t defaultValue;
};

// In the order the group is read.
constexpr WndModeKey kWndModeKeys[] = {
    {"StaSize", &CFrameSettings::staSize, 0},
    {"DlgOrInform", &CFrameSettings::dlgOrInform, 20},
    {"IsKeypad", &CFrameSettings::keypad, 11},
    {"IsGroupInfo", &CFrameSettings::groupInfo, 71},
    {"ListIcon", &CFrameSettings::listIcon, 32},
    {"Park", &CFrameSettings::park, 41},
    {"PhoneRegist", &CFrameSettings::phoneRegist, 51},
    {"Main", &CFrameSettings::layoutMode, 60},
    {"IsViewCoLine", &CFrameSettings::coLineView, 81},
    {"IsViewWakeupOrRecorder", &CFrameSettings::wakeupOrRecorder, 90},
    {"IsViewGroupOrSelectStn", &CFrameSettings::groupOrSelectStn, 100},
    {"NameViewType", &CFrameSettings::nameViewType, 110},
};

const keys::TextKey kColumnOrderKeys[4] = {keys::StationColumnOrder, keys::PhonebookColumnOrder,
                                           keys::SpeedColumnOrder, keys::LogviewColumnOrder};
const char* const kDefaultColumnOrders[4] = {
    "009000001002003004005006007008",
    "015000001002003004005006007008009010011012013014",
    "005000001002003004",
    "010000001002003004005006007008009",
};

QString prefixKey(int i) {
    return QString("Prefix Code%1").arg(i + 1);
}

// An integer that falls back to its default (written back) when absent.
int32_t readOrWrite(const keys::IntKey& key, int32_t defaultValue) {
    int32_t v = CQVNApp::GetInt(key);
    if (v == -1) {
        CQVNApp::SetInt(key, defaultValue);
        v = defaultValue;
    }
    return v;
}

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

void readSms(CFrameSettings& s) {
    s.sms.master = readOrWrite(keys::SmsMaster, 1);
    s.sms.sendType = readOrWrite(keys::SmsSendType, 2);
    s.sms.comPort = readOrWrite(keys::SmsComPort, 1);
    s.sms.baudRate = readOrWrite(keys::SmsBaudRate, 19200);
    s.sms.parity = readOrWrite(keys::SmsParity, 0);
    s.sms.dataBits = readOrWrite(keys::SmsDataBit, 8);
    s.sms.stopBits = readOrWrite(keys::SmsStopBit, 1);
    s.sms.flow = readOrWrite(keys::SmsFlow, 0);
    s.sms.inPath = CQVNApp::GetText(keys::SmsServerInPath);
    s.sms.outPath = CQVNApp::GetText(keys::SmsServerOutPath);
    s.sms.protocolPath = CQVNApp::GetText(keys::SmsServerProtocolPath);
    s.sms.givenId = CQVNApp::GetText(keys::SmsGivenId);
    for (int i = 0; i < 5; ++i)
        s.smsMasterIps[i] = CQVNApp::GetText(keys::SmsMasterIP[i]);
}

void writeSms(const CFrameSettings& s) {
    CQVNApp::SetInt(keys::SmsMaster, s.sms.master);
    CQVNApp::SetInt(keys::SmsSendType, s.sms.sendType);
    CQVNApp::SetInt(keys::SmsComPort, s.sms.comPort);
    CQVNApp::SetInt(keys::SmsBaudRate, s.sms.baudRate);
    CQVNApp::SetInt(keys::SmsParity, s.sms.parity);
    CQVNApp::SetInt(keys::SmsDataBit, s.sms.dataBits);
    CQVNApp::SetInt(keys::SmsStopBit, s.sms.stopBits);
    CQVNApp::SetInt(keys::SmsFlow, s.sms.flow);
    CQVNApp::SetText(keys::SmsServerInPath, s.sms.inPath);
    CQVNApp::SetText(keys::SmsServerOutPath, s.sms.outPath);
    CQVNApp::SetText(keys::SmsServerProtocolPath, s.sms.protocolPath);
    CQVNApp::SetText(keys::SmsGivenId, s.sms.givenId);
    for (int i = 0; i < 5; ++i)
        CQVNApp::SetText(keys::SmsMasterIP[i], s.smsMasterIps[i]);
}

struct CustomizeKey {
    const keys::IntKey* key;
    int32_t defaultValue;
    int32_t CFrameSettings::*member;
};

const CustomizeKey kCustomizeHead[] = {
    {&keys::OutlookAutoStart, 0, &CFrameSettings::outlookAutoStart},
    {&keys::OutlookPopupUse, 0, &CFrameSettings::outlookPopupUse},
    {&keys::OutlookInCallPopup, 0, &CFrameSettings::outlookInCallPopup},
    {&keys::OutlookOutCallPopup, 0, &CFrameSettings::outlookOutCallPopup},
    {&keys::ScheduleAutoLoad, 0, &CFrameSettings::scheduleAutoLoad},
    {&keys::ScheduleAutoTime, 15, &CFrameSettings::scheduleAutoTime},
};
const int32_t kSearchDefaults[4] = {0, 17, 12, 16};
const CustomizeKey kCustomizeTail[] = {
    {&keys::CharSearchOption, 0, &CFrameSettings::charSearchOption},
    {&keys::NumSearchOption, 0, &CFrameSettings::numSearchOption},
    {&keys::LogviewDisplay, 0, &CFrameSettings::logviewDisplay},
    {&keys::TraceSave, 0, &CFrameSettings::traceSave},
};

} // namespace

int CQVNApp::GetInt(const keys::IntKey& key) {
    return profile().getInt(key.section, key.key, key.readDefault);
}
void CQVNApp::SetInt(const keys::IntKey& key, int value) {
    profile().setInt(key.section, key.key, value);
}
QString CQVNApp::GetText(const keys::TextKey& key) {
    return profile().getString(key.section, key.key);
}
void CQVNApp::SetText(const keys::TextKey& key, const QString& value) {
    profile().setString(key.section, key.key, value);
}

int CQVNApp::ReadWndMode(CFrameSettings& s) {
    bool missing = false;
    for (const WndModeKey& k : kWndModeKeys) {
        const int v = profile().getInt(keys::kWndMode, k.key, -1);
        if (v == -1)
            missing = true;
        s.*k.member = v;
    }
    if (!missing)
        return 1;
    for (const WndModeKey& k : kWndModeKeys)
        s.*k.member = k.defaultValue;
    WriteWndMode(s);
    return -1;
}

void CQVNApp::WriteWndMode(const CFrameSettings& s) {
    for (const WndModeKey& k : kWndModeKeys)
        profile().setInt(keys::kWndMode, k.key, s.*k.member);
}

int CQVNApp::ReadPrefixCodes(CFrameSettings& s) {
    for (int i = 0; i < 15; ++i)
        s.prefixCodes[i] = profile().getString(keys::kWndSetting, prefixKey(i));
    return 1;
}

void CQVNApp::WritePrefixCodes(const CFrameSettings& s) {
    for (int i = 0; i < 15; ++i)
        profile().setString(keys::kWndSetting, prefixKey(i), s.prefixCodes[i]);
}

void CQVNApp::LoadTraceOptions(CFrameSettings& s) {
    s.traceMask = static_cast<uint16_t>(GetInt(keys::TracePacketOptions));
    s.saveTrace = static_cast<uint16_t>(GetInt(keys::SaveTrace));
}

void CQVNApp::SaveTraceOptions(const CFrameSettings& s) {
    profile().setUnsigned(keys::kTraceOptions, keys::TracePacketOptions.key, s.traceMask);
    profile().setUnsigned(keys::kTraceOptions, keys::SaveTrace.key, s.saveTrace);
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
void CQVNApp::SetLogonMethodType(int) {
    SetInt(keys::LogonMethodType, 0);
}

void CQVNApp::LoadSettings(CFrameSettings& s) {
    // 1-2: log-on method (always 0) and language mode.
    int lang = GetInt(keys::LangMode);
    if (lang == -1) {
        SetInt(keys::LangMode, 1);
        lang = GetInt(keys::LangMode);
    }
    langMode_ = lang;
    // 3: window modes.
    ReadWndMode(s);
    // 4: column orders.
    for (int list = 0; list < 4; ++list) {
        QString order = GetText(kColumnOrderKeys[list]);
        if (order.isEmpty()) {
            order = kDefaultColumnOrders[list];
            SetText(kColumnOrderKeys[list], order);
        }
        ApplyColumnOrder(s, list, order);
    }
    // 5-7: the PBX.
    s.pbxAddress = static_cast<uint32_t>(GetInt(keys::IP));
    if (GetInt(keys::IP) == -1 && !profile().contains(keys::IP.section, keys::IP.key)) {
        SetInt(keys::IP, 0);
        s.pbxAddress = 0;
    }
    for (int i = 0; i < 5; ++i)
        s.systemIps[i] = GetText(keys::SystemIP[i]);
    s.pbxPort = readOrWrite(keys::Port, 6000);
    s.consoleNumber = GetText(keys::QVNNumber);
    s.smsUrl = GetText(keys::SmsUrl);
    // 8-10: SMS, then the copy in force for this run.
    readSms(s);
    s.smsInForce = s.sms;
    s.smsMasterIpInForce = s.smsMasterIps[0];
    // 11: system type, forward number, company name.
    s.systemType = static_cast<uint16_t>(GetInt(keys::System));
    s.forwardNumber = GetText(keys::ForwardNumber);
    s.companyName = GetText(keys::CompanyName);
    if (s.companyName.isEmpty()) {
        s.companyName = "Company";
        SetText(keys::CompanyName, s.companyName);
    }
    // 12: flags, 1 only for the stored value 1.
    s.startWithWindows = GetInt(keys::StartOnStartWindow) == 1 ? 1 : 0;
    s.autoLogon = GetInt(keys::AutoLogon) == 1 ? 1 : 0;
    s.eightDigit = GetInt(keys::EightDigitUse) == 1 ? 1 : 0;
    // 13: dialling codes (empty ones written back).
    const std::pair<const keys::TextKey*, QString CFrameSettings::*> codes[] = {
        {&keys::CoAccessCode, &CFrameSettings::coAccessCode},
        {&keys::InternationalCode, &CFrameSettings::internationalCode},
        {&keys::CountryCode, &CFrameSettings::countryCode},
        {&keys::AreaCode, &CFrameSettings::areaCode}};
    for (const auto& [key, member] : codes) {
        s.*member = GetText(*key);
        if ((s.*member).isEmpty())
            SetText(*key, QString());
    }
    // 14: customize values and prefix codes.
    for (const CustomizeKey& c : kCustomizeHead)
        s.*c.member = readOrWrite(*c.key, c.defaultValue);
    for (int i = 0; i < 4; ++i)
        s.searchOrder[i] = readOrWrite(keys::SearchOrder[i], kSearchDefaults[i]);
    ReadPrefixCodes(s);
    for (const CustomizeKey& c : kCustomizeTail)
        s.*c.member = readOrWrite(*c.key, c.defaultValue);
    profile().sync();
}

void CQVNApp::SaveSettings(CFrameSettings& s) {
    SetInt(keys::LangMode, langMode_);
    WriteWndMode(s);
    profile().setUnsigned(keys::IP.section, keys::IP.key, s.pbxAddress);
    for (int i = 0; i < 5; ++i)
        SetText(keys::SystemIP[i], s.systemIps[i]);
    SetInt(keys::Port, s.pbxPort);
    SetText(keys::QVNNumber, s.consoleNumber);
    profile().setUnsigned(keys::System.section, keys::System.key, s.systemType);
    SetText(keys::CompanyName, s.companyName);
    SetText(keys::ForwardNumber, s.forwardNumber);
    SetText(keys::SmsUrl, s.smsUrl);
    writeSms(s);
    SetText(keys::CoAccessCode, s.coAccessCode);
    SetText(keys::InternationalCode, s.internationalCode);
    SetText(keys::CountryCode, s.countryCode);
    SetText(keys::AreaCode, s.areaCode);
    for (const CustomizeKey& c : kCustomizeHead)
        SetInt(*c.key, s.*c.member);
    for (int i = 0; i < 4; ++i)
        SetInt(keys::SearchOrder[i], s.searchOrder[i]);
    for (const CustomizeKey& c : kCustomizeTail)
        SetInt(*c.key, s.*c.member);
    WritePrefixCodes(s);
    SaveColumnOrders(s);
    SetLogonMethodType(0);
    profile().sync();
}

void CQVNApp::ApplyColumnOrder(CFrameSettings& s, int list, const QString& order) {
    if (list < 0 || list > 3)
        return;
    const int n = fieldValue(order, 0);
    if (n <= 0 || n != static_cast<int>(s.columnOrders[list].size()))
        return;
    std::vector<int32_t> fields(n);
    for (int i = 0; i < n; ++i)
        fields[i] = fieldValue(order, 3 + 3 * i); // past the end reads as 0
    // Only a permutation of the columns is a usable order.
    std::vector<int32_t> sorted = fields;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < n; ++i)
        if (sorted[i] != i)
            return;
    s.columnOrders[list] = std::move(fields);
}

QString CQVNApp::FormatColumnOrder(const std::vector<int32_t>& order) {
    QString text = QString::asprintf("%3d", static_cast<int>(order.size()));
    for (int32_t column : order)
        text += QString::asprintf("%3d", column);
    return text;
}

void CQVNApp::SaveColumnOrders(CFrameSettings& s) {
    if (columnLists_) {
        for (int list = 0; list < 4; ++list)
            columnLists_->SaveColumnOrder(static_cast<ColumnList>(list), s);
    }
    for (int list = 0; list < 4; ++list)
        SetText(kColumnOrderKeys[list], FormatColumnOrder(s.columnOrders[list]));
}

bool CQVNApp::SetAutoStart() {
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
    const uint16_t type = code == -1 ? ConfiguredSystemType() : static_cast<uint16_t>(code);
    return SystemFamilyOf(type);
}

int CQVNApp::GetSystemGeneration() {
    return SystemGenerationOf(ConfiguredSystemType());
}

int NameOrderFor(int langMode, int userLanguageId) {
    return userLanguageId == 0x412 && langMode == 2 ? 2 : 1;
}
