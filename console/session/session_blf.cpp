// The session's side of the busy-lamp link: the values the log-on acknowledgement brings,
// starting and stopping the busy-lamp thread, the round trip of its "connected" (the greeting's
// data comes from here), its failure report, and the lamp states applied to the network
// stations of the station document.

#include "session/session.h"

#include "msg/messages.h"
#include "pbxlink/busylamp/blfprotocol.h"
#include "pbxlink/busylamp/blfthread.h"
#include "pbxlink/link/lanportmanager.h"
#include "stations/stadoc.h"

#include <QHostAddress>

#include <span>

namespace {

// The station document as the lamp states reach it.
class Stations : public IBLFStations {
public:
    explicit Stations(CSTADoc& doc) : doc_(doc) {}
    uint16_t GetPortByNumber(const QString& number) override {
        return doc_.GetPortByNumber(number);
    }
    bool IsNetworkNumber(const QString& number) override { return doc_.IsNetworkNumber(number); }
    void SetStatusFlag(uint16_t port, int flag) override { doc_.SetStatusFlag(port, flag); }
    void SetNetStationStatus(uint16_t port, uint8_t status) override {
        doc_.SetNetStationStatus(port, status);
    }

private:
    CSTADoc& doc_;
};

// 0 when the text is no IPv4 address.
uint32_t Ipv4Of(const QString& text) {
    QHostAddress address;
    if (!address.setAddress(text) || address.protocol() != QAbstractSocket::IPv4Protocol)
        return 0;
    return address.toIPv4Address();
}

} // namespace

int CSession::ConnectBLF() {
    if (blfServerText_.isEmpty() || blfServerText_ == QLatin1String("0.0.0.0"))
        return 0;
    StartBLFThread();
    if (blfThread_)
        blfThread_->PostConnect();
    return 1;
}

int CSession::DisconnectBLF() {
    blfUse_ = 0;
    blfServerText_.clear();
    blfPort_ = 0;
    blfSecondPort_ = 0;
    // The network-station check list goes with the session's busy-lamp values.
    netCheckList_.clear();
    if (blfThread_)
        StopBLFThread();
    return 1;
}

void CSession::StartBLFThread() {
    std::lock_guard guard(blfLock_);
    BLFConfig config;
    config.serverAddress = blfServerText_;
    config.serverPort = uint16_t(blfPort_);
    config.localAddress = ReadLinkLocalAddress();
    config.udpPort = blfUdpPort_;
    // Lamp states are taken from the busy-lamp server and the PBX only.
    for (uint32_t peer : {Ipv4Of(blfServerText_), sessionPbxAddress_})
        if (peer != 0)
            config.peers.push_back(peer);
    auto thread = std::make_unique<CBLFThread>(this, std::move(config), blfNextId_++);
    // A running thread is told to quit first; the new one waits for it to let go of the port.
    if (blfThread_) {
        blfThread_->PostQuit();
        blfRetired_.push_back(std::move(blfThread_));
    }
    if (thread->Start(std::move(blfRetired_)))
        blfThread_ = std::move(thread);
    blfRetired_.clear();
}

void CSession::StopBLFThread() {
    std::lock_guard guard(blfLock_);
    if (!blfThread_)
        return;
    blfThread_->PostQuit();
    blfRetired_.push_back(std::move(blfThread_));
}

void CSession::ParseBLFDatagram(const QByteArray& datagram) {
    Stations stations(*staDoc_);
    ::ParseBLFDatagram(
        std::span(reinterpret_cast<const uint8_t*>(datagram.constData()), size_t(datagram.size())),
        stations);
}

void CSession::OnBLFUdpData(uint32_t thread) {
    if (!blfThread_ || blfThread_->Id() != thread || !blfThread_->IsUdpOpen())
        return;
    // Each datagram alone: the entries of one are never read against another's count.
    for (const QByteArray& datagram : blfThread_->ReadUdp())
        ParseBLFDatagram(datagram);
}

void CSession::OnBLFConnected(uint32_t thread) {
    if (!blfThread_ || blfThread_->Id() != thread)
        return;
    BLFGreeting greeting;
    for (int n = 1; n <= 4; ++n)
        greeting.localAddress[size_t(n - 1)] = LocalIpByte(n);
    greeting.consoleNumber = sessionNumber_;
    for (const auto& station : staDoc_->GetStationList()) {
        if (station->GetNetworkFlag() == 1) {
            greeting.stationNumber = station->GetNumber();
            break;
        }
    }
    blfThread_->PostGreeting(std::move(greeting));
}

void CSession::OnBLFConnectFailed(uint32_t thread) {
    // 0 is the session's own report (no server address); a stopped thread's report is stale.
    if (thread != 0 && (!blfThread_ || blfThread_->Id() != thread))
        return;
    if (blfThread_)
        StopBLFThread();
    ShowMessageBox(QStringLiteral("#:title_inform"), QStringLiteral("#:inform_blf_retry"));
}

void CSession::OnBLFEnded(uint32_t thread) {
    std::lock_guard guard(blfLock_);
    std::erase_if(blfRetired_, [thread](const auto& t) { return t->Id() == thread; });
    // A thread that could not open its port ends on its own: it is no longer the running one.
    if (blfThread_ && blfThread_->Id() == thread && blfThread_->HasEnded())
        blfThread_.reset();
}

bool CSession::RouteBLFMessage(const msg::Message& m) {
    const uint32_t thread = uint32_t(m.wParam);
    switch (m.id) {
    case msg::WM_BLF_UDP_DATA:
        OnBLFUdpData(thread);
        return true;
    case msg::WM_BLF_CONNECTED:
        OnBLFConnected(thread);
        return true;
    case msg::WM_BLF_CONNECT_FAILED:
        OnBLFConnectFailed(thread);
        return true;
    case msg::WM_BLF_ENDED:
        OnBLFEnded(thread);
        return true;
    default:
        return false;
    }
}
