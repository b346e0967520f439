// tarvo-shot [--grab FILE] [--wait MS] [--command ID]... [--dial TEXT]
//            [--grab-widget NAME FILE]...
//
// Runs the console's start-up exactly as the program does, prints the time from the start of
// main() to the main frame's first exposure and, once the database check that follows the
// start is done (at most 60 s later), the time to that too; then (after --wait milliseconds,
// default 0) gives the main frame the commands asked for (as its menus do), puts TEXT into the
// call information window's dial entry (which searches it), saves the screen where the main
// frame is to FILE and each window or pane of that object name to its own file when asked,
// prints the main frame's caption and closes the console as the operator would.
#include "common/paneviews.h"
#include "common/wndregistry.h"
#include "core/mainframe.h"
#include "core/qvnapp.h"
#include "msg/messages.h"
#include "msg/msg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QList>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <functional>
#include <utility>

namespace {

// Calls `exposed` once, when the window is first exposed (at once when it already is).
class ExposeWatch : public QObject {
public:
    ExposeWatch(QWindow* window, std::function<void()> exposed)
        : window_(window), exposed_(std::move(exposed)) {
        if (window_ && window_->isExposed())
            std::exchange(exposed_, nullptr)();
        else if (window_)
            window_->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Expose && window_->isExposed() && exposed_)
            std::exchange(exposed_, nullptr)();
        return false;
    }

private:
    QWindow* window_;
    std::function<void()> exposed_;
};

} // namespace

int main(int argc, char** argv) {
    QElapsedTimer sinceMain;
    sinceMain.start();
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName("Tarvo Attendant");
    QApplication::setOrganizationName("NRV New Qx Kelmorant");
    QString grabFile;
    int waitMs = 0;
    QList<int> commands;
    QString dialText;
    QList<std::pair<QString, QString>> widgetGrabs;
    const QStringList args = QApplication::arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--grab")
            grabFile = args[++i];
        else if (args[i] == "--wait")
            waitMs = args[++i].toInt();
        else if (args[i] == "--command")
            commands << args[++i].toInt();
        else if (args[i] == "--dial")
            dialText = args[++i];
        else if (args[i] == "--grab-widget" && i + 2 < args.size()) {
            widgetGrabs.append({args[i + 1], args[i + 2]});
            i += 2;
        }
    }

    CQVNApp app;
    if (!app.InitInstance()) {
        std::fprintf(stderr, "start-up refused\n");
        return 1;
    }
    CMainFrame* frame = app.MainFrame();
    // Everything after the first exposure; the exposure itself is timed as it happens.
    auto afterVisible = [&] {
        std::printf("main frame visible after %lld ms\n",
                    static_cast<long long>(sinceMain.elapsed()));
        std::fflush(stdout);
        QTimer::singleShot(0, [&] {
            QElapsedTimer checkWait;
            checkWait.start();
            while (!app.DatabaseCheckDone() && checkWait.elapsed() < 60000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            int64_t checkMs = 0, cpuMs = 0;
            bool sound = false;
            if (app.DatabaseCheckDone(&checkMs, &sound, &cpuMs))
                std::printf("database check done after %lld ms\ndatabase check (its own "
                            "thread) after %lld ms\ndatabase check (processor time) after "
                            "%lld ms\ndatabase %s\n",
                            static_cast<long long>(sinceMain.elapsed()),
                            static_cast<long long>(checkMs), static_cast<long long>(cpuMs),
                            sound ? "sound" : "not sound");
            QTimer::singleShot(waitMs, [&] {
                for (int command : commands)
                    msg::sendMessage(frame, msg::WM_COMMAND, uintptr_t(command));
                if (!dialText.isEmpty())
                    if (auto* inform =
                            dynamic_cast<IInformDialEntry*>(frame->GetView(wnd::kViewInform)))
                        inform->SetDialText(dialText);
                QElapsedTimer settle;
                settle.start();
                while (settle.elapsed() < 300)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                for (const auto& [name, file] : widgetGrabs) {
                    QWidget* found = nullptr;
                    for (QWidget* w : QApplication::allWidgets())
                        if (w->objectName() == name && w->isVisible())
                            found = w;
                    if (!found || !found->grab().save(file, "PNG"))
                        std::fprintf(stderr, "cannot save %s to %s\n", qPrintable(name),
                                     qPrintable(file));
                }
                if (!grabFile.isEmpty()) {
                    // What is on screen where the main frame is (a logo still up shows too).
                    const QRect r = frame->frameGeometry();
                    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(
                        0, r.x(), r.y(), r.width(), r.height());
                    if (!shot.save(grabFile, "PNG"))
                        std::fprintf(stderr, "cannot write %s\n", qPrintable(grabFile));
                }
                // The start-up work alone already puts the console number into the caption.
                std::printf("caption: %s\nlogged on: %s\n", qPrintable(frame->windowTitle()),
                            frame->IsLoggedOn() ? "yes" : "no");
                std::fflush(stdout);
                frame->close();
            });
        });
    };
    ExposeWatch watch(frame->windowHandle(), afterVisible);
    const int result = QApplication::exec();
    app.ExitInstance();
    return result;
}
