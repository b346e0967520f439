#pragma once
// A scripted SMS server on loopback TCP: it reads whole frames (ten bytes, then the rest that
// their length gives) and answers each with the script's reply.

#include <QByteArray>
#include <QList>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tovrintest {

class FakeSmsServer {
public:
    using Script = std::function<QByteArray(const QByteArray& request)>;

    FakeSmsServer();
    ~FakeSmsServer();
    FakeSmsServer(const FakeSmsServer&) = delete;
    FakeSmsServer& operator=(const FakeSmsServer&) = delete;

    uint16_t Port() const { return port_; }
    void SetScript(Script script);
    QList<QByteArray> Requests() const;
    bool WaitForRequests(qsizetype count) const;
    int Accepted() const;
    // Closes every open connection.
    void DropConnections();
    bool Quiet() const;

    // A reply frame with the given command, result code and data.
    static QByteArray Reply(const QByteArray& command, const QByteArray& result,
                            const QByteArray& data = {});

private:
    void Run();
    void ReadFrom(int fd);

    int listen_ = -1;
    int wake_[2] = {-1, -1};
    uint16_t port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;
    Script script_;
    QList<QByteArray> requests_;
    std::vector<int> connections_;
    std::vector<QByteArray> buffers_;
    int accepted_ = 0;
    bool busy_ = false;
};

} // namespace tovrintest
