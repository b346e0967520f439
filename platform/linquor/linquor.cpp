// The stand-in protocol library: one UDP socket, a reader thread that queues the datagrams of the
// PBXs we talk to, and the address-discovery probe.

#include "linquor/linquor.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kReceiveQueueKind = 0;
constexpr int kSendQueueKind = 3;
constexpr size_t kQueueLimit = 1024; // received messages waiting; newer ones are dropped
constexpr auto kReceiveWait = std::chrono::milliseconds(50);
constexpr auto kProbeTimeout = std::chrono::milliseconds(3000);
constexpr uint8_t kHeaderMark0 = 'L', kHeaderMark1 = 'Q';

// State of the whole library, one per process. m guards the fields; the reader is given copies of
// the two descriptors, so it waits without the lock and takes it only to hand over a datagram.
struct Library {
    std::mutex m;
    std::condition_variable arrived;
    bool initialized = false;
    int fd = -1;
    int wakeFd = -1;
    std::thread reader;
    // One queue behind all receive handles: a message goes to whichever handle reads first, and
    // messages gather even while none is open.
    std::deque<std::vector<uint8_t>> received;
    std::set<uint32_t> peers;  // network-order addresses we sent to
    std::map<int, int> queues; // handle -> kind
    // Starts at 1 because 0 is the failure result of dllMsgQOpen(). Termination does not reset it,
    // so an old handle does not match a new queue.
    int nextHandle = 1;
    std::string forcedAdapter;
    uint32_t boundAddress = 0; // network order

    bool stunEnabled = false;
    // 0 before a probe, 1 while its answer is awaited, otherwise one of the LINQUOR_STUN results.
    int stunState = 0;
    uint32_t stunNonce = 0;
    uint32_t stunPeer = 0; // network order
    Clock::time_point stunStarted;
    uint32_t mappedAddress = 0; // network order
    uint16_t mappedPort = 0;    // network order

    // A program that ends without terminating the library still stops the reader cleanly.
    ~Library() {
        // Destroying a std::thread that is still joinable would end the program through
        // std::terminate(). After dllVAZProtTerminate() the thread has been moved out and this is
        // skipped.
        if (reader.joinable()) {
            const uint64_t one = 1;
            (void)!write(wakeFd, &one, sizeof one);
            reader.join();
        }
    }
};

Library& lib() {
    static Library instance;
    return instance;
}

// Gives the first IPv4 address listed for the named interface, in network order, or 0 if there is
// none; when bound, 0 means all interfaces.
uint32_t AdapterAddress(const std::string& name) {
    uint32_t found = 0;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return 0;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (a->ifa_addr && a->ifa_addr->sa_family == AF_INET && name == a->ifa_name) {
            found = reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr.s_addr;
            break;
        }
    }
    freeifaddrs(list);
    return found;
}

uint32_t EnvAddress(const char* name) {
    const char* text = std::getenv(name);
    in_addr a{};
    if (text && *text && inet_pton(AF_INET, text, &a) == 1)
        return a.s_addr;
    return 0;
}

// The result is in host order. Unset, non-numeric or out-of-range text gives 0, on which bind()
// picks a free port: 5060 is taken, 70000 becomes 0.
uint16_t EnvPort(const char* name) {
    const char* text = std::getenv(name);
    if (!text || !*text)
        return 0;
    const long v = std::strtol(text, nullptr, 10);
    return v > 0 && v < 65536 ? static_cast<uint16_t>(v) : 0;
}

// Called with the lock held, on the reader thread.
void TakeDatagram(Library& l, const sockaddr_in& from, const uint8_t* data, size_t size) {
    if (!l.peers.count(from.sin_addr.s_addr))
        return; // not a PBX we talk to
    // An answer carries its mark in bytes 0 to 3, the nonce in 4 to 7, the address from 8 and the
    // port from 12, the last two already in network order.
    if (size == linquor::kProbeAnswerSize && std::memcmp(data, linquor::kProbeAnswer, 4) == 0) {
        uint32_t nonce;
        std::memcpy(&nonce, data + 4, 4);
        // Only a probe still waiting can be completed, and only by its own nonce, so a late answer
        // to an earlier probe changes nothing.
        if (l.stunState != 0 && l.stunState < LINQUOR_STUN_DONE && nonce == l.stunNonce &&
            from.sin_addr.s_addr == l.stunPeer) {
            std::memcpy(&l.mappedAddress, data + 8, 4);
            std::memcpy(&l.mappedPort, data + 12, 2);
            l.stunState = LINQUOR_STUN_DONE;
        }
        // Answers that did not match end here too and do not reach the message queue.
        return;
    }
    if (l.received.size() >= kQueueLimit)
        return;
    l.received.emplace_back(data, data + size);
    l.arrived.notify_one();
}

