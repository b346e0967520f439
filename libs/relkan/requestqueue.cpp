/*
 * Keeps relay requests in a queue that outlives the program, with one file for each message, which
 * is one text for one or more numbers. Add stores the file before the message joins messages_,
 * Front copies out the next requests without taking them away, and Remove drops them and deletes
 * or rewrites their files. Open rebuilds the queue from the folder through Load. numbers_ counts
 * numbers, not messages, and has to change together with messages_; mutex_ guards both, and Load
 * and Store expect it to be held.
 */
#include "relkan/requestqueue.h"

#include "relkan/durablefile.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcRelayQueue, "tarvo.relkan.queue")

namespace relkan {

namespace requestqueue {

constexpr quint32 kMagic = 0x524C5131; // "RLQ1"
// Fixed, so that files stay readable when the program is built with a newer Qt whose default
// format differs.
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;

QByteArray fileName(uint64_t serial) {
    // Padded so that name order is serial order: 9 and 10 become "0000000000000009.msg" and
    // "0000000000000010.msg", while unpadded 10 would sort before 9.
    return QByteArray::number(qulonglong(serial)).rightJustified(16, '0') + ".msg";
}

QByteArray tempName(const QByteArray& name) {
    // The ending keeps a half-written file out of the "*.msg" search in Open, which removes such
    // leftovers.
    return '.' + name + ".tmp";
}

QByteArray encode(const QStringList& numbers, const QString& callback, const QString& text) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << kMagic << numbers << callback << text;
    return bytes;
}

// The folder made when missing and narrowed to the user alone.
bool makePrivateFolder(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    struct stat info {};
    // mkpath also succeeds on a folder that is already there, so chmod narrows an old folder as
    // well as a new one.
    return QDir().mkpath(folder) && ::chmod(path.constData(), 0700) == 0 &&
           ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace requestqueue

QString CRequestQueue::DefaultFolder() {
    // TARVO_HOME goes before the user's data location. With neither, the result is empty, and Open
    // refuses an empty folder.
    QString dir = qEnvironmentVariable("TARVO_HOME");
    if (dir.isEmpty()) {
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        if (data.isEmpty())
            return {};
        dir = data + "/tarvo-attendant";
    }
    return QDir(dir).absoluteFilePath("relay-queue");
}

bool CRequestQueue::Open(const QString& folder, qsizetype maxNumbers) {
    using namespace requestqueue;
    std::lock_guard lock(mutex_);
    // Everything is reset first, so after a failed Open folder_ is empty and Add refuses requests.
    folder_.clear();
    messages_.clear();
    numbers_ = 0;
    nextSerial_ = 1;
    maxNumbers_ = maxNumbers;
    if (folder.isEmpty() || !makePrivateFolder(folder)) {
        qCWarning(lcRelayQueue) << "relay queue folder" << folder
                                << "cannot be used:" << strerror(errno) << "- no request is taken";
        return false;
    }
    folder_ = QFile::encodeName(folder);
    const QDir dir(folder);
    // Left by a write that never finished: never taken.
    for (const QString& stale : dir.entryList({".*.tmp"}, QDir::Files | QDir::Hidden))
        ::unlink((folder_ + '/' + QFile::encodeName(stale)).constData());
    static const QRegularExpression ours("^[0-9]{16}\\.msg$");
    // Sorted by name, hence by serial: the messages queue up in the order they were taken.
    for (const QString& name : dir.entryList({"*.msg"}, QDir::Files, QDir::Name)) {
        if (!ours.match(name).hasMatch())
            continue;
        // Raised before Load, so the serial of a file that proves invalid is not used again
        // either. With "0000000000000007.msg" the next serial is 8.
        nextSerial_ = std::max<uint64_t>(nextSerial_, name.left(16).toULongLong() + 1);
        Load(name.toLatin1());
    }
    if (numbers_ > 0)
        qCInfo(lcRelayQueue) << numbers_ << "requests taken before are queued again from" << folder;
    return true;
}

void CRequestQueue::Load(const QByteArray& name) {
    using namespace requestqueue;
    const QByteArray path = folder_ + '/' + name;
    QFile file(QFile::decodeName(path));
    Message message{name, {}, {}, {}};
    bool valid = false;
    if (file.open(QIODevice::ReadOnly) && file.size() <= kMaxFileSize) {
        QDataStream in(&file);
        in.setVersion(kStreamVersion);
        quint32 magic = 0;
        in >> magic >> message.numbers >> message.callback >> message.text;
        // Bytes left over make a file invalid, as does an empty number list: Front and Remove work
        // by numbers, and such a message would have none to send.
        valid = in.status() == QDataStream::Ok && in.atEnd() && magic == kMagic &&
                !message.numbers.isEmpty();
    }
    if (!valid) {
        // Set aside, not removed: it may be worth a look.
        ::rename(path.constData(), (path + ".bad").constData());
        qCWarning(lcRelayQueue) << "relay queue file" << file.fileName()
                                << "is no queued message: set aside as .bad";
        return;
    }
    // The limit is not applied here, so a reopened queue may hold more than maxNumbers_; Add then
    // refuses until enough are removed.
    numbers_ += message.numbers.size();
    messages_.push_back(std::move(message));
}

void CRequestQueue::Close() {
    std::lock_guard lock(mutex_);
    // The files stay, and the next Open queues them again.
    folder_.clear();
    messages_.clear();
    numbers_ = 0;
}

bool CRequestQueue::Store(const Message& message) const {
    using namespace requestqueue;
    const QByteArray temp = folder_ + '/' + tempName(message.file);
    const QByteArray path = folder_ + '/' + message.file;
    ::unlink(temp.constData());
    // Written under the temporary name, then renamed, so the final name never stands for a
    // half-written file. The order matters: SyncFolder comes last because the rename is a change
    // to the folder.
    const bool stored =
        WriteNewFile(temp, encode(message.numbers, message.callback, message.text), 0600) &&
        ::rename(temp.constData(), path.constData()) == 0 && SyncFolder(folder_);
    if (!stored) {
        qCWarning(lcRelayQueue) << "relay queue file" << QFile::decodeName(path)
                                << "cannot be written:" << strerror(errno);
        ::unlink(temp.constData());
    }
    return stored;
}

const char* CRequestQueue::Add(const QStringList& numbers, const QString& text,
                               const QString& callback) {
    // Null means success, and a request without numbers counts as taken although nothing is
    // stored.
    if (numbers.isEmpty())
        return nullptr;
    std::lock_guard lock(mutex_);
    if (folder_.isEmpty())
        return "the relay server's queue is not open";
    // The limit is on numbers, and a message is taken whole or not at all: with 98 held and a
    // limit of 100, two more fit and three are refused.
    if (numbers_ + numbers.size() > maxNumbers_)
        return "the relay server's queue is full";
    Message message{requestqueue::fileName(nextSerial_++), numbers, callback, text};
    // Store can fail after its rename, when the final file already exists. It is removed so that a
    // refused request does not turn up at the next Open.
    if (!Store(message)) {
        ::unlink((folder_ + '/' + message.file).constData());
        return "it cannot be stored";
    }
    numbers_ += numbers.size();
    messages_.push_back(std::move(message));
    return nullptr;
}

// Gives one request per number, oldest message first, and may stop in the middle of a message. The
// queue stays unchanged until Remove is called with the number of requests dealt with.
std::vector<CSmsRequest> CRequestQueue::Front(qsizetype max) const {
    std::lock_guard lock(mutex_);
    std::vector<CSmsRequest> front;
    for (const Message& m : messages_)
        for (const QString& number : m.numbers) {
            if (qsizetype(front.size()) >= max)
                return front;
            front.push_back({m.callback, number, m.text});
        }
    return front;
}

void CRequestQueue::Remove(qsizetype n) {
    std::lock_guard lock(mutex_);
    // With messages of 2 and 3 numbers, Remove(3) deletes the first file, then takes one number
    // from the second message and stores it again with 2. An n beyond the queue's size just
    // empties it.
    while (n > 0 && !messages_.empty()) {
        Message& m = messages_.front();
        const qsizetype gone = std::min(n, m.numbers.size());
        n -= gone;
        numbers_ -= gone;
        if (gone == m.numbers.size()) {
            if (!folder_.isEmpty())
                ::unlink((folder_ + '/' + m.file).constData());
            messages_.pop_front();
            continue;
        }
        // The message keeps its file name, so the shorter version replaces the old one and holds
        // its place in the order.
        m.numbers.remove(0, gone);
        // Failing that, the numbers handed on go again after the next start.
        if (!folder_.isEmpty())
            Store(m);
    }
}

qsizetype CRequestQueue::Size() const {
    std::lock_guard lock(mutex_);
    return numbers_;
}

} // namespace relkan
