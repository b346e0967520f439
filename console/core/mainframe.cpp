#include "core/mainframe.h"

#include "messaging/pstnsmsstore.h"

#include "common/paneviews.h"
#include "core/doctemplate.h"
#include "core/pane_inform.h"
#include "core/pane_stations.h"
#include "core/qvnapp.h"
#include "core/sessionwindowsadapter.h"
#include "core/skinbuttonhost_impl.h"
#include "core/splashwnd.h"
#include "directory/callerlookup.h"
#include "directory/directoryservice.h"
#include "directory/gui/converterui.h"
#include "directory/phonebookdoc.h"
#include "directory/phonebookpane.h"
#include "gfx/colorref.h"
#include "langid/langid.h"
#include "messaging/pstnsmsstore.h"
#include "msg/messages.h"
#include "paths/paths.h"
#include "pbxlink/gui/traceviewdlg.h"
#include "session/session.h"
#include "stations/stadoc.h"
#include "ui/resourceimage.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QThread>

namespace {

// The gaps between the panes show the frame's own face.
constexpr uint32_t kWorkspace = 0xADA8A4;

using PaneRect = WndRect (CWndLayout::*)();

struct LayoutStep {
    unsigned bit;
    int frame;
    PaneRect pane;
    int view; // -1: no view is told
};

// In the order the frames are moved.
constexpr LayoutStep kLayoutSteps[] = {
    {0x1, wnd::kFrameQueue, &CWndLayout::GetQueueRect, wnd::kViewQueueSub},
    {0x2, wnd::kFrameStation, &CWndLayout::GetMainPaneRect, wnd::kViewStation},
    {0x4, wnd::kFrameInform, &CWndLayout::GetInformRect, wnd::kViewInform},
    {0x8, wnd::kFrameSchedule, &CWndLayout::GetScheduleRect, wnd::kViewSchedule},
    {0x10, wnd::kFramePreselect, &CWndLayout::GetPreselectRect, wnd::kViewPreselect},
    {0x20, wnd::kFrameSMS, &CWndLayout::GetSMSRect, wnd::kViewSMS},
    {0x40, wnd::kFrameStationGroup, &CWndLayout::GetStationGroupRect, wnd::kViewStationGroup},
    {0x80, wnd::kFrameTitle, &CWndLayout::GetTitleRect, wnd::kViewTitle},
    {0x100, wnd::kFrameMenu, &CWndLayout::GetMenuRect, wnd::kViewMenu},
    {0x1000, wnd::kFrameToolup, &CWndLayout::GetToolupRect, wnd::kViewToolup},
    {0x2000, wnd::kFrameTooldown, &CWndLayout::GetTooldownRect, wnd::kViewTooldown},
    {0x200, wnd::kFramePhoneBook, &CWndLayout::GetMainPaneRect, wnd::kViewPhoneBook},
    {0x400, wnd::kFrameLogBook, &CWndLayout::GetMainPaneRect, wnd::kViewLogBook},
    {0x800, wnd::kFramePark, &CWndLayout::GetParkRect, -1},
};

} // namespace

CMainFrame::CMainFrame(CQVNApp& app)
    : app_(app), directory_(std::make_unique<CDirectoryService>(
                     settings_, [&app] { return app.LangMode(); })) {
    setWindowTitle(kProductName);
    QPalette p = palette();
    p.setColor(QPalette::Window, gfx::fromColorRef(kWorkspace));
    setPalette(p);
    setAutoFillBackground(true);
    sessionWindows_ = std::make_unique<CSessionWindowsAdapter>(*this);
    session_ = std::make_unique<CSession>(settings_, *directory_, *sessionWindows_);
    exchange_ = std::make_unique<CExchangeCommands>([this] { return directory_->QvnDatabase(); },
                                                    [this] { ReloadPhoneBookList(); }, this);
    smsRelay_ = std::make_unique<CSmsRelay>(*this);
    buttonHost_ = std::make_unique<CSkinButtonHost>(*this);
    buttonHostScope_ = std::make_unique<skinbutton::HostScope>(buttonHost_.get());
    callInfo_ = std::make_unique<CCallInfoServices>(*this);
    stationWindow_ = std::make_unique<CStationWindowServices>(*this);
    SetDoc(wnd::kDocStation, &session_->StationDoc());
    // The phone-book document lives with the frame: the nation table the start-up loads.
    phoneBook_ = std::make_unique<CPhoneBookDoc>(*directory_);
    registry_.SetDoc(wnd::kDocPhoneBook, phoneBook_.get(), wnd::offers<INationTableOwner>);
    directory_->SetNationTable(phoneBook_.get());
    InstallRouting();
}

CMainFrame::~CMainFrame() {
    coLineDlg_.reset(); // a child of the frame, owned here
    buttonHostScope_.reset();
    directory_->SetNationTable(nullptr);
    // The child frames go before the registries they clear themselves from.
    const auto children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children)
        delete child;
}

bool CMainFrame::Create() {
    // 1024 x 768 in the middle of the maximised area of the screen.
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const WndRect place = CWndLayout::PlaceMainFrame(area.width(), area.height());
    resize(place.width(), place.height());
    move(area.x() + place.left, area.y() + place.top);
    SetWorkRect(width(), height());
    const QImage icon = resourceImage(res::kMainFrame);
    if (!icon.isNull())
        setWindowIcon(QIcon(QPixmap::fromImage(icon)));
    OnCreate();
    return true;
}

