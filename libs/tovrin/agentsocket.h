#pragma once
// The connection to the SMS server: a non-blocking TCP socket whose waits run on the agent's
// clock, so that no exchange blocks its caller without limit.

#include "smsclock/waitclock.h"

#include <QByteArray>
#include <QByteArrayView>

#include <atomic>
#include <cstdint>

namespace tovrin {

class CAgentSocket {
public:
    static constexpr int64_t kConnectLimitMs = 10000;
    static constexpr int64_t kExchangeLimitMs = 10000;
    static constexpr int64_t kPieceWaitMs = 10;

    // stop ends every wait early (null: none).
    CAgentSocket(smsclock::CWaitClock& clock, const std::atomic<bool>* stop)
        : clock_(clock), stop_(stop) {}
    ~CAgentSocket();
    CAgentSocket(const CAgentSocket&) = delete;
    CAgentSocket& operator=(const CAgentSocket&) = delete;

    // host is a dotted IPv4 address or a name to resolve.
    bool Connect(const QByteArray& host, uint16_t port);
    bool SendAll(QByteArrayView bytes);
    // Exactly n bytes, appended to out.
    bool ReceiveAll(QByteArray& out, qsizetype n);
    // The connected peer's dotted address; empty when there is none.
    QByteArray PeerAddress() const;
    void Close();
    bool IsOpen() const { return fd_ >= 0; }

private:
    bool Pause();
    bool Stopping() const { return stop_ && stop_->load(); }

    smsclock::CWaitClock& clock_;
    const std::atomic<bool>* stop_;
    int fd_ = -1;
};

} // namespace tovrin
