#pragma once
// The test PBX's feature answers: the attendant ring mode (read and set), the background music
// channel (read, and set by the console's key sequence or, on the long-id systems, its direct
// request: the next read reports the channel chosen), and the alarm reports a PBX sends on its
// own. Pure logic with its own lock, like the SMS part.

#include "pbxsim.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pbxsim {

class FeaturePbx {
public:
    // The console id the messages carry (2 bytes, or 4 on the long-id systems).
    explicit FeaturePbx(Bytes consoleId) : consoleId_(std::move(consoleId)) {}

    // The ring mode, forward flag and music channel the next reports give.
    void SetRingMode(uint8_t mode, uint8_t flag);
    void SetMusicChannel(uint8_t channel);
    uint8_t RingMode() const;
    uint8_t MusicChannel() const;

    // The answers to one request packet: QVN_RING_MODE_REP to a ring-mode read (the report)
    // or set (result 0, the mode kept), QVN_BGM_REP to a music read; a music set is kept and
    // not answered; nothing for the others.
    std::vector<Bytes> Answer(const Bytes& request);

    // RXQVN3G_HLS2_QVNI_ALARM_INFO: on the short layout `text` in `width` characters (4, or 8
    // in the eight-digit mode), on the long-id layout counted; then the alarm code and the slot.
    Bytes Alarm(uint16_t code, const std::string& text, uint8_t slot, size_t width = 4) const;

private:
    Bytes Message(uint16_t code, const Bytes& fields) const;
    // The channel a music key sequence sets ("T075" or "P73" and two digits), if it is one.
    static std::optional<uint8_t> MusicKeys(const Bytes& keys);

    Bytes consoleId_;
    mutable std::mutex lock_;
    uint8_t mode_ = 0;
    uint8_t flag_ = 0;
    uint8_t channel_ = 0;
};

} // namespace pbxsim
