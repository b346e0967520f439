// Start-up with a populated database against an empty data folder, side by side in one run.
//
//   bench_startup [--runs N] [--shot PATH] [--dir DIR]
//
// Makes (once, in DIR) a database of 100,000 phone-book entries (names, company, three phone
// numbers, job, address, mail, nickname, a memo, city, department, station: about 130 MB with
// the indexes) and 2,000 call-log rows, then starts the
// console N times with a fresh copy of it and N times with an empty data folder, in turn
// (populated, empty, populated, ...), each through tarvo-shot, and prints the time from main() to
// the visible main frame: median, min and max of each, and the median of the pairwise ratios
// populated / empty. tarvo-shot's other lines (the database check when it ran) are summed up too.

#include "consolehome.h"
#include "db/database.h"
#include "directory/qvnschema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

constexpr int kPhoneBookRows = 100000;
constexpr int kLogRows = 2000;

QString text(const char* what, int i) {
    return QString("%1 %2").arg(QLatin1StringView(what)).arg(i);
}

void makeDatabase(const QString& path) {
    db::Database db;
    QString error;
    if (!qvn::OpenQvnDatabase(db, path, 16, &error)) {
        std::fprintf(stderr, "cannot create %s: %s\n", qPrintable(path), qPrintable(error));
        std::exit(1);
    }
    // Made with a page cache that holds the indexes being built (minutes otherwise).
    db.execute("PRAGMA cache_size = -1048576");
    db.execute("PRAGMA journal_mode = MEMORY");
    db.execute("PRAGMA temp_store = MEMORY");
    db::Transaction t(db);
    QStringList marks;
    for (size_t i = 0; i < qvn::kPhoneBookColumns.size(); ++i)
        marks << "?";
    db::Statement insert(db, QString("INSERT INTO PhoneBook VALUES (%1)").arg(marks.join(", ")));
    for (int i = 0; i < kPhoneBookRows; ++i) {
        const QString n = QString::number(i);
        insert.bind({QString::number(1000 + i % 9000),
                     text("First", i),
                     text("Last", i),
                     text("Company", i % 5000),
                     "0207" + n.rightJustified(7, '0'),
                     "07700" + n.rightJustified(6, '0'),
                     text("Job", i % 300),
                     QString(),
                     "0208" + n.rightJustified(7, '0'),
                     QString("%1 High Street").arg(i % 400 + 1),
                     QString(),
                     QString(),
                     "London",
                     QString(),
                     QString("SW%1 %2AB").arg(i % 20 + 1).arg(i % 10),
                     "person" + n + "@example.com",
                     text("Nick", i),
                     QString(),
                     QString(),
                     QString("Customer since %1, account manager %2; calls in the morning")
                         .arg(2000 + i % 25)
                         .arg(text("Manager", i % 50)),
                     "Sales",
                     QString(),
                     QString(),
                     QString(),
                     QString(),
                     QString::number(1000 + i % 9000)});
        insert.step();
    }
    db::Statement log(db,
                      "INSERT INTO LogView (STATUS, CALLER, CALLERNAME, CALLED, CALLEDNAME, "
                      "DATE, TIME, DURATION, INOUT, ANS) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (int i = 0; i < kLogRows; ++i) {
        log.bind({"1", "0207" + QString::number(100000 + i), text("Caller", i),
                  QString::number(200 + i % 100), text("Station", i % 100), "2024/05/01",
                  "10:11:12", "00:01:30", "IN", "Y"});
        log.step();
    }
    t.commit();
}

struct Figures {
    std::vector<double> visible;
    std::map<QString, std::vector<double>> others; // other "... after N ms" lines of the shot
};

double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One start in a fresh folder (a copy of `database` when it is not empty).
bool runOnce(const QString& shot, const QString& database, Figures& out, double& visible) {
    ConsoleHome home;
    if (!database.isEmpty() && !QFile::copy(database, home.data() + "/QVN.mdb"))
        return false;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TARVO_HOME", home.data());
    env.insert("XDG_CONFIG_HOME", home.config());
    env.insert("XDG_RUNTIME_DIR", home.runtime());
    if (!env.contains("QT_QPA_PLATFORM"))
        env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(shot, {});
    if (!p.waitForFinished(240000) || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(shot),
                     p.readAllStandardError().constData());
        return false;
    }
    static const QRegularExpression line("^(.*) after (\\d+) ms$");
    visible = -1;
    for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split('\n')) {
        const auto m = line.match(l.trimmed());
        if (!m.hasMatch())
            continue;
        const double ms = m.captured(2).toDouble();
        if (m.captured(1) == "main frame visible")
            visible = ms;
        else
            out.others[m.captured(1)].push_back(ms);
    }
    if (visible < 0)
        return false;
    out.visible.push_back(visible);
    return true;
}

void print(const char* name, const Figures& f) {
    const auto [lo, hi] = std::minmax_element(f.visible.begin(), f.visible.end());
    std::printf("%-10s main frame visible: median %.0f ms (min %.0f, max %.0f, %zu runs)\n", name,
                median(f.visible), *lo, *hi, f.visible.size());
    for (const auto& [what, v] : f.others)
        std::printf("%-10s %s: median %.0f ms (%zu runs)\n", name, qPrintable(what), median(v),
                    v.size());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int runs = 11;
    QString shot = QCoreApplication::applicationDirPath() + "/../tools/shot/tarvo-shot";
    QString dir = QDir::tempPath() + "/tarvo-bench-startup";
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--runs")
            runs = args[i + 1].toInt();
        else if (args[i] == "--shot")
            shot = args[i + 1];
        else if (args[i] == "--dir")
            dir = args[i + 1];
    }
    QDir().mkpath(dir);
    const QString database = dir + "/populated.mdb";
    if (!QFile::exists(database)) {
        std::printf("making %s ...\n", qPrintable(database));
        makeDatabase(database + ".part");
        QFile::rename(database + ".part", database);
    }
    std::printf("populated database: %.1f MB (%d phone-book entries, %d call-log rows)\n",
                double(QFileInfo(database).size()) / 1e6, kPhoneBookRows, kLogRows);

    Figures populated, empty;
    std::vector<double> ratios;
    double warm = 0;
    runOnce(shot, database, populated, warm); // warm-up of both, not counted
    runOnce(shot, QString(), empty, warm);
    populated = {};
    empty = {};
    // A start that fails or never finishes (a modal error box) is counted, and the pair left out.
    int failed = 0;
    for (int r = 0; r < runs; ++r) {
        double a = 0, b = 0;
        if (!runOnce(shot, database, populated, a) || !runOnce(shot, QString(), empty, b)) {
            ++failed;
            continue;
        }
        ratios.push_back(a / b);
    }
    if (ratios.empty()) {
        std::printf("no start finished (%d failed)\n", failed);
        return 1;
    }
    print("populated", populated);
    print("empty", empty);
    std::printf("populated / empty: median of the pairwise ratios %.2f (%zu pairs; %d pairs with "
                "a start that failed or never finished)\n",
                median(ratios), ratios.size(), failed);
    return 0;
}
