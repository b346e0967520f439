#pragma once
// A scripted modem on a pseudo-terminal, for the code that drives one over a serial port: the code
// under test opens the terminal's device as its port; the device's thread reads each command (up
// to a carriage return) and writes the script's answer at once. After an answer ending in the
// prompt ">" it reads message data up to Ctrl-Z, as a GSM modem does. Bytes can also be scheduled
// for a later time on the test's clock, so that they arrive as a burst of their own.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace serialtest {

class FakeSerialDevice {
public:
    // Gets each command without its "\r" (message data ended by Ctrl-Z as "PDU:<data>") and
    // returns the answer (empty: none). Runs on the device's thread.
    using Script = std::function<QByteArray(const QByteArray& command)>;
    // The test's clock in milliseconds, which scheduled bytes wait for.
    using Clock = std::function<int64_t()>;

    // Without a clock nothing can be scheduled.
    explicit FakeSerialDevice(Script script = {}, Clock clock = {});
    ~FakeSerialDevice();
    FakeSerialDevice(const FakeSerialDevice&) = delete;
    FakeSerialDevice& operator=(const FakeSerialDevice&) = delete;

    bool IsReady() const { return master_ >= 0; }
    QString DevicePath() const { return devicePath_; }
    void SetScript(Script script);
    // Writes bytes once the clock has moved on by delayMs (callable from the script).
    void Schedule(int64_t delayMs, QByteArray bytes);
    // The commands read so far, in order.
    QStringList Log() const;
    // Wait until `count` commands, or `command`, have arrived; false after the shared deadline.
    bool WaitForLog(int count) const;
    bool WaitForCommand(const QString& command) const;
    // Nothing in flight: every command read and answered, no scheduled bytes due.
    bool Quiet() const;

private:
    void Run();
    void Handle(const QByteArray& command);
    void WriteOut(const QByteArray& bytes);

    Clock clock_;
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
    bool dataMode_ = false;
    bool busy_ = false;
    struct Later {
        int64_t due;
        QByteArray bytes;
    };
    std::vector<Later> later_;
};

// A GSM modem that works: it answers every fourth "AT" (the ones the library waits for; the
// others would only leave replies for the next command to discard), "OK" to set-up commands,
// the prompt to "AT+CMGS=" and "+CMGS" to the data, nothing to "AT+SEND" and "ERROR" to the rest.
FakeSerialDevice::Script GsmModem();

// A CDMA modem of firmware `version` that opens its channel when asked and acknowledges every
// message in a burst 300 ms after the answer (the device needs a clock).
FakeSerialDevice::Script CdmaModem(FakeSerialDevice& device, const QByteArray& version = "1.4.7");

// Names the device of port n in the host's settings (organisation and application name of the
// test's application object).
void RoutePort(int port, const QString& device);

} // namespace serialtest
