#pragma once
// The frames of the SMS server protocol: 0x02, L as four digits, "S", the command, the result,
// the agent name in 8 characters, L - 8 bytes of data, "00" and an end byte. L counts the agent
// name and the data.

#include "tovrin/recordqueue.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace tovrin {

constexpr qsizetype kFrameHead = 10; // the bytes that give L
constexpr qsizetype kFrameOverhead = 13;
// Replies longer than this are refused (the protocol's longest is 243 bytes).
constexpr qsizetype kMaxReply = 1024;

// A request frame; none when the data is too long for L.
std::optional<QByteArray> BuildFrame(QByteArrayView command, QByteArrayView agentName,
                                     QByteArrayView data, char end);
// L from a reply's first ten bytes; none unless they start with 0x02 and four digits and the
// whole reply stays within kMaxReply.
std::optional<int> ReplyLength(QByteArrayView head);
// The reply's result code (bytes 8 and 9); a code that is not a number reads as 0.
int ReplyResult(QByteArrayView frame);

// The reply to the send-result query: tag, destination and callback as they stand (with their
// padding), the text unescaped, flag '0' for an acknowledged message.
std::optional<SmsRecord> ParseSendResultReply(QByteArrayView frame);
// The reply to the received-message query: the sender as it stands and the text as received.
std::optional<ReceivedRecord> ParseReceivedReply(QByteArrayView frame);

} // namespace tovrin
