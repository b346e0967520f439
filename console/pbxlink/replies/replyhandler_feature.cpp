// Flexible button, PBX alarm, prepaid call and account code replies.

#include "common/shared.h"
#include "pbxlink/replies/replyhandler.h"
#include "pbxlink/replies/replyparse.h"

namespace replyfeature {

// The kind byte separates a button's contents (0) from the answer to a write (16); both button
// handlers accept a record of another kind without acting on it.
constexpr uint8_t kButtonData = 0;
constexpr uint8_t kWriteResult = 16;

} // namespace replyfeature

// Decodes the layouts with the kind byte at payload + 1; button type, system family and identifier
// mode decide how the data field is read. Returns false only when a field it needs is missing.
bool CQVNReplyHandler::OnFlexButton(RxMessage& r) {
    using namespace replyfeature;
    const size_t p = r.payload;
    const uint8_t index = r.m.u8(p);
    const uint8_t kind = r.m.u8(p + 1);
    const uint16_t type = r.m.u16(p + 10);
    // The type word is read before the kind is looked at, so a write result must also reach
    // through payload + 11 to be accepted.
    if (!r.m.ok())
        return false;
    const size_t data = p + 12;
    if (kind == kWriteResult) {
        const uint16_t result = r.m.u16(data);
        if (!r.m.ok())
            return false;
        replyparse::ShowOutcome(context_.Dialogs(), result == 0, "#:inform_flex_success",
                                "#:error_msg_flex_fail");
        return true;
    }
    if (kind != kButtonData)
        return true;

    const int family = SystemFamilyOf(context_.SystemType());
    // Type 6 carries text only in families 1 and 2; elsewhere it falls through to the 16-bit value
    // below.
    const bool textButton = type == 10 || type == 11 || (type == 6 && (family == 1 || family == 2));
    IReplyForwarders& frame = context_.Forwarders();
    if (textButton) {
        if (!r.m.has(data, 1))
            return false;
        size_t at = data;
        frame.OnFlexBtnReply(index, type, 0, replyparse::Counted(r.m, at));
        return true;
    }
    // This has to come before the 16-bit read: the number is a packed 32-bit value here, and two
    // bytes would give half of it.
    if (!r.longId && context_.EightDigitMode() && type == 5) {
        const uint32_t number = r.m.u32(data);
        if (!r.m.ok())
            return false;
        frame.OnFlexBtnReply(index, type, 0, UnpackDialDigits(number));
        return true;
    }
    const uint16_t value = r.m.u16(data);
    if (!r.m.ok())
        return false;
    // Type 6 hands on the value as number and text, 68 and 51 as number with an empty text, the
    // rest as text with number 0.
    if (type == 6)
        frame.OnFlexBtnReply(index, type, value, IntToString(value));
    else if (type == 68 || type == 51)
        frame.OnFlexBtnReply(index, type, value, {});
    else
        frame.OnFlexBtnReply(index, type, 0, IntToString(value));
    return true;
}

bool CQVNReplyHandler::OnZqFlexButton(RxMessage& r) {
    using namespace replyfeature;
    const uint8_t kind = r.m.u8(8);
    if (!r.m.ok())
        return false;
    // The kind must be settled first because offset 19 is shared: a write result has its 16-bit
    // code there, a button record its type and option bytes.
    if (kind == kWriteResult) {
        const uint16_t result = r.m.u16(19);
        if (!r.m.ok())
            return false;
        replyparse::ShowOutcome(context_.Dialogs(), result == 0, "#:inform_flex_success",
                                "#:error_msg_flex_fail");
        return true;
    }
    if (kind != kButtonData)
        return true;
    const uint16_t number = r.m.u16(9);
    const uint8_t type = r.m.u8(19);
    const uint8_t option = r.m.u8(20);
    const uint8_t access = r.m.u8(21);
    if (!r.m.ok() || !r.m.has(22, 1))
        return false;
    size_t at = 22;
    const QString text = replyparse::Counted(r.m, at);
    context_.Forwarders().OnZqFlexBtnReply(number, type, text, option, access);
    return true;
}

// The text comes before the code and index, so their offsets depend on its length. In the short
// layout a width of 4 puts the code at 11 and the index at 13, a width of 8 at 15 and 17.
bool CQVNReplyHandler::OnAlarm(RxMessage& r) {
    size_t at = 0;
    QString text;
    if (r.longId) {
        if (!r.m.has(8, 1))
            return false;
        at = 8;
        text = replyparse::Counted(r.m, at);
    } else {
        at = 7; // offset 6 is not read
        text = replyparse::Fixed(r.m, at, FixedWidth());
    }
    const uint16_t code = r.m.u16(at);
    const uint8_t index = r.m.u8(at + 2);
    if (!r.m.ok())
        return false;
    ForwardAlarm(code, text.trimmed(), index);
    return true;
}

bool CQVNReplyHandler::OnPrepaidCall(RxMessage& r) {
    using namespace replyfeature;
    const size_t p = r.payload;
    const uint8_t kind = r.m.u8(p);
    if (!r.m.ok())
        return false;
    if (kind != 0) {
        const uint16_t result = r.m.u16(p + 1);
        if (!r.m.ok())
            return false;
        // Only 0 is a success; any other answer is a refused entry.
        replyparse::ShowOutcome(context_.Dialogs(), result == 0,
                                "#:inform_inputsuccess_prepaid_call",
                                "#:error_msg_inputfail_prepaid_call");
        return true;
    }
    // An information reply without numbers (length 5) answers an empty query.
    if (r.size() == 9)
        return true;
    // The wide layouts hold two 32-bit packed numbers, the narrow one two 16-bit ones, so the text
    // starts at p + 9 (1 + 4 + 4) or p + 5 (1 + 2 + 2).
    const bool wide = r.longId || context_.EightDigitMode();
    uint32_t first = 0;
    uint32_t second = 0;
    size_t textAt = 0;
    if (wide) {
        first = r.m.u32(p + 1);
        second = r.m.u32(p + 5);
        textAt = p + 9;
    } else {
        first = r.m.u16(p + 1);
        second = r.m.u16(p + 3);
        textAt = p + 5;
    }
    if (!r.m.ok())
        return false;
    context_.Forwarders().OnPrepaidCallInfo(0, UnpackDialDigits(first), UnpackDialDigits(second),
                                            replyparse::Rest(r.m, textAt).trimmed());
    return true;
}

bool CQVNReplyHandler::OnAccountCode(RxMessage& r) {
    const uint16_t result = r.m.u16(r.payload);
    // A refused code is still a handled message; false is returned only for a missing result word.
    if (!r.m.ok())
        return false;
    // Only 0 is a success; 0x12 and any other answer are a refused code.
    replyparse::ShowOutcome(context_.Dialogs(), result == 0, "#:inform_success_account_code",
                            "#:error_msg_inputfail_account_code");
    return true;
}