void ReaderLoop(Library& l, int fd, int wakeFd) {
    std::vector<uint8_t> buffer(65536);
    for (;;) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0)
            continue;
        if (fds[1].revents)
            return;
        for (;;) {
            sockaddr_in from{};
            socklen_t fromLen = sizeof from;
            const ssize_t n = recvfrom(fd, buffer.data(), buffer.size(), MSG_DONTWAIT,
                                       reinterpret_cast<sockaddr*>(&from), &fromLen);
            // Nothing more is waiting, so back to poll(). A result of 0 is an empty datagram and
            // is passed on.
            if (n < 0)
                break;
            std::lock_guard guard(l.m);
            TakeDatagram(l, from, buffer.data(), static_cast<size_t>(n));
        }
    }
}

bool IsQueue(const Library& l, int handle, int kind) {
    auto it = l.queues.find(handle);
    return it != l.queues.end() && it->second == kind;
}

// Called with the lock held; address and port are in network order. The address becomes a peer
// even if the send fails, and from then on TakeDatagram() lets its datagrams in.
int SendTo(Library& l, uint32_t address, uint16_t port, const uint8_t* data, size_t size) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = address;
    to.sin_port = port;
    l.peers.insert(address);
    const ssize_t n = sendto(l.fd, data, size, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    return n == static_cast<ssize_t>(size) ? 0 : -1;
}

} // namespace

