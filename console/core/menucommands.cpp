#include "core/menucommands.h"

#include "common/shared.h"
#include "core/mainframe.h"
#include "core/qvnapp.h"
#include "msg/messages.h"
#include "paths/paths.h"
#include "pbxlink/msgpacket.h"
#include "session/session.h"
#include "session/sysinfomanager.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMetaObject>
#include <QUrl>

namespace menucommands {

constexpr char kHelpFile[] = "help.pdf";
constexpr unsigned kMenuLayoutBit = 0x100;

} // namespace menucommands

bool FrameHas(const CMainFrame& frame, CommandNeeds needs) {
    switch (needs) {
    case CommandNeeds::Nothing:
        return true;
    case CommandNeeds::VoiceMailGreetings:
        // Only the long-identifier systems record greetings in a dialog; the others send keys.
        return !IsLongIdSystem(frame.Settings().systemType);
    default:
        // The contact exchange, call-log printing, feature, SMS, station, dialing-code and
        // option dialogs are not built yet.
        return false;
    }
}

bool CFrameCommandHost::IsLoggedOn() const {
    return frame_.IsLoggedOn();
}

void CFrameCommandHost::ShowBox(const QString& titleKey, const QString& textKey) {
    frame_.ShowMessageBox(titleKey, textKey);
}

bool CFrameCommandHost::PassAdminGate(bool) {
    // Every guarded command is a feature dialog, none of which is built: none gets here.
    return false;
}

bool CFrameCommandHost::AdminLockOn() const {
    return frame_.SysInfoManager().GetAdminLock() != 0;
}

void CFrameCommandHost::RelayoutMenuStrip() {
    frame_.RecalcChildLayout(menucommands::kMenuLayoutBit, 0);
}

void CFrameCommandHost::Perform(uint32_t command) {
    switch (command) {
    case cmd::kLogOnOff:
        msg::postMessage(&frame_, frame_.IsLoggedOn() ? msg::WM_LOGOFF : msg::WM_LOGON);
        break;
    case cmd::kNewDatabase:
        frame_.CreateEmptyPhoneBookDatabase();
        break;
    case cmd::kExit:
        // After the command: the strip itself goes with the windows the close sequence closes.
        QMetaObject::invokeMethod(
            &frame_, [frame = &frame_] { frame->close(); }, Qt::QueuedConnection);
        break;
    case cmd::kCOLineState:
        frame_.ToggleCOLineStateWindow();
        break;
    case cmd::kVoiceMailGreeting:
        SendGreetingKeys();
        break;
    case cmd::kHelp:
        OpenHelp();
        break;
    case cmd::kAbout:
        frame_.App().OnAppAbout();
        break;
    default:
        // The commands whose windows are not built are never available, so never performed.
        break;
    }
}

void CFrameCommandHost::SendGreetingKeys() {
    // Without a greeting dialog the console keys the greeting sequence of its own set.
    const int family = SystemFamilyOf(frame_.Settings().systemType);
    const QString keys = family == 1 || family == 2 ? QStringLiteral("P06") : QStringLiteral("T06");
    CMsgPacket(frame_.Session()).ReqMultiPktuEvent(frame_.SessionNumber(), keys);
}

void CFrameCommandHost::OpenHelp() {
    const QString file = paths::dataPath(menucommands::kHelpFile);
    if (!QFileInfo(file).isFile()) {
        ShowBox("#:title_error", "#:error_msg_help_not_found");
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}
