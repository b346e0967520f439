#pragma once
// The menu strip's commands: their ids, the menus that hold them and the guards each one runs
// before it acts. RunCommand carries a command out through a host: the guards in their fixed
// order (the log-on check first, the administrator password after it), then the host's action.
// Every item is always enabled; a command that cannot run now says why.

#include "ui/menudefs.h"

#include <QString>

#include <cstdint>
#include <span>

namespace cmd {

enum Id : uint32_t {
    // File
    kLogOnOff = 32831,
    kNewDatabase = 32889,
    kNewSheet = 32890,
    kImportOutlookContacts = 32875,
    kImportOutlookSchedule = 32876,
    kImportGoldMine = 32879,
    kImportAct = 32880,
    kImportDatabase = 32882,
    kImportExcel = 32881,
    kExportOutlookContacts = 32883,
    kExportGoldMine = 32885,
    kExportAct = 32886,
    kExportDatabase = 32884,
    kExportExcel = 32887,
    kPageSetup = 32888,
    kPrint = 32812,
    kExit = 32829,
    // Tool
    kStationName = 32833,
    kPreselectedMessage = 32818,
    kPaging = 32825,
    kMusic = 32816,
    kDateTime = 32813,
    kKeysetSms = 32902,
    kMobileSms = 32903,
    kPstnSms = 32937,
    kChangeCos = 32821,
    kTemporaryCos = 32835,
    kRangeCancel = 32822,
    kPrepaidCall = 32926,
    kConferenceRooms = 32934,
    kCOLineState = 32939,
    kAuthCode = 32940,
    // Setting
    kCustomMessage = 32842,
    kWakeUp = 32814,
    kVoiceMailGreeting = 32843,
    kSendMail = 32824,
    kGroupSetting = 32826,
    kSelectStations = 32925,
    kFlexButtons = 32894,
    kDialingCodes = 32893,
    kKeyMap = 32858,
    kCustomize = 32895,
    kOptions = 32849,
    // Help
    kHelp = 32827,
    kAbout = 32828,
    // The upper tool bar's recorder command, claimed by the strip with no action.
    kRecorder = 32921,
};

} // namespace cmd

// Guards, run in this order: the log-on check (warning or error), the refusal while logged
// on, then the administrator password (always asked, or only while the lock is on).
enum CommandGuard : unsigned {
    kGuardNone = 0,
    kGuardLogOn = 0x1,            // not logged on: "#:title_warning" / "#:warning_not_logon"
    kGuardLogOnError = 0x2,       // not logged on: "#:title_error" / "#:error_msg_qvn_not_logon"
    kGuardNotLoggedOn = 0x4,      // logged on: "#:title_warning" / "#:warning_cannot_imp_exp"
    kGuardAdminAlways = 0x8,      // the administrator password, always asked
    kGuardAdminWhenLocked = 0x10, // the administrator password while the lock is on
};

struct CommandDef {
    uint32_t id;
    const char* key; // the menu item's language key
    unsigned guards;
};

// The 45 commands of the menus, in menu order.
std::span<const CommandDef> MenuCommands();
// The command of an id, or null.
const CommandDef* FindCommand(uint32_t id);

// The menus of the strip's four title buttons: File 213, Tool 243, Setting 244, Help 245 and,
// while the administrator lock is on, Help 384.
inline constexpr int kFileMenu = 213;
inline constexpr int kToolMenu = 243;
inline constexpr int kSettingMenu = 244;
inline constexpr int kHelpMenu = 245;
inline constexpr int kLockedHelpMenu = 384;
std::span<const MenuItemDef> MenuItems(int menuId);

// What a command reaches of the program.
class ICommandHost {
public:
    virtual ~ICommandHost() = default;
    virtual bool IsLoggedOn() const = 0;
    virtual void ShowBox(const QString& titleKey, const QString& textKey) = 0;
    // The administrator password gate: asks when `always` or while the lock is on and shows a
    // refusal itself; true when the command may go on.
    virtual bool PassAdminGate(bool always) = 0;
    // The command's own action, once its guards passed.
    virtual void Perform(uint32_t command) = 0;
};

// Runs the guards and, when they pass, the action; true when the action ran.
bool RunCommand(ICommandHost& host, uint32_t id);
