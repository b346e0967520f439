// The phone book window on phone books of 10,000, 100,000 and 1,000,000 entries: the time from
// opening the window until its list's first page is painted, and the time a header filter takes
// from the keystroke until the filtered list is painted (less the pause the filter bar waits
// after a keystroke).
//
//   bench_phonebook [--entries N[,N...]] [--runs N] [--keep DIR]
//
// For each size a phone book is made in a data folder of its own (TMPDIR decides where; a million
// entries take about 1.3 GB with the indexes, and a few minutes to make); with --keep it is made
// once as DIR/book-N.mdb and copied from there on later runs. Each run opens the window anew
// in the main frame, as the program does, lays it out in a main pane of 1000 x 700 and shows it
// (offscreen unless a display is set); then types a filter one key at a time into the
// first-name filter ("J", "Ja", "Jan", "Jan1", "Jan12") and clears it again. The medians over the
// runs are printed: wall time, and the GUI thread's processor time (the event loop sleeps while
// it waits, so no waiting is counted).

#include "common/wndregistry.h"
#include "consolehome.h"
#include "core/doctemplate.h"
#include "core/mainframe.h"
#include "core/pane_phonebook.h"
#include "core/qvnapp.h"
#include "db/database.h"
#include "directory/directoryservice.h"
#include "directory/gui/phonebooksubview.h"
#include "directory/gui/phonebookview.h"
#include "directory/phonebookcolumns.h"
#include "directory/qvnschema.h"
#include "directory/speedprovisioning.h"
#include "settings/profile.h"
#include "ui/reportlistview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

// Under callgrind each step's instructions are dumped apart (a count that a busy machine does not
// change); elsewhere the marks do nothing.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

namespace {

// Notes when a widget has been painted (once armed), and ends the event loop that waits for it.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && armed) {
            painted = true;
            if (loop)
                loop->quit(); // after this paint event has been handled
        }
        return false;
    }
    bool painted = false;
    bool armed = true;
    QEventLoop* loop = nullptr;
};

// The processor time of this thread, in milliseconds.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Times {
    double wallMs;
    double cpuMs;
};

// Runs the event loop until the watched widget was painted (at most 60 s), sleeping while no
// event is due; the milliseconds since `clock` started, and the processor time this thread
// spent since `cpuStart`.
Times untilPainted(PaintWatch& watch, const QElapsedTimer& clock, double cpuStart) {
    if (!watch.painted) {
        QEventLoop loop;
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        deadline.start(60000);
        watch.loop = &loop;
        loop.exec();
        watch.loop = nullptr;
    }
    return {double(clock.nsecsElapsed()) / 1e6, threadCpuMs() - cpuStart};
}

