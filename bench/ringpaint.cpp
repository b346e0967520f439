// Time from a ring leaving the test PBX to its row being painted in the call queue window.
//
//   bench_ringpaint [--rings N]
//
// The console starts as the program does (all its windows, offscreen unless a display is set,
// the real clock, a fresh data folder and profile) and logs on to the test PBX, played in this
// process on UDP loopback. Then, N times, an outside call rings on one of the PBX's lines: the
// clock starts just before the ring report's datagram is sent and stops when the paint event of
// the call's new row has been handled; the caller then hangs up and the row goes before the
// next ring. Prints the median, the 90th percentile and the longest time.

#include "calls/gui/queuesubview.h"
#include "common/wndregistry.h"
#include "consolehome.h"
#include "core/mainframe.h"
#include "core/qvnapp.h"
#include "logonpbx.h"
#include "pbxsim.h"
#include "session/session.h"
#include "settings/profile.h"
#include "ui/skinbutton.h"

#include <QApplication>
#include <QFile>

#include <arpa/inet.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Notes when a call row of the queue window has finished its first paint.
class PaintWatch : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* e) override {
        const bool result = QApplication::notify(receiver, e);
        if (e->type() == QEvent::Paint && !painted) {
            auto* row = qobject_cast<CSkinButton*>(receiver);
            if (row && row->kind == 1) {
                painted = true;
                paintedAt = Clock::now();
            }
        }
        return result;
    }
    bool painted = false;
    Clock::time_point paintedAt;
};

bool pumpUntil(const std::function<bool()>& done, double ms) {
    const auto from = Clock::now();
    while (!done()) {
        if (msSince(from) > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 1);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    PaintWatch qtApp(argc, argv);
    QApplication::setApplicationName("Tarvo Attendant");
    QApplication::setOrganizationName("NRV New Qx Kelmorant");
    int rings = 200;
    const QStringList args = QApplication::arguments();
    for (int i = 1; i + 1 < args.size(); i += 2)
        if (args[i] == "--rings")
            rings = std::max(1, args[i + 1].toInt());

    ConsoleHome home;
    qputenv("TARVO_HOME", home.data().toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.runtime().toUtf8());
    pbxsim::Config c;
    c.transport = pbxsim::Transport::Udp;
    c.address = "127.0.0.54";
    c.consoleAddress = "127.0.0.55";
    std::unique_ptr<pbxsim::Sim> sim;
    for (int attempt = 0; attempt < 20 && !sim; ++attempt) {
        c.port = uint16_t(20000 + (std::rand() % 20000));
        auto s = std::make_unique<pbxsim::Sim>(c);
        if (s->Start())
            sim = std::move(s);
    }
    if (!sim) {
        std::fprintf(stderr, "no port for the test PBX\n");
        return 1;
    }
    pbxsim::LogonConfig logon;
    pbxsim::LogonPbx pbx;
    pbx.SetConfig(logon);
    pbxsim::CallPbx calls(pbxsim::CallConfigFor(logon));
    pbx.AddPart([&calls](const pbxsim::Bytes& packet) { return calls.Answer(packet); });
    pbx.Attach(*sim);

    const QString profileFile = home.config() + "/profile.ini";
    {
        QFile ini(profileFile);
        if (!ini.open(QIODevice::WriteOnly | QIODevice::Text))
            return 1;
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
        return 1;
    }
    CMainFrame& frame = *app->MainFrame();
    if (!pumpUntil([&] { return frame.Session().IsLoggedOn(); }, 60000)) {
        std::fprintf(stderr, "the log-on did not complete\n");
        return 1;
    }
    auto* queue = dynamic_cast<CQueueSubView*>(frame.GetView(wnd::kViewQueueSub));
    if (!queue)
        return 1;
    pumpUntil([] { return false; }, 2000); // the logo goes, the window settles

    std::vector<double> times;
    for (int r = 0; r < rings; ++r) {
        const uint16_t line = uint16_t(1 + r % 4);
        const std::vector<pbxsim::Bytes> ring = calls.RingCo(line, "0555123");
        sim->SendPayload(ring[0]); // the line's state first
        qtApp.painted = false;
        const auto sent = Clock::now();
        sim->SendPayload(ring[1]); // the ring report
        if (!pumpUntil([&] { return qtApp.painted; }, 5000)) {
            std::fprintf(stderr, "ring %d: no row painted\n", r + 1);
            return 1;
        }
        times.push_back(std::chrono::duration<double, std::milli>(qtApp.paintedAt - sent).count());
        for (const pbxsim::Bytes& end : calls.EndCo(line))
            sim->SendPayload(end);
        pumpUntil([&] { return queue->Rows().empty(); }, 5000);
        pumpUntil([] { return false; }, 5);
    }
    std::sort(times.begin(), times.end());
    std::printf("ring to painted row, %d rings: median %.2f ms, 90th percentile %.2f ms, "
                "longest %.2f ms\n",
                rings, times[times.size() / 2], times[times.size() * 9 / 10], times.back());
    frame.close();
    app->ExitInstance();
    app.reset();
    sim->Stop();
    return 0;
}
