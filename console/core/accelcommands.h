#pragma once
// The commands whose key chords the operator may change, in the order they are registered, and
// the main frame's accelerator table as the program brings it (the default chords, and the
// standard copy, cut, paste and undo chords, which no registered command keeps).

#include "core/accelmanager.h"

#include <array>
#include <cstdint>

namespace accelcommands {

struct Command {
    uint16_t id;
    const char* key; // language key of its name
};

inline constexpr std::array<Command, 24> kCommands{{
    {32859, "#:dlg_keymap_makecall"},      {32860, "#:dlg_keymap_redial"},
    {32861, "#:dlg_keymap_cleantext"},     {32862, "#:dlg_keymap_parkcall"},
    {32863, "#:dlg_keymap_holdcall"},      {32864, "#:dlg_keymap_endcall"},
    {32865, "#:dlg_keymap_forwardcall"},   {32866, "#:dlg_keymap_mute"},
    {32867, "#:dlg_keymap_conference"},    {32868, "#:dlg_keymap_transfercall"},
    {32851, "#:dlg_keymap_showkeypad"},    {32870, "#:dlg_keymap_answercall"},
    {32871, "#:dlg_keymap_search"},        {32872, "#:dlg_keymap_campon"},
    {32873, "#:dlg_keymap_callback"},      {32874, "#:dlg_keymap_Intrusion"},
    {32877, "#:dlg_keymap_unparkcall"},    {32892, "#:dlg_keymap_prevsearch"},
    {32891, "#:dlg_keymap_nextsearch"},    {32909, "#:dlg_keymap_direct_transfer"},
    {32914, "#:dlg_keymap_showgroupinfo"}, {32919, "#:dlg_keymap_coline_view"},
    {32920, "#:dlg_keymap_direct_pickup"}, {32932, "#:dlg_keymap_input_acccount_code"},
}};

inline constexpr uint16_t kAnswerCall = 32870;
inline constexpr uint16_t kSearch = 32871;

namespace detail {
using namespace accelkeys;
inline constexpr uint8_t kPlain = kVirtKey | kNoInvert;
inline constexpr uint8_t kWithAlt = kPlain | kAlt;
inline constexpr uint8_t kWithCtrl = kPlain | kControl;
inline constexpr uint8_t kWithShift = kPlain | kShift;
inline constexpr uint16_t kReturn = 0x0D;
inline constexpr uint16_t kUp = 0x26;
inline constexpr uint16_t kDown = 0x28;
} // namespace detail

// The main frame's table before the manager rebuilds it.
inline constexpr std::array<AccelEntry, 28> kFrameTable{{
    {detail::kPlain, detail::kReturn, 32859},
    {detail::kWithAlt, 'R', 32860},
    {detail::kWithAlt, 'X', 32861},
    {detail::kWithAlt, 'P', 32862},
    {detail::kWithAlt, 'H', 32863},
    {detail::kWithAlt, 'E', 32864},
    {detail::kWithAlt, 'F', 32865},
    {detail::kWithAlt, 'M', 32866},
    {detail::kWithAlt, 'C', 32867},
    {detail::kWithShift, detail::kReturn, 32868},
    {detail::kWithCtrl, 'K', 32851},
    {detail::kWithAlt, 'A', 32870},
    {detail::kWithCtrl, detail::kReturn, 32871},
    {detail::kWithAlt, 'O', 32872},
    {detail::kWithAlt, 'B', 32873},
    {detail::kWithAlt, 'I', 32874},
    {detail::kWithAlt, 'U', 32877},
    {detail::kWithCtrl, detail::kUp, 32892},
    {detail::kWithCtrl, detail::kDown, 32891},
    {detail::kWithAlt, detail::kReturn, 32909},
    {detail::kWithCtrl, 'G', 32914},
    {detail::kWithAlt, 'S', 32919},
    {detail::kWithCtrl, 'P', 32920},
    {detail::kWithAlt, 'D', 32932},
    // Copy, cut, paste and undo.
    {detail::kWithCtrl, 'C', 57634},
    {detail::kWithCtrl, 'X', 57635},
    {detail::kWithCtrl, 'V', 57637},
    {detail::kWithCtrl, 'Z', 57643},
}};

} // namespace accelcommands
