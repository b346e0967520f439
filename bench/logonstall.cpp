// The log-on of a large site: the longest stall of the GUI thread (its event loop blocked) while
// the console logs on to a PBX of N stations with a phone book of 100,000 entries in its data
// folder, the time from the start to the first log-on packet, to the log-on and to the full
// station grid, and the memory after the log-on.
//
//   bench_logonstall [--stations N[,N...]] [--runs N] [--entries N] [--dir DIR]
//                    [--speed-tables made|missing|both] [--busy N]
//                    [--list] [--language-file FILE]
//
// Every run is a process of its own (this program started again with --child), so no cache of
// an earlier run helps it and its memory is its own. A run starts the console as the program does
// (all its windows, offscreen unless a display is set, the real clock, a fresh data folder and
// profile, the background check of the database file) with automatic log-on to the test PBX,
// played in that process on UDP loopback. Runs take turns between the phone book with its
// speed-dial tables made (as a site's file has them after the first start), the same book
// without them (the console makes them, as at a site's first start or after a new model), and
// an empty data folder, so the start-up times are taken side by side.
//
// --busy N runs N busy loops in this program (not in the measured process) for as long as the
// runs go: pinned to the same cores (taskset), they make a loaded machine that can be had again.
//
// The stall is measured from just before the log-on starts until half a second after the console
// is logged on and its station grid holds every station's button (--list: the station window
// shows its list, not its buttons). The event loop's stalls are read off a 1 ms timer: the
// longest gap between two of its ticks, less the millisecond: wall-clock time, which counts
// waiting (for a lock, a disk flush, a core) as the operator feels it. The processor time of the
// longest single event delivery is the other figure: what the GUI thread itself computed at a
// stretch. The longest deliveries are listed (receiver and event type), to show where a stall
// comes from, and when the database check and the speed-dial tables were done. The GUI thread's
// connection to the database counts the times it waited for a lock another connection held (the
// check's copy, the database worker's transactions): from the start to the run's end.

#include "common/wndregistry.h"
#include "consolehome.h"
#include "core/mainframe.h"
#include "core/qvnapp.h"
#include "db/database.h"
#include "directory/directoryservice.h"
#include "directory/qvnschema.h"
#include "directory/speedprovisioning.h"
#include "logonpbx.h"
#include "pbxsim.h"
#include "session/session.h"
#include "settings/profile.h"
#include "stations/gui/stabtnsubview.h"
#include "stations/gui/staview.h"
#include "stations/stadoc.h"
#include "stations/stainfo.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <arpa/inet.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include <time.h>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// The processor time of this thread, in milliseconds.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

constexpr int kFirstStation = 1000;
constexpr int kMaxStations = 5000;
constexpr int kNetworkEntries = 10;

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
        const double cpuStart = threadCpuMs();
        const int type = int(e->type());
        std::string cls = receiver ? receiver->metaObject()->className() : "?";
        // A timer is told by its owner.
        if (receiver && receiver->parent() && cls == "QTimer")
            cls = cls + " of " + receiver->parent()->metaObject()->className();
        const bool result = QApplication::notify(receiver, e);
        const double ms = msSince(start);
        const double cpu = threadCpuMs() - cpuStart;
        --depth_;
        longestCpuMs = std::max(longestCpuMs, cpu);
        if (ms >= 2.0)
            slow.push_back({ms, cpu, cls, type});
        return result;
    }
    struct Slow {
        double ms;
        double cpuMs;
        std::string receiver;
        int type;
    };
    std::vector<Slow> slow;
    double longestCpuMs = 0; // the longest delivery in processor time
    bool recording = false;

private:
    int depth_ = 0;
};

// ---- the phone book ----

