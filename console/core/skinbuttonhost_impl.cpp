/*
 * Answers the skinned buttons through the main frame each time: facts are read from its session
 * and settings, and windows are looked up anew on each call. No window pointer is kept between
 * calls, so a window may open or close in the meantime. When a window is not there, a query gives
 * null or empty text and an action does nothing, without telling the caller. The object holds only
 * a reference to the frame, so the frame must outlive it.
 */
#include "core/skinbuttonhost_impl.h"

#include "calls/coclassmanager.h"
#include "calls/gui/colinestatedlg.h"
#include "calls/gui/queuesubview.h"
#include "common/wndregistry.h"
#include "core/accelsetup.h"
#include "core/mainframe.h"
#include "core/qvnapp.h"
#include "directory/contactinfo.h"
#include "directory/directoryservice.h"
#include "pbxlink/requests/msgpacket.h"
#include "session/session.h"
#include "session/sessionwindows.h"
#include "stations/gui/staview.h"
#include "ui/skinbutton.h"

QString CSkinButtonHost::OwnNumber() const {
    return frame_.Session().OwnNumber();
}

uint16_t CSkinButtonHost::SystemType() const {
    return frame_.Settings().systemType;
}

// Eight-digit mode alone is not enough: while the assigned id is 0 this stays false.
bool CSkinButtonHost::IdentifierMode() const {
    const CSession& session = frame_.Session();
    return session.EightDigitMode() && session.AssignedId() != 0;
}

int CSkinButtonHost::ParkMode() const {
    return frame_.Settings().park;
}

int CSkinButtonHost::DlgOrInform() const {
    return frame_.Settings().dlgOrInform;
}

int CSkinButtonHost::KeypadMode() const {
    return frame_.Settings().keypad;
}

int CSkinButtonHost::ListIcon() const {
    return frame_.Settings().listIcon;
}

QString CSkinButtonHost::UserType() const {
    return CQVNApp::GetUserType();
}

// Empty text also stands for an application that has no accelerator setup at the moment.
QString CSkinButtonHost::ShortcutText(int command) const {
    const IAcceleratorSetup* accelerators = frame_.App().AcceleratorSetup();
    return accelerators ? accelerators->ShortcutText(command) : QString();
}

msg::MessageTarget* CSkinButtonHost::MainWindow() {
    return &frame_;
}

msg::MessageTarget* CSkinButtonHost::StationView() {
    return frame_.Session().Windows().StationView();
}

// The key flags and the point are dropped here; the view gets only the station and the button.
void CSkinButtonHost::StationAction(CSTAInfo& station, int, QPoint, CSkinButton& button) {
    if (auto* view = frame_.Registry().FindView<CSTAView>(wnd::kViewStation))
        view->ActivateStation(station, &button);
}

QString CSkinButtonHost::StationHint(CSTAInfo& station) {
    auto* view = frame_.Registry().FindView<CSTAView>(wnd::kViewStation);
    return view ? view->StationHint(station) : QString();
}

void CSkinButtonHost::RequestStationDetail(uint16_t port) {
    CSession& session = frame_.Session();
    // Before logon no request goes out, so the caller must not count on a reply.
    if (session.IsLoggedOn())
        CMsgPacket(session).ReqStnDetailInfo(session.OwnNumber(), 0, port);
}

// The outputs are written only on a hit and are not checked for null then; on false they keep what
// the caller had in them.
bool CSkinButtonHost::LookupStation(const QString& number, QString* email, QString* mobile) {
    ContactInfo contact;
    if (!frame_.LookupPhoneBook(0, number, &contact, 1))
        return false;
    *email = contact.email;
    *mobile = contact.mobilePhone;
    return true;
}

void CSkinButtonHost::SelectStation(const QString& station, const QString& email,
                                    const QString& mobile) {
    if (auto* view = frame_.Registry().FindView<CSTAView>(wnd::kViewStation)) {
        // Cleared first, so that this station replaces the selection instead of joining it.
        view->ClearSelection();
        view->AddSelection(station, email, mobile);
    }
}

void CSkinButtonHost::SendDroppedNumber(const QString& station, const QString& number,
                                        uint16_t co) {
    if (auto* queue = frame_.Registry().FindView<CQueueSubView>(wnd::kViewQueueSub))
        queue->SendDroppedNumber(station, number, co);
}

uint8_t CSkinButtonHost::COState(uint16_t co) {
    return frame_.Session().COManager().GetCOState(co);
}

// Null in two cases: there is no dialog, or the dialog has no view.
msg::MessageTarget* CSkinButtonHost::COLineSubView() {
    CCOLineStateDlg* dialog = frame_.COLineDialog();
    return dialog ? dialog->View() : nullptr;
}

void CSkinButtonHost::SelectCOLine(uint16_t co, int menuVariant) {
    CCOLineStateDlg* dialog = frame_.COLineDialog();
    // Tested before anything changes, so the menu and the selection are either both set or both
    // left alone.
    if (!dialog || !dialog->View())
        return;
    CCOLineStateSubView& view = *dialog->View();
    view.LoadPopupMenu(menuVariant);
    view.ClearSelectedCO();
    view.AddSelectedCO(co, QString());
}
