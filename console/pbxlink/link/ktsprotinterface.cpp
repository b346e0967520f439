/*
 * Runs the protocol library on behalf of the link. The constructor starts the library and opens
 * its two queues; the receive thread then pulls one message at a time, checks that its payload
 * lies inside the buffer and passes it to HandleReceivedEnvelope. Sending goes through the second
 * queue and works only after SetSendHeader has stored the destination. RunSTUN polls the library
 * until it has a mapped address, and its wait count carries over from call to call.
 */
#include "pbxlink/link/ktsprotinterface.h"

#include "linquor/linquor.h"

#include <QHostAddress>
#include <QNetworkInterface>

#include <algorithm>
#include <chrono>

namespace ktsprot {

// Forwards each call unchanged to the library function of the same name and holds no state, so
// CKTSProtInterface depends on ILinquor alone and a fake can take its place.
class LinquorDll : public ILinquor {
public:
    void VAZProtInitialize() override { dllVAZProtInitialize(); }
    void VAZProtTerminate() override { dllVAZProtTerminate(); }
    int MsgQOpen(int kind, int mode, int options) override {
        return dllMsgQOpen(kind, mode, options);
    }
    void MsgQClose(int queue) override { dllMsgQClose(queue); }
    int MsgQReceive(int queue, uint8_t* buffer, int size) override {
        return dllMsgQReceive(queue, buffer, size);
    }
    int MsgQGetParamType3(const uint8_t* buffer, int a, int b, int c, uint8_t** data,
                          uint16_t* length) override {
        return dllMsgQGetParamType3(buffer, a, b, c, data, length);
    }
    int MsgQSendType3Msg(int queue, int a, int b, int c, const uint8_t* header, int headerLength,
                         const uint8_t* data, int length) override {
        return dllMsgQSendType3Msg(queue, a, b, c, header, headerLength, data, length);
    }
    void ForceNetAdapterName(const char* name) override { dllForceNetAdapterName(name); }
    uint16_t PktRxGetSigPort() override { return dllPktRxGetSigPort(); }
    int PktCmnCheckSTUNEnabled() override { return dllPktCmnCheckSTUNEnabled(); }
    int PktCmnGetSTUNProcState() override { return dllPktCmnGetSTUNProcState(); }
    void PktCmnStartSTUNProc(int mode, uint32_t pbxAddress, uint16_t port) override {
        dllPktCmnStartSTUNProc(mode, pbxAddress, port);
    }
    uint32_t PktCmnGetSTUNCurMappedIPAddr() override { return dllPktCmnGetSTUNCurMappedIPAddr(); }
    uint16_t PktCmnGetSTUNCurMappedPort() override { return dllPktCmnGetSTUNCurMappedPort(); }
    int PktCmnCheckSTUNRepPeerNATEnv() override { return dllPktCmnCheckSTUNRepPeerNATEnv(); }
};

// The probe's states.
constexpr int kStunNoNewProbe = 8;
constexpr int kStunDone = 16;
constexpr int kStunFailed = 32;
constexpr int kStunTimedOut = 64;
constexpr int kStunMaxWaits = 10;

// A datagram of any size, the library's header before it.
constexpr size_t kReceiveBufferSize = 65536 + LINQUOR_RECEIVE_HEADER;

} // namespace ktsprot

// The object is built on the first call and lives until the program ends, so a wrapper may keep
// the reference.
ILinquor& LinquorLibrary() {
    static ktsprot::LinquorDll library;
    return library;
}

CKTSProtInterface::CKTSProtInterface(ILinquor& library)
    : lib_(library), receiveBuffer_(ktsprot::kReceiveBufferSize),
      wait_([](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }) {
    lib_.VAZProtInitialize();
    receiveQueue_ = lib_.MsgQOpen(0, 0, 0);
    sendQueue_ = lib_.MsgQOpen(3, 2, 0);
}

// The thread is joined first because it still uses the receive queue and receiveBuffer_.
CKTSProtInterface::~CKTSProtInterface() {
    StopReceiveThread();
    lib_.MsgQClose(sendQueue_);
    lib_.MsgQClose(receiveQueue_);
    lib_.VAZProtTerminate();
}

