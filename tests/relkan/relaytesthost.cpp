/*
 * Gives the relay tests a loopback TCP client, a bounded wait that keeps Qt's event loop turning,
 * and a capture of log lines whose category starts with tarvo.relkan. The capture goes through
 * Qt's process-wide message handler, so its buffer and the saved handler are shared globals: the
 * constructor clears the buffer and installs the hook, the destructor puts the earlier handler
 * back. ConnectRaw hands its descriptor to the caller, who must close it.
 */
#include "relaytesthost.h"
#include "testdeadline.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <arpa/inet.h>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace relkantest {

namespace testhost {

std::mutex linesMutex;
QStringList lines;
QtMessageHandler previous = nullptr;

void record(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (context.category && QByteArray(context.category).startsWith("tarvo.relkan")) {
        std::lock_guard lock(linesMutex);
        lines << text;
    }
    // The lock is already released here, so the earlier handler does not run while linesMutex is
    // held.
    if (previous)
        previous(type, context, text);
}

} // namespace testhost

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

int ConnectRaw(uint16_t port, const char* from) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    // A null from skips the bind; otherwise port 0 in local lets the system choose the source
    // port.
    const bool bound = !from || (inet_pton(AF_INET, from, &local.sin_addr) == 1 &&
                                 bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || !bound || connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    return fd;
}

bool SendRaw(int fd, const QByteArray& bytes) {
    // One send with no retry: a partial write counts as failure, and MSG_NOSIGNAL turns a closed
    // peer into false instead of SIGPIPE.
    return send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
}

bool ClosedByPeer(int fd) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, testenv::DeadlineMs()) != 1)
        return false;
    char c;
    // Zero means an orderly close; a waiting byte gives 1 and a reset gives -1, so both report
    // false.
    return recv(fd, &c, 1, MSG_DONTWAIT) == 0;
}

TraceRecorder::TraceRecorder() {
    std::lock_guard lock(testhost::linesMutex);
    testhost::lines.clear();
    testhost::previous = qInstallMessageHandler(testhost::record);
}

TraceRecorder::~TraceRecorder() {
    qInstallMessageHandler(testhost::previous);
}

QStringList TraceRecorder::Lines() const {
    std::lock_guard lock(testhost::linesMutex);
    return testhost::lines;
}

bool TraceRecorder::Contains(const QString& part) const {
    for (const QString& line : Lines())
        if (line.contains(part))
            return true;
    return false;
}

} // namespace relkantest
