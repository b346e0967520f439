#include "pbxlink/receive/receive.h"

#include "pbxlink/link/linkcontext.h"

#include <QLatin1StringView>
#include <QString>

bool RxMessage::IsThisConsole(size_t at) const {
    const ConsoleIdentity* console = context ? context->Console() : nullptr;
    if (!console || !m.has(at, console->Width()))
        return false;
    const uint8_t* field = m.data() + at;
    const uint32_t value = console->longId ? uint32_t(field[0]) << 24 | uint32_t(field[1]) << 16 |
                                                 uint32_t(field[2]) << 8 | field[3]
                                           : uint32_t(field[0]) << 8 | field[1];
    return value == console->Value();
}

namespace receivestep {

// A counted text at `lengthAt`: the bytes after the length byte, as many as it says.
TraceMask CountedText(const pbx::ByteReader& m, size_t lengthAt) {
    if (!m.has(lengthAt, 1))
        return {};
    return {lengthAt + 1, lengthAt + 1 + m.data()[lengthAt]};
}

uint8_t ByteOr(const pbx::ByteReader& m, size_t at, uint8_t absent) {
    return m.has(at, 1) ? m.data()[at] : absent;
}

void Trace(const RxContext& context, const RxMessage& message, const char* note,
           std::span<const uint8_t> bytes, TraceMask mask) {
    if (!message.info->name)
        return;
    QString text = PbxTimeStamp() + QLatin1StringView(kReceivedTracePrefix) +
                   QLatin1StringView(message.info->name);
    if (note)
        text += QLatin1StringView(note);
    context.trace->Trace(message.info->category, PbxTraceLine(text, "<<  ", bytes, mask));
}

} // namespace receivestep

TraceMask ReceivedSecret(const RxMessage& message, bool whole) {
    using receivestep::ByteOr;
    using receivestep::CountedText;
    const pbx::ByteReader& m = message.m;
    const RxSecret secret = message.info->frame.secret;
    if (secret == RxSecret::None)
        return {};
    if (!whole)
        return {message.payload, m.size()};
    switch (secret) {
    case RxSecret::AdminPassword: // the own identifier, then the password to the end
        return {message.payload + 2, m.size()};
    case RxSecret::AuthCode:
        // The long layout (a mode byte, then the code or a write's result) is hidden whole.
        if (message.longId)
            return {message.payload, m.size()};
        // Read mode (kind 0): the code's length at 10, then the code.
        return ByteOr(m, message.payload, 1) == 0 ? CountedText(m, 10) : TraceMask{};
    case RxSecret::RoomPassword:
        // The short layout of the activation event is not decoded: all of it is hidden.
        if (!message.longId)
            return {message.payload, m.size()};
        // Activated (1 at 12): the password's length at 14, then the password.
        return ByteOr(m, 12, 0) == 1 ? CountedText(m, 14) : TraceMask{};
    case RxSecret::RoomInfo:
        return {message.payload, m.size()};
    case RxSecret::None:
        break;
    }
    return {};
}

uint16_t ReceiveMessage(const RxContext& context, RxOwner ownerKind, IRxOwner& owner, uint16_t code,
                        PacketView packet, uint32_t offset) {
    const bool longId = context.longId;
    const PbxMessageInfo* row = FindReceivedMessage(code, longId);
    if (!row || row->owner != ownerKind)
        return kEndWalk;
    const RxFrame& frame = row->frame;
    const pbx::ByteReader whole(packet);

    RxMessage message;
    message.info = row;
    message.code = code;
    message.longId = longId;
    message.context = &context;
    const size_t codeBytes = code > 0xFF ? 2 : 1;
    const size_t fixedSize = longId ? frame.longSize : frame.shortSize;
    message.id = fixedSize ? codeBytes : codeBytes + 2;
    message.payload = message.id;
    if (frame.id != RxIdCheck::None)
        message.payload += longId ? 4 : 2;

    // The declared size; 0 while the packet ends before the length word.
    size_t size = fixedSize;
    if (!fixedSize && whole.has(offset, message.id)) {
        const uint8_t* word = packet.data() + offset + codeBytes;
        size =
            size_t(word[0] << 8 | word[1]) + (frame.lengthExtra ? frame.lengthExtra : message.id);
    }
    message.m = whole.sub(offset, size ? size : packet.size());
    const bool complete = size >= message.payload && size < kEndWalk && message.m.size() == size;
    // Only this message's bytes are shown: another message of the packet may carry a secret
    // that only its own row knows how to hide.
    if (context.trace) {
        const std::span<const uint8_t> bytes(message.m.data(), message.m.size());
        receivestep::Trace(context, message, complete ? nullptr : " (cut short, dropped)", bytes,
                           ReceivedSecret(message, complete));
    }
    if (!complete)
        return kEndWalk;

    if (frame.id == RxIdCheck::Console && !message.IsThisConsole(message.id))
        return uint16_t(size);
    if (!owner.OnReceived(message)) {
        if (context.trace)
            receivestep::Trace(context, message, " (fields past its end, dropped)", {}, {});
        return kEndWalk;
    }
    return uint16_t(size);
}