// A site's phone book: the first 5,000 entries are the stations' own (STATION 1000 up, with
// the port an earlier log-on wrote into PHYSICALSTATION, in a few departments), ten are network
// numbers (department "N_Branch"), the rest outside contacts without a station.
void makePhoneBook(const QString& path, int entries) {
    db::Database db;
    QString error;
    if (!qvn::OpenQvnDatabase(db, path, 16, &error)) {
        std::fprintf(stderr, "cannot create %s: %s\n", qPrintable(path), qPrintable(error));
        std::exit(1);
    }
    static const char* first[] = {"Jan", "Anna", "Bo", "Carl", "Dana", "Eli", "Fay", "Gus"};
    static const char* last[] = {"Lee", "Moss", "Nash", "Ortiz", "Park", "Quinn", "Reed"};
    static const char* departments[] = {"Sales", "Support", "Finance", "Front Desk", "Kitchen"};
    db::Transaction t(db);
    db::Statement insert(db, "INSERT INTO PhoneBook (STATION, PHYSICALSTATION, FIRSTNAME, "
                             "LASTNAME, COMPANY, COMPANYPHONE, MOBILEPHONE, EMAIL, CITY, "
                             "DEPARTMENT) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (int i = 0; i < entries; ++i) {
        const bool station = i < kMaxStations;
        const bool network = !station && i < kMaxStations + kNetworkEntries;
        const QString n = QString::number(i);
        QString number, port, department;
        if (station) {
            number = QString::number(kFirstStation + i);
            port = n;
            department = departments[i % 5];
        } else if (network) {
            number = QString::number(8000 + i - kMaxStations);
            department = "N_Branch";
        }
        insert.bind({number, port, QString("%1 %2").arg(first[i % 8]).arg(i),
                     QString("%1 %2").arg(last[i % 7]).arg(i / 7),
                     station ? QString("Our Company") : QString("Company %1").arg(i % 5000),
                     "0207" + n.rightJustified(7, '0'), "07700" + n.rightJustified(6, '0'),
                     "person" + n + "@example.com", "London", department});
        insert.step();
    }
    t.commit();
}

// The book with the speed-dial tables the console provisions, as a site's file has them after
// its first start.
void makeSpeedTables(const QString& path) {
    db::Database db;
    db.open(path, db::Database::OpenMode::ReadWrite);
    CSpeedProvisioning::Provision(
        db, {qvn::kProvisionedSpeedTypes.begin(), qvn::kProvisionedSpeedTypes.end()});
}

// ---- one run, in a process of its own ----

struct RunResult {
    double firstPacketMs = -1; // from the start to the first log-on request at the PBX
    double logOnMs = -1;       // from the log-on's start to the console logged on
    double gridMs = -1;        // from the log-on's start to every station's button made
    double longestStallMs = 0;
    double longestCpuMs = 0; // the longest single delivery in processor time
    int stallsOver16 = 0;
    size_t stations = 0;
    long rssKib = 0;
    double checkMs = -1;       // from the start to the database check's end (-1: not done)
    double speedTablesMs = -1; // from the start to the speed-dial tables' end (-1: not done)
    db::Database::LockWaits guiLockWaits; // the GUI thread's connection's
};

long residentKib() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

size_t displayableStations(CSTADoc& doc) {
    size_t n = 0;
    for (const auto& s : doc.GetStationList())
        n += s->IsDisplayable() ? 1 : 0;
    return n;
}

size_t buttonsMade(CMainFrame& frame) {
    auto* view = dynamic_cast<CSTAView*>(frame.GetView(wnd::kViewStation));
    return view ? view->ButtonPane()->Buttons().size() : 0;
}

