/*
 * Stores each text at once and queues its registration for later, so the table is complete before
 * the last request leaves.
 */
#include "features/custommsg.h"

#include "pbxlink/link/linkcontext.h"
#include "pbxlink/requests/msgpacket.h"
#include "stations/requestsequence.h"

namespace custommsg {

void StoreAndRegister(const QStringList& texts,
                      const std::function<void(int number, const QString& text)>& store,
                      IRequestContext& requests, CRequestSequence& sequence) {
    for (int i = 0; i < kCount; ++i) {
        const int number = kFirst + i;
        const QString text = texts.value(i).left(kMaxLength);
        store(number, text);
        if (i > 0)
            sequence.Wait(kPauseMs);
        // Number and text are copied into the step, but requests is held by reference and must
        // outlive the queue.
        sequence.Then([&requests, number, text] {
            CMsgPacket(requests).ReqSysCustMsgRegister(requests.OwnNumber(), kKind, CodeOf(number),
                                                       text);
        });
    }
}

} // namespace custommsg
