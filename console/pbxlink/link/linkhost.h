#pragma once
// What the PBX link needs of the session: where it posts, the settings of the session, and
// where the PBX's identifier notice is stored.

#include <QString>

#include <cstdint>

namespace msg {
class MessageTarget;
}

// The settings the link reads when it opens (the session's copies of them).
struct LinkSettings {
    uint16_t systemType = 0xFFFF; // "System"
    uint32_t pbxAddress = 0;      // "IP", first octet in the high byte
    uint16_t pbxPort = 6000;      // "Port"; the UDP link binds the same local port
    QString consoleNumber;        // "QVN Number" as the session took it at log-on
    int eightDigitUse = 0;        // "eightdigit use"
    QString adapterDescription;   // "NETWORKADAPTER" of the program's INI file
    QString adapterName;          // that adapter's system name, for the protocol library
    // Local address the UDP link binds; empty for any. Lets a test PBX share the port on another
    // loopback address.
    QString localAddress;
};

class ILinkHost {
public:
    virtual ~ILinkHost() = default;
    // The session: receives WM_PBX_PACKET and WM_ID_MODE.
    virtual msg::MessageTarget* SessionTarget() = 0;
    // Read on the GUI thread each time the link opens.
    virtual LinkSettings LinkConfig() const = 0;
    // The PBX's identifier notice: called on the protocol library's receive thread just before
    // WM_ID_MODE is posted, so the implementation stores both values thread-safely.
    virtual void StoreIdMode(uint32_t eightDigit, uint16_t id) = 0;
};
