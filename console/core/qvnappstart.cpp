// The application's start-up and shut-down and its windows by window mask.
#include "core/qvnapp.h"

#include "common/deferrednotice.h"
#include "common/langtable.h"
#include "common/msgbox.h"
#include "common/paneviews.h"
#include "common/wndregistry.h"
#include "core/doctemplate.h"
#include "core/mainframe.h"
#include "core/singleinstance.h"
#include "core/splashwnd.h"
#include "db/database.h"
#include "db/maintenance.h"
#include "directory/directoryservice.h"
#include "paths/paths.h"
#include "session/session.h"
#include "session/sessionwindows.h"
#include "settings/profile.h"
#include "ui/modal.h"
#include "ui/msgboxdlg.h"
#include "ui/ownerwindow.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <utility>

namespace {

// Puts the logo window in front of every event of the program.
class AppMessageFilter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override { return CSplashWnd::PreTranslateAppMessage(e); }
};

// Calls `painted` once, when a widget of the watched window has had its first paint delivered,
// or after kFallbackMs when nothing is painted (a window that is never shown).
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget& window, std::function<void()> painted)
        : window_(window), painted_(std::move(painted)) {
        QCoreApplication::instance()->installEventFilter(this);
        QTimer::singleShot(kFallbackMs, this, [this] { Fire(); });
    }
    ~FirstPaintWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == &window_)
            Fire();
        return false;
    }
    static constexpr int kFallbackMs = 3000;

private:
    void Fire() {
        if (painted_)
            std::exchange(painted_, nullptr)();
    }
    QWidget& window_;
    std::function<void()> painted_;
};

// The plain message box of the start-up, before the console's own windows exist.
void frameworkMessage(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, CMainFrame::kProductName, text, QMessageBox::Ok);
    modal::run(box);
}

// The templates a window-mask bit stands for, in the order they are opened and closed.
struct MaskTemplates {
    unsigned bit;
    std::array<int, 3> frames; // -1 ends the list
};

constexpr MaskTemplates kOpenOrder[] = {
    {wndmask::kQueue, {wnd::kFrameQueue, -1, -1}},
    {wndmask::kInform, {wnd::kFrameInform, -1, -1}},
    {wndmask::kMainArea, {wnd::kFrameStation, wnd::kFramePhoneBook, wnd::kFrameLogBook}},
    {wndmask::kSchedule, {wnd::kFrameSchedule, -1, -1}},
    {wndmask::kPreselect, {wnd::kFramePreselect, -1, -1}},
    {wndmask::kSMS, {wnd::kFrameSMS, -1, -1}},
    {wndmask::kStationGroup, {wnd::kFrameStationGroup, -1, -1}},
    {wndmask::kTitle, {wnd::kFrameTitle, -1, -1}},
    {wndmask::kMenu, {wnd::kFrameMenu, -1, -1}},
    {wndmask::kToolUp, {wnd::kFrameToolup, -1, -1}},
    {wndmask::kToolDown, {wnd::kFrameTooldown, -1, -1}},
    {wndmask::kPark, {wnd::kFramePark, -1, -1}},
};

} // namespace

int CQVNApp::ShowMsgBox(const QString& message, const QString& title, int style) {
    return RunMsgBox(message, title, style);
}

CQVNApp::CQVNApp() = default;

CQVNApp::~CQVNApp() {
    if (frame_)
        CloseTemplates(wndmask::kAll);
    frame_.reset();
    for (auto& t : templates_)
        t.reset();
    ExitInstance();
    services_.reset();
}

QWidget* CQVNApp::MainWindow() const {
    return frame_.get();
}

CDocTemplate* CQVNApp::Template(int frameIndex) const {
    return frameIndex >= 0 && frameIndex < kTemplateCount ? templates_[frameIndex].get() : nullptr;
}

