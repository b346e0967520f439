// Voice-mailbox greeting and authorization code replies.

#include "common/shared.h"
#include "pbxlink/replies/replyhandler.h"
#include "pbxlink/replies/replyparse.h"

namespace replyvmib {

// The greeting dialog's table has 70 rows.
constexpr int kMaxGreetings = 70;
constexpr size_t kGreetingEntrySize = 3;
// The long-identifier systems have system codes only.
constexpr int kZqCodeType = 1;

} // namespace replyvmib

bool CQVNReplyHandler::OnVmibSlots(RxMessage& r) {
    const uint8_t announced = r.m.u8(9);
    if (!r.m.ok())
        return false;
    // Only the slot bytes the message carries are handed on, and their count with them.
    const QByteArray slotBytes = r.m.tail(10).left(announced);
    if (!slotBytes.isEmpty())
        context_.Forwarders().OnVmibSlotReply(int(slotBytes.size()), slotBytes);
    return true;
}

bool CQVNReplyHandler::OnVmibGreetings(RxMessage& r) {
    using namespace replyvmib;
    const uint8_t slot = r.m.u8(9);
    if (!r.m.ok())
        return false;
    size_t at = 10;
    for (int k = 0; k < kMaxGreetings && r.m.has(at, kGreetingEntrySize);
         ++k, at += kGreetingEntrySize)
        context_.Forwarders().OnVmibGreetingReply(slot, k + 1, r.m.u8(at), r.m.u8(at + 1),
                                                  r.m.u8(at + 2));
    return true;
}

bool CQVNReplyHandler::OnAuthCodeInfo(RxMessage& r) {
    const size_t p = r.payload;
    const uint8_t kind = r.m.u8(p);
    if (!r.m.ok())
        return false;
    if (kind != 0)
        return true;
    const uint8_t p1 = r.m.u8(p + 1);
    const uint8_t p2 = r.m.u8(p + 2);
    const uint8_t p3 = r.m.u8(p + 3);
    const uint8_t p4 = r.m.u8(p + 4);
    const uint16_t p5 = r.m.u16(p + 5);
    if (!r.m.ok())
        return false;
    context_.Forwarders().OnAuthCodeInfo(p1, p2, p3, p4, p5);
    return true;
}

bool CQVNReplyHandler::OnAuthCodeSetting(RxMessage& r) {
    // The long-identifier layout has a mode byte, then the read code's counted password or the
    // write's result (and its reason when it failed); those systems have system codes only and
    // name no code, so the open dialog takes it as the answer to its last request.
    if (r.longId) {
        const size_t p = r.payload;
        const uint8_t mode = r.m.u8(p);
        if (!r.m.ok() || !r.m.has(p + 1, 1))
            return false;
        if (mode != 0) {
            const int ok = r.m.u8(p + 1) == 1 ? 1 : 0;
            const uint8_t reason = ok ? 0 : replyparse::ByteOr(r.m, p + 2, 0);
            context_.Forwarders().OnAuthCodeSetResult(replyvmib::kZqCodeType, 0, ok, reason);
            return true;
        }
        size_t at = p + 1;
        const QString code = replyparse::Counted(r.m, at).trimmed();
        context_.Forwarders().OnAuthCodeSetting(replyvmib::kZqCodeType, 0, code, 0, 0, 0);
        return true;
    }
    const uint8_t kind = r.m.u8(6);
    const uint8_t type = r.m.u8(7);
    const uint16_t index = r.m.u16(8);
    if (!r.m.ok() || !r.m.has(10, 1))
        return false;
    if (kind != 0) {
        const int ok = r.m.u8(10) != 0 ? 1 : 0;
        const uint8_t error = ok ? 0 : replyparse::ByteOr(r.m, 11, 0);
        context_.Forwarders().OnAuthCodeSetResult(type, index, ok, error);
        return true;
    }
    size_t at = 10;
    const QString code = replyparse::Counted(r.m, at).trimmed();
    int x1 = 0, x2 = 0, x3 = 0;
    if (SystemGenerationOf(context_.SystemType()) != 2) {
        x1 = replyparse::ByteOr(r.m, at, 0);
        x2 = replyparse::ByteOr(r.m, at + 1, 0);
        x3 = replyparse::ByteOr(r.m, at + 2, 0);
    }
    context_.Forwarders().OnAuthCodeSetting(type, index, code, x1, x2, x3);
    return true;
}
