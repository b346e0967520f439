/*
 * Looks up a model's zone counts in a table and turns a page choice into a feature and value pair,
 * which Send passes on unchanged. An internal zone travels as the value, while an external zone is
 * part of the feature number itself.
 */
#include "features/paging.h"

#include "pbxlink/link/linkcontext.h"
#include "pbxlink/requests/msgpacket.h"

#include <algorithm>
#include <initializer_list>

namespace paging {

namespace {

struct ModelZones {
    std::initializer_list<uint8_t> models;
    Zones zones;
};

const ModelZones kModelZones[] = {
    {{16, 17, 48, 49}, {35, 3}},
    {{32}, {15, 3}},
    {{64, 84, 101, 102}, {35, 2}},
    {{65, 85, 86, 100}, {10, 2}},
    {{80, 81, 82, 83, 96, 98, 99}, {10, 1}},
    {{97, 105}, {100, 2}},
    {{103}, {30, 1}},
    {{104}, {15, 1}},
};
constexpr Zones kUnknownModel{10, 1};

enum Feature : uint8_t {
    kInternalZone = 1,
    kInternalAll = 2,
    kFirstExternal = 4,
    kLastExternal = 6,
    kExternalAll = 7,
    kSystem = 8,
};

} // namespace

Zones ZonesOf(uint8_t model) {
    for (const ModelZones& m : kModelZones)
        if (std::find(m.models.begin(), m.models.end(), model) != m.models.end())
            return m.zones;
    return kUnknownModel;
}

bool HasAllExternal(uint8_t model) {
    // A single external zone does not decide this: models 98, 99, 103 and 104 have one too and
    // still get the page.
    return !((model >= 80 && model <= 83) || model == 96);
}

std::optional<Page> PageOf(int choice, int zone) {
    switch (choice) {
    case kOneInternal:
        return Page{kInternalZone, uint8_t(zone)};
    case kOneExternal:
        // External zones 0, 1 and 2 become features 4, 5 and 6. A higher zone stays at 6, since 7
        // would page all external zones.
        return Page{uint8_t(kFirstExternal + std::min(zone, kLastExternal - kFirstExternal)), 0};
    case kAllInternal:
        return Page{kInternalAll, 0};
    case kAllExternal:
        return Page{kExternalAll, 0};
    case kSystemWide:
        return Page{kSystem, 0};
    default:
        return std::nullopt;
    }
}

bool Send(IRequestContext& requests, const Page& page) {
    return CMsgPacket(requests).ReqSysFeatureEvent(requests.OwnNumber(), page.feature, page.value);
}

} // namespace paging
