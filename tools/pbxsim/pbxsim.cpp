/*
 * Runs a UDP endpoint on a background thread that plays the far end of the console's link.
 * Outgoing data is framed, cut into envelopes on Linquor, put through the fault settings and
 * queued with a due time. The thread sleeps in poll until a datagram, a due time or an eventfd
 * wake-up, then parses what came and sends what is due. Callers and thread share the records,
 * queue and handlers under one mutex, which is not recursive, so it is released before handlers
 * and wait conditions run.
 */
#include "pbxsim.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace pbxsim {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr uint8_t kMark = 0xFA;
constexpr uint8_t kEnvelopeFrame = 0xA0;
constexpr uint8_t kEnvelopeRegistration = 0x00;
constexpr uint8_t kEnvelopeOptions = 7;
constexpr size_t kEnvelopeHeader = 9;
constexpr size_t kStreamLimit = 1 << 20; // unparsed bytes kept before giving up on them

bool ParseAddress(const std::string& text, uint16_t port, sockaddr_in& out) {
    out = {};
    out.sin_family = AF_INET;
    out.sin_port = htons(port);
    return inet_pton(AF_INET, text.c_str(), &out.sin_addr) == 1;
}

// An envelope of `type` whose length field holds `length`, around `count` data bytes.
Bytes Envelope(uint8_t type, uint16_t length, const uint8_t* data, size_t count) {
    Bytes e(kEnvelopeHeader + count);
    e[0] = e[1] = e[2] = e[3] = kMark;
    e[4] = 0;
    e[5] = 1;
    e[6] = type;
    e[7] = uint8_t(length >> 8);
    e[8] = uint8_t(length & 0xFF);
    std::copy(data, data + count, e.begin() + kEnvelopeHeader);
    return e;
}

} // namespace

// Types below 0x7F take one byte with the top bit set, so 0x11 is written as 0x91; others take two
// bytes, high first. 0x7F itself needs the long form (00 7F), because FeedStream refuses it as a
// short type.
Bytes BuildFrame(uint16_t type, const Bytes& payload) {
    Bytes f{0xBA, 0xEC};
    if (type < 0x7F) {
        f.push_back(uint8_t(0x80 | type));
    } else {
        f.push_back(uint8_t(type >> 8));
        f.push_back(uint8_t(type));
    }
    // The length has 14 bits, so a payload may hold at most 16383 bytes. The top two bits are
    // checks: bit 7 is the inverse of bit 5, and bit 6 of bit 0. A payload of 300 bytes (0x012C)
    // gives 81 2C, an empty one C0 00.
    const uint8_t high = uint8_t(payload.size() >> 8);
    f.push_back(uint8_t(high | ((high & 0x20) ? 0 : 0x80) | ((high & 0x01) ? 0 : 0x40)));
    f.push_back(uint8_t(payload.size()));
    f.insert(f.end(), payload.begin(), payload.end());
    f.push_back(0xFF);
    f.push_back(0xBC);
    return f;
}

std::vector<Bytes> BuildEnvelopes(const Bytes& frameBytes, size_t chunk) {
    std::vector<Bytes> out;
    if (chunk == 0)
        chunk = 256;
    for (size_t at = 0; at < frameBytes.size(); at += chunk) {
        const size_t n = std::min(chunk, frameBytes.size() - at);
        // A full 256-byte chunk is written with length 0, which OnDatagram reads back as 256. At
        // that chunk size, 600 bytes become envelopes with lengths 0, 0 and 88.
        out.push_back(Envelope(kEnvelopeFrame, uint16_t(n & 0xFF), frameBytes.data() + at, n));
    }
    return out;
}

Bytes BuildOptionsEnvelope(uint8_t eightDigit, uint16_t id) {
    const Bytes list{127, 3, 82, 1, eightDigit, 127, 4, 83, 2, uint8_t(id >> 8), uint8_t(id)};
    return Envelope(kEnvelopeOptions, uint16_t(list.size()), list.data(), list.size());
}

Sim::Sim(Config config) : config_(std::move(config)) {}

Sim::~Sim() {
    Stop();
}

