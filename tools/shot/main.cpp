// tarvo-shot [--grab FILE] [--wait MS] [--command ID]... [--dial TEXT]
//            [--grab-widget NAME FILE]... [--grab-dialogs FILE]
// tarvo-shot --grab-screen FILE
//
// Runs the console's start-up exactly as the program does, prints the time from the start of
// main() to the main frame's first exposure and, once the database check that follows the
// start is done (at most 60 s later), the time to that too; then (after --wait milliseconds,
// default 0) gives the commands asked for (a menu's to the menu strip, others to the main frame),
// puts TEXT into the call information window's dial entry (which searches it), saves the screen
// where the main frame is to FILE and each window or pane of that object name to its own file when
// asked, prints the main frame's caption and closes the console as the operator would. With
// --grab-dialogs every modal dialog the commands open is pictured as it shows (the option dialog
// on both its pages) and closed unchanged; the pictures, two to a row, go to FILE. A dialog that
// opens on the PBX's reply (date and time, music) is waited for, up to 10 s after its command;
// one that opens later still is closed at once, so no modal dialog is ever left open.
// With --grab-screen it only saves the whole screen as it shows (the demo of scripts/run on its
// virtual screen), starting no console.
#include "common/paneviews.h"
#include "common/wndregistry.h"
#include "core/accelsetup.h"
#include "core/commands.h"
#include "core/mainframe.h"
#include "core/qvnapp.h"
#include "msg/messages.h"
#include "msg/msg.h"
#include "session/session.h"
#include "ui/modal.h"

#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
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

// How long the commands' replies from the PBX are waited for.
constexpr qint64 kReplyWaitMs = 10000;

void Settle(int ms) {
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The pictures two to a row, on the console's background colour.
QImage Arrange(const QList<QPixmap>& shots) {
    constexpr int kGap = 12;
    int width = 0, height = 0;
    for (int i = 0; i < shots.size(); i += 2) {
        const QPixmap& left = shots[i];
        const QSize right = i + 1 < shots.size() ? shots[i + 1].size() : QSize();
        width = std::max(width, kGap + left.width() + kGap + right.width() + kGap);
        height += kGap + std::max(left.height(), right.height());
    }
    QImage sheet(width, height + kGap, QImage::Format_RGB32);
    sheet.fill(QColor(0xE3, 0xE1, 0xDA));
    QPainter p(&sheet);
    int y = kGap;
    for (int i = 0; i < shots.size(); i += 2) {
        p.drawPixmap(kGap, y, shots[i]);
        int rowHeight = shots[i].height();
        if (i + 1 < shots.size()) {
            p.drawPixmap(kGap + shots[i].width() + kGap, y, shots[i + 1]);
            rowHeight = std::max(rowHeight, shots[i + 1].height());
        }
        y += rowHeight + kGap;
    }
    return sheet;
}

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
    QString dialogsFile;
    QString screenFile;
    const QStringList args = QApplication::arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--grab")
            grabFile = args[++i];
        else if (args[i] == "--grab-screen")
            screenFile = args[++i];
        else if (args[i] == "--wait")
            waitMs = args[++i].toInt();
        else if (args[i] == "--command")
            commands << args[++i].toInt();
        else if (args[i] == "--grab-dialogs")
            dialogsFile = args[++i];
        else if (args[i] == "--dial")
            dialText = args[++i];
        else if (args[i] == "--grab-widget" && i + 2 < args.size()) {
            widgetGrabs.append({args[i + 1], args[i + 2]});
            i += 2;
        }
    }

    // Only the whole screen as it shows now (with a console already running on it), saved
    // without starting one.
    if (!screenFile.isEmpty()) {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (screen && screen->grabWindow(0).save(screenFile, "PNG"))
            return 0;
        std::fprintf(stderr, "cannot save the screen to %s\n", qPrintable(screenFile));
        return 1;
    }

    CQVNApp app;
    CAcceleratorSetup accelerators;
    app.SetAcceleratorSetup(&accelerators);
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
                QList<QPixmap> dialogShots;
                qsizetype dialogs = 0;
                std::optional<modal::AnswerScope> dialogAnswers;
                if (!dialogsFile.isEmpty())
                    dialogAnswers.emplace([&](QDialog& d) {
                        ++dialogs;
                        d.show();
                        Settle(300);
                        dialogShots << d.grab();
                        // The option dialog's second page, as a click on its tab shows it.
                        if (d.objectName() == "354")
                            if (auto* pages = dynamic_cast<msg::MessageTarget*>(&d)) {
                                msg::sendMessage(pages, msg::WM_OPTION_PAGE, 1);
                                Settle(300);
                                dialogShots << d.grab();
                            }
                        return int(QDialog::Rejected);
                    });
                // The menus' commands go to the menu strip, which runs them; the others (the
                // keyboard's) to the main frame.
                auto* menu = dynamic_cast<msg::MessageTarget*>(frame->GetView(wnd::kViewMenu));
                for (int command : commands) {
                    const qsizetype before = dialogs;
                    msg::sendMessage(FindCommand(uint32_t(command)) && menu ? menu : frame,
                                     msg::WM_COMMAND, uintptr_t(command));
                    // Some commands only ask the PBX, whose reply opens their dialog: it is
                    // waited for before the next command, as the operator would.
                    QElapsedTimer reply;
                    reply.start();
                    while (dialogAnswers && dialogs == before && reply.elapsed() < kReplyWaitMs)
                        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                }
                dialogAnswers.reset();
                if (!dialogsFile.isEmpty() &&
                    (dialogShots.isEmpty() || !Arrange(dialogShots).save(dialogsFile, "PNG")))
                    std::fprintf(stderr, "cannot save the dialogs to %s\n",
                                 qPrintable(dialogsFile));
                if (!dialText.isEmpty())
                    if (auto* inform =
                            dynamic_cast<IInformDialEntry*>(frame->GetView(wnd::kViewInform)))
                        inform->SetDialText(dialText);
                Settle(300);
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
                            frame->Session().IsLoggedOn() ? "yes" : "no");
                std::fflush(stdout);
                frame->close();
            });
        });
    };
    // A dialog nothing else answers (one a late reply opens, one a command opens without
    // --grab-dialogs) would hold the tool in its modal loop: it is closed unchanged.
    modal::AnswerScope lateDialogs([](QDialog& d) {
        std::fprintf(stderr, "closed dialog %s unseen\n", d.metaObject()->className());
        return int(QDialog::Rejected);
    });
    ExposeWatch watch(frame->windowHandle(), afterVisible);
    const int result = QApplication::exec();
    app.ExitInstance();
    return result;
}
