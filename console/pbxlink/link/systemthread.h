#pragma once
// The link thread: the one thread that sends to the PBX. Frames reach it through its transmit
// ring and WM_LINK_SEND; it sends them through the protocol library (IP families) or its own
// UDP socket, which it also reads (every other family).

#include "pbxlink/link/lanportsocket.h"
#include "pbxlink/link/linkhost.h"
#include "pbxlink/link/ringbuffer.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class CKTSProtInterface;
class CLanPortWnd;

class CSystemThread {
public:
    enum class Transport { Library, Udp };
    enum class SocketState { Opening, Open, Failed, Closed };

    // `wrapper` is the protocol-library wrapper for Transport::Library, else null.
    CSystemThread(CLanPortWnd& link, Transport transport, const LinkSettings& settings,
                  CKTSProtInterface* wrapper, uint32_t generation);
    ~CSystemThread(); // joins the thread
    CSystemThread(const CSystemThread&) = delete;
    CSystemThread& operator=(const CSystemThread&) = delete;

    // Starts the thread. It first waits for `predecessor`, a link thread told to quit (so its
    // socket has let go of the port), then opens its socket; the caller never waits.
    bool Start(std::unique_ptr<CSystemThread> predecessor);
    void PostQuit();
    void Join();

    // Puts a whole frame into the transmit ring; false (nothing queued) when it does not fit or
    // the UDP socket failed or closed.
    bool QueueBytes(const uint8_t* bytes, size_t count);
    void PostLinkSend(intptr_t lParam);
    // Runs `job` on the link thread, in order with the sends.
    void PostJob(std::function<void(CSystemThread&)> job);

    // ---- the thread's own steps (tests call them on a thread that was not started) ----
    bool OpenSocket();
    // WM_LINK_SEND: drains the ring. Library: envelopes of at most 256 bytes, type 0x00 when
    // lParam is 1, else 0xA0. UDP: everything in the ring as one datagram.
    void OnLinkSend(intptr_t lParam);
    // Sends `bytes` through the library in envelopes of `type` (256 bytes each at most).
    void SendEnvelopes(const uint8_t* bytes, size_t count, uint8_t type);

    SocketState State() const { return state_; }
    uint16_t LocalPort() const { return socket_.LocalPort(); }
    uint32_t Generation() const { return generation_; }
    Transport GetTransport() const { return transport_; }
    CKTSProtInterface* Wrapper() const { return wrapper_; }
    const LinkSettings& Settings() const { return settings_; }
    CLanPortWnd& Link() const { return link_; }

private:
    struct Job {
        enum class Kind { Quit, LinkSend, Call } kind;
        intptr_t lParam = 0;
        std::function<void(CSystemThread&)> call;
    };

    void Run(std::unique_ptr<CSystemThread> predecessor);
    void Post(Job job);
    bool RunJobs(); // false on quit

    CLanPortWnd& link_;
    const Transport transport_;
    const LinkSettings settings_;
    CKTSProtInterface* const wrapper_;
    const uint32_t generation_;
    CRingBuffer ring_;
    CLanPortSocket socket_;
    std::atomic<SocketState> state_{SocketState::Opening};
    std::mutex jobsLock_;
    std::deque<Job> jobs_;
    int wakeFd_ = -1;
    std::thread thread_;
};
