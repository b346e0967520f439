#include "directory/speedprovisioning.h"

#include "db/database.h"
#include "directory/qvnschema.h"

#include <QLoggingCategory>

#include <algorithm>

namespace speedprovisioning_detail {

Q_LOGGING_CATEGORY(lcProvision, "tarvo.directory.speedtables")

} // namespace speedprovisioning_detail

using namespace speedprovisioning_detail;

bool CSpeedProvisioning::Start(db::Database& db, std::vector<uint16_t> types, Done done) {
    if (IsRunning())
        return false;
    db_ = &db;
    types_ = std::move(types);
    next_ = 0;
    started_ = false;
    changedTypes_.clear();
    onDone_ = std::move(done);
    setTimer(kSliceTimer, kSliceMs);
    return true;
}

void CSpeedProvisioning::Stop() {
    killTimer(kSliceTimer);
    db_ = nullptr;
}

void CSpeedProvisioning::onTimer(int id) {
    if (id != kSliceTimer)
        return;
    if (db_ && Step())
        return;
    killTimer(kSliceTimer);
    const bool finished = db_ != nullptr;
    db_ = nullptr;
    if (finished && onDone_)
        onDone_(changedTypes_);
}

bool CSpeedProvisioning::Step() {
    while (next_ < types_.size()) {
        const uint16_t type = types_[next_];
        try {
            if (!started_) {
                // The tables of the other types come with the database file.
                if (!qvn::SpeedTableRange(type)) {
                    ++next_;
                    continue;
                }
                changed_ = !db_->tableExists(qvn::SpeedTableName(type));
                if (changed_)
                    qvn::CreateSpeedTable(*db_, type);
                missing_ = qvn::MissingSpeedNumbers(*db_, type);
                done_ = 0;
                started_ = true;
            }
            if (done_ < missing_.size()) {
                const size_t n = std::min<size_t>(kSliceRows, missing_.size() - done_);
                qvn::AddSpeedRows(*db_, type, {missing_.data() + done_, n});
                done_ += n;
                changed_ = true;
                if (done_ < missing_.size())
                    return true; // the next slice on the next tick
            }
        } catch (const db::Error& e) {
            qCWarning(lcProvision) << "speed-dial table" << qvn::SpeedTableName(type)
                                   << "not provisioned:" << e.text();
            changed_ = false;
        }
        if (changed_)
            changedTypes_.push_back(type);
        started_ = false;
        ++next_;
        return next_ < types_.size();
    }
    return false;
}

std::vector<uint16_t> CSpeedProvisioning::Provision(db::Database& db,
                                                    const std::vector<uint16_t>& types) {
    CSpeedProvisioning run;
    run.db_ = &db;
    run.types_ = types;
    while (run.Step()) {
    }
    return run.changedTypes_;
}
