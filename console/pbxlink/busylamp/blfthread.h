#pragma once
// The busy-lamp thread: it owns the datagram socket on port 9002 and the connection to the
// busy-lamp server. The session starts it, asks it to connect, answers its "connected" with
// the greeting's data and reads the lamp states it collects; the thread reports back only by
// posted messages, each carrying its identifier so that a stopped thread's late messages are
// told apart.
//
// Nothing here waits on the GUI thread: the socket is opened on the thread, which reports
// failure by message; a stopped thread ends by itself and says so (WM_BLF_ENDED).

#include "pbxlink/busylamp/blfsockets.h"
#include "pbxlink/link/ringbuffer.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace msg {
class MessageTarget;
}

struct BLFConfig {
    QString serverAddress; // dotted IPv4 text
    uint16_t serverPort = 0;
    // Local address both sockets bind (empty: any).
    QString localAddress;
    uint16_t udpPort = 9002;
    // Senders whose datagrams count (the busy-lamp server and the PBX), first octet high.
    std::vector<uint32_t> peers;
};

// What the session hands the thread with its answer to "connected".
struct BLFGreeting {
    std::array<uint8_t, 4> localAddress{};
    QString consoleNumber;
    QString stationNumber; // the first network station; empty: no log-on packet
};

class CBLFThread {
public:
    // A greeting that finds the connection still under way waits for it this long.
    static constexpr std::chrono::milliseconds kConnectWait{10000};

    CBLFThread(msg::MessageTarget* mainWindow, BLFConfig config, uint32_t id);
    ~CBLFThread(); // asks the thread to quit and joins it
    CBLFThread(const CBLFThread&) = delete;
    CBLFThread& operator=(const CBLFThread&) = delete;

    // Starts the thread. It first lets the `predecessors` (threads told to quit) end, so their
    // socket has let go of the port, then opens its datagram socket: WM_BLF_CONNECT_FAILED when
    // that fails.
    bool Start(std::vector<std::unique_ptr<CBLFThread>> predecessors = {});

    // The thread's messages (WM_BLF_CONNECT, WM_BLF_CONNECTED, WM_BLF_STOP, quit).
    void PostConnect();
    void PostGreeting(BLFGreeting greeting);
    void PostStop();
    void PostQuit();

    // GUI thread: the datagrams collected since the last call, each whole.
    std::vector<QByteArray> ReadUdp();
    bool IsUdpOpen() const { return udpOpen_; }
    uint16_t UdpPort() const { return udpPort_; }
    uint32_t Id() const { return id_; }
    bool HasEnded() const { return ended_; }
    int SendOk() const { return sendOk_; }

private:
    struct Job {
        enum class Kind { Quit, Connect, Greeting, Stop } kind;
        BLFGreeting greeting;
    };

    void Run(std::vector<std::unique_ptr<CBLFThread>> predecessors);
    void Post(Job job);
    bool RunJobs(); // false on quit
    void Notify(uint32_t message);
    // The thread's own steps.
    bool ConnectServer();
    void DisconnectServer();
    void OnConnectRequest();
    void OnConnected(const BLFGreeting& greeting);
    void SendGreeting(const BLFGreeting& greeting);
    void SendToServer(const std::vector<uint8_t>& bytes);
    void OnConnectionSettled();
    int PollTimeout() const;

    msg::MessageTarget* mainWindow_;
    const BLFConfig config_;
    const uint32_t id_;
    CRingBuffer udpIn_;
    CBLFUdpSocket udp_;
    std::unique_ptr<CBLFClientSocket> tcp_;
    std::atomic<bool> udpOpen_{false};
    std::atomic<uint16_t> udpPort_{0};
    std::atomic<bool> ended_{false};
    std::atomic<bool> udpNoticePending_{false};
    std::atomic<int> sendOk_{0};
    std::optional<BLFGreeting> waitingGreeting_;
    std::chrono::steady_clock::time_point greetingDeadline_;
    std::mutex jobsLock_;
    std::deque<Job> jobs_;
    int wakeFd_ = -1;
    std::thread thread_;
};