RunResult runOnce(TimedApplication& qtApp, int stations, const QString& phoneBook,
                  const QString& languageFile, bool listMode) {
    RunResult result;
    ConsoleHome home;
    if (!phoneBook.isEmpty() && !QFile::copy(phoneBook, home.data() + "/QVN.mdb")) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(phoneBook));
        std::exit(1);
    }
    if (!languageFile.isEmpty())
        QFile::copy(languageFile, home.data() + "/PCQVNLLS.TXT");
    // The console's start: the data folder is the site's already (copying the phone book into
    // it is the benchmark's own work, which grows with the book).
    const auto start = Clock::now();
    qputenv("TARVO_HOME", home.data().toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.runtime().toUtf8());

    pbxsim::Config c;
    c.transport = pbxsim::Transport::Udp;
    c.address = "127.0.0.52";
    c.consoleAddress = "127.0.0.53";
    std::srand(unsigned(::getpid()));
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
    logon.firstStation = kFirstStation;
    pbxsim::LogonPbx pbx;
    pbx.SetConfig(logon);
    pbxsim::CallPbx calls(pbxsim::CallConfigFor(logon));
    pbx.AddPart([&calls](const pbxsim::Bytes& packet) { return calls.Answer(packet); });
    // The first log-on request, as the PBX sees it (on the test PBX's thread).
    std::atomic<int64_t> firstPacketNs{-1};
    pbx.AddPart([&](const pbxsim::Bytes& packet) {
        int64_t none = -1;
        if (pbxsim::CodeOf(packet) == pbxsim::logon::LOG_ON_REQ_EX)
            firstPacketNs.compare_exchange_strong(
                none,
                std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count());
        return std::vector<pbxsim::Bytes>{};
    });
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
        // The window modes stand only all together: the defaults, the list in place of the
        // large buttons.
        if (listMode)
            ini.write("[WNDMODE]\nStaSize=0\nDlgOrInform=20\nIsKeypad=11\nIsGroupInfo=71\n"
                      "ListIcon=30\nPark=41\nPhoneRegist=51\nMain=60\nIsViewCoLine=81\n"
                      "IsViewWakeupOrRecorder=90\nIsViewGroupOrSelectStn=100\n"
                      "NameViewType=110\n");
    }
    settings::Profile::instance().setFile(profileFile);

    auto app = std::make_unique<CQVNApp>();
    if (!app->InitInstance()) {
        std::fprintf(stderr, "start-up refused\n");
        std::exit(1);
    }
    CMainFrame& frame = *app->MainFrame();
    // When the background work of the start ends, as the GUI thread learns it.
    const CSpeedProvisioning& speedTables = frame.Directory().SpeedProvisioning();
    QTimer background;
    QObject::connect(&background, &QTimer::timeout, [&] {
        if (result.checkMs < 0 && app->DatabaseCheckDone())
            result.checkMs = msSince(start);
        if (result.speedTablesMs < 0 && !speedTables.IsRunning())
            result.speedTablesMs = msSince(start);
    });
    background.start(5);

    // The start-up's own work first: the log-on begins 700 ms after the frame was made.
    const auto started = Clock::now();
    while (msSince(started) < CMainFrame::kStartupDelayMs - 100)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

    qtApp.slow.clear();
    qtApp.longestCpuMs = 0;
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
    const auto wait = [](auto done) {
        const auto from = Clock::now();
        while (!done() && msSince(from) < 120000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                            5);
    };
    wait([&] { return frame.Session().IsLoggedOn(); });
    result.logOnMs = frame.Session().IsLoggedOn() ? msSince(logOnFrom) : -1;
    const size_t wanted = displayableStations(frame.Session().StationDoc());
    wait([&] { return buttonsMade(frame) >= wanted; });
    result.gridMs = buttonsMade(frame) >= wanted ? msSince(logOnFrom) : -1;
    const auto after = Clock::now();
    while (msSince(after) < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    tick.stop();
    background.stop();
    qtApp.recording = false;
    result.longestStallMs = longest;
    result.longestCpuMs = qtApp.longestCpuMs;
    result.stallsOver16 = over16;
    result.stations = frame.Session().StationDoc().GetStationList().size();
    result.rssKib = residentKib();
    result.firstPacketMs = firstPacketNs < 0 ? -1 : double(firstPacketNs) / 1e6;
    if (const db::Database* db = frame.Directory().QvnDatabase())
        result.guiLockWaits = db->lockWaits();

    frame.close();
    app->ExitInstance();
    app.reset();
    sim->Stop();
    return result;
}

int runChild(TimedApplication& qtApp, int stations, const QString& phoneBook,
             const QString& languageFile, bool listMode) {
    const RunResult r = runOnce(qtApp, stations, phoneBook, languageFile, listMode);
    std::printf("result %zu %.1f %.1f %.1f %.1f %.1f %d %ld %.0f %.0f %lld %.1f\n", r.stations,
                r.firstPacketMs, r.logOnMs, r.gridMs, r.longestStallMs, r.longestCpuMs,
                r.stallsOver16, r.rssKib, r.checkMs, r.speedTablesMs,
                static_cast<long long>(r.guiLockWaits.count),
                double(r.guiLockWaits.longestUs) / 1e3);
    std::sort(qtApp.slow.begin(), qtApp.slow.end(),
              [](const auto& a, const auto& b) { return a.ms > b.ms; });
    for (size_t i = 0; i < std::min<size_t>(5, qtApp.slow.size()); ++i)
        std::printf("slow %.1f ms (processor %.1f ms) in one delivery: %s, event type %d\n",
                    qtApp.slow[i].ms, qtApp.slow[i].cpuMs, qtApp.slow[i].receiver.c_str(),
                    qtApp.slow[i].type);
    return r.logOnMs < 0 || r.gridMs < 0 ? 1 : 0;
}

// ---- the runs, each in a child process ----

struct Series {
    std::vector<double> firstPacket, logOn, grid, stall, cpu, rssMib, check, speedTables;
    std::vector<double> lockWaits, longestLockWait; // the GUI thread's connection's
};

