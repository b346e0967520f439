#include "core/singleinstance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

CSingleInstance::CSingleInstance() = default;
CSingleInstance::~CSingleInstance() {
    Release();
}

QString CSingleInstance::LockFile() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir + "/qvn_event.lock";
}

CSingleInstance::Result CSingleInstance::Acquire() {
    if (lock_ && lock_->isLocked())
        return Acquired;
    lock_ = std::make_unique<QLockFile>(LockFile());
    // Held for the program's whole life: never stale by age, only when its process is gone.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0))
        return Acquired;
    const QLockFile::LockError error = lock_->error();
    lock_.reset();
    return error == QLockFile::LockFailedError ? AlreadyRunning : Failed;
}

void CSingleInstance::Release() {
    if (lock_)
        lock_->unlock();
    lock_.reset();
}

bool CSingleInstance::IsHeld() const {
    return lock_ && lock_->isLocked();
}
