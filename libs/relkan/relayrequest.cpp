/*
 * Builds and takes apart the length-prefixed blocks that carry one text to a list of numbers.
 * headerLength holds the bounds checks, and both ParseRelayRequest and CRelayStreamReader::Take
 * run it before they rely on any length. The reader gathers stream bytes in held_ through Append;
 * Take finds where the first request ends, has ParseRelayRequest decode it and keeps the rest for
 * the next call.
 */
#include "relkan/relayrequest.h"

namespace relkan {

namespace relayrequest {

QByteArray withoutZeros(QByteArrayView bytes) {
    QByteArray out;
    out.reserve(bytes.size());
    for (const char c : bytes)
        if (c != '\0')
            out += c;
    return out;
}

// The length of the number list and callback at the start of bytes; none while they are not
// all there.
std::optional<qsizetype> headerLength(QByteArrayView bytes) {
    if (bytes.isEmpty())
        return std::nullopt;
    // Read as unsigned: where char is signed, a length of 200 would otherwise come out negative.
    const auto byteAt = [&](qsizetype i) {
        return uint8_t(bytes[i]);
    };
    const int count = byteAt(0);
    qsizetype p = 1;
    // Counts only entries that hold bytes. For the bytes 1, 3, "555", 0 the entry ends at p = 5,
    // the callback length there is 0 and the result is 6, where the text starts.
    for (int read = 0; read < count;) {
        if (p >= bytes.size())
            return std::nullopt; // fewer entries than announced
        const int length = byteAt(p++);
        if (length == 0)
            continue;
        // Compared with what is left, before p moves, so p never passes the end.
        if (length > bytes.size() - p)
            return std::nullopt;
        p += length;
        ++read;
    }
    if (p >= bytes.size())
        return std::nullopt;
    const int callbackLength = byteAt(p++);
    if (callbackLength > bytes.size() - p)
        return std::nullopt;
    return p + callbackLength;
}

} // namespace relayrequest

std::optional<QByteArray> BuildRelayRequest(const RelayRequest& request) {
    if (request.numbers.size() > 255 || request.callback.size() > 255)
        return std::nullopt;
    QByteArray block;
    block += char(uint8_t(request.numbers.size()));
    for (const QByteArray& number : request.numbers) {
        if (number.size() > 255)
            return std::nullopt;
        block += char(uint8_t(number.size()));
        block += number;
    }
    block += char(uint8_t(request.callback.size()));
    block += request.callback;
    block += relayrequest::withoutZeros(request.text);
    block += '\0';
    // Checked with the closing zero byte already added, so at most 2047 bytes are left for
    // everything else.
    if (block.size() > kMaxRelayBlock)
        return std::nullopt;
    return block;
}

std::optional<RelayRequest> ParseRelayRequest(QByteArrayView block) {
    using relayrequest::withoutZeros;
    const std::optional<qsizetype> header = relayrequest::headerLength(block);
    if (!header)
        return std::nullopt;
    RelayRequest request;
    const int count = uint8_t(block[0]);
    qsizetype p = 1;
    // Has no bounds checks of its own: headerLength has walked the same entries, and both loops
    // must skip empty ones alike. A number made only of zero bytes becomes empty here but still
    // counts.
    while (request.numbers.size() < count) {
        const int length = uint8_t(block[p++]);
        if (length == 0)
            continue;
        request.numbers << withoutZeros(block.sliced(p, length));
        p += length;
    }
    const int callbackLength = uint8_t(block[p++]);
    request.callback = withoutZeros(block.sliced(p, callbackLength));
    request.text = withoutZeros(block.sliced(*header));
    return request;
}

void CRelayStreamReader::Append(QByteArrayView bytes) {
    held_.append(bytes);
}

// One Append may bring several requests, so the caller repeats Take until it gets kNone.
CRelayStreamReader::Next CRelayStreamReader::Take(bool ended) {
    Next next;
    if (held_.isEmpty())
        return next;
    const auto refuse = [&](const char* reason) {
        // Without a known end of this request there is no telling where the next one starts, so
        // everything held is dropped.
        held_.clear();
        next.kind = Next::kRefused;
        next.reason = reason;
        return next;
    };
    const std::optional<qsizetype> header = relayrequest::headerLength(held_);
    if (!header) {
        if (held_.size() >= kMaxRelayBlock)
            return refuse("its numbers and callback reach past 2048 bytes");
        if (ended)
            return refuse("it was cut short");
        return next;
    }
    // The search starts behind the header, where zero is an ordinary length byte.
    const qsizetype zero = held_.indexOf('\0', *header);
    qsizetype end = -1;  // where the request's bytes end
    qsizetype used = -1; // and what it takes of the stream
    // The zero byte may be at index 2047 at most, which makes 2048 bytes with it.
    if (zero >= 0 && zero < kMaxRelayBlock) {
        end = zero;
        used = zero + 1;
    } else if (held_.size() > kMaxRelayBlock) {
        return refuse("it is longer than 2048 bytes");
    } else if (ended) {
        end = used = held_.size();
    } else {
        return next;
    }
    next.kind = Next::kRequest;
    // The dereference holds because end is never before *header, so the header found above lies
    // whole within these bytes.
    next.request = *ParseRelayRequest(QByteArrayView(held_).first(end));
    held_.remove(0, used);
    return next;
}

} // namespace relkan
