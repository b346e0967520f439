#pragma once
// The relay's TCP side. The server listens on the configured address and cuts each client's
// stream into requests; the client holds one connection to the server and hears when the server
// closes it. The protocol has no replies: a server that refuses a request closes the connection,
// which is how its client hears of it. Each runs a thread of its own around poll(), so neither
// needs the host's event loop.

#include "relkan/clientfilter.h"
#include "relkan/relayrequest.h"

#include "smsclock/waitclock.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace relkan {

// The limits per client count every loopback address as one client: any local process may
// send from any of them.
struct RelayLimits {
    int maxConnections = 16;
    int maxConnectionsPerAddress = 4; // a client's fair share of the connections
    int maxRequestsPerMinute = 30;    // per client address; more are refused
    // A connection that has sent no whole request for so long is closed, so that idle holders
    // cannot keep the slots from real clients (a request without a number is refused, so it
    // keeps none).
    int64_t idleMs = 60000;
    // A request without its closing zero byte ends once its client has sent nothing for so long.
    int64_t quietMs = 1000;
};

class CRelayListenSocket {
public:
    // Gets each parsed request with its client's address, on the socket's thread. It returns
    // null when it took the request, else why not: the connection is closed then.
    using RequestHandler = std::function<const char*(RelayRequest request, const QString& client)>;

    CRelayListenSocket(smsclock::CWaitClock& clock, CClientFilter filter, RelayLimits limits,
                       RequestHandler onRequest);
    ~CRelayListenSocket();
    CRelayListenSocket(const CRelayListenSocket&) = delete;
    CRelayListenSocket& operator=(const CRelayListenSocket&) = delete;

    // An empty address listens on every local address.
    bool Listen(const QString& address, uint16_t port);
    void Close();
    uint16_t Port() const { return port_; }
    const QString& Address() const { return address_; }
    int Connections() const;

private:
    struct Connection {
        uint32_t client; // the peer's address, or the one of every loopback address
        QString peerText;
        CRelayStreamReader reader;
        int64_t lastRequestMs; // or the time of the accept
        int64_t lastByteMs;
    };
    void Run();
    // How long poll() may wait for the next time limit of a connection.
    int PollTimeout() const;
    void Accept();
    // False when the connection is to be closed.
    bool Receive(int fd, Connection& c);
    bool TakeRequests(Connection& c, bool ended);
    bool UnderRateLimit(uint32_t client, int64_t now);
    // Ends what the sender left unended and closes idle connections.
    void CheckTimes();

    smsclock::CWaitClock& clock_;
    const CClientFilter filter_;
    const RelayLimits limits_;
    const RequestHandler onRequest_;
    QString address_;
    uint16_t port_ = 0;
    int listen_ = -1;
    int wake_[2] = {-1, -1};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::map<int, Connection> connections_;
    std::map<uint32_t, std::deque<int64_t>> recent_; // request times of the last minute, by client
};

class CRelayClientSocket {
public:
    // Called once, on the socket's thread, when the server closed or lost the connection.
    using CloseHandler = std::function<void()>;

    explicit CRelayClientSocket(CloseHandler onClose);
    ~CRelayClientSocket();
    CRelayClientSocket(const CRelayClientSocket&) = delete;
    CRelayClientSocket& operator=(const CRelayClientSocket&) = delete;

    // Waits at most timeoutMs for the connection.
    bool Connect(const QString& address, uint16_t port, int timeoutMs);
    bool IsConnected() const { return connected_; }
    bool Send(QByteArrayView block);
    void Close();

private:
    void Watch();

    const CloseHandler onClose_;
    int fd_ = -1;
    int wake_[2] = {-1, -1};
    std::atomic<bool> connected_{false};
    std::mutex sendMutex_;
    std::thread watcher_;
};

} // namespace relkan
