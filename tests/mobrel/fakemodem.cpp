/*
 * Plays a GSM modem on the master side of a pseudo-terminal, so that code under test can open the
 * other side by its path like a serial device. A thread cuts the incoming bytes into commands at a
 * carriage return, or into message data at Ctrl-Z, logs each one and writes back what the script
 * returns. The script and the log are shared with the test's thread under one mutex. The helpers
 * at the end route a port number to such a device, shorten the waits and stand in for the user's
 * prompts.
 */
#include "fakemodem.h"
#include "testdeadline.h"

#include <QCoreApplication>
#include <QSettings>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace mobreltest {

FakeModem::FakeModem() : script_(GoodModem()) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        if (master >= 0)
            close(master);
        return;
    }
    devicePath_ = QString::fromLocal8Bit(ptsname(master));
    // Holding the terminal's own side open keeps the modem's side from hanging up between
    // sends; raw mode is what the library finds and leaves behind.
    slaveHold_ = open(ptsname(master), O_RDWR | O_NOCTTY);
    termios raw{};
    if (slaveHold_ < 0 || tcgetattr(slaveHold_, &raw) != 0 || pipe(wake_) != 0) {
        close(master);
        return;
    }
    // Without raw mode the terminal would echo the modem's replies back to it as input and turn
    // carriage returns into line feeds.
    cfmakeraw(&raw);
    tcsetattr(slaveHold_, TCSANOW, &raw);
    // Set only now: the failure paths above close the local descriptor themselves, and the
    // destructor would close it again.
    master_ = master;
    thread_ = std::thread([this] { Run(); });
}

// The thread sleeps in a poll without a time limit, so a byte in the pipe wakes it. It is joined
// before the descriptors it uses are closed.
FakeModem::~FakeModem() {
    if (thread_.joinable()) {
        const char stop = 1;
        [[maybe_unused]] const ssize_t n = write(wake_[1], &stop, 1);
        thread_.join();
    }
    for (const int fd : {master_, slaveHold_, wake_[0], wake_[1]})
        if (fd >= 0)
            close(fd);
}

void FakeModem::SetScript(Script script) {
    std::lock_guard lock(mutex_);
    script_ = std::move(script);
}

QStringList FakeModem::Log() const {
    std::lock_guard lock(mutex_);
    return log_;
}

// Waits for at least count entries and returns false once the deadline has passed.
bool FakeModem::WaitForLog(int count) const {
    std::unique_lock lock(mutex_);
    return logged_.wait_for(lock, testenv::Deadline(), [&] { return log_.size() >= count; });
}

void FakeModem::Run() {
    for (;;) {
        pollfd fds[2] = {{master_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0)
            continue;
        if (fds[1].revents)
            return;
        char buffer[512];
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0)
            continue;
        // One read may bring part of a command or several, so pending_ carries the unfinished
        // piece over to the next read.
        for (ssize_t i = 0; i < n; ++i) {
            const char c = buffer[i];
            if (dataMode_ && c == '\x1A') {
                // Cleared before Handle, which may set it again if the reply is another prompt.
                dataMode_ = false;
                Handle("PDU:" + pending_);
                pending_.clear();
            } else if (!dataMode_ && c == '\r') {
                if (!pending_.isEmpty())
                    Handle(pending_);
                pending_.clear();
            } else {
                pending_ += c;
            }
        }
    }
}

void FakeModem::Handle(const QByteArray& command) {
    Script script;
    {
        std::lock_guard lock(mutex_);
        log_ << QString::fromLatin1(command);
        // The script is copied and called outside the lock, so it may use Log or SetScript itself
        // without a deadlock.
        script = script_;
    }
    logged_.notify_all();
    const QByteArray reply = script ? script(command) : QByteArray();
    // A prompt such as "\r\n> " switches to message data, where a carriage return no longer ends
    // anything.
    if (reply.trimmed().endsWith('>'))
        dataMode_ = true;
    qsizetype done = 0;
    while (done < reply.size()) {
        const ssize_t n =
            write(master_, reply.constData() + done, static_cast<size_t>(reply.size() - done));
        if (n <= 0)
            break;
        done += n;
    }
}

FakeModem::Script FakeModem::GoodModem() {
    // Handle copies the script for each command. A counter held by value would start again at 0 in
    // every copy, so the copies share this one: the first three AT stay unanswered and the fourth
    // gets OK.
    auto ats = std::make_shared<int>(0);
    return [ats](const QByteArray& command) -> QByteArray {
        if (command == "AT")
            return ++*ats % 4 == 0 ? "\r\nOK\r\n" : "";
        if (command == "ATE0" || command == "AT+CMEE=1" || command == "AT+CMGF=0")
            return "\r\nOK\r\n";
        if (command.startsWith("AT+CMGS="))
            return "\r\n> ";
        if (command.startsWith("PDU:"))
            return "\r\n+CMGS: 7\r\n\r\nOK\r\n";
        if (command == "AT+SEND")
            return "";
        return "\r\nERROR\r\n";
    };
}

// The organization and application names must be set before the call, since they choose the
// settings file. Port 2 is stored under "Serial Ports/COM2".
void RoutePort(int port, const QString& device) {
    QSettings profile(QSettings::IniFormat, QSettings::UserScope,
                      QCoreApplication::organizationName(), QCoreApplication::applicationName());
    profile.setValue(QString("Serial Ports/COM%1").arg(port), device);
    profile.sync();
}

mobrel::GsmTiming FastTiming() {
    mobrel::GsmTiming t;
    t.settleFirstMs = 0;
    t.settleSecondMs = 0;
    t.atPauseMs = 0;
    t.beforeSetupMs = 0;
    t.beforeWriteMs = 0;
    t.replyPollMs = 1;
    t.readPollMs = 10;
    // The pauses are zero, but the limits stay long, so a slow machine does not fail a test that
    // expects an answer.
    t.silenceMs = 5000;
    t.writeLimitMs = 5000;
    t.segmentPauseMs = 0;
    t.beforeCtrlZMs = 0;
    t.endSessionMs = 0;
    return t;
}

void RecordingPrompt::Alert(const QByteArray& command, int code) {
    alerts.emplace_back(command, code);
}

// Answers are used in order, and once they run out the reply is no, which ends a retry loop. With
// one yes prepared, the second question gets no.
bool RecordingPrompt::AskRetry() {
    const bool yes =
        static_cast<size_t>(asked) < answers.size() && answers[static_cast<size_t>(asked)];
    ++asked;
    return yes;
}

} // namespace mobreltest
