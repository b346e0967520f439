/*
 * Builds request frames and takes reply frames apart by fixed byte offsets. The parsers accept a
 * reply only when its size agrees with the length written in its head, and that check is what
 * keeps their later offsets inside the frame.
 */
#include "tovrin/agentframe.h"

#include "tovrin/smstext.h"

namespace tovrin {

namespace agentframe {

// L from a frame whose length was checked against it.
int lengthOf(QByteArrayView frame) {
    return ((frame[1] - '0') * 1000) + ((frame[2] - '0') * 100) + ((frame[3] - '0') * 10) +
           (frame[4] - '0');
}

// A whole reply: its length matches its L.
bool isWhole(QByteArrayView frame) {
    if (frame.size() < kFrameHead)
        return false;
    const std::optional<int> l = ReplyLength(frame.first(kFrameHead));
    return l && frame.size() == *l + kFrameOverhead;
}

} // namespace agentframe

std::optional<QByteArray> BuildFrame(QByteArrayView command, QByteArrayView agentName,
                                     QByteArrayView data, char end) {
    // With 60 bytes of data L is 68, written as "0068", and the whole frame is 68 + 13 = 81 bytes.
    const qsizetype l = 8 + data.size();
    if (l > 9999 || command.size() != 2 || agentName.size() > 8)
        return std::nullopt;
    QByteArray frame;
    frame += '\x02';
    frame += QByteArray::number(l).rightJustified(4, '0');
    frame += 'S';
    frame += command.toByteArray();
    frame += "00";
    // rightJustified pads but does not cut, so the size check above is what keeps the name at
    // exactly 8 bytes.
    frame += agentName.toByteArray().rightJustified(8, ' ');
    frame += data.toByteArray();
    frame += "00";
    frame += end;
    return frame;
}

std::optional<int> ReplyLength(QByteArrayView head) {
    if (head.size() < 5 || head[0] != '\x02')
        return std::nullopt;
    for (qsizetype i = 1; i <= 4; ++i)
        if (head[i] < '0' || head[i] > '9')
            return std::nullopt;
    const int l = agentframe::lengthOf(head);
    // L must cover at least the 8-byte name; the largest accepted L is 1011, as 1011 + 13 = 1024.
    if (l < 8 || l + kFrameOverhead > kMaxReply)
        return std::nullopt;
    return l;
}

int ReplyResult(QByteArrayView frame) {
    if (frame.size() < 10)
        return 0;
    const char a = frame[8];
    const char b = frame[9];
    if (a < '0' || a > '9' || b < '0' || b > '9')
        return 0;
    return (a - '0') * 10 + (b - '0');
}

std::optional<SmsRecord> ParseSendResultReply(QByteArrayView frame) {
    if (!agentframe::isWhole(frame))
        return std::nullopt;
    const int l = agentframe::lengthOf(frame);
    // The text starts at byte 79 and the flag is the last data byte, at L + 9. L = 70 therefore
    // means an empty text, and L = 100 gives 30 bytes of text with the flag at byte 109.
    if (l < 70)
        return std::nullopt;
    SmsRecord r;
    r.tag = frame.sliced(19, 20).toByteArray();
    r.destination = frame.sliced(39, 20).toByteArray();
    r.callback = frame.sliced(59, 20).toByteArray();
    r.text = UnescapeSmsText(frame.sliced(79, l - 70));
    r.flag = frame[l + 9] == '0' ? '0' : '1';
    return r;
}

std::optional<ReceivedRecord> ParseReceivedReply(QByteArrayView frame) {
    if (!agentframe::isWhole(frame))
        return std::nullopt;
    const int l = agentframe::lengthOf(frame);
    // No flag follows the text here, so the smallest L is one less than in the send-result reply.
    if (l < 69)
        return std::nullopt;
    ReceivedRecord r;
    r.sender = frame.sliced(59, 20).toByteArray();
    r.text = frame.sliced(79, l - 69).toByteArray();
    return r;
}

} // namespace tovrin
