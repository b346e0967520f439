#pragma once
// The speed-dial tables of the PBX models the console provisions (one row per speed number of
// the model), made when missing and completed when rows are missing. The work runs in slices
// on a timer of the thread that owns the database connection: the window that asks for it
// opens at once, and the filling of up to 20,000 rows a table never holds up the operator for
// more than one slice (one short transaction). What an interrupted run left is completed by
// the next one; the owner is told at the end which tables changed.
//
// Errors are caught: a table that cannot be made or completed stays as it is and the rest go
// on; the reason is logged.

#include "msg/msg.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace db {
class Database;
}

class CSpeedProvisioning : public msg::MessageTarget {
public:
    using Done = std::function<void(const std::vector<uint16_t>& changed)>;
    static constexpr int kSliceTimer = 1;
    static constexpr int kSliceMs = 10;
    static constexpr int kSliceRows = 1000;

    CSpeedProvisioning() = default;
    ~CSpeedProvisioning() override = default;

    // Starts a run over the types on the database; false while one runs. The database must
    // outlive the run (Stop ends it).
    bool Start(db::Database& db, std::vector<uint16_t> types, Done done);
    void Stop();
    bool IsRunning() const { return db_ != nullptr; }

    // A whole run at once, on the calling thread (tests, tools). The types whose tables were
    // made or completed.
    static std::vector<uint16_t> Provision(db::Database& db, const std::vector<uint16_t>& types);

    void onTimer(int id) override;

private:
    // One slice: true while work is left.
    bool Step();

    db::Database* db_ = nullptr;
    std::vector<uint16_t> types_;
    size_t next_ = 0;              // the type in work
    std::vector<int32_t> missing_; // its speed numbers still to add
    size_t done_ = 0;              // how many of them are added
    bool started_ = false;         // the type's table is made and its numbers known
    bool changed_ = false;
    std::vector<uint16_t> changedTypes_;
    Done onDone_;
};
