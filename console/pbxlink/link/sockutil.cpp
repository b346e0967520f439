/*
 * Makes bound, non-blocking IPv4 sockets and reads back the port a socket got.
 */
#include "pbxlink/link/sockutil.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sockutil {

int OpenBound(int type, const QString& localAddress, uint16_t port) {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    // inet_pton returns 1 only for a valid dotted address; parsing it before socket() means a bad
    // one leaves no descriptor to close.
    if (!localAddress.isEmpty() &&
        inet_pton(AF_INET, localAddress.toLatin1().constData(), &local.sin_addr) != 1)
        return -1;
    const int fd = socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

uint16_t LocalPort(int fd) {
    sockaddr_in local{};
    socklen_t len = sizeof local;
    // When OpenBound was given port 0 the system picked the port, and getsockname is how it
    // becomes known.
    if (fd < 0 || getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len) != 0)
        return 0;
    return ntohs(local.sin_port);
}

} // namespace sockutil
