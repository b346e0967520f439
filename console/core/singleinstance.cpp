#include "core/singleinstance.h"

#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

CSingleInstance::CSingleInstance() = default;
CSingleInstance::~CSingleInstance() {
    Release();
}

QString CSingleInstance::LockFile() {
    // Qt gives no runtime folder when XDG_RUNTIME_DIR names no private folder of this user
    // (after saying why on the log); a shared temporary folder would let others lock us out.
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return dir.isEmpty() ? QString() : dir + '/' + kLockName;
}

CSingleInstance::Result CSingleInstance::Acquire() {
    if (IsHeld())
        return Acquired;
    error_.clear();
    const QString path = LockFile();
    if (path.isEmpty()) {
        error_ = QStringLiteral("there is no usable runtime folder (XDG_RUNTIME_DIR \"%1\")")
                     .arg(qEnvironmentVariable("XDG_RUNTIME_DIR"));
        return Failed;
    }
    const QByteArray native = QFile::encodeName(path);
    // Close-on-exec: a program the console starts must not keep the lock after the console ends.
    int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    const int openError = errno;
    // An existing file that may only be read takes the lock as well: a lock needs no writing.
    if (fd < 0 && (openError == EACCES || openError == EROFS))
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        error_ = QStringLiteral("the lock file %1 cannot be made: %2")
                     .arg(path, QString::fromLocal8Bit(std::strerror(openError)));
        return Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        ::close(fd);
        if (e == EWOULDBLOCK)
            return AlreadyRunning;
        error_ = QStringLiteral("the lock file %1 cannot be locked: %2")
                     .arg(path, QString::fromLocal8Bit(std::strerror(e)));
        return Failed;
    }
    fd_ = fd;
    return Acquired;
}

void CSingleInstance::Release() {
    // The file stays: removing it could let a start that opened it just before lock a file
    // that no longer has a name while a third start makes a new one.
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}
