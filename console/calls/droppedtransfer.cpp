/*
 * Runs dropped-call transfers one at a time from a queue whose front entry is the one in progress.
 * It stays at the front from its answer until its release key is sent or its keys fail, so
 * IsRunning holds throughout and a later drop merely waits. Each timer step kills its own timer,
 * sends its keys, then sets the next timer or starts the next entry.
 */
#include "calls/droppedtransfer.h"

#include "pbxlink/link/linkcontext.h"
#include "pbxlink/requests/msgpacket.h"

namespace droppedtransfer_detail {

constexpr uint8_t kReleaseKey = 107;

} // namespace droppedtransfer_detail

namespace dct = droppedtransfer_detail;

CDroppedCallTransfer::CDroppedCallTransfer(IRequestContext& context) : context_(context) {}

CDroppedCallTransfer::~CDroppedCallTransfer() = default;

void CDroppedCallTransfer::Transfer(const QString& station, Answer answer) {
    pending_.push_back({station, std::move(answer)});
    // A size of 1 means nothing was in progress before this push.
    if (pending_.size() == 1)
        StartNext();
}

void CDroppedCallTransfer::StartNext() {
    while (!pending_.empty()) {
        if (pending_.front().answer()) {
            setTimer(kKeysTimer, kKeysDelayMs);
            return;
        }
        pending_.pop_front();
    }
}

void CDroppedCallTransfer::Clear() {
    pending_.clear();
    killTimer(kKeysTimer);
    killTimer(kReleaseTimer);
}

void CDroppedCallTransfer::onTimer(int id) {
    if (pending_.empty())
        return;
    if (id == kKeysTimer) {
        killTimer(kKeysTimer);
        const QString keys = QStringLiteral("T") + pending_.front().station;
        if (CMsgPacket(context_).ReqMultiPktuEvent(context_.OwnNumber(), keys)) {
            setTimer(kReleaseTimer, kReleaseDelayMs);
            return;
        }
        // The number cannot be keyed: the console keeps the call it answered.
        pending_.pop_front();
        StartNext();
    } else if (id == kReleaseTimer) {
        killTimer(kReleaseTimer);
        CMsgPacket(context_).ReqSinglePktuEvent(context_.OwnNumber(), dct::kReleaseKey);
        pending_.pop_front();
        StartNext();
    }
}
