#pragma once
// What the relay's tests share: a host that records the relay's notices, a wait that runs the
// host's event loop (the notices arrive through it), a raw TCP client and a trace recorder.

#include "testdeadline.h"

#include "relkan/protocol.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace relkantest {

class RecordingHost : public IRelayHost {
public:
    void OnRelaySmsReceived(const QString& sender, const QString& text) override {
        received << qMakePair(sender, text);
    }
    void OnRelayDisconnected() override { ++disconnected; }
    QList<QPair<QString, QString>> received;
    int disconnected = 0;
};

// Runs the event loop until done() holds; false after timeoutMs of real time (the shared
// deadline).
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = testenv::DeadlineMs());

// A plain TCP connection to 127.0.0.1:port, from the loopback address `from` when one is
// given (-1 when refused).
int ConnectRaw(uint16_t port, const char* from = nullptr);
bool SendRaw(int fd, const QByteArray& bytes);
// True once the peer has closed the connection (within the shared deadline).
bool ClosedByPeer(int fd);

// Records the library's trace lines while it exists.
class TraceRecorder {
public:
    TraceRecorder();
    ~TraceRecorder();
    QStringList Lines() const;
    bool Contains(const QString& part) const;
};

} // namespace relkantest
