#pragma once
// What the log-on and system-information managers share: the session's timers.

#include "msg/msg.h"
#include "session/sessionhost.h"

namespace sessionmsg {

// Kills one of the session timers.
inline void KillSessionTimer(ISessionHost& host, int id) {
    if (msg::MessageTarget* session = host.RequestContext().SessionTarget())
        session->killTimer(id);
}

} // namespace sessionmsg
