#pragma once
// The values of the settings profile: section, key and the value a read gives when absent.

namespace keys {

struct IntKey {
    const char* section;
    const char* key;
    int readDefault;
};
struct TextKey {
    const char* section;
    const char* key;
};

inline constexpr char kWndMode[] = "WNDMODE";
inline constexpr char kWndSetting[] = "WNDSETTING";
inline constexpr char kCustomize[] = "CUSTOMIZE";
inline constexpr char kTraceOptions[] = "Trace Options";
inline constexpr char kUserInfo[] = "UserInfo";
inline constexpr char kSettings[] = "Settings";

// WNDSETTING
inline constexpr IntKey LangMode{kWndSetting, "LangMode", -1};
inline constexpr TextKey StationColumnOrder{kWndSetting, "Station Column Order"};
inline constexpr TextKey PhonebookColumnOrder{kWndSetting, "Phonebook Column Order"};
inline constexpr TextKey SpeedColumnOrder{kWndSetting, "Speed Column Order"};
inline constexpr TextKey LogviewColumnOrder{kWndSetting, "Logview Column Order"};
inline constexpr IntKey IP{kWndSetting, "IP", -1};
inline constexpr TextKey SystemIP[5] = {{kWndSetting, "System IP 1"},
                                        {kWndSetting, "System IP 2"},
                                        {kWndSetting, "System IP 3"},
                                        {kWndSetting, "System IP 4"},
                                        {kWndSetting, "System IP 5"}};
inline constexpr IntKey Port{kWndSetting, "Port", -1};
inline constexpr TextKey QVNNumber{kWndSetting, "QVN Number"};
inline constexpr TextKey SmsUrl{kWndSetting, "SMS URL"};
inline constexpr IntKey SmsMaster{kWndSetting, "SMS Master", -1};
inline constexpr IntKey SmsSendType{kWndSetting, "SMS Send Type", -1};
inline constexpr IntKey SmsComPort{kWndSetting, "SMS ComPort", -1};
inline constexpr IntKey SmsBaudRate{kWndSetting, "SMS BaudRate", -1};
inline constexpr IntKey SmsParity{kWndSetting, "SMS Parity", -1};
inline constexpr IntKey SmsDataBit{kWndSetting, "SMS Data Bit", -1};
inline constexpr IntKey SmsStopBit{kWndSetting, "SMS Stop Bit", -1};
inline constexpr IntKey SmsFlow{kWndSetting, "SMS Flow", -1};
inline constexpr TextKey SmsServerInPath{kWndSetting, "SMS Server In Path"};
inline constexpr TextKey SmsServerOutPath{kWndSetting, "SMS Server Out Path"};
inline constexpr TextKey SmsServerProtocolPath{kWndSetting, "SMS Server Protocol Path"};
inline constexpr TextKey SmsGivenId{kWndSetting, "SMS Given ID"};
inline constexpr TextKey SmsMasterIP[5] = {{kWndSetting, "SMS Master IP 1"},
                                           {kWndSetting, "SMS Master IP 2"},
                                           {kWndSetting, "SMS Master IP 3"},
                                           {kWndSetting, "SMS Master IP 4"},
                                           {kWndSetting, "SMS Master IP 5"}};
inline constexpr IntKey System{kWndSetting, "System", -1};
inline constexpr TextKey ForwardNumber{kWndSetting, "Forward Number"};
inline constexpr TextKey CompanyName{kWndSetting, "Company Name"};
inline constexpr IntKey StartOnStartWindow{kWndSetting, "Start TarvoQVN on Start Window", 0};
inline constexpr IntKey AutoLogon{kWndSetting, "TarvoQVN Auto Logon", 0};
inline constexpr IntKey EightDigitUse{kWndSetting, "eightdigit use", 0};
inline constexpr TextKey CoAccessCode{kWndSetting, "Co Access Code"};
inline constexpr TextKey InternationalCode{kWndSetting, "International Code"};
inline constexpr TextKey CountryCode{kWndSetting, "Country Code"};
inline constexpr TextKey AreaCode{kWndSetting, "Area Code"};
inline constexpr IntKey LogonMethodType{kWndSetting, "LogonMethodType", 0};
inline constexpr IntKey LargeBtnOrderByName{kWndSetting, "Large Btn Order by Name", 0};
// Local address the UDP link binds (empty: any). Only for running beside a test PBX on loopback.
inline constexpr TextKey LinkLocalAddress{kWndSetting, "Link Local Address"};

// CUSTOMIZE
inline constexpr IntKey OutlookAutoStart{kCustomize, "Outlook Auto Start", -1};
inline constexpr IntKey OutlookPopupUse{kCustomize, "Outlook Popup Use", -1};
inline constexpr IntKey OutlookInCallPopup{kCustomize, "Outlook In-Call Popup", -1};
inline constexpr IntKey OutlookOutCallPopup{kCustomize, "Outlook Out-Call Popup", -1};
inline constexpr IntKey ScheduleAutoLoad{kCustomize, "Schedule Auto Load", -1};
inline constexpr IntKey ScheduleAutoTime{kCustomize, "Schedule Auto Time", -1};
inline constexpr IntKey SearchOrder[4] = {{kCustomize, "Search First", -1},
                                          {kCustomize, "Search Second", -1},
                                          {kCustomize, "Search Third", -1},
                                          {kCustomize, "Search Forth", -1}};
inline constexpr IntKey CharSearchOption{kCustomize, "Char Search Option", -1};
inline constexpr IntKey NumSearchOption{kCustomize, "Num Search Option", -1};
inline constexpr IntKey LogviewDisplay{kCustomize, "Logview Display", -1};
inline constexpr IntKey TraceSave{kCustomize, "Trace Save", -1};

// Trace Options
inline constexpr IntKey TracePacketOptions{kTraceOptions, "Trace Packet Options", -1};
inline constexpr IntKey SaveTrace{kTraceOptions, "Save Trace", -1};

// UserInfo
inline constexpr TextKey UserType{kUserInfo, "UserType"};

} // namespace keys
