#pragma once
// The speed-dial tables of the PBX models the console provisions (one row per speed number of
// the model), made when missing and completed when rows are missing. A run is background work
// on the database's worker thread (its own connection): the window that asks for it opens at
// once, and the waits for the file's locks and the disk flushes of its commits never fall on the
// operator's thread. Rows go in short transactions, so the console's own writes meanwhile wait
// for one of them at most. What an interrupted run left is completed by the next one; the owner
// is told at the end, on its own thread, which tables changed.
//
// Errors are caught: a table that cannot be made or completed stays as it is and the rest go
// on; the reason is logged.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace db {
class Database;
class Worker;
} // namespace db

class CSpeedProvisioning {
public:
    using Done = std::function<void(const std::vector<uint16_t>& changed)>;
    // A transaction of rows lasts about this long (the first one has this many rows), so that
    // the console's own writes meanwhile wait for one of them at most.
    static constexpr int64_t kSliceUs = 10000;
    static constexpr size_t kFirstSliceRows = 200;
    static constexpr size_t kMaxSliceRows = 5000;

    CSpeedProvisioning() = default;
    ~CSpeedProvisioning() { Stop(); }
    CSpeedProvisioning(const CSpeedProvisioning&) = delete;
    CSpeedProvisioning& operator=(const CSpeedProvisioning&) = delete;

    // Starts a run over the types on the worker; false while one runs. `done` is told on this
    // thread at the end (not after Stop).
    bool Start(db::Worker& worker, std::vector<uint16_t> types, Done done);
    // Ends the run after the transaction in hand.
    void Stop();
    bool IsRunning() const;

    // A whole run at once, on the calling thread and its connection (tests, tools). The types
    // whose tables were made or completed. `stopped`, when given, ends the run early between
    // two transactions.
    static std::vector<uint16_t> Provision(db::Database& db, const std::vector<uint16_t>& types,
                                           const std::function<bool()>& stopped = {});

private:
    struct Run {
        std::atomic<bool> cancelled{false};
        bool finished = false; // the owner's thread only
        std::vector<uint16_t> changed;
        Done done;
    };
    std::shared_ptr<Run> run_;
};