bool Sim::Start(std::string* error) {
    if (running_)
        return true;
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        if (fd_ >= 0)
            close(fd_);
        if (wakeFd_ >= 0)
            close(wakeFd_);
        fd_ = wakeFd_ = -1;
        return false;
    };
    sockaddr_in local{};
    if (!ParseAddress(config_.address, config_.port, local))
        return fail("bad address " + config_.address);
    if (config_.transport == Transport::Udp && !config_.consoleAddress.empty()) {
        if (!ParseAddress(config_.consoleAddress, config_.port, console_))
            return fail("bad console address " + config_.consoleAddress);
        consoleKnown_ = true;
    }
    fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (fd_ < 0 || wakeFd_ < 0)
        return fail(std::strerror(errno));
    if (bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
        return fail(config_.address + ":" + std::to_string(config_.port) + ": " +
                    std::strerror(errno));
    // With port 0 the system picks a free port; reading it back lets config() report the real one
    // and gives a preset console address the same port.
    socklen_t len = sizeof local;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &len);
    config_.port = ntohs(local.sin_port);
    if (consoleKnown_ && config_.transport == Transport::Udp)
        console_.sin_port = local.sin_port;
    running_ = true;
    thread_ = std::thread(&Sim::Run, this);
    return true;
}

// Wakes the thread out of a poll that may have no timeout, and joins it before closing the
// descriptors it uses. Must not be called from a handler, since the thread would then join itself.
void Sim::Stop() {
    if (!running_)
        return;
    {
        std::lock_guard guard(lock_);
        running_ = false;
    }
    Wake();
    thread_.join();
    close(fd_);
    close(wakeFd_);
    fd_ = wakeFd_ = -1;
}

// Adds one to the eventfd counter, which makes poll return. Before Start there is no descriptor to
// write to, and a queued datagram simply waits for the thread to begin.
void Sim::Wake() {
    const uint64_t one = 1;
    if (wakeFd_ >= 0)
        (void)!write(wakeFd_, &one, sizeof one);
}

void Sim::SetFaults(const Faults& faults) {
    std::lock_guard guard(lock_);
    faults_ = faults;
}

// Fault counts are spent when a datagram is queued, not when it is sent. A dropped one uses up no
// other count: with drop 1 and duplicate 1, the first datagram vanishes and the second goes out
// twice. On Linquor each envelope counts as a datagram.
void Sim::Enqueue(Bytes datagram) {
    {
        std::lock_guard guard(lock_);
        if (faults_.drop > 0) {
            --faults_.drop;
            return;
        }
        int copies = 1;
        if (faults_.duplicate > 0) {
            --faults_.duplicate;
            copies = 2;
        }
        if (faults_.corrupt > 0 && !datagram.empty()) {
            --faults_.corrupt;
            // Inverted before the copies are made, so both copies of a duplicated datagram carry
            // the same damage.
            datagram.back() ^= 0xFF;
        }
        const auto due = SteadyClock::now() + std::chrono::milliseconds(faults_.delayMs);
        for (int i = 0; i < copies; ++i)
            outgoing_.push_back({due, datagram});
    }
    Wake();
}

void Sim::SendFrame(uint16_t type, const Bytes& payload) {
    const Bytes frame = BuildFrame(type, payload);
    if (config_.transport == Transport::Udp) {
        Enqueue(frame);
        return;
    }
    for (Bytes& e : BuildEnvelopes(frame, config_.envelopeChunk))
        Enqueue(std::move(e));
}

void Sim::SendPayload(const Bytes& payload) {
    SendFrame(0x11, payload);
}

// Joins the frames before cutting, so on Linquor an envelope may end inside one frame or carry the
// start of the next.
void Sim::SendPayloads(const std::vector<Bytes>& payloads) {
    Bytes all;
    for (const Bytes& p : payloads) {
        const Bytes f = BuildFrame(0x11, p);
        all.insert(all.end(), f.begin(), f.end());
    }
    if (config_.transport == Transport::Udp) {
        Enqueue(std::move(all));
        return;
    }
    for (Bytes& e : BuildEnvelopes(all, config_.envelopeChunk))
        Enqueue(std::move(e));
}

void Sim::SendRaw(const Bytes& datagram) {
    Enqueue(datagram);
}

void Sim::SendOptions(uint8_t eightDigit, uint16_t id) {
    Enqueue(BuildOptionsEnvelope(eightDigit, id));
}

// Sends at once on the caller's thread from a short-lived socket, past the queue and the faults.
// Port 0 lets the system choose the source port. Returns false while the console's address is
// still unknown.
bool Sim::SendFrom(const std::string& address, const Bytes& datagram) {
    sockaddr_in local{}, to{};
    {
        std::lock_guard guard(lock_);
        if (!consoleKnown_)
            return false;
        to = console_;
    }
    if (!ParseAddress(address, 0, local))
        return false;
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool ok =
        bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
        sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to),
               sizeof to) == static_cast<ssize_t>(datagram.size());
    close(fd);
    return ok;
}

