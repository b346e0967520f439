#pragma once
// The work a database does for a piece of code, counted in the database's own steps: a measure
// that no load of the machine changes, for tests that some work does not grow with a table.

#include "db/database.h"

#include <sqlite3.h>

#include <functional>

namespace testenv {

// The virtual-machine steps, in hundreds, the database takes while `work` runs.
inline int DatabaseSteps(db::Database& db, const std::function<void()>& work) {
    int hundreds = 0;
    sqlite3_progress_handler(
        db.handle(), 100,
        [](void* count) {
            ++*static_cast<int*>(count);
            return 0;
        },
        &hundreds);
    work();
    sqlite3_progress_handler(db.handle(), 0, nullptr, nullptr);
    return hundreds;
}

} // namespace testenv
