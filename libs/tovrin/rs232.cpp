/*
 * Drives a serial line through termios with a descriptor that does not block. A port number is
 * first turned into a device path, then Open sets the line up and publishes the descriptor only
 * when every step has worked. From then on fd_ alone tells open from closed, and each public call
 * takes the same lock, so a long write holds up reads and closing.
 */
#include "tovrin/rs232.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QSettings>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcTovrinPort, "tarvo.tovrin.port")

namespace tovrin {

namespace rs232 {

// Only the listed speeds are accepted; for another one the output stays untouched and Open gives
// up before it touches the device.
bool speedOf(unsigned int baud, speed_t& speed) {
    struct Pair {
        unsigned int baud;
        speed_t speed;
    };
    static constexpr Pair kSpeeds[] = {
        {1200, B1200},   {2400, B2400},   {4800, B4800},     {9600, B9600},     {19200, B19200},
        {38400, B38400}, {57600, B57600}, {115200, B115200}, {230400, B230400}, {460800, B460800},
    };
    for (const Pair& p : kSpeeds) {
        if (p.baud == baud) {
            speed = p.speed;
            return true;
        }
    }
    return false;
}

} // namespace rs232

QString SerialDevicePath(int port) {
    QSettings profile(QSettings::IniFormat, QSettings::UserScope,
                      QCoreApplication::organizationName(), QCoreApplication::applicationName());
    // The settings entry wins over the fallback. Without one, port 3 gives /dev/ttyUSB2, and a
    // port below 1 gives an empty path, which CModemLink::Open refuses.
    const QString path = profile.value(QString("Serial Ports/COM%1").arg(port)).toString();
    if (!path.isEmpty())
        return path;
    return port >= 1 ? QString("/dev/ttyUSB%1").arg(port - 1) : QString();
}

CRS232::~CRS232() {
    Close();
}

bool CRS232::Open(const QString& device, unsigned int baud) {
    std::lock_guard lock(mutex_);
    if (fd_ >= 0)
        return false;
    speed_t speed{};
    if (!rs232::speedOf(baud, speed)) {
        qCWarning(lcTovrinPort) << "unsupported speed" << baud;
        return false;
    }
    // O_NONBLOCK keeps the open from waiting for a carrier and lets reads return at once; O_NOCTTY
    // keeps the line from becoming the controlling terminal of the process.
    const int fd = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        qCInfo(lcTovrinPort) << "cannot open" << device << strerror(errno);
        return false;
    }
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) {
        qCWarning(lcTovrinPort) << "the port settings could not be applied on" << device;
        ::close(fd);
        return false;
    }
    cfmakeraw(&tio);
    // CLOCAL ignores the modem control lines and CREAD enables the receiver. With both kinds of
    // flow control off, the bytes XON and XOFF pass as data.
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS);
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);
    if (tcsetattr(fd, TCSANOW, &tio) != 0) {
        qCWarning(lcTovrinPort) << "the port settings could not be applied on" << device;
        ::close(fd);
        return false;
    }
    // Bytes that came in before the new settings applied may be garbled, so they are thrown away
    // before anyone can read them.
    tcflush(fd, TCIOFLUSH);
    fd_ = fd;
    return true;
}

void CRS232::Close() {
    std::lock_guard lock(mutex_);
    if (fd_ < 0)
        return;
    tcflush(fd_, TCIOFLUSH);
    ::close(fd_);
    fd_ = -1;
}

bool CRS232::IsOpen() const {
    std::lock_guard lock(mutex_);
    return fd_ >= 0;
}

bool CRS232::Write(QByteArrayView bytes) {
    std::lock_guard lock(mutex_);
    if (fd_ < 0)
        return false;
    QElapsedTimer elapsed;
    elapsed.start();
    // The limit covers the whole call: a command of 20 bytes gets 10 * 20 + 1000 = 1200 ms. On a
    // timeout part of it may already be out.
    const qint64 limit = 10 * bytes.size() + 1000;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        // A full output buffer or an interrupted call is tried again until the limit; another
        // error ends the write at once.
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        const qint64 left = limit - elapsed.elapsed();
        if (left <= 0)
            return false;
        pollfd p{fd_, POLLOUT, 0};
        ::poll(&p, 1, int(std::min<qint64>(left, 100)));
    }
    return true;
}

QByteArray CRS232::Read(qsizetype max) {
    std::lock_guard lock(mutex_);
    QByteArray out;
    if (fd_ < 0 || max <= 0)
        return out;
    out.resize(max);
    const ssize_t n = ::read(fd_, out.data(), size_t(max));
    // Nothing waiting and a read error both give an empty array, so the caller cannot tell them
    // apart.
    out.resize(n > 0 ? n : 0);
    return out;
}

} // namespace tovrin
