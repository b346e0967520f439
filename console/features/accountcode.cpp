/*
 * Trims an account code, checks its length and passes it to CMsgPacket under the console's own
 * number.
 */
#include "features/accountcode.h"

#include "pbxlink/link/linkcontext.h"
#include "pbxlink/requests/msgpacket.h"

namespace accountcode {

bool Send(IRequestContext& requests, const QString& code) {
    const QString trimmed = code.trimmed();
    // Measured after trimming, so 12 digits with blanks around them still pass.
    if (trimmed.size() > kMaxDigits)
        return false;
    return CMsgPacket(requests).ReqAccountCode(requests.OwnNumber(), trimmed);
}

} // namespace accountcode
