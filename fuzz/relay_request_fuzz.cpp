// Fuzz target: the relay server's request parser and the reader that cuts a connection's stream
// into requests (and the received-file parser of the shared folder).
//
// Checks: a parsed request holds as many numbers as announced, no field longer than its length
// byte allows and no zero byte, nothing beyond the bytes given; a request that parses, has no
// empty number and fits a block builds back into a block that parses to the same request. The
// stream, handed to the reader in pieces whose size the first byte gives, yields requests that
// hold no more than the stream did, the reader never holds much more than one block, and every
// request it yields goes back through a build and a reader unchanged.

#include "relkan/readmsgthread.h"
#include "relkan/relayrequest.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

void checkRequest(const relkan::RelayRequest& request, size_t size) {
    qsizetype total = 0;
    if (request.numbers.size() > 255 || request.callback.size() > 255 ||
        request.callback.contains('\0') || request.text.contains('\0'))
        std::abort();
    for (const QByteArray& n : request.numbers) {
        if (n.size() > 255 || n.contains('\0'))
            std::abort();
        total += n.size();
    }
    total += request.callback.size() + request.text.size();
    if (total > qsizetype(size))
        std::abort();
}

void checkRoundTrip(const relkan::RelayRequest& request) {
    // A number of zero bytes only is an empty number, which a request cannot carry.
    if (request.numbers.contains(QByteArray()))
        return;
    const auto block = relkan::BuildRelayRequest(request);
    if (!block)
        return;
    const auto again = relkan::ParseRelayRequest(*block);
    relkan::CRelayStreamReader reader;
    reader.Append(*block);
    const relkan::CRelayStreamReader::Next next = reader.Take(false);
    if (!again || again->numbers != request.numbers || again->callback != request.callback ||
        again->text != request.text || next.kind != relkan::CRelayStreamReader::Next::kRequest ||
        next.request.numbers != request.numbers || next.request.callback != request.callback ||
        next.request.text != request.text || !reader.IsEmpty())
        std::abort();
}

void readStream(const uint8_t* data, size_t size) {
    if (size == 0)
        return;
    const qsizetype piece = data[0] % 64 == 0 ? qsizetype(size) : data[0] % 64;
    const QByteArrayView stream(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    relkan::CRelayStreamReader reader;
    qsizetype yielded = 0;
    const auto take = [&](bool ended) {
        for (;;) {
            relkan::CRelayStreamReader::Next next = reader.Take(ended);
            if (next.kind != relkan::CRelayStreamReader::Next::kRequest)
                return next.kind == relkan::CRelayStreamReader::Next::kNone;
            checkRequest(next.request, size);
            checkRoundTrip(next.request);
            yielded += next.request.callback.size() + next.request.text.size();
            for (const QByteArray& n : next.request.numbers)
                yielded += n.size();
            if (yielded > stream.size())
                std::abort();
        }
    };
    for (qsizetype at = 0; at < stream.size(); at += piece) {
        reader.Append(stream.sliced(at, std::min(piece, stream.size() - at)));
        if (!take(false))
            return; // refused: the connection closes
        if (reader.Held() > relkan::kMaxRelayBlock)
            std::abort();
    }
    take(true);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView block(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto request = relkan::ParseRelayRequest(block)) {
        if (size == 0 || request->numbers.size() != data[0])
            std::abort();
        checkRequest(*request, size);
        checkRoundTrip(*request);
    }
    readStream(data, size);
    if (const auto sms = relkan::ParseReceivedMessage(block))
        if (sms->sender.size() + sms->text.size() > qsizetype(size))
            std::abort();
    return 0;
}
