/*
 * Plays the modem on the master side of a pseudo-terminal. One thread splits the bytes it reads
 * into commands, logs each, asks the current script for an answer and writes it back; between
 * reads it sends scheduled bytes that the manual clock has reached. Test calls and the thread
 * share the script, the log, the schedule and busy_ under mutex_, but a script runs without that
 * lock, so it may call Schedule. Quiet combines this state with the terminal's own, so that a
 * clock can hold still during an exchange.
 */
#include "fakecdma.h"
#include "testdeadline.h"

#include <QCoreApplication>
#include <QSettings>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace tovrintest {

FakeCdmaModem::FakeCdmaModem(smsclock::CManualClock& clock) : clock_(clock) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        if (master >= 0)
            close(master);
        return;
    }
    devicePath_ = QString::fromLocal8Bit(ptsname(master));
    // The terminal's side stays open between the agent's opens; raw, as the agent sets it.
    slaveHold_ = open(ptsname(master), O_RDWR | O_NOCTTY);
    termios raw{};
    if (slaveHold_ < 0 || tcgetattr(slaveHold_, &raw) != 0 || pipe(wake_) != 0) {
        close(master);
        return;
    }
    // Without raw mode the terminal would echo the modem's answers back to it as commands and
    // change line ends.
    cfmakeraw(&raw);
    tcsetattr(slaveHold_, TCSANOW, &raw);
    // master_ is set only once every step has worked, so IsReady stays false after a failure. The
    // thread starts last because Run needs the descriptors and the script.
    master_ = master;
    script_ = GoodModem(*this);
    thread_ = std::thread([this] { Run(); });
}

FakeCdmaModem::~FakeCdmaModem() {
    // The byte on the wake pipe ends Run; the join comes before the closes so that the thread
    // never uses a closed descriptor.
    if (thread_.joinable()) {
        const char stop = 1;
        [[maybe_unused]] const ssize_t n = write(wake_[1], &stop, 1);
        thread_.join();
    }
    for (const int fd : {master_, slaveHold_, wake_[0], wake_[1]})
        if (fd >= 0)
            close(fd);
}

void FakeCdmaModem::SetScript(Script script) {
    std::lock_guard lock(mutex_);
    script_ = std::move(script);
}

void FakeCdmaModem::Schedule(int64_t delayMs, QByteArray bytes) {
    std::lock_guard lock(mutex_);
    // The delay counts from this call: scheduled at 1000 with 300, the bytes go out once the clock
    // shows 1300.
    later_.push_back({clock_.NowMs() + delayMs, std::move(bytes)});
}

QStringList FakeCdmaModem::Log() const {
    std::lock_guard lock(mutex_);
    return log_;
}

bool FakeCdmaModem::WaitForCommand(const QString& command) const {
    std::unique_lock lock(mutex_);
    // The whole log counts, so a command that came before this call satisfies the wait at once.
    return logged_.wait_for(lock, testenv::Deadline(), [&] { return log_.contains(command); });
}

bool FakeCdmaModem::Quiet() const {
    std::lock_guard lock(mutex_);
    if (busy_)
        return false;
    for (const Later& l : later_)
        if (l.due <= clock_.NowMs())
            return false;
    // busy_ is still false between Run's poll and its lock, but the bytes are then unread in the
    // terminal, so asking the terminal closes that gap.
    int unread = 0;
    pollfd p{master_, POLLIN, 0};
    return poll(&p, 1, 0) == 0 && ioctl(master_, FIONREAD, &unread) == 0 && unread == 0;
}

void FakeCdmaModem::WriteOut(const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(master_, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            break;
        done += n;
    }
}

void FakeCdmaModem::Run() {
    for (;;) {
        {
            // Scheduled bytes that are due go out first.
            std::vector<QByteArray> due;
            std::lock_guard lock(mutex_);
            for (auto it = later_.begin(); it != later_.end();) {
                if (it->due <= clock_.NowMs()) {
                    due.push_back(it->bytes);
                    it = later_.erase(it);
                } else {
                    ++it;
                }
            }
            if (!due.empty())
                busy_ = true;
            for (const QByteArray& b : due)
                WriteOut(b);
            busy_ = false;
        }
        pollfd fds[2] = {{master_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        // A step of the manual clock does not wake poll; the 1 ms timeout brings the loop back to
        // the schedule.
        if (poll(fds, 2, 1) < 0)
            continue;
        if (fds[1].revents)
            return;
        if (!(fds[0].revents & POLLIN))
            continue;
        {
            std::lock_guard lock(mutex_);
            // Set before read empties the terminal; otherwise Quiet could see neither unread bytes
            // nor a busy thread while a command waits for its answer.
            busy_ = true;
        }
        char buffer[512];
        const ssize_t n = read(master_, buffer, sizeof buffer);
        for (ssize_t i = 0; i < n; ++i) {
            // pending_ keeps a command that arrives in pieces. A line feed ends nothing:
            // "ATE0\r\nATZ\r" gives "ATE0", then "\nATZ".
            if (buffer[i] == '\r' || buffer[i] == '\x1A') {
                // A GSM modem's message data ends with Ctrl-Z.
                if (buffer[i] == '\x1A')
                    Handle("PDU:" + pending_.trimmed());
                else if (!pending_.isEmpty())
                    Handle(pending_);
                pending_.clear();
            } else {
                pending_ += buffer[i];
            }
        }
        std::lock_guard lock(mutex_);
        busy_ = false;
    }
}

void FakeCdmaModem::Handle(const QByteArray& command) {
    Script script;
    {
        std::lock_guard lock(mutex_);
        log_ << QString::fromLatin1(command);
        // The copy lets the script run unlocked, even if SetScript replaces it meanwhile; mutex_
        // is not recursive, so a script calling Schedule under the lock would hang.
        script = script_;
    }
    logged_.notify_all();
    WriteOut(script ? script(command) : QByteArray());
}

FakeCdmaModem::Script FakeCdmaModem::GoodModem(FakeCdmaModem& modem, const QByteArray& version) {
    return [&modem, version](const QByteArray& command) -> QByteArray {
        if (command == "ATZ")
            return "\r\nOK\r\n";
        if (command == "ATE0")
            return "ATE0\r\nOK\r\n";
        if (command == "AT+GMR")
            return "\r\n+GMR: " + version + "\r\n";
        if (command == "AT$SMSOPENTC")
            return "\r\nCONNECT\r\n";
        if (command.startsWith("AT$SMSMO")) {
            // Only the acknowledgement waits for the clock; the answer below goes out at once, so
            // the agent gets two separate bursts.
            modem.Schedule(300, "\r\n$SMSMOACK\r\n");
            return "\r\n$SMSMO: 0\r\n";
        }
        return "";
    };
}

void RoutePort(int port, const QString& device) {
    // The settings file is found by organisation and application name, so both must be set before
    // this call. Port 4 is stored under "Serial Ports/COM4".
    QSettings profile(QSettings::IniFormat, QSettings::UserScope,
                      QCoreApplication::organizationName(), QCoreApplication::applicationName());
    profile.setValue(QString("Serial Ports/COM%1").arg(port), device);
    profile.sync();
}

} // namespace tovrintest