std::vector<Frame> Sim::Frames() const {
    std::lock_guard guard(lock_);
    return frames_;
}

std::vector<Bytes> Sim::Packets() const {
    std::lock_guard guard(lock_);
    std::vector<Bytes> out;
    for (const Frame& f : frames_)
        if (f.type == 0x11)
            out.push_back(f.payload);
    return out;
}

std::vector<Bytes> Sim::Datagrams() const {
    std::lock_guard guard(lock_);
    return datagrams_;
}

std::vector<Bytes> Sim::Registrations() const {
    std::lock_guard guard(lock_);
    return registrations_;
}

// The arrival count and any half-received frame stay, so a frame begun before this call is
// recorded once its remaining bytes arrive.
void Sim::ClearRecords() {
    std::lock_guard guard(lock_);
    frames_.clear();
    datagrams_.clear();
    registrations_.clear();
}

bool Sim::WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = SteadyClock::now() + timeout;
    for (;;) {
        uint64_t seen;
        {
            std::lock_guard guard(lock_);
            // Read before the condition is tested: a datagram landing between the test and the
            // wait changes the count and ends the wait at once. The test itself runs unlocked,
            // because conditions such as the one in WaitForPackets take the lock.
            seen = arrivals_;
        }
        if (condition())
            return true;
        std::unique_lock lock(lock_);
        if (!arrived_.wait_until(lock, deadline, [&] { return arrivals_ != seen; }))
            return condition();
    }
}

bool Sim::WaitForPackets(size_t count, std::chrono::milliseconds timeout) {
    return WaitFor([&] { return Packets().size() >= count; }, timeout);
}

void Sim::SetPacketHandler(PacketHandler handler) {
    std::lock_guard guard(lock_);
    handler_ = std::move(handler);
}

void Sim::SetRegistrationHandler(PacketHandler handler) {
    std::lock_guard guard(lock_);
    registrationHandler_ = std::move(handler);
}

// Looks only at the front of the queue, so sending order is kept even when the delay is lowered: a
// datagram queued without delay waits behind one held for 500 ms. Sending happens after the lock
// is released.
void Sim::SendDue() {
    std::vector<std::pair<sockaddr_in, Bytes>> due;
    {
        std::lock_guard guard(lock_);
        const auto now = SteadyClock::now();
        // Nothing leaves before the console is known; it waits in order.
        while (consoleKnown_ && !outgoing_.empty() && outgoing_.front().due <= now) {
            due.emplace_back(console_, std::move(outgoing_.front().datagram));
            outgoing_.pop_front();
        }
    }
    for (auto& [to, datagram] : due)
        sendto(fd_, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to),
               sizeof to);
}

void Sim::Run() {
    std::vector<uint8_t> buffer(65536);
    for (;;) {
        // -1 sleeps until a datagram or a wake-up. While the console is unknown nothing can be
        // sent, so queued datagrams set no timer.
        int timeout = -1;
        {
            std::lock_guard guard(lock_);
            if (!running_)
                return;
            if (consoleKnown_ && !outgoing_.empty()) {
                const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
                    outgoing_.front().due - SteadyClock::now());
                // The cast drops the fraction, so one is added to avoid waking too early: 2.6 ms
                // left gives 3.
                timeout = int(std::max<long>(0, long(wait.count()) + 1));
            }
        }
        pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        poll(fds, 2, timeout);
        if (fds[1].revents) {
            // Reading resets the counter; left unread, it would make every later poll return at
            // once.
            uint64_t n;
            (void)!read(wakeFd_, &n, sizeof n);
        }
        for (;;) {
            sockaddr_in from{};
            socklen_t len = sizeof from;
            const ssize_t n = recvfrom(fd_, buffer.data(), buffer.size(), 0,
                                       reinterpret_cast<sockaddr*>(&from), &len);
            if (n < 0)
                break;
            OnDatagram(from, buffer.data(), size_t(n));
        }
        SendDue();
    }
}

