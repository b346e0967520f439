#pragma once
// A scripted GSM modem on a pseudo-terminal: the library opens the terminal's device as its
// serial port, the modem's thread reads the commands from the other side and answers them.

#include "mobrel/gsmcontext.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace mobreltest {

class FakeModem {
public:
    // Gets each command without its "\r" (the data after a prompt as "PDU:<hex>") and returns
    // the reply bytes (none for no reply). A reply ending in ">" switches to reading data up
    // to Ctrl-Z. Runs on the modem's thread.
    using Script = std::function<QByteArray(const QByteArray& command)>;

    FakeModem();
    ~FakeModem();
    FakeModem(const FakeModem&) = delete;
    FakeModem& operator=(const FakeModem&) = delete;

    bool IsReady() const { return master_ >= 0; }
    QString DevicePath() const { return devicePath_; }
    void SetScript(Script script);
    QStringList Log() const;
    // Waits until count commands have arrived; false after the shared deadline.
    bool WaitForLog(int count) const;

    // A modem that works: it answers every fourth "AT" (the ones the library waits for; the
    // others would only leave replies for the next command to discard), "OK" to set-up
    // commands, the prompt to "AT+CMGS=" and "+CMGS" to the data.
    static Script GoodModem();

private:
    void Run();
    void Handle(const QByteArray& command);

    int master_ = -1;
    int slaveHold_ = -1;
    int wake_[2] = {-1, -1};
    QString devicePath_;
    std::thread thread_;
    mutable std::mutex mutex_;
    mutable std::condition_variable logged_;
    Script script_;
    QStringList log_;
    bool dataMode_ = false;
    QByteArray pending_;
};

// Names the device of port n in the host's settings (organisation and application name of the
// test's application object).
void RoutePort(int port, const QString& device);

// Waits short enough for tests: a command's reply ends after 10 ms without bytes.
mobrel::GsmTiming FastTiming();

// Records the dialogue's alerts and answers its retry questions from a list (then "No").
class RecordingPrompt : public mobrel::IGsmPrompt {
public:
    void Alert(const QByteArray& command, int code) override;
    bool AskRetry() override;
    std::vector<std::pair<QByteArray, int>> alerts;
    std::vector<bool> answers;
    int asked = 0;
};

} // namespace mobreltest
