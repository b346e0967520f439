#include "pbxlink/link/lanportwnd.h"

#include "common/shared.h"
#include "msg/messages.h"
#include "pbxlink/link/ktsprotinterface.h"
#include "pbxlink/link/lanportmanager.h"
#include "pbxlink/link/systemthread.h"

#include <arpa/inet.h>

#include <vector>

namespace lanportwnd {
bool IsLibraryFamily(uint16_t systemType) {
    const int family = SystemFamilyOf(systemType);
    return family == 1 || family == 2;
}
} // namespace lanportwnd

CLanPortWnd::CLanPortWnd(CLanPortManager& owner, ILinquor& library)
    : owner_(owner), library_(library) {}

CLanPortWnd::~CLanPortWnd() {
    StopLinkThread();
    retiring_.reset(); // waits for the link thread, which ends at once
    if (wrapper_) {
        wrapper_->StopReceiveThread();
        wrapper_.reset();
    }
}

bool CLanPortWnd::Open() {
    if (thread_)
        return false;
    settings_ = owner_.Host().LinkConfig();
    ResetReceiver();
    if (lanportwnd::IsLibraryFamily(settings_.systemType))
        OpenLinkLibrary(); // a receive thread that did not start leaves the rest going
    StartLinkThread();
    return true;
}

bool CLanPortWnd::OpenLinkLibrary() {
    if (!wrapper_) {
        library_.ForceNetAdapterName(settings_.adapterName.toLocal8Bit().constData());
        wrapper_ = std::make_unique<CKTSProtInterface>(library_);
    }
    if (!wrapper_->HasReceiveThread())
        wrapper_->StartReceiveThread(this);
    return wrapper_->HasReceiveThread();
}

void CLanPortWnd::StartLinkThread() {
    const bool library = lanportwnd::IsLibraryFamily(settings_.systemType);
    auto thread = std::make_unique<CSystemThread>(
        *this, library ? CSystemThread::Transport::Library : CSystemThread::Transport::Udp,
        settings_, library ? wrapper_.get() : nullptr, ++generation_);
    // The new thread waits for the one stopped before it; nobody waits here.
    if (!thread->Start(std::move(retiring_)))
        return;
    thread_ = std::move(thread);
    if (library)
        RegisterAddress();
}

void CLanPortWnd::StopLinkThread() {
    if (!thread_)
        return;
    thread_->PostQuit();
    retiring_ = std::move(thread_);
}

void CLanPortWnd::RegisterAddress() {
    if (!thread_)
        return;
    // The probe may wait for the PBX: it runs on the link thread, ahead of the frames queued
    // after it.
    thread_->PostJob(RunAddressRegistration);
}

void RunAddressRegistration(CSystemThread& thread) {
    CKTSProtInterface* wrapper = thread.Wrapper();
    if (!wrapper)
        return;
    const LinkSettings& s = thread.Settings();
    RegistrationInputs in;
    GetLocalAdapterAddresses(s.adapterDescription, in.localAddress, in.mac);
    in.signallingPort = ntohs(wrapper->GetSigPort());
    if (wrapper->RunSTUN(s.pbxAddress)) {
        thread.Link().SetNatFlag(wrapper->GetNatEnvironment());
        in.mappedAddress = ntohl(wrapper->GetMappedIP());
        in.mappedPort = ntohs(wrapper->GetMappedPort());
    }
    in.natFlag = thread.Link().NatFlag();
    in.consoleNumber = PackDialDigits(s.consoleNumber);
    in.family = SystemFamilyOf(s.systemType);
    in.eightDigitUse = s.eightDigitUse;
    const std::vector<uint8_t> record = BuildRegistrationRecord(in);
    wrapper->SetSendHeader(s.pbxAddress, kLibraryPbxPort);
    thread.SendEnvelopes(record.data(), record.size(), kEnvelopeRegistration);
}

bool CLanPortWnd::SendPacket(const uint8_t* bytes, size_t length) {
    return BuildFrame(kFrameTypePacket, bytes, length);
}

bool CLanPortWnd::BuildFrame(uint16_t type, const uint8_t* bytes, size_t length) {
    std::vector<uint8_t> frame;
    if (!BuildFrameBytes(type, bytes, length, frame))
        return false;
    return QueueFrame(frame.data(), frame.size());
}

bool CLanPortWnd::QueueFrame(const uint8_t* bytes, size_t length) {
    if (!thread_ || !thread_->QueueBytes(bytes, length))
        return false;
    thread_->PostLinkSend(0);
    return true;
}

void CLanPortWnd::OnIdMode(uint32_t eightDigit, uint16_t id) {
    owner_.OnIdMode(eightDigit, id);
}

void CLanPortWnd::GetPbxAddress(uint32_t& address, uint16_t& port) const {
    address = settings_.pbxAddress;
    port = settings_.pbxPort;
}

void CLanPortWnd::OnFrame(uint16_t type, const uint8_t* payload, uint16_t length) {
    // Only packets have a receiver; every other frame type is dropped here.
    if (type == kFrameTypePacket)
        owner_.OnPacket(payload, length);
}

// On the feeding thread: the watch starts on this object's thread.
void CLanPortWnd::OnFrameUnfinished() {
    msg::postMessage(this, msg::WM_RX_FRAME_WATCH);
}

void CLanPortWnd::onTimer(int id) {
    if (id == kFrameWatchTimer && !receiver_.OnIdleTimer())
        killTimer(kFrameWatchTimer);
}

intptr_t CLanPortWnd::onMessage(const msg::Message& m) {
    if (m.id == msg::WM_RX_FRAME_WATCH) {
        if (!isTimerSet(kFrameWatchTimer))
            setTimer(kFrameWatchTimer, CFrameReceiver::kIdleLimitMs);
        return 1;
    }
    if (m.id == msg::WM_LINK_FAILED) {
        // The link thread could not open its socket: the link counts as closed.
        if (thread_ && thread_->Generation() == m.wParam)
            StopLinkThread();
        return 1;
    }
    return 0;
}
