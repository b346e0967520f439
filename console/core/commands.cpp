/*
 * Holds the menu commands with their guards and the menu trees as constant tables, and runs a
 * command by its id. Menus and commands are joined by the id alone: a menu item carries no guard,
 * and RunCommand looks the id up in the command table, tests the guards there and only then calls
 * the host's Perform. An item whose id has no row in that table therefore does nothing when run.
 * The tables are static, so the spans and pointers handed out stay valid while the program runs.
 */
#include "core/commands.h"

#include <iterator>

namespace commanddefs {

// Short names for the guard column; the guards are bits and combine with |. L and Le test the same
// log-on state and differ only in the box RunCommand shows.
constexpr unsigned L = kGuardLogOn;
constexpr unsigned Le = kGuardLogOnError;
constexpr unsigned R = kGuardNotLoggedOn;
// P and Pl both lead to the host's admin gate, P with the argument true and Pl with false.
constexpr unsigned P = kGuardAdminAlways;
constexpr unsigned Pl = kGuardAdminWhenLocked;

// Lookup goes by id, so the order of the rows has no effect unless an id appears twice; the first
// row wins then. The log-on/off row has to stay without a log-on guard, since either kind would
// block it in one of the two states.
constexpr CommandDef kCommands[] = {
    // File
    {cmd::kLogOnOff, kLogOnOffText, kGuardNone},
    {cmd::kNewDatabase, "#:menu_file_new_mdb", kGuardNone},
    {cmd::kNewSheet, "#:menu_file_new_excel", kGuardNone},
    {cmd::kImportOutlookContacts, "#:menu_file_import_outlook_contact", kGuardNone},
    {cmd::kImportOutlookSchedule, "#:menu_file_import_outlook_schedule", kGuardNone},
    {cmd::kImportGoldMine, "#:menu_file_import_goldmine", R},
    {cmd::kImportAct, "#:menu_file_import_act", R},
    {cmd::kImportDatabase, "#:menu_file_import_mdb", kGuardNone},
    {cmd::kImportExcel, "#:menu_file_import_excel", kGuardNone},
    {cmd::kExportOutlookContacts, "#:menu_file_export_outlook_contact", kGuardNone},
    {cmd::kExportGoldMine, "#:menu_file_export_goldmine", R},
    {cmd::kExportAct, "#:menu_file_export_act", R},
    {cmd::kExportDatabase, "#:menu_file_export_mdb", kGuardNone},
    {cmd::kExportExcel, "#:menu_file_export_excel", kGuardNone},
    {cmd::kPageSetup, "#:menu_file_page", kGuardNone},
    {cmd::kPrint, "#:menu_file_print", kGuardNone},
    {cmd::kExit, "#:menu_file_exit_program", kGuardNone},
    // Tool
    {cmd::kStationName, "#:menu_tool_stn_name_change", L},
    {cmd::kPreselectedMessage, "#:menu_tool_msg_type", L},
    {cmd::kPaging, "#:menu_tool_paging", L},
    {cmd::kMusic, "#:menu_tool_music", L},
    {cmd::kDateTime, "#:menu_tool_date_time", L},
    {cmd::kKeysetSms, "#:menu_tool_k_sms", L},
    {cmd::kMobileSms, "#:menu_tool_mobile_sms", kGuardNone},
    {cmd::kPstnSms, "#:menu_tool_pstn_sms", L},
    {cmd::kChangeCos, "#:menu_tool_change_cos", L | Pl},
    {cmd::kTemporaryCos, "#:menu_tool_temp_cos", L | Pl},
    {cmd::kRangeCancel, "#:menu_tool_qvn_cancel", L | P},
    {cmd::kPrepaidCall, "#:menu_tool_prepaid_call", Le},
    {cmd::kConferenceRooms, "#:menu_tool_conf_room", L},
    {cmd::kCOLineState, "#:menu_tool_coline_status", L},
    {cmd::kAuthCode, "#:menu_tool_auth_code_set", L | P},
    // Setting
    {cmd::kCustomMessage, "#:menu_setting_custom_message", L},
    {cmd::kWakeUp, "#:menu_setting_wakeup_setting", L},
    {cmd::kVoiceMailGreeting, "#:menu_setting_record_vmib", L},
    {cmd::kSendMail, "#:menu_setting_send_mail", kGuardNone},
    {cmd::kGroupSetting, "#:menu_setting_group_setting", kGuardNone},
    {cmd::kSelectStations, "#:menu_setting_selectstn_toshow", Le},
    {cmd::kFlexButtons, "#:menu_setting_flex_setting", L | Pl},
    {cmd::kDialingCodes, "#:menu_setting_code_setting", kGuardNone},
    {cmd::kKeyMap, "#:menu_setting_keymap", kGuardNone},
    {cmd::kCustomize, "#:menu_setting_customize", kGuardNone},
    {cmd::kOptions, "#:menu_setting_option", kGuardNone},
    // Help
    {cmd::kHelp, "#:menu_help", kGuardNone},
    {cmd::kAbout, "#:menu_about_pcqvn", kGuardNone},
};
// 17 File, 15 Tool, 11 Setting and 2 Help rows. Adding or removing a row stops the build until the
// number is changed too.
static_assert(std::size(kCommands) == 45);

// ---- the menus ----

constexpr MenuItemDef kSeparator{};

// The arrays of the nested pop-ups stand before the menu that refers to them, because an item
// points at its child array.
constexpr MenuItemDef kNewItems[] = {
    {"#:menu_file_new_mdb", cmd::kNewDatabase},
    {"#:menu_file_new_excel", cmd::kNewSheet},
};
// The two items whose rows carry R are listed whatever the log-on state; the refusal while logged
// on comes from RunCommand.
constexpr MenuItemDef kImportItems[] = {
    {"#:menu_file_import_outlook_contact", cmd::kImportOutlookContacts},
    {"#:menu_file_import_outlook_schedule", cmd::kImportOutlookSchedule},
    {"#:menu_file_import_goldmine", cmd::kImportGoldMine},
    {"#:menu_file_import_act", cmd::kImportAct},
    {"#:menu_file_import_mdb", cmd::kImportDatabase},
    {"#:menu_file_import_excel", cmd::kImportExcel},
};
constexpr MenuItemDef kExportItems[] = {
    {"#:menu_file_export_outlook_contact", cmd::kExportOutlookContacts},
    {"#:menu_file_export_goldmine", cmd::kExportGoldMine},
    {"#:menu_file_export_act", cmd::kExportAct},
    {"#:menu_file_export_mdb", cmd::kExportDatabase},
    {"#:menu_file_export_excel", cmd::kExportExcel},
};
// Three kinds of item: a command has a text and an id, a pop-up has a text, id 0 and a child list,
// and a separator is a default MenuItemDef.
constexpr MenuItemDef kFileItems[] = {
    {kLogOnOffText, cmd::kLogOnOff},
    kSeparator,
    {"#:menu_file_new_db", 0, -1, kNewItems},
    {"#:menu_file_import_db", 0, -1, kImportItems},
    {"#:menu_file_export_db", 0, -1, kExportItems},
    kSeparator,
    {"#:menu_file_page", cmd::kPageSetup},
    {"#:menu_file_print", cmd::kPrint},
    kSeparator,
    {"#:menu_file_exit_program", cmd::kExit},
};

constexpr MenuItemDef kSmsItems[] = {
    {"#:menu_tool_k_sms", cmd::kKeysetSms},
    {"#:menu_tool_mobile_sms", cmd::kMobileSms},
    {"#:menu_tool_pstn_sms", cmd::kPstnSms},
};
// All three need a log-on and pass the admin gate; the first two call it with false, the range
// cancel with true.
constexpr MenuItemDef kCosItems[] = {
    {"#:menu_tool_change_cos", cmd::kChangeCos},
    {"#:menu_tool_temp_cos", cmd::kTemporaryCos},
    {"#:menu_tool_qvn_cancel", cmd::kRangeCancel},
};
// Of the commands in this tree, nested ones included, only the mobile SMS runs without a log-on.
constexpr MenuItemDef kToolItems[] = {
    {"#:menu_tool_stn_name_change", cmd::kStationName},
    {"#:menu_tool_msg_type", cmd::kPreselectedMessage},
    {"#:menu_tool_paging", cmd::kPaging},
    {"#:menu_tool_music", cmd::kMusic},
    {"#:menu_tool_date_time", cmd::kDateTime},
    {"#:menu_tool_sms", 0, -1, kSmsItems},
    {"#:menu_tool_qvn", 0, -1, kCosItems},
    {"#:menu_tool_prepaid_call", cmd::kPrepaidCall},
    {"#:menu_tool_conf_room", cmd::kConferenceRooms},
    {"#:menu_tool_coline_status", cmd::kCOLineState},
    {"#:menu_tool_auth_code_set", cmd::kAuthCode},
};

// Five of these need a log-on: custom message, wake-up, voice mail greeting, station selection and
// flex buttons. The other six run in either state.
constexpr MenuItemDef kSettingItems[] = {
    {"#:menu_setting_custom_message", cmd::kCustomMessage},
    {"#:menu_setting_wakeup_setting", cmd::kWakeUp},
    {"#:menu_setting_record_vmib", cmd::kVoiceMailGreeting},
    {"#:menu_setting_send_mail", cmd::kSendMail},
    kSeparator,
    {"#:menu_setting_group_setting", cmd::kGroupSetting},
    {"#:menu_setting_selectstn_toshow", cmd::kSelectStations},
    {"#:menu_setting_flex_setting", cmd::kFlexButtons},
    {"#:menu_setting_code_setting", cmd::kDialingCodes},
    {"#:menu_setting_keymap", cmd::kKeyMap},
    kSeparator,
    {"#:menu_setting_customize", cmd::kCustomize},
    {"#:menu_setting_option", cmd::kOptions},
};

constexpr MenuItemDef kHelpItems[] = {
    {"#:menu_about_pcqvn", cmd::kAbout},
};
// Differs from the plain Help menu only by the help command. That command has its row in the table
// either way, so RunCommand accepts its id whichever menu is in use.
constexpr MenuItemDef kLockedHelpItems[] = {
    {"#:menu_help", cmd::kHelp},
    {"#:menu_about_pcqvn", cmd::kAbout},
};

// Each menu is one pop-up under its title button.
constexpr MenuItemDef kFileMenuDef[] = {{"FILE", 0, -1, kFileItems}};
constexpr MenuItemDef kToolMenuDef[] = {{"TOOL", 0, -1, kToolItems}};
constexpr MenuItemDef kSettingMenuDef[] = {{"SETTING", 0, -1, kSettingItems}};
constexpr MenuItemDef kHelpMenuDef[] = {{"HELP", 0, -1, kHelpItems}};
constexpr MenuItemDef kLockedHelpMenuDef[] = {{"HELP", 0, -1, kLockedHelpItems}};

} // namespace commanddefs

