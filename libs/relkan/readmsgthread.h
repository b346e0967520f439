#pragma once
// The received messages of the shared-folder outlet: every 5 s the in folder is searched for
// "*.RCM" files the gateway left (in any case; names are bytes, whatever their encoding); each
// regular file is read whole, handed on as one message and renamed to "<name>.READ". A file is
// handed on once: when the rename fails it is remembered. An empty file is left for the next poll
// (its writer has not written it yet).

#include "smsclock/waitclock.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <set>
#include <thread>
#include <tuple>

namespace relkan {

struct ReceivedSms {
    QString sender;
    QString text;
};

// "RCM", one separator, the sender, "//", the text (blanks around it ignored); without "//"
// the sender is empty and all of it is the text. None when it does not begin with "RCM".
std::optional<ReceivedSms> ParseReceivedMessage(QByteArrayView content);

class CReadMsgThread {
public:
    static constexpr int64_t kPollMs = 5000;
    static constexpr qint64 kMaxFileSize = 4096;
    using Handler = std::function<void(const ReceivedSms&)>;

    CReadMsgThread(smsclock::CWaitClock& clock, QString inFolder, Handler onMessage);
    ~CReadMsgThread();
    CReadMsgThread(const CReadMsgThread&) = delete;
    CReadMsgThread& operator=(const CReadMsgThread&) = delete;

    bool Start();
    void Stop();
    // One look at the folder (the thread's work, for tests too).
    void PollOnce();

private:
    void Run();
    void HandleFile(const QByteArray& folder, const QByteArray& name);

    smsclock::CWaitClock& clock_;
    const QString inFolder_;
    const Handler onMessage_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    // Files handed on (or refused) whose rename failed: path, size and change time.
    std::set<std::tuple<QByteArray, qint64, qint64>> handled_;
};

} // namespace relkan
