// The longest stall of the GUI thread (its event loop blocked) while the console logs on to a
// PBX of 1000 stations.
//
//   bench_logonstall [--stations N] [--runs N] [--language-file FILE]
//
// Each run starts the console as the program does (all its windows, offscreen unless a display
// is set, the real clock, a fresh data folder and profile) with automatic log-on to the test PBX,
// played in this process on UDP loopback, and measures from just before the log-on starts until
// half a second after the console is logged on. The event loop's stalls are read off a 1 ms
// timer: the longest gap between two of its ticks, less the millisecond. The longest single
// deliveries of events are listed too (receiver and event type), to show where a stall comes
// from.

#include "consolehome.h"
#include "core/mainframe.h"
#include "core/qvnapp.h"
#include "logonpbx.h"
#include "pbxsim.h"
#include "settings/profile.h"
#include "stations/stadoc.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <arpa/inet.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Times every event delivery of the outermost loop (a nested loop's events count inside the
// event that opened it, so they are listed, not taken for stalls).
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* e) override {
        if (!recording || depth_ > 0)
            return QApplication::notify(receiver, e);
        ++depth_;
        const auto start = Clock::now();
        const int type = int(e->type());
        const char* cls = receiver ? receiver->metaObject()->className() : "?";
        const bool result = QApplication::notify(receiver, e);
        const double ms = msSince(start);
        --depth_;
        if (ms >= 2.0)
            slow.push_back({ms, std::string(cls), type});
        return result;
    }
    struct Slow {
        double ms;
        std::string receiver;
        int type;
    };
    std::vector<Slow> slow;
    bool recording = false;

private:
    int depth_ = 0;
};

struct RunResult {
    double logOnMs = -1;
    double longestStallMs = 0;
    double stallsOver16 = 0;
    size_t stations = 0;
};

// `languageFile` (when not empty) is put into the data folder, where it replaces the program's
// own texts.
RunResult runOnce(TimedApplication& qtApp, int stations, const QString& languageFile) {
    RunResult result;
    ConsoleHome home;
    if (!languageFile.isEmpty())
        QFile::copy(languageFile, home.data() + "/PCQVNLLS.TXT");
    qputenv("TARVO_HOME", home.data().toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.runtime().toUtf8());

    pbxsim::Config c;
    c.transport = pbxsim::Transport::Udp;
    c.address = "127.0.0.52";
    c.consoleAddress = "127.0.0.53";
    std::unique_ptr<pbxsim::Sim> sim;
    for (int attempt = 0; attempt < 20 && !sim; ++attempt) {
        c.port = uint16_t(20000 + (std::rand() % 20000));
        auto s = std::make_unique<pbxsim::Sim>(c);
        if (s->Start())
            sim = std::move(s);
    }
    if (!sim) {
        std::fprintf(stderr, "no port for the test PBX\n");
        std::exit(1);
    }
    pbxsim::LogonConfig logon;
    logon.stations = uint16_t(stations);
    logon.firstStation = 1000;
    pbxsim::LogonPbx pbx;
    pbx.SetConfig(logon);
    pbxsim::CallPbx calls(pbxsim::CallConfigFor(logon));
    pbx.AddPart([&calls](const pbxsim::Bytes& packet) { return calls.Answer(packet); });
    pbx.Attach(*sim);

    // What scripts/run writes for its test PBX (keys as the settings file keeps them).
    const QString profileFile = home.config() + "/profile.ini";
    {
        QFile ini(profileFile);
        if (!ini.open(QIODevice::WriteOnly | QIODevice::Text))
            std::exit(1);
        ini.write(QString("[WNDSETTING]\nIP=%1\nPort=%2\nQVN%20Number=2000\nSystem=16\n"
                          "TarvoQVN%20Auto%20Logon=1\nLink%20Local%20Address=%3\n")
                      .arg(ntohl(inet_addr(c.address.c_str())))
                      .arg(c.port)
                      .arg(QString::fromStdString(c.consoleAddress))
                      .toUtf8());
    }
    settings::Profile::instance().setFile(profileFile);

    auto app = std::make_unique<CQVNApp>();
    if (!app->InitInstance()) {
        std::fprintf(stderr, "start-up refused\n");
        std::exit(1);
    }
    CMainFrame& frame = *app->MainFrame();

    // The start-up's own work first: the log-on begins 700 ms after the frame was made.
    const auto started = Clock::now();
    while (msSince(started) < CMainFrame::kStartupDelayMs - 100)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

    qtApp.slow.clear();
    qtApp.recording = true;
    auto lastTick = Clock::now();
    double longest = 0;
    int over16 = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const double gap = msSince(lastTick) - 1.0;
        lastTick = Clock::now();
        longest = std::max(longest, gap);
        over16 += gap > 16.0;
    });
    tick.start(1);
    const auto logOnFrom = Clock::now();
    while (!frame.IsLoggedOn() && msSince(logOnFrom) < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    result.logOnMs = frame.IsLoggedOn() ? msSince(logOnFrom) : -1;
    const auto after = Clock::now();
    while (msSince(after) < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    tick.stop();
    qtApp.recording = false;
    result.longestStallMs = longest;
    result.stallsOver16 = over16;
    result.stations = frame.StationDoc().GetStationList().size();

    frame.close();
    app->ExitInstance();
    app.reset();
    sim->Stop();
    return result;
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication qtApp(argc, argv);
    QApplication::setApplicationName("Tarvo Attendant");
    QApplication::setOrganizationName("NRV New Qx Kelmorant");
    int stations = 1000, runs = 3;
    QString languageFile;
    const QStringList args = QApplication::arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--stations")
            stations = args[i + 1].toInt();
        else if (args[i] == "--runs")
            runs = args[i + 1].toInt();
        else if (args[i] == "--language-file")
            languageFile = args[i + 1];
    }
    std::vector<double> stalls;
    for (int r = 0; r < runs; ++r) {
        const RunResult res = runOnce(qtApp, stations, languageFile);
        std::printf("run %d: log-on of %zu stations took %.0f ms; longest GUI stall %.1f ms; "
                    "%g stalls over 16 ms\n",
                    r + 1, res.stations, res.logOnMs, res.longestStallMs, res.stallsOver16);
        if (res.logOnMs < 0) {
            std::fprintf(stderr, "the log-on did not complete\n");
            return 1;
        }
        stalls.push_back(res.longestStallMs);
        std::sort(qtApp.slow.begin(), qtApp.slow.end(),
                  [](const auto& a, const auto& b) { return a.ms > b.ms; });
        for (size_t i = 0; i < std::min<size_t>(5, qtApp.slow.size()); ++i)
            std::printf("   %.1f ms in one delivery: %s, event type %d\n", qtApp.slow[i].ms,
                        qtApp.slow[i].receiver.c_str(), qtApp.slow[i].type);
    }
    std::sort(stalls.begin(), stalls.end());
    std::printf(
        "longest GUI-thread stall during the log-on: median of %d runs %.1f ms (max %.1f)\n", runs,
        stalls[stalls.size() / 2], stalls.back());
    return 0;
}
