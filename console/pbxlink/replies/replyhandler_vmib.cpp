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
        context_.Forwarders().OnVmibGreetingReply(
            {.slot = slot,
             .greeting = k + 1,
             .recordTypeFlags = {r.m.u8(at), r.m.u8(at + 1), r.m.u8(at + 2)}});
    return true;
}

bool CQVNReplyHandler::OnAuthCodeInfo(RxMessage& r) {
    const size_t p = r.payload;
    const uint8_t kind = r.m.u8(p);
    if (!r.m.ok())
        return false;
    if (kind != 0)
        return true;
    const AuthCodeInfoReply info{.type = r.m.u8(p + 1),
                                 .extra = {r.m.u8(p + 2), r.m.u8(p + 3)},
                                 .passwordLimit = r.m.u8(p + 4),
                                 .codeCount = r.m.u16(p + 5)};
    if (!r.m.ok())
        return false;
    context_.Forwarders().OnAuthCodeInfo(info);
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
            const bool ok = r.m.u8(p + 1) == 1;
            const uint8_t reason = ok ? 0 : replyparse::ByteOr(r.m, p + 2, 0);
            context_.Forwarders().OnAuthCodeSetResult(
                {.type = replyvmib::kZqCodeType, .index = 0, .ok = ok, .reason = reason});
            return true;
        }
        size_t at = p + 1;
        const QString code = replyparse::Counted(r.m, at).trimmed();
        AuthCodeSettingReply setting;
        setting.type = replyvmib::kZqCodeType;
        setting.password = code;
        context_.Forwarders().OnAuthCodeSetting(setting);
        return true;
    }
    const uint8_t kind = r.m.u8(6);
    const uint8_t type = r.m.u8(7);
    const uint16_t index = r.m.u16(8);
    if (!r.m.ok() || !r.m.has(10, 1))
        return false;
    if (kind != 0) {
        const bool ok = r.m.u8(10) != 0;
        const uint8_t error = ok ? 0 : replyparse::ByteOr(r.m, 11, 0);
        context_.Forwarders().OnAuthCodeSetResult(
            {.type = type, .index = index, .ok = ok, .reason = error});
        return true;
    }
    size_t at = 10;
    const QString code = replyparse::Counted(r.m, at).trimmed();
    AuthCodeSettingReply setting;
    setting.type = type;
    setting.index = index;
    setting.password = code;
    if (SystemGenerationOf(context_.SystemType()) != 2) {
        setting.dayCos = replyparse::ByteOr(r.m, at, 0);
        setting.nightCos = replyparse::ByteOr(r.m, at + 1, 0);
        setting.timedCos = replyparse::ByteOr(r.m, at + 2, 0);
    }
    context_.Forwarders().OnAuthCodeSetting(setting);
    return true;
}
