#include "ui/menudefs.h"

namespace {

// The SMS window's left-button menu.
constexpr MenuItemDef kSmsLeftItems[] = {
    {"#:sms_left_pop_keyset_sms", 32910},
    {"#:sms_left_pop_mobile_sms", 32911},
};
constexpr MenuItemDef kSmsLeft[] = {{"SMS LEFT", 0, -1, kSmsLeftItems}};

constexpr MenuDef kMenus[] = {
    {157, kSmsLeft},
};

// Tool-bar strips lending their images to menus (the tool bars add theirs).
constexpr std::span<const ToolBarDef> kToolBars{};

} // namespace

const MenuDef* FindMenuDef(int id) {
    for (const MenuDef& m : kMenus)
        if (m.id == id)
            return &m;
    return nullptr;
}

const ToolBarDef* FindToolBarDef(int id) {
    for (const ToolBarDef& t : kToolBars)
        if (t.id == id)
            return &t;
    return nullptr;
}
