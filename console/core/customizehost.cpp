/*
 * Connects the customize dialog to the running program. Most calls pass straight to the main frame
 * or to the exchange commands that keep the schedule path; PassAdminGate also turns the result of
 * the password check into the model's three answers. RunCustomizeDialog builds host and dialog for
 * one modal run.
 */
#include "core/customizehost.h"

#include "common/msgbox.h"
#include "common/paneviews.h"
#include "common/wndregistry.h"
#include "core/customizedlg.h"
#include "core/mainframe.h"
#include "core/qvnapp.h"
#include "directory/gui/converterui.h"
#include "features/gui/adminpassworddlg.h"
#include "session/adminlock.h"
#include "session/session.h"
#include "session/sysinfomanager.h"
#include "ui/modal.h"

QString CCustomizeHost::ReadSchedulePath() const {
    return CExchangeCommands::AutoSchedulePath();
}

void CCustomizeHost::WriteSchedulePath(const QString& path) {
    CExchangeCommands::WriteAutoSchedulePath(path);
}

bool CCustomizeHost::BrowseSchedulePath() {
    return frame_.Exchange().BrowseAutoSchedulePath();
}

bool CCustomizeHost::IsLoggedOn() const {
    return frame_.Session().IsLoggedOn();
}

// Does nothing when no schedule window is registered.
void CCustomizeHost::StartAutoScheduleTimer(int autoLoad, int minutes) {
    if (auto* schedule = frame_.Registry().FindFrame<IScheduleAutoLoad>(wnd::kFrameSchedule))
        schedule->StartAutoScheduleTimer(autoLoad, minutes);
}

customize::Gate CCustomizeHost::PassAdminGate() {
    // Switching the call-log display on is the administrator's whatever the lock: the password
    // is always asked, and a PBX that sent none refuses.
    CSysInfoManagerClass& sysInfo = frame_.Session().SysInfoManager();
    CAdminPasswordPrompt prompt;
    const adminlock::Result result =
        adminlock::Check(true, sysInfo.GetAdminPassword(),
                         adminlock::MaxLength(frame_.Settings().systemType), prompt);
    // Passing and cancelling are silent. Every other result shows its own message here, so
    // customize::Apply can return on Refused without a further warning.
    switch (result) {
    case adminlock::Result::Passed:
        return customize::Gate::Passed;
    case adminlock::Result::Cancelled:
        return customize::Gate::Cancelled;
    default:
        ShowMsgBoxKeys(adminlock::MessageKey(result), QStringLiteral("#:title_error"), kMsgBoxOk);
        return customize::Gate::Refused;
    }
}

void CCustomizeHost::Warn(const QString& key) {
    ShowMsgBoxKeys(key, QStringLiteral("#:title_warning"), kMsgBoxOk);
}

void CCustomizeHost::SaveSettings() {
    frame_.SaveSettings();
}

// The dialog keeps a reference to the host, so the host is declared first and destroyed last.
// Changes go directly into the frame's settings.
void RunCustomizeDialog(CMainFrame& frame) {
    CCustomizeHost host(frame);
    CCustomizeDlg dialog(frame.Settings(), host, &frame);
    modal::run(dialog);
}
