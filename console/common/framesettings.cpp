#include "common/framesettings.h"

#include "common/settingstable.h"

#include <numeric>

CFrameSettings::CFrameSettings() {
    // Each list's own order first: a stored order applies only when it fits the list.
    for (int list = 0; list < 4; ++list) {
        columnOrders[list].resize(kDefaultColumnCounts[list]);
        std::iota(columnOrders[list].begin(), columnOrders[list].end(), 0);
    }
    settingstable::ApplyDefaults(*this);
    CopySmsInForce();
}

void CFrameSettings::CopySmsInForce() {
    smsInForce = sms;
    smsMasterIpInForce = smsMasterIps[0];
}
