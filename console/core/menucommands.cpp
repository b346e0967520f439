/*
 * Turns a command number chosen in the menu strip into work on the main frame: Perform either
 * posts a message to the frame, calls the frame directly or opens a dialog for it. The data import
 * and export commands share one path through RunExchange, which looks up the kind and direction in
 * a table, runs the exchange and then brings the station windows up to date where the import calls
 * for it. The short queries read the frame's session each time they are asked, so the host caches
 * nothing. Its one piece of state is the frame reference, so the frame must outlive it.
 */
#include "core/menucommands.h"

#include "common/wndregistry.h"
#include "core/accelsetup.h"
#include "core/customizehost.h"
#include "core/desktoplinks.h"
#include "core/featurecommands.h"
#include "core/mainframe.h"
#include "core/optiondlg.h"
#include "core/pane_logbook.h"
#include "core/pane_stations.h"
#include "core/qvnapp.h"
#include "directory/directoryservice.h"
#include "directory/exchange/contactconverter.h"
#include "directory/gui/codesettingdlg.h"
#include "directory/gui/converterui.h"
#include "directory/gui/sendmaildlg.h"
#include "features/gui/adminpassworddlg.h"
#include "msg/messages.h"
#include "session/adminlock.h"
#include "session/session.h"
#include "session/sessionwindows.h"
#include "session/sysinfomanager.h"
#include "ui/modal.h"

#include <QMetaObject>
#include <QUrl>

#include <algorithm>
#include <iterator>

namespace menucommands {

// A single bit, 1 << 8 = 256, which RelayoutMenuStrip hands to the frame's layout routine.
constexpr unsigned kMenuLayoutBit = 0x100;

} // namespace menucommands

bool CFrameCommandHost::IsLoggedOn() const {
    return frame_.Session().IsLoggedOn();
}

void CFrameCommandHost::ShowBox(const QString& titleKey, const QString& textKey) {
    frame_.Session().Windows().ShowMessageBox(titleKey, textKey);
}

// The prompt lives for this one call. PassAdminLock gets it together with the session and
// `always`, and its answer goes back unchanged to the command guards.
bool CFrameCommandHost::PassAdminGate(bool always) {
    CAdminPasswordPrompt prompt;
    return PassAdminLock(frame_.Session(), prompt, always);
}

// The stored lock is a number; any value other than 0 counts as on.
bool CFrameCommandHost::AdminLockOn() const {
    return frame_.Session().SysInfoManager().GetAdminLock() != 0;
}

void CFrameCommandHost::RelayoutMenuStrip() {
    frame_.RecalcChildLayout(menucommands::kMenuLayoutBit, 0);
}

// Runs a command without guards of its own: the strip goes through RunCommand, which is where the
// login and administrator checks of this host are used. A case that returns and one that breaks
// end the same way, since nothing follows the switch.
void CFrameCommandHost::Perform(uint32_t command) {
    switch (command) {
    // One menu item serves both directions. The session's state at the moment of the choice
    // decides: logged on posts WM_LOGOFF, otherwise WM_LOGON.
    case cmd::kLogOnOff:
        msg::postMessage(&frame_, frame_.Session().IsLoggedOn() ? msg::WM_LOGOFF : msg::WM_LOGON);
        break;
    case cmd::kNewDatabase:
        frame_.CreateEmptyPhoneBookDatabase();
        break;
    case cmd::kExit:
        // After the command: the strip itself goes with the windows the close sequence closes.
        QMetaObject::invokeMethod(
            &frame_, [frame = &frame_] { frame->close(); }, Qt::QueuedConnection);
        break;
    case cmd::kKeysetSms:
        msg::postMessage(&frame_, msg::WM_SMS_KEYSET_DLG);
        break;
    case cmd::kMobileSms:
        msg::postMessage(&frame_, msg::WM_SMS_MOBILE_DLG);
        break;
    case cmd::kPstnSms:
        msg::postMessage(&frame_, msg::WM_SMS_PSTN_DLG);
        break;
    case cmd::kCOLineState:
        frame_.ToggleCOLineStateWindow();
        break;
    // These labels and the table in RunExchange must list the same commands. One missing here
    // falls to the default, one missing there is dropped by the lookup, and in both cases nothing
    // is reported.
    case cmd::kImportOutlookContacts:
    case cmd::kImportOutlookSchedule:
    case cmd::kImportGoldMine:
    case cmd::kImportAct:
    case cmd::kImportDatabase:
    case cmd::kExportOutlookContacts:
    case cmd::kExportGoldMine:
    case cmd::kExportAct:
    case cmd::kExportDatabase:
    case cmd::kImportExcel:
    case cmd::kExportExcel:
        RunExchange(command);
        break;
    case cmd::kNewSheet:
        frame_.Exchange().NewWorkbook();
        break;
    case cmd::kSendMail:
        OpenSendMail();
        break;
    case cmd::kSelectStations:
        RunStationSelectionDialog(frame_);
        break;
    case cmd::kGroupSetting:
        RunStationGroupSettingDialog(frame_);
        break;
    // Both commands share one handler, which tells them apart by the number passed on.
    case cmd::kPageSetup:
    case cmd::kPrint:
        RunLogBookCommand(frame_, int(command));
        break;
    case cmd::kVoiceMailGreeting:
        OpenVoiceMailGreeting(frame_);
        return;
    case cmd::kFlexButtons:
        OpenFlexButtonDialog(frame_);
        break;
    case cmd::kHelp:
        OpenHelp();
        break;
    case cmd::kAbout:
        frame_.App().OnAppAbout();
        break;
    case cmd::kOptions:
        RunOptionDialog(frame_);
        break;
    case cmd::kKeyMap:
        RunKeyMapCommand(frame_);
        break;
    case cmd::kDateTime:
        RequestDateTime(frame_);
        return;
    case cmd::kPaging:
        OpenPagingDialog(frame_);
        return;
    case cmd::kWakeUp:
        OpenWakeUpDialog(frame_);
        return;
    case cmd::kRangeCancel:
        OpenRangeCancelDialog(frame_);
        return;
    case cmd::kPreselectedMessage:
        OpenPreselectMessageDialog(frame_);
        return;
    case cmd::kCustomMessage:
        OpenCustomMessageDialog(frame_);
        return;
    case cmd::kMusic:
        OpenMusicDialog(frame_);
        return;
    case cmd::kConferenceRooms:
        OpenConfRoomDialog(frame_);
        return;
    case cmd::kPrepaidCall:
        OpenPrepaidCallDialog(frame_);
        return;
    case cmd::kStationName:
        OpenStationNameDialog(frame_);
        return;
    // The dialog gets the frame's settings and a callback that saves them, so it can store codes
    // without knowing the frame.
    case cmd::kDialingCodes:
        RunCodeSettingDialog(
            frame_.Settings(), [frame = &frame_] { frame->SaveSettings(); }, &frame_);
        break;
    case cmd::kCustomize:
        RunCustomizeDialog(frame_);
        break;
    case cmd::kChangeCos:
        OpenChangeCosDialog(frame_);
        return;
    case cmd::kTemporaryCos:
        OpenTempCosDialog(frame_);
        return;
    case cmd::kAuthCode:
        OpenAuthCodeDialog(frame_);
        return;
    // Unknown numbers are ignored.
    default:
        break;
    }
}