bool CKTSProtInterface::StartReceiveThread(IEnvelopeReceiver* receiver) {
    // A thread stays joinable until it is joined, so a second call changes nothing and its
    // receiver is ignored.
    if (receiveThread_.joinable())
        return true;
    // Set before the thread exists, since ReceiveLoop tests it at once and an earlier
    // StopReceiveThread left it false.
    running_ = true;
    try {
        receiveThread_ = std::thread(&CKTSProtInterface::ReceiveLoop, this, receiver);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void CKTSProtInterface::StopReceiveThread() {
    running_ = false;
    // The thread is inside the library for at most the library's receive wait; the queues are
    // closed only after it has left.
    if (receiveThread_.joinable())
        receiveThread_.join();
}

void CKTSProtInterface::ReceiveLoop(IEnvelopeReceiver* receiver) {
    while (running_) {
        if (receiver)
            ReceiveOnce(*receiver);
    }
}

void CKTSProtInterface::ReceiveOnce(IEnvelopeReceiver& receiver) {
    const int got =
        lib_.MsgQReceive(receiveQueue_, receiveBuffer_.data(), int(receiveBuffer_.size()));
    if (got <= 0)
        return;
    uint8_t* data = nullptr;
    uint16_t length = 0;
    if (lib_.MsgQGetParamType3(receiveBuffer_.data(), 0, 0, 0, &data, &length) != 0 || !data)
        return;
    // The library's length must lie inside what it placed in the buffer.
    const uint8_t* end =
        receiveBuffer_.data() + std::min<size_t>(size_t(got), receiveBuffer_.size());
    // The pointer is compared with both ends before the subtraction, because a negative difference
    // would become a huge size_t and pass. With 100 bytes received and data at offset 40, a length
    // of 60 is accepted and 61 is dropped.
    if (data < receiveBuffer_.data() || data > end || size_t(end - data) < length)
        return;
    HandleReceivedEnvelope(data, length, receiver);
}

// Builds the ten bytes SendMsg requires: each value goes low byte first, after two lead bytes of
// which the second equals its size. Address 0x01020304 is stored as 4, 3, 2, 1 and port 0x1234 as
// 0x34, 0x12.
void CKTSProtInterface::SetSendHeader(uint32_t address, uint16_t port) {
    sendHeader_ = {2,
                   4,
                   uint8_t(address),
                   uint8_t(address >> 8),
                   uint8_t(address >> 16),
                   uint8_t(address >> 24),
                   7,
                   2,
                   uint8_t(port),
                   uint8_t(port >> 8)};
}

bool CKTSProtInterface::SendMsg(const uint8_t* bytes, size_t length) {
    if (sendHeader_.size() != 10)
        return false;
    return lib_.MsgQSendType3Msg(sendQueue_, 0, 5, 1, sendHeader_.data(), 10, bytes, int(length)) ==
           0;
}

uint16_t CKTSProtInterface::GetSigPort() {
    return lib_.PktRxGetSigPort();
}

// Only success resets stunWaits_. A probe done at the fourth poll has waited three seconds and
// clears the count; one that fails there leaves seven waits for the next call. Without success the
// mapped address and port keep their previous values, so the result must be tested before they are
// read.
bool CKTSProtInterface::RunSTUN(uint32_t pbxAddress) {
    using namespace ktsprot;
    stunDone_ = false;
    // When no new probe is started, the loop below still polls and can pick up a result the
    // library already has.
    if (lib_.PktCmnCheckSTUNEnabled() != 0 && lib_.PktCmnGetSTUNProcState() != kStunNoNewProbe)
        lib_.PktCmnStartSTUNProc(0, pbxAddress, kLibraryPbxPort);
    while (stunWaits_ < kStunMaxWaits) {
        const int state = lib_.PktCmnGetSTUNProcState();
        if (state == kStunDone) {
            mappedAddress_ = lib_.PktCmnGetSTUNCurMappedIPAddr();
            mappedPort_ = lib_.PktCmnGetSTUNCurMappedPort();
            natEnvironment_ = uint32_t(lib_.PktCmnCheckSTUNRepPeerNATEnv());
            stunDone_ = true;
            stunWaits_ = 0;
            return true;
        }
        if (state == kStunFailed || state == kStunTimedOut)
            return false;
        wait_(1000);
        ++stunWaits_;
    }
    return false;
}

void GetLocalAdapterAddresses(const QString& description, std::array<uint8_t, 4>& address,
                              std::array<uint8_t, 6>& mac) {
    // Cleared first, so every way out without a match leaves zeros.
    address.fill(0);
    mac.fill(0);
    const QString wanted = description.trimmed();
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        if (wanted.isEmpty()) {
            const auto flags = nic.flags();
            if (!(flags & QNetworkInterface::IsUp) || (flags & QNetworkInterface::IsLoopBack))
                continue;
        } else if (nic.humanReadableName().trimmed().compare(wanted, Qt::CaseInsensitive) != 0 &&
                   nic.name().compare(wanted, Qt::CaseInsensitive) != 0) {
            continue;
        }
        for (const QNetworkAddressEntry& entry : nic.addressEntries()) {
            const QHostAddress ip = entry.ip();
            if (ip.protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            const quint32 v = ip.toIPv4Address();
            // toIPv4Address gives a host-order value: 0x01020304 becomes {1, 2, 3, 4}.
            address = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
            // Qt writes the hardware address as hexadecimal pairs between colons. Without exactly
            // six parts the mac stays zero while the IPv4 address still counts.
            const QStringList parts = nic.hardwareAddress().split(':');
            if (parts.size() == 6)
                for (int i = 0; i < 6; ++i)
                    mac[size_t(i)] = uint8_t(parts[i].toUInt(nullptr, 16));
            return;
        }
        // Without a wanted name the search goes on to the next adapter instead.
        if (!wanted.isEmpty())
            return; // the named adapter has no IPv4 address
    }
}
