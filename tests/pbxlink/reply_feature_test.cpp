// Flexible buttons, PBX alarms, prepaid calls and account codes.

#include "reply_fixture.h"

#include <gtest/gtest.h>

namespace replytest {
namespace {

// Flexible button 3 of a kind and a type, then its data.
Bytes Flex(uint8_t kind, uint16_t type, const Bytes& data) {
    // The kind follows the button, and the type word starts at payload byte 10. The eight 0xEE
    // bytes between them are filler that no expected call contains, so reading the type or the
    // data too early shows up as a wrong value.
    return Cat({{3, kind}, Bytes(8, 0xEE), Word(type), data});
}

// The long-id button report: kind, button 5, type 7, options 1 and 2, text.
Bytes ZqFlex(uint8_t kind, const Bytes& tail) {
    // Here the kind comes first and the button is a word, the reverse of `Flex`. The type, options
    // and text are not added here: `tail` supplies them, or a two-byte result when the kind is 16.
    return Cat({{kind}, Word(5), Bytes(8, 0xEE), tail});
}

// These are the exact entries the call log must hold. Success and failure differ in the title as
// well as in the text, so a right message under the wrong title also fails.
const QString kFlexOk = R"(ShowMessage("#:inform_flex_success", "#:title_inform"))";
const QString kFlexFail = R"(ShowMessage("#:error_msg_flex_fail", "#:title_error"))";
const QString kPrepaidOk = R"(ShowMessage("#:inform_inputsuccess_prepaid_call", "#:title_inform"))";
const QString kPrepaidFail =
    R"(ShowMessage("#:error_msg_inputfail_prepaid_call", "#:title_error"))";
const QString kAccountOk = R"(ShowMessage("#:inform_success_account_code", "#:title_inform"))";
const QString kAccountFail =
    R"(ShowMessage("#:error_msg_inputfail_account_code", "#:title_error"))";

// Kind 16 answers a write: a zero word is success. The long-id refusal is 0x0100, whose low byte
// is zero, so a check of one byte only would take it for success. Kind 0 reports a button, and the
// other kinds tried here make no call.
TEST(ReplyFeature, Table) {
    // How the data is read depends on the type. Type 5 shows a word in decimal, so 0x0201 becomes
    // "513", but in eight-digit mode it unpacks digits, and 0x2AA1 becomes "2001". Type 6 takes a
    // word or a counted text depending on the system. Alarm texts lose their outer blanks, and the
    // number 0x0102 arrives as 258. Prepaid numbers drop leading zero halves and read A as 0, so
    // 0x02A1 is "201". A prepaid report of the kind byte alone is accepted without a call, and any
    // prepaid or account answer tried other than 0 counts as a failure.
    const ReplyCase cases[] = {
        {"flexible button written", 0x490B, false, Flex(16, 0, Word(0)), {kFlexOk}},
        {"flexible button refused", 0x490B, true, Flex(16, 0, Word(1)), {kFlexFail}},
        {"flexible button, other kind", 0x490B, false, Flex(1, 10, Counted("x")), {}},
        {"text button",
         0x490B,
         false,
         Flex(0, 10, Counted("Sales")),
         {R"(OnFlexBtnReply(3, 10, 0, "Sales"))"}},
        {"text button, long id",
         0x490B,
         true,
         Flex(0, 11, Counted("Desk")),
         {R"(OnFlexBtnReply(3, 11, 0, "Desk"))"}},
        {"type 6, family 3",
         0x490B,
         false,
         Flex(0, 6, Word(300)),
         {R"(OnFlexBtnReply(3, 6, 300, "300"))"}},
        {"type 6, family 1",
         0x490B,
         false,
         Flex(0, 6, Counted("Ext")),
         {R"(OnFlexBtnReply(3, 6, 0, "Ext"))"},
         [](ReplyBench& b) {
             // Runs after the bench has set the short layout's usual type and replaces it. The new
             // type must still be one of the short identifier layout, since the message was built
             // for that.
             b.ctx.systemType = 64;
         }},
        {"type 6, family 2",
         0x490B,
         true,
         Flex(0, 6, Counted("Z")),
         {R"(OnFlexBtnReply(3, 6, 0, "Z"))"}},
        {"type 68", 0x490B, false, Flex(0, 68, Word(7)), {R"(OnFlexBtnReply(3, 68, 7, ""))"}},
        {"type 51", 0x490B, true, Flex(0, 51, Word(9)), {R"(OnFlexBtnReply(3, 51, 9, ""))"}},
        {"type 5", 0x490B, false, Flex(0, 5, Word(0x0201)), {R"(OnFlexBtnReply(3, 5, 0, "513"))"}},
        {"type 5, eight-digit",
         0x490B,
         false,
         Flex(0, 5, DWord(0x2AA1)),
         {R"(OnFlexBtnReply(3, 5, 0, "2001"))"},
         EightDigit},
        {"type 5, long id",
         0x490B,
         true,
         Flex(0, 5, Word(12)),
         {R"(OnFlexBtnReply(3, 5, 0, "12"))"}},
        {"long-id button report",
         0x4921,
         true,
         ZqFlex(0, Cat({{7, 1, 2}, Counted("ab")})),
         {R"(OnZqFlexBtnReply(5, 7, "ab", 1, 2))"}},
        {"long-id button written", 0x4921, true, ZqFlex(16, Word(0)), {kFlexOk}},
        {"long-id button refused", 0x4921, true, ZqFlex(16, Word(0x0100)), {kFlexFail}},
        {"long-id button, other kind", 0x4921, true, ZqFlex(2, Word(0)), {}},
        {"alarm, long id",
         0x490D,
         true,
         Cat({Counted(" FAN FAIL "), Word(0x0102), {3}}),
         {R"(ShowAlarm(258, "FAN FAIL", 3))"}},
        {"alarm, short id",
         0x490D,
         false,
         Cat({{0xEE}, Fixed("PSU", 4), Word(9), {1}}),
         {R"(ShowAlarm(9, "PSU", 1))"}},
        {"alarm, eight-digit text",
         0x490D,
         false,
         Cat({{0xEE}, Fixed("LINE 12", 8), Word(9), {1}}),
         {R"(ShowAlarm(9, "LINE 12", 1))"},
         EightDigit},
        {"prepaid information",
         0x490F,
         false,
         Cat({{0}, Word(0x02A1), Word(0x02A5), Fixed(" 12.50", 8)}),
         {R"(OnPrepaidCallInfo(0, "201", "205", "12.50"))"}},
        {"prepaid information, eight-digit",
         0x490F,
         false,
         Cat({{0}, DWord(0x2AA1), DWord(0x2AA5), Fixed("7", 2)}),
         {R"(OnPrepaidCallInfo(0, "2001", "2005", "7"))"},
         EightDigit},
        {"prepaid information, long id",
         0x490F,
         true,
         Cat({{0}, DWord(0x2A1), DWord(0x2A2), Fixed("3", 1)}),
         {R"(OnPrepaidCallInfo(0, "201", "202", "3"))"}},
        {"prepaid information without numbers", 0x490F, true, {0}, {}},
        {"prepaid entry taken", 0x490F, false, Cat({{1}, Word(0)}), {kPrepaidOk}},
        {"prepaid entry refused", 0x490F, true, Cat({{1}, Word(0x12)}), {kPrepaidFail}},
        {"prepaid entry, other answer", 0x490F, false, Cat({{1}, Word(1)}), {kPrepaidFail}},
        {"account code taken", 0x4910, false, Word(0), {kAccountOk}},
        {"account code, answer 1", 0x4910, true, Word(1), {kAccountFail}},
        {"account code refused", 0x4910, false, Word(0x12), {kAccountFail}},
    };
    for (const ReplyCase& c : cases)
        RunReplyCase(c);
}

} // namespace
} // namespace replytest
