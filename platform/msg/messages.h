#pragma once
// Window-message numbers of the console. Each subsystem adds the numbers it posts or handles.

#include <cstdint>

namespace msg {

constexpr uint32_t WM_USER = 0x400;

constexpr uint32_t WM_LOGON = 0x412;            // start a log-on
constexpr uint32_t WM_LOGOFF = 0x413;           // log off
constexpr uint32_t WM_SETTINGS_CHANGED = 0x41A; // settings changed: windows read their texts again
constexpr uint32_t WM_STATION_CHANGED = 0x41D;  // a station's status changed
constexpr uint32_t WM_STA_STATUS = WM_STATION_CHANGED; // wParam port, lParam 1: became (in)valid
constexpr uint32_t WM_PSTN_SMS_RESULT = 0x446;         // wParam 1 sent; 0 failed, lParam error
constexpr uint32_t WM_PBX_PACKET = 0x464;              // a received PBX packet (owned byte array)
constexpr uint32_t WM_ID_MODE = 0x482;                 // the PBX's identifier notice arrived

// Messages of the link thread and the link object (not window messages of the frame).
constexpr uint32_t WM_LINK_SEND = 0x8064;   // the link thread's transmit ring holds bytes
constexpr uint32_t WM_LINK_FAILED = 0x8065; // a link thread could not open its socket

// Numbers of our own, not seen outside the process.
constexpr uint32_t WM_STA_RESULT_BOX = 0x4E0; // station document: show a PBX result box later
} // namespace msg
