#pragma once
// The test PBX's codes: the authorization codes the console lists, reads and writes (station
// codes by port, system codes 1 to n, each a password and a day, night and timed class), the
// prepaid amounts of station ranges it reads and sets, and the account codes it enters. Pure
// logic with its own lock, like the other parts: packets in, packets out.

#include "pbxsim.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace pbxsim {

struct AuthCode {
    std::string password;
    uint8_t day = 1, night = 1, timed = 1; // classes 1 to 11
    bool operator==(const AuthCode&) const = default;
};

class CodesPbx {
public:
    // The console id the messages carry (2 bytes, or 4 on the long-id systems); `wideNumbers`:
    // station numbers of the short layouts travel in four bytes (the eight-digit mode).
    explicit CodesPbx(Bytes consoleId, bool wideNumbers = false)
        : consoleId_(std::move(consoleId)), wideNumbers_(wideNumbers) {}

    static constexpr uint8_t kStationCodes = 0;
    static constexpr uint8_t kSystemCodes = 1;
    // What the code list reports: the number of system codes and the password length limit.
    static constexpr uint16_t kSystemCodeCount = 10;
    static constexpr uint8_t kPasswordLimit = 8;

    void SetCode(uint8_t kind, uint16_t index, const AuthCode& code);
    AuthCode Code(uint8_t kind, uint16_t index) const;
    // The amount kept for a station range (its first and last station as typed).
    std::string Amount(const std::string& first, const std::string& last) const;
    std::vector<std::string> AccountCodes() const;

    // The answers to one request packet: AUTH_CODE_INFO_REP and AUTH_CODE_SETTING_REP, the
    // prepaid information or result, the account-code result; nothing for any other packet.
    std::vector<Bytes> Answer(const Bytes& request);

private:
    size_t IdSize() const { return consoleId_.size(); }
    bool LongId() const { return IdSize() == 4; }
    Bytes Message(uint16_t code, const Bytes& fields) const;
    std::vector<Bytes> AnswerInfo(const Bytes& request) const;
    std::vector<Bytes> AnswerSetting(const Bytes& request);
    std::vector<Bytes> AnswerPrepaid(const Bytes& request);
    std::vector<Bytes> AnswerAccount(const Bytes& request);

    Bytes consoleId_;
    bool wideNumbers_;
    mutable std::mutex lock_;
    std::map<std::pair<uint8_t, uint16_t>, AuthCode> codes_;
    std::map<std::pair<uint32_t, uint32_t>, std::string> amounts_; // by packed first, last
    std::vector<std::string> accounts_;
};

} // namespace pbxsim
