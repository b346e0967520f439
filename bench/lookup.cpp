// Caller look-up against a phone book of 100,000 entries: each entry's number is stored in one
// of the 25 spellings the look-up tries (4,000 entries per spelling, spread over the three phone
// columns), and the number as the PBX reports it is looked up. Reports the median time of one
// look-up (`median_us`) and the share of look-ups that found their entry.

#include "common/framesettings.h"
#include "db/database.h"
#include "directory/directoryhost.h"
#include "directory/phonebooklookup.h"
#include "directory/qvnschema.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int kEntries = 100000;

class BenchHost : public IDirectoryHost {
public:
    db::Database* QvnDatabase() override { return &db; }
    const CFrameSettings& FrameSettings() const override { return settings; }
    int LanguageMode() const override { return 1; }
    db::Database db;
    CFrameSettings settings;
};

// The number the PBX reports for entry i.
QString pbxNumber(int i) {
    return QString::number(205000000 + i);
}

struct PhoneBook {
    QTemporaryDir dir;
    BenchHost host;

    PhoneBook() {
        host.settings.countryCode = "44";
        host.settings.areaCode = "20";
        host.settings.systemType = 64; // a speed-dial table of 3000 rows for the misses
        if (!qvn::OpenQvnDatabase(host.db, dir.filePath("QVN.mdb"), host.settings.systemType)) {
            std::fprintf(stderr, "cannot create the database\n");
            std::abort();
        }
        const char* columns[] = {"COMPANYPHONE", "HOUSEPHONE", "MOBILEPHONE"};
        db::Transaction t(host.db);
        std::vector<db::Statement> inserts;
        for (const char* c : columns)
            inserts.emplace_back(host.db, QString("INSERT INTO PhoneBook (FIRSTNAME, LASTNAME, %1) "
                                                  "VALUES (?, ?, ?)")
                                              .arg(c));
        for (int i = 0; i < kEntries; ++i) {
            const auto spellings = CPhoneBookLookup::NumberVariants(
                pbxNumber(i), "", "", host.settings.countryCode, host.settings.areaCode);
            db::Statement& insert = inserts[size_t(i % 3)];
            insert.bind(
                {QString("First%1").arg(i), QString("Last%1").arg(i), spellings[size_t(i % 25)]});
            insert.step();
        }
        t.commit();
    }
};

PhoneBook& phoneBook() {
    static PhoneBook pb;
    return pb;
}

// Times each look-up on its own; `next` gives the number of the n-th look-up.
template <typename Next> void runLookups(benchmark::State& state, int exact, Next next) {
    PhoneBook& pb = phoneBook();
    CPhoneBookLookup lookup(pb.host, nullptr);
    std::vector<double> micros;
    int64_t n = 0, found = 0;
    for (auto _ : state) {
        ContactInfo info;
        int code = 0;
        const QString number = next(n++);
        const auto start = std::chrono::steady_clock::now();
        const bool ok = lookup.LookupNumberSources(number, &info, &code, exact, "", "");
        const auto stop = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
        found += ok;
        benchmark::DoNotOptimize(info);
    }
    std::nth_element(micros.begin(), micros.begin() + micros.size() / 2, micros.end());
    state.counters["median_us"] = micros.empty() ? 0 : micros[micros.size() / 2];
    state.counters["found"] = n ? double(found) / double(n) : 0;
}

// Entry k * 3989 % 100000 walks every spelling and every column (3989 is prime).
QString spreadNumber(int64_t n) {
    return pbxNumber(int((n * 3989) % kEntries));
}

void BM_LookupContains(benchmark::State& state) {
    runLookups(state, 0, spreadNumber);
}
void BM_LookupExact(benchmark::State& state) {
    runLookups(state, 1, spreadNumber);
}
void BM_LookupMiss(benchmark::State& state) {
    runLookups(state, 0, [](int64_t n) { return QString::number(306000000 + n); });
}

BENCHMARK(BM_LookupContains)->Iterations(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookupExact)->Iterations(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookupMiss)->Iterations(2000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
