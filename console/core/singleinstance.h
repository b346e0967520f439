#pragma once
// Only one console runs on a desktop: the first start holds an advisory lock (flock) on the file
// "qvn_event.lock" in the user's runtime folder until it exits; a second start finds it held.
// The system releases the lock when the process ends in any way, and the file's contents mean
// nothing, so no file left by a crash or a power cut can keep the console from starting.

#include <QString>

class CSingleInstance {
public:
    enum Result { Acquired, AlreadyRunning, Failed };

    CSingleInstance();
    ~CSingleInstance(); // releases the lock
    CSingleInstance(const CSingleInstance&) = delete;
    CSingleInstance& operator=(const CSingleInstance&) = delete;

    // Failed: the lock file cannot be made or locked (no usable runtime folder, a folder that
    // cannot be written); ErrorText() says why, naming the file.
    Result Acquire();
    void Release();
    bool IsHeld() const { return fd_ >= 0; }
    QString ErrorText() const { return error_; }

    // <runtime folder>/qvn_event.lock, or empty text when there is no usable runtime folder.
    static QString LockFile();
    static constexpr char kLockName[] = "qvn_event.lock";

private:
    int fd_ = -1;
    QString error_;
};
