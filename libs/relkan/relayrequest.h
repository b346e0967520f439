#pragma once
// The relay request between consoles: N (one byte), N entries of a length byte and that many
// bytes of number, M (one byte) and M bytes of callback number, then the text to the end of the
// block. One request per block of at most 2048 bytes; the server answers nothing.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>

namespace relkan {

constexpr qsizetype kMaxRelayBlock = 2048;

struct RelayRequest {
    QList<QByteArray> numbers;
    QByteArray callback;
    QByteArray text;
};

// None when the request does not fit the format: more than 255 numbers, a number or callback
// of more than 255 bytes, or more than kMaxRelayBlock bytes in all.
std::optional<QByteArray> BuildRelayRequest(const RelayRequest& request);
// Every count and length is checked against the bytes received: none when one reaches past
// them. An entry of length 0 is skipped and not counted; zero bytes inside a field are dropped.
std::optional<RelayRequest> ParseRelayRequest(QByteArrayView block);

} // namespace relkan
