#include "ui/menudefs.h"

namespace {

// The SMS window's left-button menu.
constexpr MenuItemDef kSmsLeftItems[] = {
    {"#:sms_left_pop_keyset_sms", 32910},
    {"#:sms_left_pop_mobile_sms", 32911},
};
constexpr MenuItemDef kSmsLeft[] = {{"SMS LEFT", 0, -1, kSmsLeftItems}};

// The CO line window's right-button menu: for a line in use, and for a disabled line.
constexpr MenuItemDef kCoLineDisItems[] = {
    {"#:coline_right_popup_disable", 32930},
    {"#:coline_right_popup_drop", 32933},
};
constexpr MenuItemDef kCoLineEnItems[] = {
    {"#:coline_right_popup_enable", 32931},
    {"#:coline_right_popup_drop", 32933},
};
constexpr MenuItemDef kCoLine[] = {{"CoLineDis", 0, -1, kCoLineDisItems},
                                   {"CoLineEn", 0, -1, kCoLineEnItems}};

// The station window's menus: LEFT for a busy station, RIGHT for the stations chosen with the
// right button.
constexpr MenuItemDef kStationLeftItems[] = {
    {"#:left_pop_campon", 32896},
    {"#:left_pop_callback", 32897},
    {"#:left_pop_intrusion", 32898},
};
constexpr MenuItemDef kStationLeft[] = {{"LEFT", 0, -1, kStationLeftItems}};
constexpr MenuItemDef kStationRightItems[] = {
    {"#:right_pop_qvn_cancel", 32912},   {"#:right_pop_keyset_sms", 32900},
    {"#:right_pop_mobile_sms", 32904},   {"#:right_pop_send_mail", 32901},
    {"#:right_pop_edit_db", 32927},      {nullptr, 0},
    {"#:right_pop_sort_by_name", 32928}, {"#:right_pop_sort_by_number", 32929},
};
constexpr MenuItemDef kStationRight[] = {{"RIGHT", 0, -1, kStationRightItems}};

// The conference room dialog's right-button menu: for an inactive room, and for an active one.
constexpr MenuItemDef kConfRoomActiveItems[] = {{"#:right_popup_confroom_active", 32935}};
constexpr MenuItemDef kConfRoomDeactiveItems[] = {{"#:right_popup_confroom_deactive", 32936}};
constexpr MenuItemDef kConfRooms[] = {{"ConfRoomsActive", 0, -1, kConfRoomActiveItems},
                                      {"ConfRoomsDeactive", 0, -1, kConfRoomDeactiveItems}};

constexpr MenuDef kMenus[] = {
    {157, kSmsLeft},
    {331, kStationLeft},
    {332, kStationRight},
    {389, kCoLine},
    {395, kConfRooms},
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
