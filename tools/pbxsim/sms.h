#pragma once
// The test PBX's text messages: the answer to the console's PSTN message request (accepted,
// refused, or no answer at all), and the messages a PBX sends when a key set or an outside
// number writes to the console. Pure logic with its own lock, like the call part: messages out.

#include "stations.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace pbxsim {

class SmsPbx {
public:
    enum class PstnAnswer { Accept, Refuse, Silent };

    // The console id the messages carry (2 bytes, or 4 on the long-id systems).
    explicit SmsPbx(Bytes consoleId) : consoleId_(std::move(consoleId)) {}

    // How the next PSTN message requests are answered (refusal code `error`).
    void SetPstnAnswer(PstnAnswer answer, uint8_t error = 0);
    // The answers to one request packet: RXQDV3G_HLS2_PSTN_MSG_SEND_REP for a PSTN message
    // (0x4917), nothing for any other.
    std::vector<Bytes> Answer(const Bytes& request);

    // QVN_SMSFROM_KEYSET_REP: a key set's message (the sender's port, the text).
    Bytes SmsFromKeyset(uint16_t port, const std::string& text) const;
    // RXQVN3G_HLS2_PSTN_SMS_MSG_EVT: kind 0 a station's message, other kinds an outside
    // number's; `time` is month, day, hour, minute in two digits each.
    Bytes PstnSmsEvent(uint8_t kind, const std::string& text, const std::string& number,
                       const std::string& time) const;

private:
    Bytes Message(uint16_t code, const Bytes& fields) const;

    Bytes consoleId_;
    mutable std::mutex lock_;
    PstnAnswer answer_ = PstnAnswer::Accept;
    uint8_t error_ = 0;
};

} // namespace pbxsim
