/*
 * Plays a modem at the master end of a pseudo-terminal on a thread of its own. Run cuts the input
 * into commands and passes each to Handle, which logs it, runs the script and writes the answer;
 * bytes given to Schedule wait in later_ until Run finds them due. The test's side shares the
 * script, the log and later_ with that thread under mutex_, and Quiet combines busy_, later_ and
 * the unread input to tell whether an exchange is over. The functions at the end build ready-made
 * scripts and store a port's device name in the settings.
 */
#include "fakeserialdevice.h"
#include "testdeadline.h"

#include <QCoreApplication>
#include <QSettings>

#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace serialtest {

FakeSerialDevice::FakeSerialDevice(Script script, Clock clock)
    : clock_(std::move(clock)), script_(std::move(script)) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        if (master >= 0)
            close(master);
        return;
    }
    devicePath_ = QString::fromLocal8Bit(ptsname(master));
    // Holding the terminal's own side open keeps the device from hanging up between the opens of
    // the code under test; raw mode is what that code finds and leaves behind.
    slaveHold_ = open(ptsname(master), O_RDWR | O_NOCTTY);
    termios raw{};
    if (slaveHold_ < 0 || tcgetattr(slaveHold_, &raw) != 0 || pipe(wake_) != 0) {
        close(master);
        return;
    }
    cfmakeraw(&raw);
    // Raw mode also turns echo off: with it on, the terminal would send the answers back to the
    // master and Run would take them for commands.
    tcsetattr(slaveHold_, TCSANOW, &raw);
    // Set only once everything is open, so a failure above leaves it at -1 and IsReady false; Run
    // uses it, so it must precede the thread.
    master_ = master;
    thread_ = std::thread([this] { Run(); });
}

FakeSerialDevice::~FakeSerialDevice() {
    if (thread_.joinable()) {
        const char stop = 1;
        // Without a clock Run sleeps in poll with no time limit, and this byte wakes it. The
        // descriptors are closed only after the join, as the thread uses them until then.
        [[maybe_unused]] const ssize_t n = write(wake_[1], &stop, 1);
        thread_.join();
    }
    for (const int fd : {master_, slaveHold_, wake_[0], wake_[1]})
        if (fd >= 0)
            close(fd);
}

void FakeSerialDevice::SetScript(Script script) {
    std::lock_guard lock(mutex_);
    script_ = std::move(script);
}

void FakeSerialDevice::Schedule(int64_t delayMs, QByteArray bytes) {
    if (!clock_)
        qFatal("FakeSerialDevice: bytes scheduled on a device without a clock");
    std::lock_guard lock(mutex_);
    later_.push_back({clock_() + delayMs, std::move(bytes)});
}

QStringList FakeSerialDevice::Log() const {
    std::lock_guard lock(mutex_);
    return log_;
}

bool FakeSerialDevice::WaitForLog(int count) const {
    std::unique_lock lock(mutex_);
    return logged_.wait_for(lock, testenv::Deadline(), [&] { return log_.size() >= count; });
}

// The command is logged before its answer is written, so true does not mean that the answer is
// out; Quiet tells that.
bool FakeSerialDevice::WaitForCommand(const QString& command) const {
    std::unique_lock lock(mutex_);
    return logged_.wait_for(lock, testenv::Deadline(), [&] { return log_.contains(command); });
}

bool FakeSerialDevice::Quiet() const {
    std::lock_guard lock(mutex_);
    if (busy_)
        return false;
    for (const Later& l : later_)
        if (l.due <= clock_())
            return false;
    int unread = 0;
    pollfd p{master_, POLLIN, 0};
    return poll(&p, 1, 0) == 0 && ioctl(master_, FIONREAD, &unread) == 0 && unread == 0;
}

void FakeSerialDevice::WriteOut(const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(master_, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            break;
        done += n;
    }
}

void FakeSerialDevice::Run() {
    for (;;) {
        if (clock_) {
            // Scheduled bytes that are due go out first.
            std::vector<QByteArray> due;
            std::lock_guard lock(mutex_);
            for (auto it = later_.begin(); it != later_.end();) {
                if (it->due <= clock_()) {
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
        // With a clock, scheduled bytes come due while nothing is read: look again each
        // millisecond.
        pollfd fds[2] = {{master_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (poll(fds, 2, clock_ ? 1 : -1) < 0)
            continue;
        if (fds[1].revents)
            return;
        if (!(fds[0].revents & POLLIN))
            continue;
        {
            // Set before the read: once the bytes have left the terminal, busy_ is what tells
            // Quiet that they are still being handled.
            std::lock_guard lock(mutex_);
            busy_ = true;
        }
        char buffer[512];
        const ssize_t n = read(master_, buffer, sizeof buffer);
        for (ssize_t i = 0; i < n; ++i) {
            const char c = buffer[i];
            if (c == '\x1A') {
                // Message data ends with Ctrl-Z.
                dataMode_ = false;
                // dataMode_ is cleared first because the script may answer with another prompt, on
                // which Handle sets it again.
                Handle("PDU:" + pending_.trimmed());
                pending_.clear();
            } else if (c == '\r' && !dataMode_) {
                if (!pending_.isEmpty())
                    Handle(pending_);
                pending_.clear();
            } else {
                pending_ += c;
            }
        }
        std::lock_guard lock(mutex_);
        busy_ = false;
    }
}

void FakeSerialDevice::Handle(const QByteArray& command) {
    Script script;
    {
        std::lock_guard lock(mutex_);
        log_ << QString::fromLatin1(command);
        // A copy, called after the lock is released: the script may call Schedule, which takes the
        // same mutex.
        script = script_;
    }
    logged_.notify_all();
    const QByteArray answer = script ? script(command) : QByteArray();
    // The answer "\r\n> " trims to ">", so what follows is data, in which a carriage return no
    // longer ends a command.
    if (answer.trimmed().endsWith('>'))
        dataMode_ = true;
    WriteOut(answer);
}

FakeSerialDevice::Script GsmModem() {
    // Handle copies the script for each command, so the copies must share the count; held by value
    // it would start from 0 each time and no "AT" would be the fourth.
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

FakeSerialDevice::Script CdmaModem(FakeSerialDevice& device, const QByteArray& version) {
    return [&device, version](const QByteArray& command) -> QByteArray {
        if (command == "ATZ")
            return "\r\nOK\r\n";
        if (command == "ATE0")
            return "ATE0\r\nOK\r\n";
        if (command == "AT+GMR")
            return "\r\n+GMR: " + version + "\r\n";
        if (command == "AT$SMSOPENTC")
            return "\r\nCONNECT\r\n";
        if (command.startsWith("AT$SMSMO")) {
            // The device's thread writes the answer below before it looks at scheduled bytes
            // again, so the acknowledgement cannot overtake it. The script keeps a reference to
            // the device, which must outlive it.
            device.Schedule(300, "\r\n$SMSMOACK\r\n");
            return "\r\n$SMSMO: 0\r\n";
        }
        return "";
    };
}

void RoutePort(int port, const QString& device) {
    QSettings profile(QSettings::IniFormat, QSettings::UserScope,
                      QCoreApplication::organizationName(), QCoreApplication::applicationName());
    profile.setValue(QString("Serial Ports/COM%1").arg(port), device);
    profile.sync();
}

} // namespace serialtest
