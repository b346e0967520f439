#include "directory/speedprovisioning.h"

#include "db/database.h"
#include "db/worker.h"
#include "directory/qvnschema.h"

#include <QLoggingCategory>

#include <algorithm>
#include <chrono>
#include <span>

namespace speedprovisioning_detail {

Q_LOGGING_CATEGORY(lcProvision, "tarvo.directory.speedtables")

// Makes or completes one type's table; true when it changed. Throws db::Error.
bool ProvisionType(db::Database& db, uint16_t type, const std::function<bool()>& stopped) {
    using namespace std::chrono;
    bool changed = false;
    if (!db.tableExists(qvn::SpeedTableName(type))) {
        qvn::CreateSpeedTable(db, type);
        changed = true;
    }
    const std::vector<int32_t> missing = qvn::MissingSpeedNumbers(db, type);
    const std::span<const int32_t> all(missing);
    // Each transaction is sized by the time the one before took, so that it lasts about a
    // slice whatever the machine's speed and load.
    size_t rows = CSpeedProvisioning::kFirstSliceRows;
    for (size_t done = 0; done < all.size() && !(stopped && stopped());) {
        const size_t n = std::min(rows, all.size() - done);
        db::Transaction t(db);
        const auto start = steady_clock::now();
        qvn::AddSpeedRows(db, type, all.subspan(done, n));
        // The rows' own time, not the disk flushes of the commit.
        const auto took =
            std::max<int64_t>(1, duration_cast<microseconds>(steady_clock::now() - start).count());
        t.commit();
        done += n;
        changed = true;
        rows = std::clamp<size_t>(size_t(double(n) * CSpeedProvisioning::kSliceUs / double(took)),
                                  1, CSpeedProvisioning::kMaxSliceRows);
    }
    return changed;
}

} // namespace speedprovisioning_detail

using namespace speedprovisioning_detail;

bool CSpeedProvisioning::Start(db::Worker& worker, std::vector<uint16_t> types, Done done) {
    if (IsRunning())
        return false;
    auto run = std::make_shared<Run>();
    run->done = std::move(done);
    run_ = run;
    worker.post(
        [run, types = std::move(types), &worker](db::Database& db) {
            run->changed =
                Provision(db, types, [&] { return run->cancelled.load() || worker.stopping(); });
        },
        [run] {
            run->finished = true;
            if (!run->cancelled && run->done)
                run->done(run->changed);
        });
    return true;
}

void CSpeedProvisioning::Stop() {
    if (run_)
        run_->cancelled = true;
    run_.reset();
}

bool CSpeedProvisioning::IsRunning() const {
    return run_ && !run_->finished;
}

std::vector<uint16_t> CSpeedProvisioning::Provision(db::Database& db,
                                                    const std::vector<uint16_t>& types,
                                                    const std::function<bool()>& stopped) {
    std::vector<uint16_t> changed;
    for (const uint16_t type : types) {
        if (stopped && stopped())
            break;
        // The tables of the other types come with the database file; nothing goes into a file
        // found damaged.
        if (!qvn::SpeedTableRange(type) || db.isDamaged())
            continue;
        try {
            if (ProvisionType(db, type, stopped))
                changed.push_back(type);
        } catch (const db::Error& e) {
            qCWarning(lcProvision) << "speed-dial table" << qvn::SpeedTableName(type)
                                   << "not provisioned:" << e.text();
        }
    }
    return changed;
}
