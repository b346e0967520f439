#pragma once
// The session's handle on the PBX link: opens, closes and sends through the link object, and
// hands every received packet to the GUI thread as WM_PBX_PACKET.

#include "pbxlink/link/linkcontext.h"
#include "pbxlink/link/linkhost.h"

#include <QString>

#include <cstdint>
#include <memory>

class CLanPortWnd;
class ILinquor;

class CLanPortManager : public IPacketLink {
public:
    explicit CLanPortManager(ILinkHost& host);
    // `library` replaces the protocol library (tests).
    CLanPortManager(ILinkHost& host, ILinquor& library);
    ~CLanPortManager() override;

    // False when the link is already open.
    bool Open();
    void Close();
    // The request's bytes as one type-17 frame: true when queued for the link thread.
    bool Send(const uint8_t* data, size_t length) override;

    // On the receiving thread: posts a copy of the packet to the session as WM_PBX_PACKET.
    void OnPacket(const uint8_t* bytes, uint16_t length);
    // On the protocol library's receive thread: stores the identifier mode in the session and
    // posts WM_ID_MODE.
    void OnIdMode(uint32_t eightDigit, uint16_t id);

    ILinkHost& Host() { return host_; }
    CLanPortWnd& Link() { return *link_; }

private:
    ILinkHost& host_;
    std::unique_ptr<CLanPortWnd> link_;
};

// The UDP link's local address from the settings profile (empty: any address).
QString ReadLinkLocalAddress();
