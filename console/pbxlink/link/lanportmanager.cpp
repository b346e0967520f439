/*
 * Passes the session's open, close and send calls down to the link object, and carries what
 * arrives on other threads back to the session as posted messages.
 */
#include "pbxlink/link/lanportmanager.h"

#include "common/settingkeys.h"
#include "msg/messages.h"
#include "msg/msg.h"
#include "pbxlink/link/ktsprotinterface.h"
#include "pbxlink/link/lanportwnd.h"
#include "settings/profile.h"

CLanPortManager::CLanPortManager(ILinkHost& host) : CLanPortManager(host, LinquorLibrary()) {}

CLanPortManager::CLanPortManager(ILinkHost& host, ILinquor& library)
    : host_(host), link_(std::make_unique<CLanPortWnd>(*this, library)) {}

// Defined here because unique_ptr needs the complete CLanPortWnd to delete it.
CLanPortManager::~CLanPortManager() = default;

bool CLanPortManager::Open() {
    return link_->Open();
}

void CLanPortManager::Close() {
    link_->StopLinkThread();
}

bool CLanPortManager::Send(const uint8_t* data, size_t length) {
    return link_->SendPacket(data, length);
}

// The QByteArray copies the bytes, which the receiver may overwrite once this call returns.
void CLanPortManager::OnPacket(const uint8_t* bytes, uint16_t length) {
    msg::postMessage(host_.SessionTarget(), msg::WM_PBX_PACKET, 0, 0,
                     QByteArray(reinterpret_cast<const char*>(bytes), length));
}

void CLanPortManager::OnIdMode(uint32_t eightDigit, uint16_t id) {
    // Stored before posting, since the message carries no values.
    host_.StoreIdMode(eightDigit, id);
    msg::postMessage(host_.SessionTarget(), msg::WM_ID_MODE, 0, 0);
}

QString ReadLinkLocalAddress() {
    return settings::Profile::instance().getString(keys::LinkLocalAddress.section,
                                                   keys::LinkLocalAddress.key, QString());
}
