#pragma once
// What the paging dialog offers and sends: the PBX model's internal and external paging zones,
// and the feature event of each page choice.

#include <cstdint>
#include <optional>

class IRequestContext;

namespace paging {

enum Choice : int {
    kNothing = 0,
    kOneInternal = 1,
    kOneExternal = 2,
    kAllInternal = 3,
    kAllExternal = 4,
    kSystemWide = 5,
};

struct Zones {
    int internal;
    int external;
    bool operator==(const Zones&) const = default;
};

// The zones of a PBX model (the system type the version text gave). A model the table does not
// know gets the fewest zones any model has, so no page goes to a zone that may not exist.
Zones ZonesOf(uint8_t model);
// Whether the model has a page to all external zones (the models with a single external zone
// of the small systems have not).
bool HasAllExternal(uint8_t model);

struct Page {
    uint8_t feature;
    uint8_t value;
    bool operator==(const Page&) const = default;
};

// The feature event of a choice; `zone` counts from 0 in its list. Nothing for kNothing.
std::optional<Page> PageOf(int choice, int zone);
// Sends the page; true when it went out.
bool Send(IRequestContext& requests, const Page& page);

} // namespace paging
