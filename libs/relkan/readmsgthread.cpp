/*
 * Polls a folder for message files and hands each parsed message to a callback. Run waits on the
 * clock and calls PollOnce, which lists the matching names in order and passes them to HandleFile;
 * that checks, locks and reads a file, has ParseReceivedMessage split it, and renames it. The
 * rename marks a file as done, and handled_ stands in for it where a file keeps its name. handled_
 * has no lock, so PollOnce must not be called from another thread while the polling thread runs.
 */
#include "relkan/readmsgthread.h"

#include "relkan/ansitext.h"

#include <QFile>
#include <QLoggingCategory>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

Q_LOGGING_CATEGORY(lcRelayFolder, "tarvo.relkan.folder")

namespace relkan {

std::optional<ReceivedSms> ParseReceivedMessage(QByteArrayView content) {
    // Only the bytes before the first zero byte count; the blanks are trimmed after that cut.
    const qsizetype zero = content.indexOf('\0');
    const QByteArray text = content.first(zero < 0 ? content.size() : zero).toByteArray().trimmed();
    if (!text.startsWith("RCM"))
        return std::nullopt;
    // Drops "RCM" and the one byte behind it, whatever that is: "RCM 555//Hi" leaves "555//Hi", so
    // split is 3, the sender "555" and the text "Hi". A bare "RCM" gives an empty sender and text,
    // not nullopt.
    const QByteArray rest = text.mid(4);
    const qsizetype split = rest.indexOf("//");
    ReceivedSms sms;
    if (split < 0) {
        sms.text = DecodeAnsi(rest);
    } else {
        sms.sender = DecodeAnsi(rest.left(split));
        sms.text = DecodeAnsi(rest.mid(split + 2));
    }
    return sms;
}

CReadMsgThread::CReadMsgThread(smsclock::CWaitClock& clock, QString inFolder, Handler onMessage)
    : clock_(clock), inFolder_(std::move(inFolder)), onMessage_(std::move(onMessage)) {}

CReadMsgThread::~CReadMsgThread() {
    Stop();
}

bool CReadMsgThread::Start() {
    // Cleared before the thread exists: after an earlier Stop the new thread would otherwise end
    // at once.
    stop_ = false;
    try {
        thread_ = smsclock::StartThread(clock_, [this] { Run(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void CReadMsgThread::Stop() {
    // Set before Notify, so that the woken wait finds it true. The join then lasts until the file
    // in hand is finished, and it must not be reached from the handler on the polling thread,
    // which cannot join itself.
    stop_ = true;
    clock_.Notify();
    if (thread_.joinable())
        thread_.join();
}

void CReadMsgThread::Run() {
    const auto stopping = [this] {
        return stop_.load();
    };
    while (!clock_.WaitFor(kPollMs, stopping))
        PollOnce();
}

namespace readmsgthread {

// "*.RCM" as the gateway's folder is searched: any case.
bool isReceivedName(const QByteArray& name) {
    // The size test keeps the pointer from starting before the name.
    return name.size() >= 4 && qstrnicmp(name.constData() + name.size() - 4, ".RCM", 4) == 0;
}

} // namespace readmsgthread

void CReadMsgThread::PollOnce() {
    if (inFolder_.isEmpty())
        return;
    // Names stay bytes from the directory to open and rename: one that is no valid text in the
    // locale's encoding is read all the same.
    const QByteArray folder = QFile::encodeName(inFolder_);
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    // All names are gathered and the directory closed before the first rename, so the renames
    // cannot disturb the listing.
    std::vector<QByteArray> names;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (readmsgthread::isReceivedName(name))
            names.push_back(name);
    }
    ::closedir(dir);
    // Messages are handed on in name order without regard to case, not in the directory's order:
    // "A10.RCM" comes before "a2.rcm".
    std::sort(names.begin(), names.end(), [](const QByteArray& a, const QByteArray& b) {
        return qstricmp(a.constData(), b.constData()) < 0;
    });
    for (const QByteArray& name : names) {
        if (stop_)
            return;
        HandleFile(folder, name);
    }
}

void CReadMsgThread::HandleFile(const QByteArray& folder, const QByteArray& name) {
    const QByteArray native = folder + '/' + name;
    const QString path = QFile::decodeName(native); // for the trace only
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || S_ISDIR(st.st_mode))
        return;
    // Size and change time are part of the key, so a new file under a remembered name is still
    // read.
    const auto key = std::make_tuple(native, qint64(st.st_size), qint64(st.st_ctime));
    if (handled_.count(key))
        return;
    bool deliver = true;
    if (S_ISREG(st.st_mode) && st.st_size == 0)
        return; // not written yet: looked at again at the next poll
    if (!S_ISREG(st.st_mode)) {
        qCWarning(lcRelayFolder) << "received file" << path << "is no regular file, not read";
        handled_.insert(key);
        return;
    }
    // Too large a file is not handed on but still goes to the rename below, so later polls do not
    // meet it again.
    if (st.st_size > kMaxFileSize) {
        qCWarning(lcRelayFolder) << "received file" << path << "holds more than" << kMaxFileSize
                                 << "bytes, not read";
        deliver = false;
    }
    QByteArray content;
    if (deliver) {
        // The name may stand for something else since lstat: O_NOFOLLOW fails on a symbolic link,
        // and O_NONBLOCK keeps a FIFO from blocking the thread.
        const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return; // tried again at the next poll
        // A gateway that locks the file while it writes it is waited for.
        struct stat opened {};
        // The checks are made again on the open descriptor, since only this one is sure to be the
        // file that is read. Any failure leaves the file as it is for the next poll.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &opened) != 0 ||
            !S_ISREG(opened.st_mode) || opened.st_size > kMaxFileSize) {
            ::close(fd);
            return;
        }
        // The spare byte shows growth past the limit: a file of 4096 bytes gets a buffer of 4097,
        // and filling it makes got larger than kMaxFileSize.
        content.resize(qsizetype(opened.st_size) + 1);
        ssize_t got = 0;
        for (;;) {
            const ssize_t n = ::read(fd, content.data() + got, size_t(content.size() - got));
            if (n > 0 && got + n < content.size()) {
                got += n;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            got += n > 0 ? n : 0;
            break;
        }
        ::close(fd);
        content.truncate(got);
        if (got > kMaxFileSize)
            deliver = false; // it grew while being read
    }
    if (deliver) {
        // Handed on before the rename: if the program ends in between, the message comes again
        // after the next start and is not lost.
        if (const std::optional<ReceivedSms> sms = ParseReceivedMessage(content))
            onMessage_(*sms);
        else
            qCInfo(lcRelayFolder) << "received file" << path << "holds no message, dropped";
    }
    // Only the last extension is replaced: "m1.b.RCM" becomes "m1.b.READ". A file already there
    // under that name is replaced by the rename.
    const QByteArray read = folder + '/' + name.left(name.lastIndexOf('.')) + ".READ";
    if (::rename(native.constData(), read.constData()) != 0) {
        qCWarning(lcRelayFolder) << "received file" << path
                                 << "cannot be renamed:" << strerror(errno)
                                 << "- it is not read again";
        // Kept in memory only, so the file is read again after a restart.
        handled_.insert(key);
    }
}

} // namespace relkan