// Makes a phone book of `entries` rows at `path`: the tables as the console makes them, the
// rows put in without any index or trigger, and then the indexes built from the rows (a sort each
// instead of a million look-ups: a million entries take a few minutes, not an hour).
bool makeBook(const QString& path, int entries) {
    static const char* first[] = {"Jan", "Anna", "Bo", "Carl", "Dana", "Eli", "Fay", "Gus"};
    static const char* last[] = {"Lee", "Moss", "Nash", "Ortiz", "Park", "Quinn", "Reed"};
    QFile::remove(path);
    db::Database db;
    QString error;
    if (!qvn::OpenQvnDatabase(db, path, 80, &error)) {
        std::fprintf(stderr, "cannot make %s: %s\n", qPrintable(path), qPrintable(error));
        return false;
    }
    // A scratch file until it is whole: no journal, no flushes, and a cache for the index builds.
    db.execute("PRAGMA journal_mode = OFF");
    db.execute("PRAGMA synchronous = OFF");
    db.execute("PRAGMA cache_size = -1048576");
    db.execute("PRAGMA temp_store = MEMORY");
    // The phone book's own indexes are made again after the rows; the number index (its table
    // and the triggers that keep it) is made again by the console's own upkeep, in one pass.
    QStringList indexes;
    {
        db::Statement st(db, "SELECT sql FROM sqlite_schema WHERE tbl_name = 'PhoneBook' AND "
                             "type = 'index' AND sql IS NOT NULL");
        while (st.step())
            indexes << st.value(0).toString();
    }
    QStringList drops;
    {
        db::Statement st(db, "SELECT type, name FROM sqlite_schema WHERE (tbl_name = 'PhoneBook' "
                             "AND type IN ('index', 'trigger') AND sql IS NOT NULL) OR "
                             "(type = 'table' AND name = 'PhoneBookNumbers')");
        while (st.step())
            drops << QString("DROP %1 \"%2\"")
                         .arg(st.value(0).toString().toUpper(), st.value(1).toString());
    }
    for (const QString& d : drops)
        db.execute(d);
    db::Transaction t(db);
    db::Statement insert(db, "INSERT INTO PhoneBook (STATION, FIRSTNAME, LASTNAME, COMPANY, "
                             "HOUSEPHONE, MOBILEPHONE, EMAIL, DEPARTMENT) VALUES (?, ?, ?, ?, "
                             "?, ?, ?, ?)");
    for (int i = 0; i < entries; ++i) {
        const QString n = QString::number(i);
        insert.bind({i % 10 == 0 ? QString::number(1000 + i / 10) : QString(),
                     QString("%1%2").arg(first[i % 8]).arg(i / 8), last[i % 7],
                     QString("Company %1").arg(i % 500), "+44 (20) 7" + n.rightJustified(7, '0'),
                     "+44 7700 " + n.rightJustified(6, '0'), QString("p%1@example.org").arg(i),
                     QString("Dept %1").arg(i % 40)});
        insert.step();
    }
    for (const QString& sql : indexes)
        db.execute(sql);
    t.commit();
    qvn::EnsurePhoneBook(db);
    // The speed-dial tables the window provisions when it first opens are made here, as a site's
    // file has them: otherwise their making would run beside the first runs.
    CSpeedProvisioning::Provision(
        db, {qvn::kProvisionedSpeedTypes.begin(), qvn::kProvisionedSpeedTypes.end()});
    db.execute("PRAGMA journal_mode = DELETE");
    return true;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// "wall ms (processor ms)" of the medians.
void print(const char* what, const std::vector<Times>& runs) {
    std::vector<double> wall, cpu;
    for (const Times& t : runs) {
        wall.push_back(t.wallMs);
        cpu.push_back(t.cpuMs);
    }
    std::printf("%s: median %.1f ms (processor %.1f ms)\n", what, median(wall), median(cpu));
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ConsoleHome home;
    qputenv("TARVO_HOME", home.data().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.config().toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.runtime().toUtf8());
    QApplication qtApp(argc, argv);
    std::vector<int> sizes{100000};
    int runs = 11;
    QString keep;
    const QStringList args = QApplication::arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--entries") {
            sizes.clear();
            for (const QString& n : args[i + 1].split(','))
                sizes.push_back(n.toInt());
        } else if (args[i] == "--runs") {
            runs = args[i + 1].toInt();
        } else if (args[i] == "--keep") {
            keep = args[i + 1];
        }
    }
    settings::Profile::instance().setFile(home.config() + "/profile.ini");

    CQVNApp app;
    CMainFrame frame(app);
    frame.Settings().systemType = 80;
    frame.resize(1280, 960);
    frame.show();
    QCoreApplication::processEvents();

    CDocTemplate tmpl{145, "\nPhonebook Window\nPhone\n\n\nPHONE.Document\nPHONE Document",
                      wnd::kFramePhoneBook, createPhoneBookPane};
    const QStringList typed{"J", "Ja", "Jan", "Jan1", "Jan12"};
    for (const int entries : sizes) {
        const QString book = home.data() + QString("/book-%1/QVN.mdb").arg(entries);
        QDir().mkpath(QFileInfo(book).absolutePath());
        // Made once in the kept folder (or beside the copy), and copied for the runs.
        const QString made =
            (keep.isEmpty() ? home.data() : keep) + QString("/book-%1.mdb").arg(entries);
        QElapsedTimer making;
        making.start();
        const bool fresh = !QFile::exists(made);
        if (fresh) {
            QDir().mkpath(QFileInfo(made).absolutePath());
            if (!makeBook(made + ".part", entries) || !QFile::rename(made + ".part", made))
                return 1;
        }
        frame.Directory().Close();
        QFile::remove(book);
        if (!QFile::copy(made, book) || !frame.Directory().Open(book)) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(book));
            return 1;
        }
        std::printf("phone book of %d entries (%s in %.1f s, %.0f MB)\n", entries,
                    fresh ? "made" : "copied", double(making.elapsed()) / 1e3,
                    double(QFileInfo(book).size()) / 1e6);
        std::fflush(stdout);

        std::vector<Times> opens;
        std::vector<std::vector<Times>> keys(size_t(typed.size()) + 1);
        std::vector<int> listed(size_t(typed.size()) + 1);
        for (int r = 0; r < runs; ++r) {
            CALLGRIND_DUMP_STATS_AT("before-open");
            QElapsedTimer clock;
            clock.start();
            const double cpuStart = threadCpuMs();
            QWidget* pane = tmpl.OpenDocumentFile(frame, true);
            auto* view = dynamic_cast<CPhoneBookView*>(frame.GetView(wnd::kViewPhoneBook));
            if (!pane || !view) {
                std::fprintf(stderr, "the phone book window did not open\n");
                return 1;
            }
            CReportListView* list = view->PhoneBook().List();
            PaintWatch watch(list->viewport());
            pane->resize(1000, 700);
            view->resize(1000, 700);
            view->LayoutPane(1000, 700, 1);
            pane->show();
            opens.push_back(untilPainted(watch, clock, cpuStart));
            CALLGRIND_DUMP_STATS_AT("open");
            if (!watch.painted) {
                std::fprintf(stderr, "the list was not painted\n");
                return 1;
            }
            // The speed-dial window beside the list checks its tables in the background when it
            // opens: the filters are typed once it is done.
            QElapsedTimer provisioning;
            provisioning.start();
            while (frame.Directory().SpeedProvisioning().IsRunning() &&
                   provisioning.elapsed() < 60000)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            // A filter's time ends with the first paint after the list took its new rows (a
            // paint of the rows before does not count).
            QObject::connect(&view->PhoneBook().Model(), &QAbstractItemModel::modelReset, &watch,
                             [&watch] { watch.armed = true; });

            // Typed into the first-name filter one key at a time. The pause the filter bar
            // waits is left out of the wall time; the event loop sleeps during it.
            const auto typeInto = [&](int column, const QString& text, size_t slot) {
                QLineEdit* edit = list->FilterHeader()->FilterEdit(column);
                watch.painted = false;
                watch.armed = false;
                QElapsedTimer keyClock;
                keyClock.start();
                const double cpu = threadCpuMs();
                CALLGRIND_DUMP_STATS_AT("before");
                edit->setText(text); // what the edit does with the keystroke
                Times t = untilPainted(watch, keyClock, cpu);
                CALLGRIND_DUMP_STATS_AT(qPrintable(text));
                t.wallMs -= CReportFilterHeader::kFilterDelayMs;
                keys[slot].push_back(t);
                listed[slot] = view->PhoneBook().Model().RowCount();
            };
            for (int i = 0; i < typed.size(); ++i)
                typeInto(phonebook::kColFirstName, typed[i], size_t(i));
            typeInto(phonebook::kColFirstName, "", size_t(typed.size()));
            tmpl.CloseAllDocuments();
            QCoreApplication::processEvents();
        }
        std::printf("%d runs\n", runs);
        print("open until the first page is painted", opens);
        for (int i = 0; i < typed.size(); ++i)
            print(qPrintable(QString("filter \"%1\" (%2 rows) after the filter bar's pause")
                                 .arg(typed[i])
                                 .arg(listed[size_t(i)])),
                  keys[size_t(i)]);
        print("filter cleared, after the pause", keys[size_t(typed.size())]);
        std::fflush(stdout);
        frame.Directory().Close();
        QFile::remove(book);
        if (keep.isEmpty())
            QFile::remove(made);
    }
    return 0;
}
