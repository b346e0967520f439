#pragma once
// The one receive step. Every message the PBX sends is framed here by its catalogue row: the
// code picks the row, the row gives the length (a fixed size, or the length word), the message
// is bounded against its declared end and the packet's end, the console identifier is checked
// by the one rule, one trace line is written with the secrets hidden (cut-short and dropped
// messages included), and the owner's handler gets a view of the framed message that it cannot
// read past.

#include "pbxlink/receive/bytereader.h"
#include "pbxlink/receive/consoleid.h"
#include "pbxlink/receive/pbxcatalog.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

class ITraceSink;
struct RxContext;

using PacketView = std::span<const uint8_t>;

// A handler's result that ends the walk of the packet.
constexpr uint16_t kEndWalk = 0xFFFF;

// One received message, framed, as its owner's handler sees it.
struct RxMessage {
    const PbxMessageInfo* info = nullptr; // its catalogue row
    uint16_t code = 0;
    bool longId = false; // the long-id layouts of system types 103 and 104
    // Its bytes from the code byte to its declared end; the packet holds every one of them.
    pbx::ByteReader m;
    size_t id = 0;                      // offset of the console identifier: right after the header
    size_t payload = 0;                 // first byte after the identifier
    const RxContext* context = nullptr; // who this console is, for IsThisConsole

    PbxMsg Id() const { return info->id; }
    size_t size() const { return m.size(); }
    // The long-id offset or the short-id offset of a field.
    size_t at(size_t longIdOffset, size_t shortIdOffset) const {
        return longId ? longIdOffset : shortIdOffset;
    }
    // True when the identifier field at `at` names this console; false when it does not fit.
    bool IsThisConsole(size_t at) const;
};

// What the step needs of the session: the layout, who this console is and the trace sink.
struct RxContext {
    bool longId = false;         // the layouts of system types 103 and 104
    ITraceSink* trace = nullptr; // null: no trace line is built
    // The console number and identifier mode; without them no message is this console's.
    bool hasConsole = false;
    QString number{};
    bool eightDigit = false;
    uint16_t assignedId = 0;
    // Packed when a message first asks (most messages of a busy PBX name no console).
    mutable std::optional<ConsoleIdentity> identity{};

    static RxContext For(bool longId, const QString& number, bool eightDigit, uint16_t assignedId,
                         ITraceSink* trace) {
        return {longId, trace, true, number, eightDigit, assignedId, {}};
    }
    // Who this console is, in the context's layout; null when that is not known.
    const ConsoleIdentity* Console() const {
        if (!hasConsole)
            return nullptr;
        if (!identity)
            identity = ConsoleIdentity::Of(longId, number, eightDigit, assignedId);
        return &*identity;
    }
};

// The part of the program that acts on received messages of its groups.
class IRxOwner {
public:
    virtual ~IRxOwner() = default;
    // Acts on one framed message that names this console (or no console). False when its
    // fields do not fit in it: the step traces that and drops the rest of the packet.
    virtual bool OnReceived(RxMessage& message) = 0;
};

// One row of an owner's table: a received message and the member that acts on it; without a
// member the message is traced and nothing else.
template <class Owner> struct RxRoute {
    PbxMsg id;
    bool (Owner::*handle)(RxMessage&) = nullptr;
};

// Hands the message to its member. A table in catalogue order (the usual case) is indexed
// directly; any other is searched.
template <class Owner>
bool RouteReceived(Owner& owner, std::span<const RxRoute<Owner>> routes, RxMessage& message) {
    const PbxMsg id = message.Id();
    const RxRoute<Owner>* found = nullptr;
    if (!routes.empty() && id >= routes.front().id) {
        const size_t at = size_t(id) - size_t(routes.front().id);
        if (at < routes.size() && routes[at].id == id)
            found = &routes[at];
    }
    for (size_t i = 0; !found && i < routes.size(); ++i)
        if (routes[i].id == id)
            found = &routes[i];
    return found && found->handle ? (owner.*found->handle)(message) : true;
}

// The step for the message at `offset` of a received packet, whose code is `code` and whose
// owner is `ownerKind`, in the context's layout. Returns the bytes it occupies, or kEndWalk for a
// code the catalogue does not give that owner in that layout (no trace line), for a message cut
// short by the packet's end or too short for its own header and identifier, and for one whose
// fields do not fit in it.
uint16_t ReceiveMessage(const RxContext& context, RxOwner ownerKind, IRxOwner& owner, uint16_t code,
                        PacketView packet, uint32_t offset);

// The bytes of a message that its trace line hides: [begin, end) of the message's bytes. A
// message the packet does not hold whole hides everything after its identifier, since its
// layout cannot be trusted.
TraceMask ReceivedSecret(const RxMessage& message, bool whole);
