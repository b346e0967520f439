// The main frame as the crossroads of the console's window messages: caption clicks and view
// requests re-posted to the window of the registry that shows them, the PBX's alarms, the SMS
// relay's received messages, and the layout keys F1 to F4.

#include "core/featurecommands.h"
#include "core/mainframe.h"
#include "core/qvnapp.h"
#include "core/routetargets.h"
#include "core/splashwnd.h"
#include "msg/messages.h"
#include "pbxlink/replies/replytargets.h"
#include "ui/dialogskin.h"

#include <QApplication>
#include <QKeyEvent>

namespace framerouting {

// The layout keys, seen before the focused window's own handling, which still follows.
class LayoutKeys : public QObject {
public:
    explicit LayoutKeys(CMainFrame& frame) : frame_(frame) {}

    bool eventFilter(QObject* object, QEvent* e) override {
        if (e->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key < Qt::Key_F1 || key > Qt::Key_F4)
            return false;
        // The logo takes the key first; dialogs of their own keep their keys.
        if (CSplashWnd::Current())
            return false;
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget || widget->window() != &frame_)
            return false;
        // A key travels from the focus widget up to the frame: act on its first stop only.
        QWidget* focus = QApplication::focusWidget();
        if (focus ? widget != focus : widget != &frame_)
            return false;
        frame_.PreTranslateKey(key);
        return false;
    }

private:
    CMainFrame& frame_;
};

constexpr unsigned kLayoutMasks[] = {0x8FA, 0xA80, 0xC80};
// The panes shown after a layout change: the main area with the lower panes and the title.
constexpr unsigned kLayoutShowMask = 0x9C0;
constexpr int kFirstLayoutMode = kLayoutStations;

// Caption kinds of the caption strips.
enum CaptionKind : int {
    kCaptionStationGroups = 11,
    kCaptionLayout = 13,
    kCaptionGroupSetting = 17,
    kCaptionPreselectA = 18,
    kCaptionPreselectB = 19,
    kCaptionOptionA = 22,
    kCaptionOptionB = 23,
};

} // namespace framerouting

struct FrameRouting {
    explicit FrameRouting(CMainFrame& frame) : keys(frame) {}

    framerouting::LayoutKeys keys;
};

void FrameRoutingDeleter::operator()(FrameRouting* routing) const {
    delete routing;
}

void CMainFrame::InstallRouting() {
    routing_.reset(new FrameRouting(*this));
    if (qApp)
        qApp->installEventFilter(&routing_->keys);
}

bool CMainFrame::RouteMessage(const msg::Message& m, intptr_t& result) {
    result = 0;
    switch (m.id) {
    case msg::WM_CAPTION_CLICK:
        result = OnRouteEvent(m.wParam, m.lParam);
        return true;
    case msg::WM_VIEW_REQUEST:
        result = OnViewRequest(m.wParam, m.lParam, m.data);
        return true;
    case msg::WM_PBX_ALARM:
        OnShowAlarm(m);
        return true;
    case msg::WM_CONFROOM_OPEN:
        RunConfRoomDialog(*this);
        return true;
    case msg::WM_ALARM_CLOSED:
        // The dialog posted this as it closed; it clears its registry slot as it goes.
        delete GetPopup(wnd::kPopupAlarmMessage);
        return true;
    case msg::WM_PSTN_SMS_RESULT:
    // The SMS window's dialogs, asked for by the menus, tool bars and other windows.
    case msg::WM_SMS_KEYSET_DLG:
    case msg::WM_SMS_KEYSET_FILL:
    case msg::WM_SMS_MOBILE_DLG:
    case msg::WM_SMS_MOBILE_FILL:
    case msg::WM_SMS_PSTN_DLG:
        PostToView(wnd::kViewSMS, m.id, m.wParam, m.lParam);
        return true;
    case msg::WM_KEYPAD_CLOSE:
        ShowKeypad(false);
        return true;
    case msg::WM_COMMAND:
        return OnFrameCommand(uint32_t(m.wParam));
    default:
        return false;
    }
}

bool CMainFrame::PostToView(int view, uint32_t id, uintptr_t wParam, intptr_t lParam) {
    auto* target = registry_.FindView<msg::MessageTarget>(view);
    if (!target)
        return false;
    msg::postMessage(target, id, wParam, lParam);
    return true;
}

bool CMainFrame::PostToPopup(int popup, uint32_t id, uintptr_t wParam, intptr_t lParam) {
    auto* target = registry_.FindPopup<msg::MessageTarget>(popup);
    if (target)
        msg::postMessage(target, id, wParam, lParam);
    return target != nullptr;
}

