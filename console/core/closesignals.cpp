#include "core/closesignals.h"

#include "core/mainframe.h"
#include "core/qvnapp.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The pipe from the signal handler to the GUI thread: a handler may do little more than write.
int g_signalPipe[2] = {-1, -1};

extern "C" void OnCloseSignal(int signal) {
    const int saved = errno;
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

// SIGHUP: the terminal or the session the program was started from went away.
constexpr int kCloseSignals[] = {SIGTERM, SIGINT, SIGHUP};

} // namespace

CCloseSignals::CCloseSignals(CQVNApp& app) : app_(app) {
    if (g_signalPipe[0] < 0 && ::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        notifier_ = std::make_unique<QSocketNotifier>(g_signalPipe[0], QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { ReadSignals(); });
        struct sigaction action {};
        action.sa_handler = OnCloseSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int signal : kCloseSignals)
            ::sigaction(signal, &action, nullptr);
    }
    if (QCoreApplication* core = QCoreApplication::instance())
        connect(core, &QCoreApplication::aboutToQuit, this, [this] { OnQuit(); });
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(gui, &QGuiApplication::commitDataRequest, this,
                [this](QSessionManager&) { OnCommitData(); });
}

CCloseSignals::~CCloseSignals() {
    if (!notifier_)
        return;
    // The default actions come back before the pipe goes, so no handler writes to a closed end.
    for (int signal : kCloseSignals)
        ::signal(signal, SIG_DFL);
    notifier_.reset();
    for (int& fd : g_signalPipe) {
        ::close(fd);
        fd = -1;
    }
}

void CCloseSignals::ReadSignals() {
    char bytes[16];
    bool any = false;
    while (::read(g_signalPipe[0], bytes, sizeof bytes) > 0)
        any = true;
    if (any)
        OnSignal();
}

void CCloseSignals::OnSignal() {
    if (CMainFrame* frame = app_.MainFrame())
        frame->close();
    QCoreApplication::quit();
}

void CCloseSignals::OnQuit() {
    // The frame runs its close sequence once: a frame closed before does nothing more.
    if (CMainFrame* frame = app_.MainFrame())
        frame->close();
}

void CCloseSignals::OnCommitData() {
    if (CMainFrame* frame = app_.MainFrame())
        app_.SaveSettings(frame->Settings());
}
