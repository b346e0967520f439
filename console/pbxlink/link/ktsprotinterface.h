#pragma once
// The wrapper around the protocol library for the IP system families: library start and end,
// the two message queues, the receive thread that checks envelopes and feeds the frame
// receiver, sending with the send header, and the address-discovery probe.

#include "pbxlink/link/envelope.h"

#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

// The library calls the wrapper makes, with the library's arguments. The program uses the
// library itself (LinquorLibrary); tests give a fake.
class ILinquor {
public:
    virtual ~ILinquor() = default;
    virtual void VAZProtInitialize() = 0;
    virtual void VAZProtTerminate() = 0;
    virtual int MsgQOpen(int kind, int mode, int options) = 0;
    virtual void MsgQClose(int queue) = 0;
    virtual int MsgQReceive(int queue, uint8_t* buffer, int size) = 0;
    virtual int MsgQGetParamType3(const uint8_t* buffer, int a, int b, int c, uint8_t** data,
                                  uint16_t* length) = 0;
    virtual int MsgQSendType3Msg(int queue, int a, int b, int c, const uint8_t* header,
                                 int headerLength, const uint8_t* data, int length) = 0;
    virtual void ForceNetAdapterName(const char* name) = 0;
    virtual uint16_t PktRxGetSigPort() = 0; // network byte order
    virtual int PktCmnCheckSTUNEnabled() = 0;
    virtual int PktCmnGetSTUNProcState() = 0;
    virtual void PktCmnStartSTUNProc(int mode, uint32_t pbxAddress, uint16_t port) = 0;
    virtual uint32_t PktCmnGetSTUNCurMappedIPAddr() = 0; // network byte order
    virtual uint16_t PktCmnGetSTUNCurMappedPort() = 0;   // network byte order
    virtual int PktCmnCheckSTUNRepPeerNATEnv() = 0;
};

// The protocol library linked into the program.
ILinquor& LinquorLibrary();

class CKTSProtInterface {
public:
    // Initialises the library and opens the receive queue (0, 0, 0) and the send queue (3, 2, 0).
    explicit CKTSProtInterface(ILinquor& library);
    // Stops the receive thread, closes the send queue, then the receive queue, then terminates
    // the library.
    ~CKTSProtInterface();
    CKTSProtInterface(const CKTSProtInterface&) = delete;
    CKTSProtInterface& operator=(const CKTSProtInterface&) = delete;

    // Starts the thread that hands every received message to HandleReceivedEnvelope.
    bool StartReceiveThread(IEnvelopeReceiver* receiver);
    // Waits for the thread to end; the library's bounded receive wait keeps this short.
    void StopReceiveThread();
    bool HasReceiveThread() const { return receiveThread_.joinable(); }

    // Address and port of every send (host values: first octet in the high byte).
    void SetSendHeader(uint32_t address, uint16_t port);
    // Sends one envelope; false when the send header is not set or the library refused it.
    bool SendMsg(const uint8_t* bytes, size_t length);

    // The address-discovery probe: true when it found the mapped address. Waits at most ten
    // seconds, one second per poll; after ten fruitless waits later calls start the probe but
    // return false at once, until a probe succeeds. Runs on the link thread.
    bool RunSTUN(uint32_t pbxAddress);
    uint32_t GetMappedIP() const { return mappedAddress_; } // network byte order
    uint16_t GetMappedPort() const { return mappedPort_; }  // network byte order
    uint32_t GetNatEnvironment() const { return natEnvironment_; }
    bool StunDone() const { return stunDone_; }
    uint16_t GetSigPort(); // network byte order

    // The pause between two probe polls (tests replace it).
    void SetWaitFunction(std::function<void(int ms)> wait) { wait_ = std::move(wait); }

    // One pass of the receive loop: receives at most one message and handles it.
    void ReceiveOnce(IEnvelopeReceiver& receiver);

private:
    void ReceiveLoop(IEnvelopeReceiver* receiver);

    ILinquor& lib_;
    int receiveQueue_ = 0;
    int sendQueue_ = 0;
    std::vector<uint8_t> sendHeader_;
    // Room for the largest datagram: a frame split or not, it is never cut.
    std::vector<uint8_t> receiveBuffer_;
    std::thread receiveThread_;
    std::atomic<bool> running_{true};
    std::function<void(int)> wait_;
    uint32_t mappedAddress_ = 0;
    uint16_t mappedPort_ = 0;
    uint32_t natEnvironment_ = 0;
    bool stunDone_ = false;
    int stunWaits_ = 0; // one-second waits without success, over the wrapper's whole life
};

// The local adapter's IPv4 address (first octet first) and hardware address for the
// registration record: the adapter whose name matches `description` (trimmed, any letter case)
// when one is given, else the first adapter that is up, not loopback and has an IPv4 address.
// Zeros when none is found.
void GetLocalAdapterAddresses(const QString& description, std::array<uint8_t, 4>& address,
                              std::array<uint8_t, 6>& mac);