std::span<const CommandDef> MenuCommands() {
    return commanddefs::kCommands;
}

// Null for an id without a row, so callers must test the result before using it.
const CommandDef* FindCommand(uint32_t id) {
    for (const CommandDef& c : commanddefs::kCommands)
        if (c.id == id)
            return &c;
    return nullptr;
}

// A known menu gives a span of one item, the titled pop-up; its entries are that item's children.
// An unknown id gives an empty span.
std::span<const MenuItemDef> MenuItems(int menuId) {
    switch (menuId) {
    case kFileMenu:
        return commanddefs::kFileMenuDef;
    case kToolMenu:
        return commanddefs::kToolMenuDef;
    case kSettingMenu:
        return commanddefs::kSettingMenuDef;
    case kHelpMenu:
        return commanddefs::kHelpMenuDef;
    case kLockedHelpMenu:
        return commanddefs::kLockedHelpMenuDef;
    default:
        return {};
    }
}

// False means that Perform was not called: the id is unknown, which shows no box, or a guard
// refused. True says only that Perform was called, not how it went.
bool RunCommand(ICommandHost& host, uint32_t id) {
    const CommandDef* c = FindCommand(id);
    if (!c)
        return false;
    // Read once, so that the three log-on guards judge the same state.
    const bool loggedOn = host.IsLoggedOn();
    if ((c->guards & kGuardLogOn) && !loggedOn) {
        host.ShowBox("#:title_warning", "#:warning_not_logon");
        return false;
    }
    if ((c->guards & kGuardLogOnError) && !loggedOn) {
        host.ShowBox("#:title_error", "#:error_msg_qvn_not_logon");
        return false;
    }
    if ((c->guards & kGuardNotLoggedOn) && loggedOn) {
        host.ShowBox("#:title_warning", "#:warning_cannot_imp_exp");
        return false;
    }
    // The gate comes after the log-on tests, so a command refused there never reaches it:
    // kRangeCancel (L | P) while logged off shows the warning box and returns false. Logged on, it
    // calls PassAdminGate(true), while kChangeCos (L | Pl) calls PassAdminGate(false). With both
    // admin bits set the argument would be true.
    if ((c->guards & (kGuardAdminAlways | kGuardAdminWhenLocked)) &&
        !host.PassAdminGate((c->guards & kGuardAdminAlways) != 0))
        return false;
    host.Perform(id);
    return true;
}