void Sim::OnDatagram(const sockaddr_in& from, const uint8_t* data, size_t size) {
    {
        std::lock_guard guard(lock_);
        datagrams_.emplace_back(data, data + size);
        if (config_.transport == Transport::Linquor || !consoleKnown_) {
            console_ = from;
            consoleKnown_ = true;
        }
    }
    if (config_.transport == Transport::Udp) {
        FeedStream(data, size);
    } else if (size == 8 && std::memcmp(data, "LQP?", 4) == 0) {
        if (config_.answerProbe) {
            Bytes answer{'L', 'Q', 'P', '!'};
            answer.insert(answer.end(), data + 4, data + 8);
            const auto* a = reinterpret_cast<const uint8_t*>(&from.sin_addr.s_addr);
            answer.insert(answer.end(), a, a + 4);
            const auto* p = reinterpret_cast<const uint8_t*>(&from.sin_port);
            answer.insert(answer.end(), p, p + 2);
            sendto(fd_, answer.data(), answer.size(), 0, reinterpret_cast<const sockaddr*>(&from),
                   sizeof from);
        }
    } else if (size >= kEnvelopeHeader && data[0] == kMark && data[1] == kMark &&
               data[2] == kMark && data[3] == kMark) {
        // Only the low length byte is used, 0 meaning 256, and the result is held to the bytes
        // present: length 0 over 10 data bytes gives 10.
        size_t n = data[8] == 0 ? 256 : data[8];
        n = std::min(n, size - kEnvelopeHeader);
        if (data[6] == kEnvelopeFrame) {
            FeedStream(data + kEnvelopeHeader, n);
        } else if (data[6] == kEnvelopeRegistration) {
            const Bytes record(data + kEnvelopeHeader, data + kEnvelopeHeader + n);
            PacketHandler handler;
            {
                std::lock_guard guard(lock_);
                registrations_.push_back(record);
                handler = registrationHandler_;
            }
            if (handler)
                handler(*this, record);
        }
    }
    {
        std::lock_guard guard(lock_);
        // Counted after parsing and handlers, so a waiter woken by the new count finds the records
        // in place.
        ++arrivals_;
    }
    arrived_.notify_all();
}

// Finds frames in the bytes received so far; an incomplete frame waits for more bytes.
void Sim::FeedStream(const uint8_t* data, size_t size) {
    // Bytes carry over between calls, so a frame may span several datagrams.
    stream_.insert(stream_.end(), data, data + size);
    std::vector<Frame> found;
    size_t at = 0;
    const size_t n = stream_.size();
    while (at + 1 < n) {
        if (stream_[at] != 0xBA || stream_[at + 1] != 0xEC) {
            // A mismatch advances by a single byte, here and below, so that a real frame starting
            // inside a false one is still found.
            ++at;
            continue;
        }
        size_t p = at + 2;
        if (p >= n)
            break;
        uint16_t type;
        if (stream_[p] & 0x80) {
            type = stream_[p] & 0x7F;
            ++p;
            if (type == 0x7F) {
                ++at;
                continue;
            }
        } else {
            if (p + 1 >= n)
                break;
            type = uint16_t(stream_[p] << 8 | stream_[p + 1]);
            p += 2;
        }
        if (p + 1 >= n)
            break;
        const uint8_t l1 = stream_[p];
        // Tests the check bits set by BuildFrame: 0x81 passes, while 0x01 fails because bits 7 and
        // 5 are both clear.
        if (bool(l1 & 0x80) == bool(l1 & 0x20) || bool(l1 & 0x40) == bool(l1 & 0x01)) {
            ++at;
            continue;
        }
        const size_t length = size_t(l1 & 0x3F) << 8 | stream_[p + 1];
        p += 2;
        // Leaving at on the start mark means the whole frame is parsed again when more bytes come.
        if (p + length + 2 > n)
            break; // not all there yet
        if (stream_[p + length + 1] != 0xBC) {
            ++at;
            continue;
        }
        found.push_back(
            {type, Bytes(stream_.begin() + long(p), stream_.begin() + long(p + length))});
        at = p + length + 2;
    }
    // A lone last byte is kept unless it ended a frame, as it may be the first half of a start
    // mark.
    stream_.erase(stream_.begin(), stream_.begin() + long(std::min(at, n)));
    if (stream_.size() > kStreamLimit)
        stream_.clear();
    if (found.empty())
        return;
    PacketHandler handler;
    {
        std::lock_guard guard(lock_);
        // The whole batch is recorded before the first handler call, so a handler reading Frames()
        // may see packets it has not been given yet. The handler is copied so that it can run
        // unlocked and call back into this object.
        frames_.insert(frames_.end(), found.begin(), found.end());
        handler = handler_;
    }
    if (handler)
        for (const Frame& f : found)
            if (f.type == 0x11)
                handler(*this, f.payload);
}

} // namespace pbxsim
