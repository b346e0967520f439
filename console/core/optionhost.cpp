/*
 * Carries out what the option dialog's apply needs from the running program. Most calls pass
 * straight on to the main frame, its session or the application; the rest go to the adapter
 * helpers, a message box or a window found in the frame's registry. The object keeps no state but
 * the frame reference, so the frame must outlive it, and windows are looked up again at each call.
 */
#include "core/optionhost.h"

#include "common/langtable.h"
#include "common/msgbox.h"
#include "common/netadapters.h"
#include "common/paneviews.h"
#include "common/wndregistry.h"
#include "core/mainframe.h"
#include "core/menuwnd.h"
#include "core/qvnapp.h"
#include "core/toolupwnd.h"
#include "msg/messages.h"
#include "session/session.h"
#include "stations/stadoc.h"

bool COptionHost::IsLoggedOn() const {
    return frame_.Session().IsLoggedOn();
}

QString COptionHost::SessionNumber() const {
    return frame_.Session().OwnNumber();
}

// 0xFFFF is the answer for a number without a port; port 0 counts as an existing station.
bool COptionHost::StationExists(const QString& number) const {
    return frame_.Session().StationDoc().GetPortByNumber(number) != 0xFFFF;
}

QString COptionHost::ConfiguredAdapter() const {
    return netadapters::ConfiguredAdapter();
}

void COptionHost::WriteConfiguredAdapter(const QString& description) {
    netadapters::WriteConfiguredAdapter(description);
}

void COptionHost::SetAutoStart(bool on) {
    if (on)
        CQVNApp::SetAutoStart();
    else
        CQVNApp::ClearAutoStart();
}

void COptionHost::WriteFlag(const keys::IntKey& key, int value) {
    CQVNApp::SetInt(key, value);
}

int COptionHost::LangMode() const {
    return frame_.App().LangMode();
}

void COptionHost::SetLangMode(int mode) {
    frame_.App().SetLangMode(mode);
}

void COptionHost::SaveSettings() {
    frame_.SaveSettings();
}

void COptionHost::Warn(const QString& text) {
    ShowMsgBox(text, TranslateKey("#:title_warning"), kMsgBoxOk);
}

void COptionHost::PostSpeedReload() {
    frame_.PostToView(wnd::kViewSpeedSub, msg::WM_SPEED_RELOAD, 0, 0);
}

void COptionHost::SetTitle(const QString& consoleNumber) {
    frame_.SetCaption(consoleNumber);
}

// The result decides in ApplySettings whether ApplyNameOrder runs later, after the windows were
// told to read their texts again.
bool COptionHost::SetNameOrder(int langMode) {
    return frame_.SetNameOrder(langMode);
}

void COptionHost::ApplyNameOrder() {
    frame_.ApplyNameOrder();
}

// Does nothing when the view is not registered.
void COptionHost::RebuildToolup() {
    if (auto* toolup = frame_.Registry().FindView<CToolupView>(wnd::kViewToolup))
        toolup->RebuildButtons();
}

void COptionHost::ShowWindows(unsigned mask) {
    frame_.App().ShowWindows(mask);
}

void COptionHost::ShowKeypad(bool show) {
    frame_.ShowKeypad(show);
}

void COptionHost::RedrawKeypad() {
    frame_.RedrawKeypad();
}

void COptionHost::PostSettingsChanged() {
    // Every window that shows language texts reads them again, in this order.
    for (int view : {wnd::kViewPhoneBook, wnd::kViewQueue, wnd::kViewStation, wnd::kViewLogBook})
        frame_.PostToView(view, msg::WM_SETTINGS_CHANGED, 0, 0);
    // A pop-up that is not found in the registry is skipped.
    const auto toPopup = [this](int popup) {
        if (auto* target = frame_.Registry().FindPopup<msg::MessageTarget>(popup))
            msg::postMessage(target, msg::WM_SETTINGS_CHANGED);
    };
    // The SMS view comes between the two pop-ups, so it cannot join the loop above without
    // changing the order.
    toPopup(wnd::kPopupSMSSend);
    frame_.PostToView(wnd::kViewSMS, msg::WM_SETTINGS_CHANGED, 0, 0);
    toPopup(wnd::kPopupAlarmMessage);
}

void COptionHost::ShowSelectedStations() {
    if (auto* groups = frame_.Registry().FindView<IStationGroupSelection>(wnd::kViewStationGroup))
        groups->ShowSelectedStations();
}

void COptionHost::RecalcChildLayout() {
    frame_.RecalcChildLayout(0x3FFF, 1);
}

void COptionHost::RebuildMenuButtons() {
    if (auto* menu = frame_.Registry().FindView<CMenuView>(wnd::kViewMenu))
        menu->RebuildMenuButtons(false);
}