double median(std::vector<double> v) {
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double maxOf(const std::vector<double>& v) {
    return v.empty() ? -1 : *std::max_element(v.begin(), v.end());
}

// One kind of data folder the runs take turns with.
struct Book {
    QString name; // as printed
    QString file; // copied into the data folder (empty: an empty data folder)
};

bool runChildProcess(int stations, const Book& book, const QString& languageFile, bool listMode,
                     Series& into) {
    QStringList args{"--child", "--stations", QString::number(stations), "--book", book.file};
    if (!languageFile.isEmpty())
        args << "--language-file" << languageFile;
    if (listMode)
        args << "--list";
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), args);
    if (!p.waitForFinished(300000) || p.exitCode() != 0) {
        std::fprintf(stderr, "a run failed (exit %d)\n", p.exitCode());
        return false;
    }
    static const QRegularExpression resultLine("^result (\\d+) (\\S+) (\\S+) (\\S+) (\\S+) (\\S+) "
                                               "(\\d+) (\\d+) (\\S+) (\\S+) (\\d+) (\\S+)$");
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    for (const QString& line : out.split('\n')) {
        const auto m = resultLine.match(line.trimmed());
        if (m.hasMatch()) {
            const auto at = [](const QString& ms) {
                return ms.toDouble() < 0 ? QString("after the run") : ms + " ms";
            };
            std::printf("  %-22s %s stations: first log-on packet %s ms, logged on %s ms, grid "
                        "%s ms, longest stall %s ms (%s over 16 ms), longest delivery %s ms "
                        "processor time, %.0f MiB; check done %s, speed-dial tables %s; the GUI "
                        "thread waited for a lock %s times (longest %s ms)\n",
                        qPrintable(book.name), qPrintable(m.captured(1)), qPrintable(m.captured(2)),
                        qPrintable(m.captured(3)), qPrintable(m.captured(4)),
                        qPrintable(m.captured(5)), qPrintable(m.captured(7)),
                        qPrintable(m.captured(6)), m.captured(8).toDouble() / 1024,
                        qPrintable(at(m.captured(9))), qPrintable(at(m.captured(10))),
                        qPrintable(m.captured(11)), qPrintable(m.captured(12)));
            into.firstPacket.push_back(m.captured(2).toDouble());
            into.logOn.push_back(m.captured(3).toDouble());
            into.grid.push_back(m.captured(4).toDouble());
            into.stall.push_back(m.captured(5).toDouble());
            into.cpu.push_back(m.captured(6).toDouble());
            into.rssMib.push_back(m.captured(8).toDouble() / 1024);
            into.check.push_back(m.captured(9).toDouble());
            into.speedTables.push_back(m.captured(10).toDouble());
            into.lockWaits.push_back(m.captured(11).toDouble());
            into.longestLockWait.push_back(m.captured(12).toDouble());
        } else if (line.startsWith("slow ")) {
            std::printf("      %s\n", qPrintable(line.mid(5)));
        }
    }
    return true;
}

// N threads spinning until destroyed: a loaded machine on the cores this program may use.
class BusyLoops {
public:
    explicit BusyLoops(int n) {
        for (int i = 0; i < n; ++i)
            threads_.emplace_back([this] {
                volatile uint64_t spin = 0;
                while (!stop_.load(std::memory_order_relaxed))
                    spin = spin + 1;
            });
    }
    ~BusyLoops() {
        stop_ = true;
        for (std::thread& t : threads_)
            t.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

// The goals of a large site's log-on, in every run: the longest stall of the event loop on the
// wall clock, and the longest delivery in the GUI thread's processor time.
constexpr double kStallGoalMs = 50;
constexpr double kDeliveryGoalMs = 16;

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication qtApp(argc, argv);
    QApplication::setApplicationName("Tarvo Attendant");
    QApplication::setOrganizationName("NRV New Qx Kelmorant");
    QList<int> stationCounts{100, 1000, 5000};
    int runs = 3, entries = 100000, busy = 0;
    bool child = false, listMode = false;
    QString languageFile, book, speedTables = "both";
    QString dir = QDir::tempPath() + "/tarvo-bench-logonstall";
    const QStringList args = QApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString value = i + 1 < args.size() ? args[i + 1] : QString();
        if (args[i] == "--child" || args[i] == "--list") {
            (args[i] == "--child" ? child : listMode) = true;
            continue;
        }
        if (args[i] == "--stations") {
            stationCounts.clear();
            for (const QString& n : value.split(','))
                stationCounts << std::clamp(n.toInt(), 1, kMaxStations);
        } else if (args[i] == "--runs") {
            runs = std::max(1, value.toInt());
        } else if (args[i] == "--entries") {
            entries = std::max(kMaxStations + kNetworkEntries, value.toInt());
        } else if (args[i] == "--dir") {
            dir = value;
        } else if (args[i] == "--language-file") {
            languageFile = QFileInfo(value).absoluteFilePath();
        } else if (args[i] == "--book") {
            book = value;
        } else if (args[i] == "--speed-tables") {
            speedTables = value;
        } else if (args[i] == "--busy") {
            busy = std::max(0, value.toInt());
        }
        ++i;
    }
    if (child)
        return runChild(qtApp, stationCounts.value(0, 1000), book, languageFile, listMode);

