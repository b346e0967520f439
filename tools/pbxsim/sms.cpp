/*
 * Builds the test PBX's text-message packets and picks the reply to a PSTN message request. The
 * outcome set beforehand applies to each later request until it is set again; setter and reader
 * share the lock, so outcome and error code change together. The two event builders read only the
 * console id given at construction and take no lock.
 */
#include "sms.h"

#include "simout.h"

namespace pbxsim {

namespace {

constexpr uint16_t kPstnSend = 0x4917;
constexpr uint16_t kSmsFromKeyset = 0x4B05;
constexpr uint16_t kPstnSmsEvent = 0x4919;

} // namespace

void SmsPbx::SetPstnAnswer(PstnAnswer answer, uint8_t error) {
    std::lock_guard guard(lock_);
    answer_ = answer;
    error_ = error;
}

Bytes SmsPbx::Message(uint16_t code, const Bytes& fields) const {
    return LengthMessage(code, consoleId_, fields);
}

std::vector<Bytes> SmsPbx::Answer(const Bytes& request) {
    if (request.size() < 2 || uint16_t(request[0] << 8 | request[1]) != kPstnSend)
        return {};
    std::lock_guard guard(lock_);
    switch (answer_) {
    case PstnAnswer::Accept:
        return {Message(kPstnSend, {1})};
    // A refusal carries one byte more than an acceptance: 0 and then the error code, against the
    // single byte 1.
    case PstnAnswer::Refuse:
        return {Message(kPstnSend, {0, error_})};
    case PstnAnswer::Silent:
        break;
    }
    return {};
}

Bytes SmsPbx::SmsFromKeyset(uint16_t port, const std::string& text) const {
    return Message(kSmsFromKeyset, SimOut{}.u16(port).u16(unsigned(text.size())).text(text).b);
}

Bytes SmsPbx::PstnSmsEvent(uint8_t kind, const std::string& text, const std::string& number,
                           const std::string& time) const {
    // The kind, a message id and a tag the acknowledgement echoes, then the three texts.
    return Message(kPstnSmsEvent,
                   SimOut{}.u8(kind).u32(1).u8(0).counted(text).counted(number).counted(time).b);
}

} // namespace pbxsim