intptr_t CMainFrame::OnRouteEvent(uintptr_t wParam, intptr_t lParam) {
    using namespace framerouting;
    switch (lParam) {
    case kCaptionStationGroups:
        PostToView(wnd::kViewStationGroup, msg::WM_VIEW_EVENT, wParam, 0);
        break;
    case kCaptionLayout:
        if (wParam <= 2)
            SwitchLayoutMode(int(wParam));
        break;
    case kCaptionGroupSetting:
        PostToPopup(wnd::kPopupStaGroupSet, msg::WM_VIEW_EVENT, wParam, 0);
        break;
    case kCaptionPreselectA:
    case kCaptionPreselectB:
        PostToPopup(wnd::kPopupPreselectMsg, msg::WM_PRESEL_MODE, wParam, 0);
        break;
    case kCaptionOptionA:
    case kCaptionOptionB:
        PostToPopup(wnd::kPopupOption, msg::WM_OPTION_PAGE, wParam, 0);
        break;
    default:
        break;
    }
    return 0;
}

void CMainFrame::SwitchLayoutMode(int w) {
    using namespace framerouting;
    if (w < 0 || w > 2)
        return;
    settings_.layoutMode = kFirstLayoutMode + w;
    RecalcChildLayout(kLayoutMasks[w], 1);
    app_.ShowWindows(kLayoutShowMask);
    PostToView(wnd::kViewStationGroup, msg::WM_CAPTION_CLICK, 0, 0);
    PostToView(wnd::kViewTitle, msg::WM_VIEW_EVENT, uintptr_t(w), 0);
}

intptr_t CMainFrame::OnViewRequest(uintptr_t wParam, intptr_t lParam, const QByteArray& data) {
    int view = -1;
    switch (wParam) {
    case 0:
        view = wnd::kViewPark;
        break;
    case 1:
    case 5:
        view = wnd::kViewInform;
        break;
    case 2:
        view = wnd::kViewSMS;
        break;
    case 3:
        view = wnd::kViewQueue;
        break;
    case 4:
        view = wnd::kViewPhoneBook;
        break;
    default:
        return 0;
    }
    // The park window's pick-up carries its texts as bytes.
    if (auto* target = registry_.FindView<msg::MessageTarget>(view))
        msg::postMessage(target, msg::WM_VIEW_REQUEST, 0, lParam, data);
    return 0;
}

bool CMainFrame::PreTranslateKey(int key) {
    switch (key) {
    case Qt::Key_F1:
        if (auto* queue = registry_.FindView<IQueueViewFocus>(wnd::kViewQueue))
            queue->ActivateAndFocus();
        return true;
    case Qt::Key_F2:
        if (auto* inform = registry_.FindView<IInformViewFocus>(wnd::kViewInform))
            inform->FocusDialEdit();
        return true;
    case Qt::Key_F3:
        if (settings_.layoutMode != kLayoutStations)
            SwitchLayoutMode(0);
        if (auto* stations = registry_.FindView<IStationViewFocus>(wnd::kViewStation))
            stations->FocusPane();
        return true;
    case Qt::Key_F4:
        if (settings_.layoutMode != kLayoutPhoneBook)
            SwitchLayoutMode(1);
        if (auto* book = registry_.FindView<IPhoneBookViewFocus>(wnd::kViewPhoneBook))
            book->SetFocusToList();
        return true;
    default:
        return false;
    }
}

void CMainFrame::OnMobileSMS(const QString& text, const QString& sender) {
    if (auto* doc = registry_.FindDoc<ISmsDocTarget>(wnd::kDocSMS))
        doc->AddMobileSMS(text, sender);
    PostToView(wnd::kViewSMS, msg::WM_SMS_MOBILE_NEW, 1, 0);
}

void CMainFrame::OnShowAlarm(const msg::Message& m) {
    QWidget* dialog = GetPopup(wnd::kPopupAlarmMessage);
    if (!dialog)
        dialog = CreateAlarmDialog(*this);
    // The dialog made takes the slot as it is made.
    auto* alarm = registry_.FindPopup<IAlarmMessageDlg>(wnd::kPopupAlarmMessage);
    if (!alarm)
        return;
    dialog->show();
    dialogskin::CentreOver(*dialog, *this);
    alarm->FormatAlarmText(int(m.wParam >> 16), m.wParam, QString::fromUtf8(m.data));
}
