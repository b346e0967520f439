/*
 * Serves the call information pane and the small windows around it. CCallInfoServices keeps only a
 * reference to the main frame and answers from the session, the settings, the layout or a window
 * looked up in the registry during the call. Such a window may be absent, so each lookup is
 * checked, and the result is then a neutral value or no action. The view gets the services object
 * from the main frame, so that object does not belong to the pane.
 */
#include "core/pane_inform.h"

#include "calls/gui/dialkeypaddlg.h"
#include "calls/gui/informview.h"
#include "calls/gui/parkview.h"
#include "common/paneviews.h"
#include "common/wndregistry.h"
#include "core/childframe.h"
#include "core/doctemplate.h"
#include "core/mainframe.h"
#include "core/wndlayout.h"
#include "directory/dialtarget.h"
#include "directory/directoryservice.h"
#include "msg/messages.h"
#include "pbxlink/replies/replyhandler.h"
#include "session/session.h"

namespace pane_inform_detail {

// The main pane's display mode: 0 the station window, 1 the phone book, 2 the call log.
int displayMode(const CFrameSettings& s) {
    // Any layout mode other than the phone book's and the log book's counts as the station window.
    return s.layoutMode == kLayoutPhoneBook ? 1 : s.layoutMode == kLayoutLogBook ? 2 : 0;
}

constexpr int kCOLineWindowHidden = 81;

} // namespace pane_inform_detail

namespace pid = pane_inform_detail;

CCallInfoServices::CCallInfoServices(CMainFrame& frame) : frame_(frame) {}

IRequestContext& CCallInfoServices::RequestContext() {
    return frame_.Session();
}

CSTADoc& CCallInfoServices::Stations() {
    return frame_.Session().StationDoc();
}

uint8_t CCallInfoServices::MyStatus() const {
    return frame_.Session().ReplyHandler().GetMyStatus();
}

CFrameSettings& CCallInfoServices::Settings() {
    return frame_.Settings();
}

IDirectoryHost& CCallInfoServices::Directory() {
    return frame_.Directory();
}

QString CCallInfoServices::DialForm(const QString& stored) {
    return GetDialForm(stored, frame_.PhoneBookDoc(), frame_.Settings().internationalCode);
}

QRect CCallInfoServices::InformPane() const {
    // The layout is worked out anew on each call, relative to the main frame. QRect takes a width
    // and height, not a right and bottom edge: left 10 and width 200 give a right() of 209.
    const WndRect r = CWndLayout(frame_).GetInformRect();
    return QRect(r.left, r.top, r.width(), r.height());
}

QRect CCallInfoServices::InformPaneOnScreen() const {
    const QRect pane = InformPane();
    // Only the corner is mapped, since the size stays the same: with the main frame's origin at
    // (300, 100) on the screen, a pane at (10, 40) starts at (310, 140).
    return QRect(frame_.mapToGlobal(pane.topLeft()), pane.size());
}

int CCallInfoServices::FlashKeypadPopup(QChar ch) {
    CDialKeypadDlg* keypad = frame_.KeypadDialog();
    // Without a pop-up there is no key to flash and the caller gets -1.
    return keypad ? keypad->FlashKey(ch) : -1;
}

void CCallInfoServices::CloseKeypadPopup() {
    frame_.ShowKeypad(false);
}

void CCallInfoServices::KeypadCommand() {
    frame_.OnKeypadCommand();
}

int CCallInfoServices::ConfMode() const {
    // The mode is held by the lower tool bar and not here, so without that bar a read gives 0 and
    // a set is lost.
    const auto* bar = frame_.Registry().FindView<IConferencePending>(wnd::kViewTooldown);
    return bar ? bar->GetConfMode() : 0;
}

void CCallInfoServices::SetConfMode(int mode) {
    if (auto* bar = frame_.Registry().FindView<IConferencePending>(wnd::kViewTooldown))
        bar->SetConfMode(mode);
}

int CCallInfoServices::FindParkEntry(const QString& number) {
    int index = -1;
    const auto* park = frame_.Registry().FindView<CParkView>(wnd::kViewPark);
    // The index counts only when FindByParkNumber returns true. No park window and no match both
    // give -1.
    return park && park->FindByParkNumber(number, &index) ? index : -1;
}

void CCallInfoServices::PickUpParkEntry(int command) {
    // The park window acts on its entry as when its button is pressed.
    msg::postMessage(&frame_, msg::WM_VIEW_REQUEST, 0, command);
}

// Selects in the list that the main pane shows. With kLayoutPhoneBook displayMode gives 1 and the
// phone book view gets the number; with the call log, mode 2, nothing is selected.
void CCallInfoServices::SelectStation(const QString& number) {
    switch (pid::displayMode(frame_.Settings())) {
    case 0:
        if (auto* v = frame_.Registry().FindView<IStationViewSelect>(wnd::kViewStation))
            v->SelectStationByNumber(number);
        break;
    case 1:
        if (auto* v = frame_.Registry().FindView<IPhoneBookViewSelect>(wnd::kViewPhoneBook))
            v->SelectStationInList(number);
        break;
    default:
        break;
    }
}

// The station view is given contact.station alone, the phone book view the whole contact.
void CCallInfoServices::SelectContact(const ContactInfo& contact) {
    switch (pid::displayMode(frame_.Settings())) {
    case 0:
        if (auto* v = frame_.Registry().FindView<IStationViewSelect>(wnd::kViewStation))
            v->FindInList(contact.station);
        break;
    case 1:
        if (auto* v = frame_.Registry().FindView<IPhoneBookViewSelect>(wnd::kViewPhoneBook))
            v->SelectContactInList(contact);
        break;
    default:
        break;
    }
}

QString CCallInfoServices::ShowScheduleText(const QString& memo) {
    auto* schedule = frame_.Registry().FindView<IScheduleText>(wnd::kViewSchedule);
    // Without a schedule window the memo comes back unchanged, so the caller has a text either
    // way.
    return schedule ? schedule->ShowScheduleText(memo, QStringLiteral("\r\n")) : memo;
}

void CCallInfoServices::ShowStationDetailText(const QString& text) {
    if (auto* preselect = frame_.Registry().FindView<IStationDetailText>(wnd::kViewPreselect))
        preselect->ShowStationDetailText(text);
}

CCOClassManager& CCallInfoServices::COLines() {
    return frame_.Session().COManager();
}

void CCallInfoServices::OnCOLineWindowHidden() {
    // Changes the settings object only; nothing is saved at this point.
    frame_.Settings().coLineView = pid::kCOLineWindowHidden;
}

void CCallInfoServices::SetDialText(const QString& text) {
    if (auto* inform = frame_.Registry().FindView<IInformDialEntry>(wnd::kViewInform))
        inform->SetDialText(text);
}

namespace pane_inform_detail {

// The pane's child frame: the view goes with it.
class InformPaneFrame : public CChildFrame {
public:
    InformPaneFrame(CMainFrame& mainFrame, int frameIndex) : CChildFrame(mainFrame, frameIndex) {}
    ~InformPaneFrame() override { delete View(); }
};

} // namespace pane_inform_detail

QWidget* createInformPane(CMainFrame& mainFrame, const CDocTemplate& tmpl) {
    auto* frame = new pid::InformPaneFrame(mainFrame, tmpl.FrameIndex());
    frame->SetView(new CInformView(mainFrame.CallInfo(), mainFrame.Registry(), frame));
    return frame;
}
