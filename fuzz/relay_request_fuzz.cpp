// Fuzz target: the relay server's request parser (and the received-file parser of the shared
// folder).
//
// Checks: a parsed request holds as many numbers as announced, no field longer than its length
// byte allows and no zero byte, nothing beyond the bytes given; a request that parses, has no
// empty number and fits a block builds back into a block that parses to the same request.

#include "relkan/readmsgthread.h"
#include "relkan/relayrequest.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView block(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto request = relkan::ParseRelayRequest(block)) {
        qsizetype total = 0;
        if (size == 0 || request->numbers.size() != data[0] || request->callback.size() > 255)
            std::abort();
        for (const QByteArray& n : request->numbers) {
            if (n.size() > 255 || n.contains('\0'))
                std::abort();
            total += n.size();
        }
        total += request->callback.size() + request->text.size();
        if (total > qsizetype(size))
            std::abort();
        // A number of zero bytes only is an empty number, which a request cannot carry.
        const bool carriable = !request->numbers.contains(QByteArray());
        if (const auto rebuilt = carriable ? relkan::BuildRelayRequest(*request) : std::nullopt) {
            const auto again = relkan::ParseRelayRequest(*rebuilt);
            if (!again || again->numbers != request->numbers ||
                again->callback != request->callback || again->text != request->text)
                std::abort();
        }
    }
    if (const auto sms = relkan::ParseReceivedMessage(block))
        if (sms->sender.size() + sms->text.size() > qsizetype(size))
            std::abort();
    return 0;
}
