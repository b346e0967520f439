#include "features/accountcode.h"

#include "pbxlink/link/linkcontext.h"
#include "pbxlink/requests/msgpacket.h"

namespace accountcode {

int Send(IRequestContext& requests, const QString& code) {
    const QString trimmed = code.trimmed();
    if (trimmed.size() > kMaxDigits)
        return 0;
    return CMsgPacket(requests).ReqAccountCode(requests.OwnNumber(), trimmed);
}

} // namespace accountcode
