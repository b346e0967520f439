#pragma once
// The relay server's queue of messages not yet handed to its outlet. A message is a file of its
// own in the queue folder before it counts as taken, so that what was taken outlives a close, a
// crash or a kill: the next start queues again what the folder holds, oldest first. A message
// leaves the folder once every number of it went to the outlet; one that went in part keeps the
// numbers still to go. The queue holds a bounded count of numbers; beyond it messages are
// refused. Folder and files are the user's alone.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace relkan {

// One message to one number.
struct CSmsRequest {
    QString callback;
    QString number;
    QString text;
};

class CRequestQueue {
public:
    static constexpr qsizetype kDefaultMaxNumbers = 10000;
    // A queue file larger than this is none of ours.
    static constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;

    // "relay-queue" in the data folder: $TARVO_HOME when set, else
    // <XDG data home>/tarvo-attendant.
    static QString DefaultFolder();

    // Forgets what is held and queues what the folder holds (the folder is made when missing).
    // False (traced) when the folder cannot be used: nothing is taken then until the next Open.
    bool Open(const QString& folder, qsizetype maxNumbers);
    // Forgets what is held; the files stay for the next Open.
    void Close();
    // Stores the message and queues one request per number. Null when taken (an empty list is
    // nothing to take), else why it was not.
    const char* Add(const QStringList& numbers, const QString& text, const QString& callback);
    // Up to max requests from the front, oldest first; they stay queued.
    std::vector<CSmsRequest> Front(qsizetype max) const;
    // The first n requests went to the outlet: they leave the queue and the folder.
    void Remove(qsizetype n);
    // The numbers queued.
    qsizetype Size() const;

private:
    struct Message {
        QByteArray file; // its name in the folder
        QStringList numbers;
        QString callback;
        QString text;
    };
    // Writes the message under its name, replacing what was there; false (traced) on failure.
    bool Store(const Message& message) const;
    void Load(const QByteArray& name);

    mutable std::mutex mutex_;
    QByteArray folder_; // empty while closed
    qsizetype maxNumbers_ = kDefaultMaxNumbers;
    std::deque<Message> messages_;
    qsizetype numbers_ = 0;
    uint64_t nextSerial_ = 1;
};

} // namespace relkan
