#pragma once
// Only one console runs on a desktop: the first start holds a lock file in the user's runtime
// folder, named after "qvn_event", until it exits; a second start finds it held.

#include <QString>

#include <memory>

class QLockFile;

class CSingleInstance {
public:
    enum Result { Acquired, AlreadyRunning, Failed };

    CSingleInstance();
    ~CSingleInstance(); // releases the lock

    Result Acquire();
    void Release();
    bool IsHeld() const;

    // <runtime folder>/qvn_event.lock
    static QString LockFile();

private:
    std::unique_ptr<QLockFile> lock_;
};