extern "C" {

void dllVAZProtInitialize(void) {
    Library& l = lib();
    std::lock_guard guard(l.m);
    if (l.initialized)
        return;
    // The environment's address outranks the adapter name. Both are read only here, so a later
    // change waits for the next initialization.
    uint32_t address = EnvAddress("LINQUOR_LOCAL_ADDRESS");
    if (!address && !l.forcedAdapter.empty())
        address = AdapterAddress(l.forcedAdapter);
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = address;
    local.sin_port = htons(EnvPort("LINQUOR_LOCAL_PORT"));
    if (fd < 0 || wakeFd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        // Without a socket every send fails and nothing is received.
        if (fd >= 0)
            close(fd);
        if (wakeFd >= 0)
            close(wakeFd);
        l.fd = l.wakeFd = -1;
    } else {
        l.fd = fd;
        l.wakeFd = wakeFd;
        l.reader = std::thread(ReaderLoop, std::ref(l), fd, wakeFd);
    }
    l.boundAddress = address;
    const char* stun = std::getenv("LINQUOR_STUN");
    l.stunEnabled = stun && std::strcmp(stun, "1") == 0;
    l.stunState = l.stunEnabled ? 0 : LINQUOR_STUN_FAILED;
    l.mappedAddress = 0;
    l.mappedPort = 0;
    l.initialized = true;
}

// The order of steps matters: initialized is cleared first to turn new work away, the reader is
// joined with the lock released because it may need the lock to finish a datagram, and the
// descriptors are closed only when it no longer uses them. Closed earlier, their numbers could be
// given to something else while it still polls them.
void dllVAZProtTerminate(void) {
    Library& l = lib();
    std::thread reader;
    {
        std::lock_guard guard(l.m);
        if (!l.initialized)
            return;
        l.initialized = false;
        if (l.wakeFd >= 0) {
            const uint64_t one = 1;
            (void)!write(l.wakeFd, &one, sizeof one);
        }
        reader = std::move(l.reader);
        l.arrived.notify_all();
    }
    if (reader.joinable())
        reader.join();
    std::lock_guard guard(l.m);
    if (l.fd >= 0)
        close(l.fd);
    if (l.wakeFd >= 0)
        close(l.wakeFd);
    l.fd = l.wakeFd = -1;
    l.received.clear();
    l.peers.clear();
    l.queues.clear();
}

int dllMsgQOpen(int kind, int mode, int options) {
    (void)mode;
    (void)options;
    Library& l = lib();
    std::lock_guard guard(l.m);
    if (!l.initialized || (kind != kReceiveQueueKind && kind != kSendQueueKind))
        return 0;
    const int handle = l.nextHandle++;
    l.queues[handle] = kind;
    return handle;
}

void dllMsgQClose(int queue) {
    Library& l = lib();
    std::lock_guard guard(l.m);
    l.queues.erase(queue);
    // Lets a receiver blocked on this handle return 0 at once instead of waiting out its time.
    l.arrived.notify_all();
}

// Returns the bytes written, 0 when no message came or the handle is not an open receive queue,
// and -1 when the message does not fit; by then it has left the queue and is gone.
int dllMsgQReceive(int queue, uint8_t* buffer, int size) {
    Library& l = lib();
    std::unique_lock lock(l.m);
    if (!buffer || !IsQueue(l, queue, kReceiveQueueKind))
        return 0;
    l.arrived.wait_for(lock, kReceiveWait, [&] {
        return !l.received.empty() || !IsQueue(l, queue, kReceiveQueueKind);
    });
    if (l.received.empty() || !IsQueue(l, queue, kReceiveQueueKind))
        return 0;
    std::vector<uint8_t> message = std::move(l.received.front());
    l.received.pop_front();
    const size_t total = message.size() + LINQUOR_RECEIVE_HEADER;
    if (size < 0 || total > static_cast<size_t>(size) || message.size() > 0xFFFF)
        return -1;
    // The length takes two bytes, low one first: 300 gives 0x2C, 0x01. The marks after it are what
    // dllMsgQGetParamType3() checks.
    buffer[0] = static_cast<uint8_t>(message.size() & 0xFF);
    buffer[1] = static_cast<uint8_t>(message.size() >> 8);
    buffer[2] = kHeaderMark0;
    buffer[3] = kHeaderMark1;
    if (!message.empty())
        std::memcpy(buffer + LINQUOR_RECEIVE_HEADER, message.data(), message.size());
    return static_cast<int>(total);
}

int dllMsgQGetParamType3(const uint8_t* buffer, int a, int b, int c, uint8_t** data,
                         uint16_t* length) {
    (void)a;
    (void)b;
    (void)c;
    // The buffer must be one filled by dllMsgQReceive(). The data pointer handed out leads into
    // it, so it is good only as long as the buffer is.
    if (!buffer || !data || !length || buffer[2] != kHeaderMark0 || buffer[3] != kHeaderMark1)
        return -1;
    *length = static_cast<uint16_t>(buffer[0] | buffer[1] << 8);
    *data = const_cast<uint8_t*>(buffer) + LINQUOR_RECEIVE_HEADER;
    return 0;
}

int dllMsgQSendType3Msg(int queue, int a, int b, int c, const uint8_t* header, int headerLength,
                        const uint8_t* data, int length) {
    (void)a;
    (void)b;
    (void)c;
    if (!header || headerLength < 0 || length < 0 || (length > 0 && !data))
        return -1;
    // The header is a list of tag, length, value items: tag 2 the address, tag 7 the port, both
    // least significant byte first.
    uint32_t address = 0;
    uint16_t port = 0;
    bool haveAddress = false, havePort = false;
    // Unknown tags are skipped by their length, and a repeated tag replaces the earlier value. The
    // bytes 7, 2, 0xC4, 0x13 give port 0x13C4, which is 5060.
    for (int i = 0; i + 2 <= headerLength;) {
        const uint8_t tag = header[i], len = header[i + 1];
        // An item running past the end stops the walk; what was read before it still counts.
        if (i + 2 + len > headerLength)
            break;
        const uint8_t* v = header + i + 2;
        if (tag == 2 && len == 4) {
            address =
                uint32_t(v[0]) | uint32_t(v[1]) << 8 | uint32_t(v[2]) << 16 | uint32_t(v[3]) << 24;
            haveAddress = true;
        } else if (tag == 7 && len == 2) {
            port = static_cast<uint16_t>(v[0] | v[1] << 8);
            havePort = true;
        }
        i += 2 + len;
    }
    if (!haveAddress || !havePort)
        return -1;
    Library& l = lib();
    std::lock_guard guard(l.m);
    if (!l.initialized || l.fd < 0 || !IsQueue(l, queue, kSendQueueKind))
        return -1;
    return SendTo(l, htonl(address), htons(port), data, static_cast<size_t>(length));
}

void dllForceNetAdapterName(const char* name) {
    Library& l = lib();
    std::lock_guard guard(l.m);
    l.forcedAdapter = name ? name : "";
}

// The result is in network order. The socket is asked because with port 0 the system chose the
// number at bind().
uint16_t dllPktRxGetSigPort(void) {
    Library& l = lib();
    std::lock_guard guard(l.m);
    sockaddr_in local{};
    socklen_t len = sizeof local;
    if (l.fd < 0 || getsockname(l.fd, reinterpret_cast<sockaddr*>(&local), &len) != 0)
        return 0;
    return local.sin_port;
}

int dllPktCmnCheckSTUNEnabled(void) {
    Library& l = lib();
    std::lock_guard guard(l.m);
    return l.stunEnabled ? 1 : 0;
}

int dllPktCmnGetSTUNProcState(void) {
    Library& l = lib();
    std::lock_guard guard(l.m);
    if (!l.stunEnabled)
        return LINQUOR_STUN_FAILED;
    // No timer runs: a probe expires only when this function is called, so an answer after more
    // than 3000 ms still counts if nobody asked in between.
    if (l.stunState != 0 && l.stunState < LINQUOR_STUN_DONE &&
        Clock::now() - l.stunStarted > kProbeTimeout)
        l.stunState = LINQUOR_STUN_TIMED_OUT;
    return l.stunState;
}

// Address and port come in host order. The new nonce invalidates an unanswered earlier probe; the
// mapped address and port keep their old values until an answer arrives.
void dllPktCmnStartSTUNProc(int mode, uint32_t pbxAddress, uint16_t port) {
    (void)mode;
    Library& l = lib();
    std::lock_guard guard(l.m);
    if (!l.initialized || !l.stunEnabled || l.fd < 0)
        return;
    static std::mt19937 random{std::random_device{}()};
    l.stunNonce = static_cast<uint32_t>(random());
    l.stunPeer = htonl(pbxAddress);
    l.stunStarted = Clock::now();
    uint8_t probe[linquor::kProbeRequestSize];
    std::memcpy(probe, linquor::kProbeRequest, 4);
    std::memcpy(probe + 4, &l.stunNonce, 4);
    l.stunState =
        SendTo(l, l.stunPeer, htons(port), probe, sizeof probe) == 0 ? 1 : LINQUOR_STUN_FAILED;
}

// In network order; 0 until a probe has been answered since initialization.
uint32_t dllPktCmnGetSTUNCurMappedIPAddr(void) {
    Library& l = lib();
    std::lock_guard guard(l.m);
    return l.mappedAddress;
}

uint16_t dllPktCmnGetSTUNCurMappedPort(void) {
    Library& l = lib();
    std::lock_guard guard(l.m);
    return l.mappedPort;
}

int dllPktCmnCheckSTUNRepPeerNATEnv(void) {
    Library& l = lib();
    std::lock_guard guard(l.m);
    // A result of 0 thus also covers a probe without an answer.
    if (l.stunState != LINQUOR_STUN_DONE || l.fd < 0)
        return 0;
    // Behind NAT when the PBX sees another address or port than the one we send from.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = l.stunPeer;
    local.sin_port = htons(9);
    const int probe = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    uint32_t source = l.boundAddress;
    // Bound to all interfaces, the main socket has no single address to compare. Connecting a UDP
    // socket sends nothing but makes the system choose a route, and with it the source address
    // that getsockname() then reports.
    if (!source && probe >= 0 &&
        connect(probe, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0) {
        socklen_t len = sizeof local;
        if (getsockname(probe, reinterpret_cast<sockaddr*>(&local), &len) == 0)
            source = local.sin_addr.s_addr;
    }
    if (probe >= 0)
        close(probe);
    sockaddr_in bound{};
    socklen_t len = sizeof bound;
    getsockname(l.fd, reinterpret_cast<sockaddr*>(&bound), &len);
    return source != l.mappedAddress || bound.sin_port != l.mappedPort ? 1 : 0;
}

} // extern "C"
