/*
 * Accepts connections on a loopback port and answers each complete frame with what the script
 * returns. One thread does the accepting, reading and replying, while test calls change the
 * script, read the request log or drop connections under the same mutex. Unlike the polling, the
 * script runs with that mutex held, so it must not call the server's locking methods. connections_
 * and buffers_ run in parallel: the same index gives a socket and its unfinished input.
 */
#include "fakesmsserver.h"
#include "testdeadline.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tovrintest {

FakeSmsServer::FakeSmsServer() {
    listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port is left at 0, so the system picks a free one and getsockname reads it back. port_
    // stays 0 if any step fails, which tells a test that the server is not running.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (listen_ < 0 || bind(listen_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(listen_, 5) != 0 ||
        getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &size) != 0 || pipe(wake_) != 0)
        return;
    port_ = ntohs(address.sin_port);
    // Until a test sets its own script, each request succeeds: bytes 6 and 7 hold the command,
    // which goes back with result "00".
    script_ = [](const QByteArray& request) {
        return Reply(request.mid(6, 2), "00");
    };
    thread_ = std::thread([this] { Run(); });
}

FakeSmsServer::~FakeSmsServer() {
    if (thread_.joinable()) {
        const char stop = 1;
        [[maybe_unused]] const ssize_t n = write(wake_[1], &stop, 1);
        thread_.join();
    }
    for (const int fd : connections_)
        close(fd);
    for (const int fd : {listen_, wake_[0], wake_[1]})
        if (fd >= 0)
            close(fd);
}

void FakeSmsServer::SetScript(Script script) {
    std::lock_guard lock(mutex_);
    script_ = std::move(script);
}

QList<QByteArray> FakeSmsServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

bool FakeSmsServer::WaitForRequests(qsizetype count) const {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, testenv::Deadline(), [&] { return requests_.size() >= count; });
}

int FakeSmsServer::Accepted() const {
    std::lock_guard lock(mutex_);
    return accepted_;
}

void FakeSmsServer::DropConnections() {
    std::lock_guard lock(mutex_);
    for (const int fd : connections_) {
        shutdown(fd, SHUT_RDWR);
        close(fd);
    }
    connections_.clear();
    buffers_.clear();
}

bool FakeSmsServer::Quiet() const {
    std::lock_guard lock(mutex_);
    if (busy_)
        return false;
    // A connection waiting to be accepted counts as work, and so do unread bytes below. Half a
    // frame already moved to buffers_ does not.
    pollfd p{listen_, POLLIN, 0};
    if (poll(&p, 1, 0) != 0)
        return false;
    for (const int fd : connections_) {
        int unread = 0;
        if (ioctl(fd, FIONREAD, &unread) != 0 || unread > 0)
            return false;
    }
    return true;
}

QByteArray FakeSmsServer::Reply(const QByteArray& command, const QByteArray& result,
                                const QByteArray& data) {
    // The length covers the eight-character name and the data, not the other 13 bytes: without
    // data it is "0008" and the frame has 21 bytes.
    QByteArray frame = "\x02" + QByteArray::number(8 + data.size()).rightJustified(4, '0') + "S" +
                       command + result + "AGENT_00" + data + "00\x04";
    return frame;
}

void FakeSmsServer::Run() {
    for (;;) {
        std::vector<pollfd> fds{{wake_[0], POLLIN, 0}, {listen_, POLLIN, 0}};
        {
            std::lock_guard lock(mutex_);
            for (const int fd : connections_)
                fds.push_back({fd, POLLIN, 0});
        }
        // Polling happens without the lock so that test calls can get in. The list is rebuilt each
        // round, so a connection accepted now is first read in the next one.
        if (poll(fds.data(), fds.size(), 5) < 0)
            continue;
        if (fds[0].revents)
            return;
        std::lock_guard lock(mutex_);
        busy_ = true;
        if (fds[1].revents & POLLIN) {
            const int fd = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                connections_.push_back(fd);
                buffers_.emplace_back();
                ++accepted_;
            }
        }
        for (size_t i = 2; i < fds.size(); ++i)
            if (fds[i].revents & (POLLIN | POLLHUP))
                ReadFrom(fds[i].fd);
        busy_ = false;
    }
}

void FakeSmsServer::ReadFrom(int fd) {
    // DropConnections may have run since the poll, so a descriptor that is no longer listed is
    // ignored.
    size_t index = 0;
    while (index < connections_.size() && connections_[index] != fd)
        ++index;
    if (index == connections_.size())
        return;
    char chunk[512];
    const ssize_t n = recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
    if (n <= 0) {
        close(fd);
        connections_.erase(connections_.begin() + long(index));
        buffers_.erase(buffers_.begin() + long(index));
        return;
    }
    QByteArray& buffer = buffers_[index];
    buffer.append(chunk, n);
    // TCP keeps no frame borders: a chunk may hold part of a frame or several. Ten bytes reach
    // past the length digits; "0074" then means 74 + 13 = 87 bytes in all.
    while (buffer.size() >= 10) {
        const qsizetype total = buffer.mid(1, 4).toInt() + 13;
        if (buffer.size() < total)
            break;
        const QByteArray request = buffer.left(total);
        buffer.remove(0, total);
        // Logged before the reply goes out, so a test whose call has returned finds its request in
        // Requests without waiting.
        requests_ << request;
        arrived_.notify_all();
        const QByteArray reply = script_ ? script_(request) : QByteArray();
        // MSG_NOSIGNAL turns a send to a closed peer into an error instead of a signal that would
        // end the test program.
        if (!reply.isEmpty())
            send(fd, reply.constData(), size_t(reply.size()), MSG_NOSIGNAL);
    }
}

} // namespace tovrintest
