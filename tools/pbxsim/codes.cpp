/*
 * Dispatches a request by its first two bytes to one handler, which finds its fields after the
 * four header bytes and the console id, so every offset moves with the id's size. Handlers return
 * no packet when a request is too short to parse, and cap the counts they read from it by the
 * bytes that follow. What a console write stores is what later reads answer and what the public
 * getters show, all under one lock.
 */
#include "codes.h"

#include "simout.h"
#include "stations.h"

#include <algorithm>

namespace pbxsim {

namespace {

constexpr uint16_t kPrepaid = 0x490F;
constexpr uint16_t kAccountCode = 0x4910;
constexpr uint16_t kAuthInfo = 0x4925;
constexpr uint16_t kAuthSetting = 0x4926;
constexpr uint8_t kWrite = 0x10;
constexpr size_t kAmountWidth = 6;
// The write results of an authorization code: written, or refused for the reason given.
constexpr uint8_t kWritten = 1;
constexpr uint8_t kDuplicatePassword = 1;
constexpr uint8_t kPasswordTooLong = 2;

// A packet under two bytes yields 0, which matches no case in Answer, so it goes unanswered.
uint16_t CodeOf(const Bytes& b) {
    return b.size() < 2 ? 0 : uint16_t(b[0] << 8 | b[1]);
}

// Big-endian: the bytes 12 34 (hex) give 0x1234. The caller must have checked the bounds, since
// nothing here compares `at + width` with the size.
uint32_t ReadNumber(const Bytes& b, size_t at, size_t width) {
    uint32_t v = 0;
    for (size_t i = 0; i < width; ++i)
        v = v << 8 | b[at + i];
    return v;
}

std::string Trimmed(std::string s) {
    const auto blank = [](char c) {
        return c == ' ';
    };
    s.erase(s.begin(), std::find_if_not(s.begin(), s.end(), blank));
    // base() of the reverse iterator points just past the last non-blank, so "50  " becomes "50".
    // An all-blank text is already empty by now, and this erases nothing.
    s.erase(std::find_if_not(s.rbegin(), s.rend(), blank).base(), s.end());
    return s;
}

} // namespace

// Stores the code without the length and duplicate checks a console write goes through in
// AnswerSetting.
void CodesPbx::SetCode(uint8_t kind, uint16_t index, const AuthCode& code) {
    std::lock_guard guard(lock_);
    codes_[{kind, index}] = code;
}

AuthCode CodesPbx::Code(uint8_t kind, uint16_t index) const {
    std::lock_guard guard(lock_);
    const auto found = codes_.find({kind, index});
    return found == codes_.end() ? AuthCode{} : found->second;
}

// The typed digits are packed to match the numbers AnswerPrepaid reads from packets. A range with
// no amount gives an empty string here, while the console's read reports "0".
std::string CodesPbx::Amount(const std::string& first, const std::string& last) const {
    std::lock_guard guard(lock_);
    const auto found = amounts_.find({PackDigits(first), PackDigits(last)});
    return found == amounts_.end() ? std::string() : found->second;
}

std::vector<std::string> CodesPbx::AccountCodes() const {
    std::lock_guard guard(lock_);
    return accounts_;
}

Bytes CodesPbx::Message(uint16_t code, const Bytes& fields) const {
    return LengthMessage(code, consoleId_, fields);
}

// No lock is taken here: the handlers that touch shared state lock for themselves, and one thread
// must not lock a std::mutex twice.
std::vector<Bytes> CodesPbx::Answer(const Bytes& request) {
    switch (CodeOf(request)) {
    case kAuthInfo:
        return AnswerInfo(request);
    case kAuthSetting:
        return AnswerSetting(request);
    case kPrepaid:
        return AnswerPrepaid(request);
    case kAccountCode:
        return AnswerAccount(request);
    default:
        return {};
    }
}

// Needs no lock, as it reads constants and the console id, which no method changes after
// construction.
std::vector<Bytes> CodesPbx::AnswerInfo(const Bytes& request) const {
    // Code, length, id, the operation and the kind of codes.
    const size_t at = 4 + IdSize();
    if (request.size() < at + 2)
        return {};
    const uint8_t kind = request[at + 1];
    // Information, the kind, two bytes the console keeps unused, the length limit, the count.
    return {Message(
        kAuthInfo, SimOut{}.u8(0).u8(kind).u8(0).u8(0).u8(kPasswordLimit).u16(kSystemCodeCount).b)};
}

std::vector<Bytes> CodesPbx::AnswerSetting(const Bytes& request) {
    // Code, length, id, the operation, the kind, the code's index; a write goes on with the
    // password (counted) and its classes.
    const size_t at = 4 + IdSize();
    if (request.size() < at + 4)
        return {};
    const uint8_t op = request[at];
    const uint8_t kind = request[at + 1];
    const uint16_t index = uint16_t(request[at + 2] << 8 | request[at + 3]);
    std::lock_guard guard(lock_);
    // Any operation but 0x10 counts as a read and is answered with operation 0. An index with no
    // stored code reads as an empty password with the default classes.
    if (op != kWrite) {
        const auto found = codes_.find({kind, index});
        const AuthCode code = found == codes_.end() ? AuthCode{} : found->second;
        if (LongId())
            return {Message(kAuthSetting, SimOut{}.u8(0).counted(code.password).b)};
        return {Message(kAuthSetting, SimOut{}
                                          .u8(0)
                                          .u8(kind)
                                          .u16(index)
                                          .counted(code.password)
                                          .u8(code.day)
                                          .u8(code.night)
                                          .u8(code.timed)
                                          .b)};
    }
    size_t p = at + 4;
    if (p >= request.size())
        return {};
    // The count byte is capped by what follows it: a count of 8 with 5 bytes left takes those 5,
    // and no class bytes remain.
    const size_t n = std::min<size_t>(request[p], request.size() - p - 1);
    AuthCode code;
    code.password.assign(request.begin() + long(p + 1), request.begin() + long(p + 1 + n));
    p += 1 + n;
    // Classes missing from the end of the packet stay at the default 1 of the fresh AuthCode, not
    // at the values stored earlier for this index.
    for (uint8_t* cls : {&code.day, &code.night, &code.timed})
        if (p < request.size())
            *cls = request[p++];
    // 0xFF stands for "not refused" and is not sent; the checks below replace it with a reason.
    uint8_t refusal = 0xFF;
    if (code.password.size() > kPasswordLimit)
        refusal = kPasswordTooLong;
    // The scan covers codes of every kind, so a station code cannot take a system code's password.
    // The code's own entry is skipped so that it can be rewritten unchanged, and empty passwords
    // may repeat. As this runs after the length check, a duplicate replaces the too-long reason.
    for (const auto& [key, kept] : codes_)
        if (key != std::make_pair(kind, index) && !code.password.empty() &&
            kept.password == code.password)
            refusal = kDuplicatePassword;
    if (refusal == 0xFF)
        codes_[{kind, index}] = code;
    const bool written = refusal == 0xFF;
    SimOut fields;
    if (LongId())
        fields.u8(kWrite);
    else
        fields.u8(kWrite).u8(kind).u16(index);
    fields.u8(written ? kWritten : 0);
    // The reason follows a result byte of 0, which is what tells reason 1 (duplicate) from result
    // 1 (written).
    if (!written)
        fields.u8(refusal);
    return {Message(kAuthSetting, fields.b)};
}

std::vector<Bytes> CodesPbx::AnswerPrepaid(const Bytes& request) {
    // Code, length, id, 0x10 (set) or 0 (read), the first and last station, on a set the
    // amount in six characters. The length word tells the width of the station numbers.
    const size_t at = 4 + IdSize();
    if (request.size() < at + 1)
        return {};
    const bool set = request[at] == kWrite;
    const size_t length = size_t(request[2] << 8 | request[3]);
    // What remains of the length after the id, the operation and a set's amount is the two station
    // numbers. A set with a two-byte id and length 13 leaves 13 - (2 + 1 + 6) = 4, so each number
    // is 2 bytes wide; length 17 leaves 8 and a width of 4. The min keeps a too-small length from
    // wrapping around: it leaves 0, and the width check drops the packet.
    const size_t numbers = length - std::min(length, IdSize() + 1 + (set ? kAmountWidth : 0));
    const size_t width = numbers / 2;
    if ((width != 2 && width != 4) || request.size() < at + 1 + numbers)
        return {};
    const uint32_t first = ReadNumber(request, at + 1, width);
    const uint32_t last = ReadNumber(request, at + 1 + width, width);
    std::lock_guard guard(lock_);
    if (set) {
        const size_t amountAt = at + 1 + numbers;
        // An amount cut short is kept as far as it goes; with no bytes at all an empty amount is
        // stored, which a later read returns instead of "0".
        const size_t n =
            std::min(kAmountWidth, request.size() - std::min(request.size(), amountAt));
        amounts_[{first, last}] = Trimmed(
            std::string(request.begin() + long(amountAt), request.begin() + long(amountAt + n)));
        return {Message(kPrepaid, SimOut{}.u8(1).u16(0).b)};
    }
    const auto found = amounts_.find({first, last});
    const std::string amount = found == amounts_.end() ? "0" : found->second;
    SimOut fields;
    fields.u8(0);
    // The reply's number width follows the system's mode, not the width found in the request.
    if (LongId() || wideNumbers_)
        fields.u32(first).u32(last);
    else
        fields.u16(first).u16(last);
    return {Message(kPrepaid, fields.text(amount).b)};
}

std::vector<Bytes> CodesPbx::AnswerAccount(const Bytes& request) {
    // Code, length, id, the code counted; the answer has no length word.
    const size_t at = 4 + IdSize();
    if (request.size() <= at)
        return {};
    const size_t n = std::min<size_t>(request[at], request.size() - at - 1);
    std::lock_guard guard(lock_);
    // Codes are appended in order of arrival, repeats included.
    accounts_.emplace_back(request.begin() + long(at + 1), request.begin() + long(at + 1 + n));
    return {SimOut{}.u16(kAccountCode).raw(consoleId_).u16(0).b};
}

} // namespace pbxsim
