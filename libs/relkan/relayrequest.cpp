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
    block += request.text;
    if (block.size() > kMaxRelayBlock)
        return std::nullopt;
    return block;
}

std::optional<RelayRequest> ParseRelayRequest(QByteArrayView block) {
    using relayrequest::withoutZeros;
    if (block.size() < 2)
        return std::nullopt; // no room for the callback's length
    const auto byteAt = [&](qsizetype i) {
        return uint8_t(block[i]);
    };
    const int count = byteAt(0);
    qsizetype p = 1;
    RelayRequest request;
    while (request.numbers.size() < count) {
        if (p >= block.size())
            return std::nullopt; // fewer entries than announced
        const int length = byteAt(p++);
        if (length == 0)
            continue;
        if (length > block.size() - p)
            return std::nullopt;
        request.numbers << withoutZeros(block.sliced(p, length));
        p += length;
    }
    if (p >= block.size())
        return std::nullopt;
    const int callbackLength = byteAt(p++);
    if (callbackLength > block.size() - p)
        return std::nullopt;
    request.callback = withoutZeros(block.sliced(p, callbackLength));
    p += callbackLength;
    request.text = withoutZeros(block.sliced(p));
    return request;
}

} // namespace relkan
