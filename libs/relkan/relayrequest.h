#pragma once
// The relay request between consoles: N (one byte), N entries of a length byte and that many
// bytes of number, M (one byte) and M bytes of callback number, then the text. The text has no
// length of its own: it ends where the sender's block ends. Over TCP, where blocks split and
// join, a request is at most 2048 bytes and this library's clients end each text with a zero
// byte, which a server that reads one request per block drops as a zero inside the text. The
// server answers nothing.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>

namespace relkan {

// The most bytes one request takes on the wire, its closing zero byte included.
constexpr qsizetype kMaxRelayBlock = 2048;

struct RelayRequest {
    QList<QByteArray> numbers;
    QByteArray callback;
    QByteArray text;
};

// The request's bytes with the closing zero byte (zero bytes inside the text are left out: they
// would end it early). None when the request does not fit the format: more than 255 numbers, a
// number or callback of more than 255 bytes, or more than kMaxRelayBlock bytes in all.
std::optional<QByteArray> BuildRelayRequest(const RelayRequest& request);
// One whole request. Every count and length is checked against the bytes given: none when one
// reaches past them. An entry of length 0 is skipped and not counted; zero bytes inside a field
// are dropped.
std::optional<RelayRequest> ParseRelayRequest(QByteArrayView block);

// Cuts one connection's byte stream into requests. A request is whole when its text's zero byte
// has come, or, from a client that sends none, when the sender has stopped (the stream went
// quiet or closed) after a whole number list and callback.
class CRelayStreamReader {
public:
    struct Next {
        enum Kind { kNone, kRequest, kRefused };
        Kind kind = kNone;
        RelayRequest request;
        const char* reason = nullptr; // why a request was refused
    };

    void Append(QByteArrayView bytes);
    // The next request held. `ended`: the sender has stopped, so the bytes held are all of
    // their request. After kRefused the stream cannot be followed any further.
    Next Take(bool ended);
    bool IsEmpty() const { return held_.isEmpty(); }
    // The bytes held: at most kMaxRelayBlock once Take has found nothing whole.
    qsizetype Held() const { return held_.size(); }

private:
    QByteArray held_;
};

} // namespace relkan