void CMainFrame::OnCreate() {
    CSplashWnd::ShowSplashScreen(this);
    // Armed after the logo shows: showing it lets Qt handle events before the event loop runs,
    // and on a slow start the delay would be up by then, so the start-up work (the automatic
    // log-on among it) would run before the program's start has loaded the settings.
    setTimer(kStartupTimer, kStartupDelayMs);
    // The database, after the start-up compacted it. Without it the program runs on with an
    // empty phone book.
    directory_->Open(paths::dataPath(CQVNApp::kDatabaseFile));
    CreateTraceView();
    // The received PSTN messages, in the same database; without it they are refused (the SMS
    // window and the SMS-to-PSTN dialog say so).
    pstnStore_ = std::make_unique<CPSTNSMSStore>(directory_->QvnDatabase());
    if (!pstnStore_->Open())
        pstnStore_.reset();
    // The adapter table is created here by the connection work.
}

bool CMainFrame::LookupPhoneBook(int code, const QString& text, ContactInfo* info, int exact) {
    return directory_->LookupPhoneBook(code, text, info, exact);
}

void CMainFrame::RecalcChildLayout(unsigned mask, int stationFlag) {
    CWndLayout layout(*this);
    for (const LayoutStep& step : kLayoutSteps) {
        if (!(mask & step.bit))
            continue;
        QWidget* frame = GetFrame(step.frame);
        if (!frame)
            continue;
        const WndRect r = (layout.*step.pane)();
        if (r.isNone()) {
            frame->setGeometry(-1, -1, 0, 0);
            continue;
        }
        frame->setGeometry(r.left, r.top, r.width(), r.height());
        frame->update();
        if (step.view < 0)
            continue;
        if (auto* view = registry_.FindView<IPaneView>(step.view))
            view->LayoutPane(r.width(), r.height(), stationFlag);
    }
}

void CMainFrame::OnSize(int, int cx, int cy) {
    SetWorkRect(cx, cy);
    RecalcChildLayout(0x3FFF, 1);
}

void CMainFrame::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    OnSize(0, width(), height());
}

void CMainFrame::SetCaption(const QString& consoleNumber) {
    QString caption = kProductName;
    if (!consoleNumber.isEmpty())
        caption += QString("( %1 )").arg(consoleNumber);
    setWindowTitle(caption);
}

bool CMainFrame::SetNameOrder(int langMode) {
    const int order = NameOrderFor(langMode, langid::userDefaultLangId());
    const bool changed = order != settings_.nameOrder;
    settings_.nameOrder = order;
    return changed;
}

void CMainFrame::TakeColumnOrders() {
    if (auto* book = registry_.FindView<IPhoneBookPane>(wnd::kViewPhoneBook))
        book->SaveColumnOrders();
}

void CMainFrame::PrepareExit() {
    session_->Close();
    TakeColumnOrders();
    app_.SaveSettings(settings_);
    app_.CloseTemplates(wndmask::kAll);
}

void CMainFrame::OnClose() {
    if (closing_)
        return;
    closing_ = true;
    PrepareExit();
    smsRelay_->Close();
    CSplashWnd::HideSplashScreen();
}

void CMainFrame::closeEvent(QCloseEvent* e) {
    OnClose();
    e->accept();
    // The program ends with its main frame, whatever other top-level window is open: the
    // frame's own trace view goes with it, and the event loop is told to end (a window that
    // is not the frame's would otherwise keep it running, or refuse the quit).
    OnTraceViewClosed();
    // Only a running event loop is told (a frame closed outside one leaves nothing behind).
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread()->loopLevel() > 0)
        QMetaObject::invokeMethod(
            app, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
}

intptr_t CMainFrame::onMessage(const msg::Message& m) {
    intptr_t result = 0;
    if (RouteTraceMessage(m, result))
        return result;
    if (RouteMessage(m, result))
        return result;
    // WM_LOGON, WM_LOGOFF, WM_ID_MODE, WM_TASK_PROGRESS, the busy-lamp messages: the session's.
    return session_->onMessage(m);
}

void CMainFrame::onTimer(int id) {
    if (id == kStartupTimer)
        RunStartupWork();
    else
        session_->onTimer(id);
}

void CMainFrame::RunStartupWork() {
    msg::MessageTarget::killTimer(kStartupTimer);
    SetCaption(settings_.consoleNumber);
    session_->ApplyAdminLock();
    if (settings_.autoLogon)
        msg::postMessage(session_.get(), msg::WM_LOGON);
    // The relay runs without the PBX; a relay that cannot start leaves the console as it is.
    if (smsRelay_->Start(settings_.smsInForce, settings_.smsMasterIpInForce) ==
        CSmsRelay::kStartFailed)
        sessionWindows_->ShowMessageBox("#:title_error", "#:error_msg_proxysms_initdll_fail");
    // The Help menu follows the administrator lock set above.
    RebuildMenuStrip(true);
}

void CMainFrame::ReloadPhoneBookList() {
    // After an import the phone-book window's list is read again.
    if (auto* book = registry_.FindView<IPhoneBookPane>(wnd::kViewPhoneBook))
        book->ReloadList();
}
