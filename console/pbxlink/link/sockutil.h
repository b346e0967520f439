#pragma once
// The socket steps the link's and the busy-lamp link's sockets share.

#include <QString>

#include <cstdint>

namespace sockutil {

// A non-blocking IPv4 socket of `type` (SOCK_DGRAM, SOCK_STREAM) bound to `localAddress`
// (empty: any local address) and `port` (0: a free one); -1 when the address is no IPv4
// address or the socket cannot be made or bound.
int OpenBound(int type, const QString& localAddress, uint16_t port);
// The local port a socket is bound to, 0 when it is none.
uint16_t LocalPort(int fd);

} // namespace sockutil
