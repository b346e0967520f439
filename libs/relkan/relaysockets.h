#pragma once
// The relay's TCP side. The server listens on the configured address and takes one request per
// block a client sends; the client holds one connection to the server and hears when the server
// closes it. Each runs a thread of its own around poll(), so neither needs the host's event loop.

#include "relkan/clientfilter.h"
#include "relkan/relayrequest.h"

#include "smsclock/waitclock.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace relkan {

struct RelayLimits {
    int maxConnections = 16;
    int maxConnectionsPerAddress = 4;
    int maxRequestsPerMinute = 30; // per connection; more are dropped
};

class CRelayListenSocket {
public:
    // Gets each parsed request with its client's address, on the socket's thread.
    using RequestHandler = std::function<void(RelayRequest request, const QString& client)>;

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
        uint32_t peer;
        QString peerText;
        std::vector<int64_t> recent; // times of the requests of the last minute
    };
    void Run();
    void Accept();
    // False when the connection is to be closed.
    bool Receive(int fd, Connection& c);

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
