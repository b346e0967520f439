/*
 * Recognises the modem's answers and notices by fixed text and positions within one burst, keeping
 * no state between bursts.
 */
#include "tovrin/modemreplies.h"

namespace tovrin {

bool IsResetAnswer(QByteArrayView burst) {
    return burst.contains("OKATE0OK");
}

std::optional<int> ParseFirmwareVersion(QByteArrayView burst) {
    if (!burst.startsWith("+GMR") || burst.size() < 9)
        return std::nullopt;
    // The digits are taken at fixed places counted from the end: in "+GMR1.4.7" n is 9, so offsets
    // 4, 6 and 8 give 147. What stands between them is not checked.
    const qsizetype n = burst.size();
    int version = 0;
    for (const qsizetype at : {n - 5, n - 3, n - 1}) {
        const char c = burst[at];
        if (c < '0' || c > '9')
            return std::nullopt;
        version = version * 10 + (c - '0');
    }
    return version;
}

std::optional<NewMtMessage> ParseNewMt(QByteArrayView burst) {
    if (!burst.startsWith("$NEWMT:"))
        return std::nullopt;
    QByteArrayView rest = burst.sliced(7);
    while (!rest.isEmpty() && rest.front() == ' ')
        rest = rest.sliced(1);
    // From 1,2,555,"a,b" the sender is 555 and the text is a,b: commas after the third do not
    // matter, and the text runs to the last quote, so quotes inside it stay.
    const qsizetype first = rest.indexOf(',');
    const qsizetype second = first < 0 ? -1 : rest.indexOf(',', first + 1);
    const qsizetype third = second < 0 ? -1 : rest.indexOf(',', second + 1);
    const qsizetype open = rest.indexOf('"');
    const qsizetype close = rest.lastIndexOf('"');
    if (third < 0 || open < 0 || close <= open)
        return std::nullopt;
    NewMtMessage m;
    m.sender = rest.sliced(second + 1, third - second - 1).toByteArray();
    m.text = rest.sliced(open + 1, close - open - 1).toByteArray();
    return m;
}

ChannelNotice ParseChannelNotice(QByteArrayView burst) {
    if (burst == "CONNECT")
        return ChannelNotice::kOpened;
    // The exact length keeps longer bursts that happen to end in one of these digits from counting
    // as a notice.
    if (burst.size() == 3) {
        if (burst.back() == '3')
            return ChannelNotice::kOpened;
        if (burst.back() == '0')
            return ChannelNotice::kClosed;
    }
    return ChannelNotice::kNone;
}

bool IsSendAnswer(QByteArrayView burst) {
    return burst.contains("$SMSMO");
}

bool IsSendAcknowledged(QByteArrayView burst) {
    return burst.contains("$SMSMOACK");
}

} // namespace tovrin
