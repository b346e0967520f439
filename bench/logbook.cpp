// The log book's list on a call log of 1,000,000 rows: opening it and reading the first page
// (`BM_OpenFirstPage`) in the log's own order (date and time) and sorted by each of the other
// columns, and then going to its end and reading the last page (`BM_ScrollToEnd`) in date order
// and sorted by the caller; each as the list model the window shows does it (the row count, then
// every cell of a screenful of rows). The log is made once per run (it takes a while) in a
// folder of its own (TMPDIR decides where).

#include "calllog/logbooklist.h"
#include "calllog/logviewpager.h"
#include "common/framesettings.h"
#include "db/database.h"
#include "directory/directoryhost.h"
#include "directory/qvnschema.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// TARVO_BENCH_ROWS sets another size.
const int kRows = qEnvironmentVariableIntValue("TARVO_BENCH_ROWS") > 0
                      ? qEnvironmentVariableIntValue("TARVO_BENCH_ROWS")
                      : 1000000;
// The rows of a screen of the list.
constexpr int kScreenRows = 40;

class BenchHost : public IDirectoryHost {
public:
    db::Database* QvnDatabase() override { return &db; }
    const CFrameSettings& FrameSettings() const override { return settings; }
    int LanguageMode() const override { return 1; }
    db::Database db;
    CFrameSettings settings;
};

struct CallLog {
    QTemporaryDir dir;
    BenchHost host;

    CallLog() {
        if (!qvn::OpenQvnDatabase(host.db, dir.filePath("QVN.mdb"), 16)) {
            std::fprintf(stderr, "cannot create the database\n");
            std::abort();
        }
        // Made with a page cache that holds the indexes being built (minutes otherwise); the
        // connection's own cache is put back before anything is measured.
        const QVariant cache = host.db.scalar("PRAGMA cache_size");
        host.db.execute("PRAGMA cache_size = -1048576");
        db::Transaction t(host.db);
        db::Statement insert(host.db,
                             "INSERT INTO LogView (STATUS, CALLER, CALLERNAME, CALLED, CALLEDNAME, "
                             "DID, DIDNAME, DATE, TIME, DURATION, QUEUETIME, INOUT, EXTINT, ANS, "
                             "CALLER_PORT, CALLED_PORT) VALUES "
                             "(?, ?, ?, ?, ?, '', '', ?, ?, '00:01:10', '00:04', ?, ?, ?, '', ?)");
        // About 500 calls a day over five and a half years, in the order they ended.
        for (int i = 0; i < kRows; ++i) {
            const int day = i / 500;
            const int second = (i % 500) * 86400 / 500;
            const bool incoming = i % 3 != 0;
            insert.bind({incoming ? "CO-IN" : "CO-OUT",
                         QString::number(5550000 + (i * 7919) % 999983),
                         QStringLiteral("Caller %1").arg(i % 5000), QString::number(200 + i % 60),
                         QStringLiteral("Station %1").arg(i % 60),
                         QStringLiteral("%1-%2-%3")
                             .arg(2020 + day / 365)
                             .arg(day % 365 / 31 + 1, 2, 10, QChar('0'))
                             .arg(day % 31 + 1, 2, 10, QChar('0')),
                         QStringLiteral("%1:%2:%3")
                             .arg(second / 3600, 2, 10, QChar('0'))
                             .arg(second / 60 % 60, 2, 10, QChar('0'))
                             .arg(second % 60, 2, 10, QChar('0')),
                         incoming ? "I" : "O", "CO", i % 4 ? "Ans" : "Noans",
                         QStringLiteral("%1").arg(200 + i % 60, 5, 10, QChar('0'))});
            insert.step();
        }
        t.commit();
        host.db.execute("PRAGMA cache_size = " + cache.toString());
        std::fprintf(stderr, "%d rows stored\n", kRows);
    }
};

CallLog& callLog() {
    static CallLog log;
    return log;
}

// Reads every cell of the screen of rows from `first`, as the list draws them.
void readScreen(CLogBookListModel& model, int first) {
    for (int r = first; r < first + kScreenRows && r < model.RowCount(); ++r)
        for (int c = 0; c < CLogBookListModel::kColumns; ++c)
            benchmark::DoNotOptimize(model.data(model.index(r, c)));
}

std::string label(int sortColumn) {
    return sortColumn < 0 ? std::string("date order")
                          : "by " + LogViewColumnField(sortColumn).toLower().toStdString();
}

LogViewQuery queryOf(int sortColumn) {
    LogViewQuery q = HeaderFilterQuery({});
    q.sortColumn = sortColumn;
    return q;
}

void BM_OpenFirstPage(benchmark::State& state) {
    CallLog& log = callLog();
    const int sortColumn = int(state.range(0));
    for (auto _ : state) {
        CLogBookListModel model(log.host);
        model.Refill(queryOf(sortColumn));
        readScreen(model, 0);
        if (model.RowCount() != kRows)
            state.SkipWithError("the log did not open");
    }
    state.SetLabel(label(sortColumn));
}

void BM_ScrollToEnd(benchmark::State& state) {
    CallLog& log = callLog();
    const int sortColumn = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        CLogBookListModel model(log.host);
        model.Refill(queryOf(sortColumn));
        readScreen(model, 0);
        state.ResumeTiming();
        readScreen(model, model.RowCount() - kScreenRows);
    }
    state.SetLabel(label(sortColumn));
}

// Every column but the date (whose order is the log's own) sorts; without an index a sort
// orders a million ids first, so a few runs are enough.
void sortColumns(benchmark::internal::Benchmark* b) {
    for (int c = 0; c < 16; ++c)
        if (c != 7)
            b->Arg(c);
}

BENCHMARK(BM_OpenFirstPage)->Arg(-1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ScrollToEnd)->Arg(-1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenFirstPage)->Apply(sortColumns)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ScrollToEnd)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    callLog();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
