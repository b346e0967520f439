#pragma once
// What the CDMA modem says, read from its bursts (the bytes of one read, line ends removed).

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace tovrin {

// The answers to "ATZ", "ATE0" (echoed) and "ATQ1".
bool IsResetAnswer(QByteArrayView burst);
// The firmware version x.y.z at the end of a "+GMR" answer as the number xyz; none when the
// burst is no version answer.
std::optional<int> ParseFirmwareVersion(QByteArrayView burst);

struct NewMtMessage {
    QByteArray sender;
    QByteArray text; // as the modem gave it (escaped)
};
// A received message: "$NEWMT:" fields separated by commas, the sender the third, the text
// between the first and the last double quote. None when the burst is none or does not parse.
std::optional<NewMtMessage> ParseNewMt(QByteArrayView burst);

enum class ChannelNotice { kNone, kOpened, kClosed };
// "CONNECT", or a status of exactly three characters ending in "3" (open) or "0" (closed).
ChannelNotice ParseChannelNotice(QByteArrayView burst);

// The modem's answer to "AT$SMSMO", and its acknowledgement of the message.
bool IsSendAnswer(QByteArrayView burst);
bool IsSendAcknowledged(QByteArrayView burst);

} // namespace tovrin
