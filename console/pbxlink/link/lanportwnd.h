#pragma once
// The link object: opens and closes the link (the link thread and, for the IP families, the
// protocol-library path with its address registration), builds the frames the console sends
// and reassembles the frames it receives, whichever transport carried them.

#include "msg/msg.h"
#include "pbxlink/link/envelope.h"
#include "pbxlink/link/framereceiver.h"
#include "pbxlink/link/linkhost.h"

#include <atomic>
#include <cstdint>
#include <memory>

class CKTSProtInterface;
class CLanPortManager;
class CSystemThread;
class ILinquor;

class CLanPortWnd : public msg::MessageTarget, public IEnvelopeReceiver, private IFrameSink {
public:
    CLanPortWnd(CLanPortManager& owner, ILinquor& library);
    // Stops the link thread and the protocol library's receive thread and waits for both (they
    // end at once when told), then ends the library.
    ~CLanPortWnd() override;

    // False when the link is already open; else opens it with the host's settings and gives
    // true.
    bool Open();
    // Tells the link thread to quit. It ends by itself; the next link thread (or the
    // destructor) waits for it, never the caller.
    void StopLinkThread();
    bool IsOpen() const { return thread_ != nullptr; }

    // The packet as one type-17 frame; true when it was queued for the link thread.
    bool SendPacket(const uint8_t* bytes, size_t length);
    // False for a type above 0x7FFF, a payload above 4102 bytes, no link thread, or a frame
    // that does not fit the transmit ring.
    bool BuildFrame(uint16_t type, const uint8_t* bytes, size_t length);
    bool QueueFrame(const uint8_t* bytes, size_t length);

    // The frame receiver (any thread).
    void OnRxByte(uint8_t byte) { receiver_.OnRxByte(byte); }
    void FeedBytes(const uint8_t* bytes, size_t count) override {
        receiver_.FeedBytes(bytes, count);
    }
    void ResetReceiver() { receiver_.Reset(); }
    CFrameReceiver& Receiver() { return receiver_; }

    // The options result of the protocol library's receive thread.
    void OnIdMode(uint32_t eightDigit, uint16_t id) override;

    void GetPbxAddress(uint32_t& address, uint16_t& port) const;
    uint32_t NatFlag() const { return natFlag_; }
    void SetNatFlag(uint32_t flag) { natFlag_ = flag; }

    CSystemThread* LinkThread() const { return thread_.get(); }
    CKTSProtInterface* Wrapper() const { return wrapper_.get(); }

    intptr_t onMessage(const msg::Message& m) override;
    // Timer 1: the watch of an unfinished received frame.
    void onTimer(int id) override;
    static constexpr int kFrameWatchTimer = 1;

private:
    void OnFrame(uint16_t type, const uint8_t* payload, uint16_t length) override;
    void OnFrameUnfinished() override;
    bool OpenLinkLibrary();
    void StartLinkThread();
    void RegisterAddress();

    CLanPortManager& owner_;
    ILinquor& library_;
    CFrameReceiver receiver_{this};
    std::atomic<uint32_t> natFlag_{0};
    LinkSettings settings_;
    std::unique_ptr<CKTSProtInterface> wrapper_;
    std::unique_ptr<CSystemThread> thread_;
    std::unique_ptr<CSystemThread> retiring_; // told to quit, not yet waited for
    uint32_t generation_ = 0;
};

// The registration record the link thread sends once per opening of the library path.
void RunAddressRegistration(CSystemThread& thread);