// Finds the exchange for the command, runs it and refreshes what depends on the imported entries.
// For example, kImportExcel finds the pair kExcel and kImport; if Run succeeds while logged on,
// the ports are filled and the station windows refreshed. With kExportExcel the work ends after
// Run.
void CFrameCommandHost::RunExchange(uint32_t command) {
    struct Exchange {
        uint32_t command;
        int kind;
        int direction;
    };
    using C = CContactConverter;
    constexpr Exchange kExchanges[] = {
        {cmd::kImportOutlookContacts, C::kOutlookContacts, C::kImport},
        {cmd::kImportOutlookSchedule, C::kOutlookSchedule, C::kImport},
        {cmd::kImportGoldMine, C::kGoldMine, C::kImport},
        {cmd::kImportAct, C::kAct, C::kImport},
        {cmd::kImportDatabase, C::kMdb, C::kImport},
        {cmd::kImportExcel, C::kExcel, C::kImport},
        {cmd::kExportExcel, C::kExcel, C::kExport},
        {cmd::kExportOutlookContacts, C::kOutlookContacts, C::kExport},
        {cmd::kExportGoldMine, C::kGoldMine, C::kExport},
        {cmd::kExportAct, C::kAct, C::kExport},
        {cmd::kExportDatabase, C::kMdb, C::kExport},
    };
    const auto e = std::find_if(std::begin(kExchanges), std::end(kExchanges),
                                [command](const Exchange& x) { return x.command == command; });
    // The end test must come first, because `e` may only be dereferenced when the lookup found a
    // row. A false result from Run also stops here, so the station windows stay as they were.
    if (e == std::end(kExchanges) || !frame_.Exchange().Run(e->kind, e->direction))
        return;
    // The imported entries' names and departments reach the station windows; entries come in
    // without ports, so while logged on they take this PBX's.
    switch (command) {
    case cmd::kImportOutlookContacts:
    case cmd::kImportGoldMine:
        RefreshStationWindows(frame_);
        break;
    case cmd::kImportDatabase:
    case cmd::kImportExcel:
        // While logged off these two imports leave the station windows alone. When logged on, the
        // ports are filled before the refresh so that the refresh comes after the entries are
        // complete.
        if (frame_.Session().IsLoggedOn()) {
            frame_.FillPhoneBookPorts();
            RefreshStationWindows(frame_);
        }
        break;
    default:
        break;
    }
}

// The dialog is a local object that runs modally, so its references to the directory and settings
// are used only while this method is on the stack. The callback opens the mail link through the
// frame.
void CFrameCommandHost::OpenSendMail() {
    const CFrameSettings& s = frame_.Settings();
    CSendMailDlg dialog(frame_.Directory(), frame_.Directory().QvnDatabase(), s.companyName,
                        s.nameOrder,
                        [this](const QUrl& url) { desktoplinks::OpenMail(frame_, url); });
    frame_.SetPopup(wnd::kPopupSendMail, &dialog);
    modal::run(dialog);
    // The registered pointer must be cleared before the dialog goes out of scope, or the frame
    // would keep the address of a destroyed object.
    frame_.SetPopup(wnd::kPopupSendMail, nullptr);
}

void CFrameCommandHost::OpenHelp() {
    desktoplinks::OpenHelp(frame_);
}