    // The phone books are made once per build (the schema is the build's own).
    QDir().mkpath(dir);
    const QString phoneBook = QString("%1/phonebook-%2-%3.mdb")
                                  .arg(dir)
                                  .arg(entries)
                                  .arg(qHash(QCoreApplication::applicationFilePath()), 0, 16);
    const QString withTables = QString(phoneBook).replace(".mdb", "-speed.mdb");
    if (!QFile::exists(phoneBook)) {
        std::printf("making %s ...\n", qPrintable(phoneBook));
        makePhoneBook(phoneBook + ".part", entries);
        QFile::rename(phoneBook + ".part", phoneBook);
    }
    if (!QFile::exists(withTables)) {
        QFile::copy(phoneBook, withTables + ".part");
        makeSpeedTables(withTables + ".part");
        QFile::rename(withTables + ".part", withTables);
    }
    std::printf("phone book: %d entries, %.1f MB (%.1f MB with the speed-dial tables)\n", entries,
                double(QFileInfo(phoneBook).size()) / 1e6,
                double(QFileInfo(withTables).size()) / 1e6);
    std::vector<Book> books;
    if (speedTables != "missing")
        books.push_back({"book, speed tables made", withTables});
    if (speedTables != "made")
        books.push_back({"book, no speed tables", phoneBook});
    books.push_back({"empty data folder", QString()});

    const BusyLoops loops(busy);
    if (busy > 0)
        std::printf("beside %d busy loops\n", busy);
    bool goalsMet = true;
    for (int stations : stationCounts) {
        std::vector<Series> series(books.size());
        for (int r = 0; r < runs; ++r)
            for (size_t b = 0; b < books.size(); ++b)
                if (!runChildProcess(stations, books[b], languageFile, listMode, series[b]))
                    return 1;
        const Series& empty = series.back();
        std::printf("%d stations, phone book of %d entries (medians of %d runs):\n", stations,
                    entries, runs);
        for (size_t b = 0; b < books.size(); ++b) {
            const Series& s = series[b];
            std::vector<double> ratios;
            for (size_t i = 0; i < std::min(s.firstPacket.size(), empty.firstPacket.size()); ++i)
                ratios.push_back(s.firstPacket[i] / empty.firstPacket[i]);
            const bool met = maxOf(s.stall) < kStallGoalMs && maxOf(s.cpu) < kDeliveryGoalMs;
            goalsMet = goalsMet && (books[b].file.isEmpty() || met);
            std::printf("  %s:\n"
                        "    first log-on packet %.0f ms (%.2f times the empty data folder's)\n"
                        "    logged on after %.0f ms, grid complete after %.0f ms\n"
                        "    longest GUI-thread stall (wall clock) %.1f ms, longest of the runs "
                        "%.1f ms\n"
                        "    longest single delivery (processor time) %.1f ms, longest of the "
                        "runs %.1f ms\n"
                        "    memory after the log-on %.0f MiB\n"
                        "    database check done after %.0f ms, speed-dial tables after %.0f ms "
                        "(-1: after the run)\n"
                        "    the GUI thread waited for a lock %.0f times in all the runs (longest "
                        "%.1f ms)\n"
                        "    goal (stall < %.0f ms and delivery < %.0f ms in every run): %s\n",
                        qPrintable(books[b].name), median(s.firstPacket), median(ratios),
                        median(s.logOn), median(s.grid), median(s.stall), maxOf(s.stall),
                        median(s.cpu), maxOf(s.cpu), median(s.rssMib), median(s.check),
                        median(s.speedTables),
                        std::accumulate(s.lockWaits.begin(), s.lockWaits.end(), 0.0),
                        std::max(0.0, maxOf(s.longestLockWait)), kStallGoalMs, kDeliveryGoalMs,
                        met ? "met" : "not met");
        }
    }
    std::printf("goals with the phone book: %s\n", goalsMet ? "met in every run" : "not met");
    return 0;
}
