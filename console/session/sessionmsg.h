#pragma once
// Pieces the log-on and system-information parsers share: the console identifier of a
// received message, and its trace line.

#include "common/shared.h"
#include "msg/msg.h"
#include "pbxlink/bytereader.h"
#include "pbxlink/pbxcatalog.h"
#include "session/sessionhost.h"

#include <QString>

#include <cstddef>
#include <cstdint>

namespace sessionmsg {

// True when the identifier at `at` names this console: the packed session number as four
// bytes (long id), else two bytes: the identifier the PBX assigned in eight-digit mode, or the
// low 16 bits of the packed number. A field past the message's end never matches.
inline bool IsForThisConsole(pbx::ByteReader& m, size_t at, bool longId, ISessionHost& host) {
    const uint32_t own = PackDialDigits(host.OwnNumber());
    if (longId) {
        const uint32_t id = m.u32(at);
        return m.ok() && id == own;
    }
    IRequestContext& context = host.RequestContext();
    const uint16_t expected = context.EightDigitMode() ? context.AssignedId() : uint16_t(own);
    const uint16_t id = m.u16(at);
    return m.ok() && id == expected;
}

// Writes "(MM/DD hh:mm:ss)  [R:RXQVN3]->NAME<<  " and the message's bytes. Only the message's
// own bytes are dumped, so a secret carried by another message of the packet never shows;
// `mask` hides a secret of this one.
inline void TraceReceived(ISessionHost& host, uint16_t category, const QString& name,
                          const pbx::ByteReader& message, TraceMask mask = {}) {
    ITraceSink* sink = host.RequestContext().TraceSink();
    if (!sink)
        return;
    const QString prefix = PbxTimeStamp() + kReceivedTracePrefix + name;
    sink->Trace(category, PbxTraceLine(prefix, "<<  ", {message.data(), message.size()}, mask));
}

// Kills one of the session timers.
inline void KillSessionTimer(ISessionHost& host, int id) {
    if (msg::MessageTarget* session = host.RequestContext().SessionTarget())
        session->killTimer(id);
}

} // namespace sessionmsg