bool CQVNApp::InitInstance() {
    if (!services_)
        services_ = std::make_unique<appservices::Scope>(this);
    // 1. One console per desktop.
    startFailure_ = 0;
    instance_ = std::make_unique<CSingleInstance>();
    switch (instance_->Acquire()) {
    case CSingleInstance::Acquired:
        holdsDatabase_ = true;
        break;
    case CSingleInstance::AlreadyRunning:
        frameworkMessage("The Program is already running!!");
        return false;
    case CSingleInstance::Failed:
        // Without the lock a second console could run on the same database and PBX link.
        frameworkMessage(QStringLiteral("The Program cannot start: %1. Make the runtime folder "
                                        "writable by you, then start the program again.")
                             .arg(instance_->ErrorText()));
        startFailure_ = kStartFailed;
        return false;
    }
    // 2. Before anything opens the database: what an interrupted compaction or check left beside
    // it goes. The check itself runs once the main frame is up, the compaction at close. The
    // phone book, the call log and the settings are this user's alone: what an earlier start
    // left open to others is narrowed.
    db::removeScratch(paths::dataPath(kDatabaseScratchFile));
    paths::narrowToOwner(paths::dataDir());
    db::narrowDatabaseFiles(paths::dataPath(kDatabaseFile));
    paths::narrowToOwner(settings::Profile::instance().file());
    // 3. The logo may show (there is no embedded start).
    CSplashWnd::EnableSplashScreen(true);
    // 4-6. Sockets, control hosting and the profile need no preparation here.
    // 7. The fourteen document templates.
    templates_ = CreateDocTemplates();
    // 8. The main frame, with the logo window in front of every event.
    messageFilter_ = std::make_unique<AppMessageFilter>();
    qApp->installEventFilter(messageFilter_.get());
    frame_ = std::make_unique<CMainFrame>(*this);
    // Nothing is written into the file in the background before the check of the start (below)
    // has passed it: a damaged file is kept as it was found.
    frame_->Directory().HoldWritesUntilChecked();
    ui::SetOwnerWindow(frame_.get());
    if (!frame_->Create())
        return false;
    // 10. Shown; the logo stays in front of its owner.
    frame_->show();
    if (CSplashWnd* logo = CSplashWnd::Current())
        logo->raise();
    // 11. The settings into the frame, which derives its name order from the language mode.
    LoadSettings(frame_->Settings());
    frame_->SetNameOrder(langMode_);
    // 12. Every window, shown by the saved window modes.
    OpenTemplates(wndmask::kAll);
    ShowWindows(wndmask::kAll);
    // 13. Keyboard accelerators.
    if (accelerators_ && !accelerators_->SetupAccelerators(*frame_))
        frameworkMessage("Loading User accelerators failed !!");
    // 14. The keypad as its own pop-up, when it is shown that way.
    const CFrameSettings& s = frame_->Settings();
    if (s.keypad == 10 && s.dlgOrInform == 21) {
        frame_->ShowKeypad(true);
        frame_->Session().Windows().FocusDialEdit();
    }
    // 15. Every pane in place.
    frame_->RecalcChildLayout(0x3FFF, 1);
    // 16-18, the export of a full call log once the frame is on the screen.
    RunStartupChores(false);
    StartDatabaseCheck();
    return true;
}

int CQVNApp::ExitInstance() {
    if (holdsDatabase_) {
        // Nothing may use the file while it is compacted, and no other console may open it
        // before this one has done so.
        holdsDatabase_ = false;
        if (check_) {
            check_->Stop();
            // A check that finished meanwhile still counts: a damaged file is not compacted.
            if (CDatabaseCheck::Outcome o; check_->TakeOutcome(o))
                OnDatabaseChecked(o, true);
        }
        if (frame_)
            frame_->Directory().Close();
        CompactDatabase();
    }
    if (instance_)
        instance_->Release();
    if (messageFilter_ && qApp)
        qApp->removeEventFilter(messageFilter_.get());
    messageFilter_.reset();
    return 0;
}

void CQVNApp::RunStartupChores(bool exportNow) {
    if (!frame_)
        return;
    if (auto* phoneBook = frame_->Registry().FindDoc<INationTableOwner>(wnd::kDocPhoneBook))
        phoneBook->LoadNationTable();
    frame_->ApplyNameOrder();
    if (exportNow)
        ExportFullCallLog();
    else
        firstPaintWatch_ = std::make_unique<FirstPaintWatch>(*frame_, [this] {
            // After the watch has gone: it may not be destroyed inside its own event filter.
            QTimer::singleShot(0, frame_.get(), [this] {
                firstPaintWatch_.reset();
                ExportFullCallLog();
            });
        });
}

void CQVNApp::ExportFullCallLog() {
    if (!frame_)
        return;
    if (ICallLogRows& log = frame_->Session().CallLogRows();
        log.RecordCount() >= kCallLogExportRows)
        log.SaveLogToExcel();
}

void CQVNApp::OpenTemplates(unsigned mask) {
    if (!frame_)
        return;
    for (const MaskTemplates& m : kOpenOrder) {
        if (!(mask & m.bit))
            continue;
        for (int frame : m.frames)
            if (CDocTemplate* t = Template(frame))
                t->OpenDocumentFile(*frame_, true);
    }
}

void CQVNApp::CloseTemplates(unsigned mask) {
    for (const MaskTemplates& m : kOpenOrder) {
        if (!(mask & m.bit))
            continue;
        for (int frame : m.frames)
            if (CDocTemplate* t = Template(frame))
                t->CloseAllDocuments();
    }
}

