/*
 * Gives the station windows their access to the main frame and builds their panes and dialogs.
 * CStationWindowServices keeps no copies: each call is forwarded to the session, the settings, the
 * call information, the stored profile or a view found in the registry. Both panes use the same
 * frame class and get the main frame's StationWindow() as host. After the group setting dialog,
 * the phone book list is reloaded first and the station windows are refreshed next.
 */
#include "core/pane_stations.h"

#include "common/paneviews.h"
#include "common/wndregistry.h"
#include "core/childframe.h"
#include "core/desktoplinks.h"
#include "core/doctemplate.h"
#include "core/mainframe.h"
#include "core/pane_inform.h"
#include "core/qvnapp.h"
#include "core/routetargets.h"
#include "directory/directoryservice.h"
#include "directory/phonebookdoc.h"
#include "directory/phonebookpane.h"
#include "msg/messages.h"
#include "session/session.h"
#include "stations/gui/selectstndlg.h"
#include "stations/gui/stagroupsetdlg.h"
#include "stations/gui/stagroupview.h"
#include "stations/gui/staview.h"

#include "ui/modal.h"

#include <QUrl>

const CPhoneBookDoc* CStationWindowServices::PhoneBookCodes::Book() const {
    return &frame_.PhoneBookDoc();
}

bool CStationWindowServices::PhoneBookCodes::IsNationEntry(const QString& text) const {
    const CPhoneBookDoc* book = Book();
    return book && book->IsNationEntry(text);
}

bool CStationWindowServices::PhoneBookCodes::IsCountryCode(const QString& text) const {
    const CPhoneBookDoc* book = Book();
    return book && book->IsCountryCode(text);
}

bool CStationWindowServices::PhoneBookCodes::IsAreaCode(const QString& text) const {
    const CPhoneBookDoc* book = Book();
    return book && book->IsAreaCode(text);
}

CSession& CStationWindowServices::Session() {
    return frame_.Session();
}

CSTADoc& CStationWindowServices::Stations() {
    return frame_.Session().StationDoc();
}

CFrameSettings& CStationWindowServices::Settings() {
    return frame_.Settings();
}

// The button order lives in the stored profile, not in the frame's settings: this reads it there
// at each call, and SetOrderByName writes it there.
int CStationWindowServices::OrderByName() const {
    return CQVNApp::GetLargeBtnOrderByName();
}

void CStationWindowServices::SetOrderByName(int byName) {
    CQVNApp::SetLargeBtnOrderByName(byName);
}

void CStationWindowServices::SetDialText(const QString& number) {
    frame_.CallInfo().SetDialText(number);
}

// The conference mode is kept by the call information, as are the dial text and the pick list, so
// the station windows share it with whatever else uses that object.
int CStationWindowServices::ConfMode() const {
    return frame_.CallInfo().ConfMode();
}

void CStationWindowServices::SetConfMode(int mode) {
    frame_.CallInfo().SetConfMode(mode);
}

// Empty when there is no station group window.
QString CStationWindowServices::GroupTitle() const {
    const auto* groups = frame_.Registry().FindView<CSTAGroupView>(wnd::kViewStationGroup);
    return groups ? groups->GetGroupTitle() : QString();
}

IPickListHost& CStationWindowServices::PickListHost() {
    return frame_.CallInfo();
}

bool CStationWindowServices::PostToView(int view, uint32_t id, uintptr_t wParam, intptr_t lParam) {
    return frame_.PostToView(view, id, wParam, lParam);
}

// The argument of SwitchLayoutMode is the phone book layout's distance from the station layout,
// not the layout constant itself. The layout is switched before the phone book is looked up, so
// the entry opens in the new layout; without a phone book pane only the switch takes place.
void CStationWindowServices::EditInPhoneBook(const QString& number) {
    frame_.SwitchLayoutMode(kLayoutPhoneBook - kLayoutStations);
    // The entry panel opens on the station's entry, or on a new entry with its number.
    if (auto* book = frame_.Registry().FindView<IPhoneBookPane>(wnd::kViewPhoneBook))
        book->EditStationEntry(number);
}

void CStationWindowServices::OpenMailTo(const QUrl& url) {
    desktoplinks::OpenMail(frame_, url);
}

namespace pane_stations_detail {

// A pane's child frame: the view goes with it.
class StationPaneFrame : public CChildFrame {
public:
    StationPaneFrame(CMainFrame& mainFrame, int frameIndex) : CChildFrame(mainFrame, frameIndex) {}
    // Runs before the CChildFrame destructor, so the view is gone when the base is taken down.
    ~StationPaneFrame() override { delete View(); }
};

} // namespace pane_stations_detail

QWidget* createStationPane(CMainFrame& mainFrame, const CDocTemplate& tmpl) {
    auto* frame = new pane_stations_detail::StationPaneFrame(mainFrame, tmpl.FrameIndex());
    frame->SetView(new CSTAView(mainFrame.StationWindow(), mainFrame.Registry(), frame));
    return frame;
}

QWidget* createStationGroupPane(CMainFrame& mainFrame, const CDocTemplate& tmpl) {
    auto* frame = new pane_stations_detail::StationPaneFrame(mainFrame, tmpl.FrameIndex());
    frame->SetView(new CSTAGroupView(mainFrame.StationWindow(), mainFrame.Registry(), frame));
    return frame;
}

// The dialog lives on the stack, so it is destroyed as soon as the modal run returns.
void RunStationSelectionDialog(CMainFrame& frame) {
    CSelectStnDlg dialog(frame.StationWindow(), frame.Registry(), &frame);
    modal::run(dialog);
}

// The dialog's result is not looked at: the reload and the refresh follow a cancelled dialog too.
void RunStationGroupSettingDialog(CMainFrame& frame) {
    {
        // The inner block destroys the dialog before the list is reloaded, so whatever its
        // destructor does is finished by then.
        CSTAGroupSetDlg dialog(frame.Directory().QvnDatabase(), frame.Settings(), frame.Registry(),
                               &frame);
        modal::run(dialog);
    }
    // The list keeps the pages it has read: it reads the departments again.
    if (auto* book = frame.Registry().FindView<IPhoneBookPane>(wnd::kViewPhoneBook))
        book->ReloadList();
    // Has no effect while logged off, whereas the list above is reloaded in either case.
    RefreshStationWindows(frame);
}

// The station view is refreshed by a direct call first; the two messages are posted after it, the
// group strip's before the station window's.
void RefreshStationWindows(CMainFrame& frame) {
    if (!frame.Session().IsLoggedOn())
        return;
    if (auto* view = frame.Registry().FindView<CSTAView>(wnd::kViewStation))
        view->RefreshAll();
    frame.PostToView(wnd::kViewStationGroup, msg::WM_GROUP_SELECTION_CHANGED, 0, 0);
    frame.PostToView(wnd::kViewStation, msg::WM_STA_REFRESH, 0, 0);
}
