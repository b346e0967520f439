#include "common/framesettings.h"

#include <numeric>

CFrameSettings::CFrameSettings() {
    for (int list = 0; list < 4; ++list) {
        columnOrders[list].resize(kDefaultColumnCounts[list]);
        std::iota(columnOrders[list].begin(), columnOrders[list].end(), 0);
    }
}