void CQVNApp::ShowWindows(unsigned mask) {
    if (!frame_)
        return;
    CMainFrame& f = *frame_;
    const CFrameSettings& s = f.Settings();
    // To show a frame is to hide it and show it again.
    auto show = [&f](int index) {
        if (QWidget* w = f.GetFrame(index)) {
            w->hide();
            w->show();
        }
    };
    auto hide = [&f](int index) {
        if (QWidget* w = f.GetFrame(index))
            w->hide();
    };
    if (mask & wndmask::kMenu)
        show(wnd::kFrameMenu);
    if (mask & wndmask::kToolUp)
        show(wnd::kFrameToolup);
    if (mask & wndmask::kQueue)
        show(wnd::kFrameQueue);
    if (mask & wndmask::kInform)
        show(wnd::kFrameInform);
    if (mask & wndmask::kPark)
        s.park == 40 ? show(wnd::kFramePark) : hide(wnd::kFramePark);
    if (mask & wndmask::kToolDown)
        show(wnd::kFrameTooldown);
    // The lower panes share the main area with the station window.
    const std::pair<unsigned, int> lowerPanes[] = {{wndmask::kSchedule, wnd::kFrameSchedule},
                                                   {wndmask::kPreselect, wnd::kFramePreselect},
                                                   {wndmask::kSMS, wnd::kFrameSMS}};
    for (const auto& [bit, frame] : lowerPanes) {
        if (!(mask & bit))
            continue;
        if (s.layoutMode != kLayoutStations) {
            hide(frame);
        } else if (s.staSize == 0 || s.staSize == 1) {
            show(frame);
        } else if (s.staSize == 2) {
            if (s.park == 40)
                hide(frame);
            else if (s.park == 41)
                show(frame);
        }
    }
    if (mask & wndmask::kStationGroup) {
        show(wnd::kFrameStationGroup);
        if (auto* groups = f.Registry().FindView<IStationGroupPane>(wnd::kViewStationGroup)) {
            const bool selector = s.groupOrSelectStn == 100;
            groups->ShowGroups(selector ? 1 : 0);
            groups->OnShowChild(selector ? 0 : 1);
        }
    }
    if (mask & wndmask::kTitle)
        show(wnd::kFrameTitle);
    if (mask & wndmask::kMainArea) {
        hide(wnd::kFrameStation);
        hide(wnd::kFramePhoneBook);
        hide(wnd::kFrameLogBook);
        if (s.layoutMode == kLayoutStations)
            show(wnd::kFrameStation);
        else if (s.layoutMode == kLayoutPhoneBook)
            show(wnd::kFramePhoneBook);
        else if (s.layoutMode == kLayoutLogBook)
            show(wnd::kFrameLogBook);
    }
}

void CQVNApp::CompactDatabase() {
    if (damaged_)
        return; // the operator was told at the start; the file stays as it is
    const QString path = paths::dataPath(kDatabaseFile);
    const db::CompactionResult r =
        db::compactDatabase(path, paths::dataPath(kDatabaseScratchFile), kCompactFreeShare);
    if (r.outcome == db::Compaction::Damaged) {
        damaged_ = true;
        const QString copy = db::damagedCopyPath(path, QDateTime::currentDateTime());
        TellDamagedDatabase(r.detail, db::copyDatabaseFile(path, copy) ? copy : QString(), true);
    } else if (r.outcome == db::Compaction::Failed && QFileInfo::exists(path)) {
        qWarning("%s was not compacted: %s", qPrintable(path), qPrintable(r.detail));
    }
}

void CQVNApp::StartDatabaseCheck() {
    check_ = std::make_unique<CDatabaseCheck>();
    check_->Start(paths::dataPath(kDatabaseFile), paths::dataPath(kDatabaseScratchFile),
                  [this](const CDatabaseCheck::Outcome& o) { OnDatabaseChecked(o, false); });
}

void CQVNApp::OnDatabaseChecked(const CDatabaseCheck::Outcome& o, bool atClose) {
    checkDone_ = true;
    checkMs_ = o.elapsedMs;
    checkCpuMs_ = o.cpuMs;
    checkSound_ = o.result.verdict == db::IntegrityResult::Verdict::Sound;
    const bool damaged = o.result.verdict == db::IntegrityResult::Verdict::Damaged;
    if (frame_ && !atClose)
        frame_->Directory().DatabaseChecked(damaged);
    if (!damaged)
        return;
    damaged_ = true;
    TellDamagedDatabase(o.result.detail, o.damagedCopy, atClose);
}

bool CQVNApp::DatabaseCheckDone(int64_t* elapsedMs, bool* sound, int64_t* cpuMs) const {
    if (elapsedMs)
        *elapsedMs = checkMs_;
    if (cpuMs)
        *cpuMs = checkCpuMs_;
    if (sound)
        *sound = checkSound_;
    return checkDone_;
}

void CQVNApp::TellDamagedDatabase(const QString& detail, const QString& copy, bool atClose) {
    CLangTable lang(langMode_);
    const QString copyText =
        copy.isEmpty()
            ? lang.Translate("#:database_copy_failed")
            : lang.Translate("#:database_copy_saved").arg(QDir::toNativeSeparators(copy));
    if (!atClose && frame_) {
        // The directory's own notice says what follows for the phone book and the call records,
        // and no more call records go into the file.
        db::Database* db = frame_->Directory().QvnDatabase();
        if (db && !db->isDamaged()) {
            db->markDamaged(detail + "; " + copyText);
            return;
        }
    }
    const QString title = lang.Translate("#:title_error");
    const QString text =
        lang.Translate("#:error_msg_database_damaged_kept")
            .arg(QDir::toNativeSeparators(paths::dataPath(kDatabaseFile)), detail, copyText);
    if (atClose) {
        ShowMsgBox(text, title, kMsgBoxOk);
        return;
    }
    if (!notices_)
        notices_ = std::make_unique<CDeferredNotice>();
    notices_->Post(title, text);
}
