#pragma once
// The program's menus and tool-bar image strips, written as tables in code that keep their ids.
//
// A menu is a list of items; an item is a language key with its command id, an optional image
// (the resource id of its own picture), a separator (no text, command 0) or a pop-up (a key
// and its own list of items). A tool-bar strip names the commands of its images in order
// (0 for a gap between buttons, which has no image); its picture, resourceImage(id), holds the
// images side by side, each imageWidth x imageHeight.

#include <cstdint>
#include <span>

struct MenuItemDef {
    const char* text = nullptr; // language key, "Log On/Off", or null for a separator
    uint32_t command = 0;
    int iconId = -1;
    std::span<const MenuItemDef> popup = {};

    bool IsSeparator() const { return text == nullptr && popup.empty(); }
    bool IsPopup() const { return !popup.empty(); }
};

struct MenuDef {
    int id;
    std::span<const MenuItemDef> items;
};

struct ToolBarDef {
    int id;
    int imageWidth;
    int imageHeight;
    std::span<const uint16_t> commands;
};

// The definition of a menu or tool-bar strip by its id, or null.
const MenuDef* FindMenuDef(int id);
const ToolBarDef* FindToolBarDef(int id);

// The text of the item that shows the log-on or the log-off command by the session's state.
inline constexpr char kLogOnOffText[] = "Log On/Off";
