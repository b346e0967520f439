#pragma once
// The test PBX: plays the PBX end of the console's link on loopback, over either transport.
//
//   Udp      the console's own UDP link: frames travel as they are, one or more per datagram.
//   Linquor  the protocol library's road: frames travel inside envelopes (0xFA 0xFA 0xFA 0xFA ...)
//            on port 5588; the console registers its address and can be sent options.
//
// Tests (or the pbxsim program) script it: send packets and raw datagrams, record what the
// console sent, drop, delay, duplicate or corrupt outgoing datagrams, and answer packets from a
// handler that runs on the test PBX's own thread.

#include <netinet/in.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pbxsim {

using Bytes = std::vector<uint8_t>;

enum class Transport { Udp, Linquor };

struct Config {
    Transport transport = Transport::Udp;
    std::string address = "127.0.0.2"; // where the test PBX listens
    uint16_t port = 6000;              // Udp: the PBX port, which the console binds too
    // Udp: where the console's link listens (at `port`); empty: the sender of the first datagram.
    // Linquor always answers the sender of the last datagram.
    std::string consoleAddress = "127.0.0.1";
    size_t envelopeChunk = 256; // Linquor: frame bytes per envelope the test PBX sends
    bool answerProbe = true;    // Linquor: answer the address-discovery probe
};

constexpr uint16_t kLinquorPort = 5588;

struct Frame {
    uint16_t type = 0;
    Bytes payload;
};

// Faults for the datagrams the test PBX sends. The counts apply to the next datagrams, one
// each; the delay to every datagram while it is set.
struct Faults {
    int drop = 0;      // not sent
    int duplicate = 0; // sent twice
    int corrupt = 0;   // last byte inverted (for a frame: its end byte)
    int delayMs = 0;   // held back this long
};

// A frame around the payload, as the PBX writes it.
Bytes BuildFrame(uint16_t type, const Bytes& payload);
// Frame bytes cut into envelopes of `chunk` bytes each.
std::vector<Bytes> BuildEnvelopes(const Bytes& frameBytes, size_t chunk);
// An options envelope: items (127, 3, 82, 1, eightDigit) and (127, 4, 83, 2, id high, id low).
Bytes BuildOptionsEnvelope(uint8_t eightDigit, uint16_t id);

class Sim {
public:
    explicit Sim(Config config);
    ~Sim();
    Sim(const Sim&) = delete;
    Sim& operator=(const Sim&) = delete;

    // Binds and starts the test PBX's thread; false (with the reason) when the address is taken.
    bool Start(std::string* error = nullptr);
    void Stop();
    const Config& config() const { return config_; }

    // ---- to the console (any thread, the handler included) ----
    void SendPayload(const Bytes& payload); // one packet in a type-17 frame
    void SendFrame(uint16_t type, const Bytes& payload);
    void SendPayloads(const std::vector<Bytes>& payloads); // several frames in one datagram
    void SendRaw(const Bytes& datagram);                   // one datagram as given
    void SendOptions(uint8_t eightDigit, uint16_t id);     // Linquor
    // One datagram to the console from another local address (a foreign sender).
    bool SendFrom(const std::string& address, const Bytes& datagram);
    void SetFaults(const Faults& faults);

    // ---- what the console sent ----
    std::vector<Frame> Frames() const;
    std::vector<Bytes> Packets() const; // payloads of the type-17 frames
    std::vector<Bytes> Datagrams() const;
    std::vector<Bytes> Registrations() const; // Linquor registration records
    void ClearRecords();
    // Waits until `condition` holds (checked at once and after every arrival), up to the time.
    bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout);
    bool WaitForPackets(size_t count, std::chrono::milliseconds timeout);

    // Called on the test PBX's thread for every packet that arrives; later scripts (log-on,
    // stations, calls) answer from here.
    using PacketHandler = std::function<void(Sim&, const Bytes& packet)>;
    void SetPacketHandler(PacketHandler handler);
    // Called on the test PBX's thread for every Linquor registration record (the console
    // announcing its address); the log-on script sends its options from here.
    void SetRegistrationHandler(PacketHandler handler);

private:
    struct Outgoing {
        std::chrono::steady_clock::time_point due;
        Bytes datagram;
    };

    void Run();
    void Enqueue(Bytes datagram);
    void SendDue();
    void OnDatagram(const sockaddr_in& from, const uint8_t* data, size_t size);
    void FeedStream(const uint8_t* data, size_t size);
    void Wake();

    Config config_;
    int fd_ = -1;
    int wakeFd_ = -1;
    std::thread thread_;
    bool running_ = false;

    mutable std::mutex lock_;
    std::condition_variable arrived_;
    uint64_t arrivals_ = 0;
    sockaddr_in console_{};
    bool consoleKnown_ = false;
    Faults faults_;
    std::deque<Outgoing> outgoing_;
    std::vector<Frame> frames_;
    std::vector<Bytes> datagrams_;
    std::vector<Bytes> registrations_;
    PacketHandler handler_;
    PacketHandler registrationHandler_;
    Bytes stream_; // frame bytes not yet parsed (test PBX thread only)
};

} // namespace pbxsim
