#pragma once
// The sections of the settings profile and the values that are read or written one by one. The
// values kept in the frame settings are rows of the settings table (common/settingstable.h);
// a key named here and also kept there is the same key, written once.

#include <cstdint>

namespace keys {

// An integer value and what it reads as when it is absent.
struct IntKey {
    const char* section;
    const char* key;
    int32_t defaultValue = 0;
};
// A text value; an absent one reads as the default.
struct TextKey {
    const char* section;
    const char* key;
    const char* defaultValue = "";
};

inline constexpr char kWndMode[] = "WNDMODE";
inline constexpr char kWndSetting[] = "WNDSETTING";
inline constexpr char kCustomize[] = "CUSTOMIZE";
inline constexpr char kTraceOptions[] = "Trace Options";
inline constexpr char kUserInfo[] = "UserInfo";
inline constexpr char kSettings[] = "Settings";

// Section Settings: the keyboard accelerators, a word array read and written through CRegistry.
inline constexpr char kKeyboardValue[] = "Keyboard";

// WNDSETTING
// Language mode (1 or 2) of every language text table; kept by the application, not the frame.
inline constexpr IntKey LangMode{kWndSetting, "LangMode", 1};
// The PBX type code, held as 16 bits: 0xFFFF (or a stored -1) is no type configured.
inline constexpr IntKey System{kWndSetting, "System", 0xFFFF};
// Flags: on only for the stored value 1. The whole-profile save leaves them to their setters.
inline constexpr IntKey StartOnStartWindow{kWndSetting, "Start TarvoQVN on Start Window", 0};
inline constexpr IntKey AutoLogon{kWndSetting, "TarvoQVN Auto Logon", 0};
inline constexpr IntKey EightDigitUse{kWndSetting, "eightdigit use", 0};
// Always 0: the getter gives 0 and the setter writes 0.
inline constexpr IntKey LogonMethodType{kWndSetting, "LogonMethodType", 0};
// Read and written by the station window, not by the whole-profile load and save.
inline constexpr IntKey LargeBtnOrderByName{kWndSetting, "Large Btn Order by Name", 0};
// Local address the UDP link binds (empty: any). Only for running beside a test PBX on loopback.
inline constexpr TextKey LinkLocalAddress{kWndSetting, "Link Local Address"};

// Trace Options: kept as 16 bits, so an absent value is every bit (0xFFFF).
inline constexpr IntKey TracePacketOptions{kTraceOptions, "Trace Packet Options", 0xFFFF};
inline constexpr IntKey SaveTrace{kTraceOptions, "Save Trace", 0xFFFF};

// CUSTOMIZE: the digits typed in the about box that open the trace and test dialog. Read when
// the box opens; digits only (anything else turns the code off).
inline constexpr TextKey ServiceCode{kCustomize, "Service Code", "418257"};

// UserInfo: never written by the program.
inline constexpr TextKey UserType{kUserInfo, "UserType"};

} // namespace keys
