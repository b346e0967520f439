#pragma once
// A scripted CDMA modem on a pseudo-terminal: the agent opens the terminal's device as its
// serial port; the modem's thread reads each command (up to a carriage return) and writes the
// script's answer at once. Bytes can also be scheduled for a later time on the test's clock, so
// that they arrive as a burst of their own.

#include "smsclock/manualclock.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tovrintest {

class FakeCdmaModem {
public:
    // Gets each command without its "\r" (data ended by Ctrl-Z as "PDU:<data>") and returns
    // the answer (empty: none).
    using Script = std::function<QByteArray(const QByteArray& command)>;

    explicit FakeCdmaModem(smsclock::CManualClock& clock);
    ~FakeCdmaModem();
    FakeCdmaModem(const FakeCdmaModem&) = delete;
    FakeCdmaModem& operator=(const FakeCdmaModem&) = delete;

    bool IsReady() const { return master_ >= 0; }
    QString DevicePath() const { return devicePath_; }
    void SetScript(Script script);
    // Writes bytes once the clock has moved on by delayMs (callable from the script).
    void Schedule(int64_t delayMs, QByteArray bytes);
    QStringList Log() const;
    bool WaitForCommand(const QString& command) const;
    // Nothing in flight: every command read and answered, no scheduled bytes due.
    bool Quiet() const;

    // Answers a modem of firmware 1.4.7 that opens its channel when asked and acknowledges
    // every message in a burst after the answer.
    static Script GoodModem(FakeCdmaModem& modem, const QByteArray& version = "1.4.7");

private:
    void Run();
    void Handle(const QByteArray& command);
    void WriteOut(const QByteArray& bytes);

    smsclock::CManualClock& clock_;
    int master_ = -1;
    int slaveHold_ = -1;
    int wake_[2] = {-1, -1};
    QString devicePath_;
    std::thread thread_;
    mutable std::mutex mutex_;
    mutable std::condition_variable logged_;
    Script script_;
    QStringList log_;
    QByteArray pending_;
    bool busy_ = false;
    struct Later {
        int64_t due;
        QByteArray bytes;
    };
    std::vector<Later> later_;
};

// Names the device of port n in the host's settings.
void RoutePort(int port, const QString& device);

} // namespace tovrintest
