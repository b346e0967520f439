#pragma once
// Every test process runs against private folders: its own settings profile, data folder and
// XDG homes inside a temporary folder, never the user's.

#include <QString>

namespace testenv {

// The temporary root of this test process.
QString root();
// Makes the settings profile a new, empty file (call at the start of a test that reads it).
void resetProfile();
// Damages the database file as a bad sector or a torn write does: the cell count of the
// table's (or index's) root page is changed, so SQLite reports the page damaged when a query
// reads it. The file must not be open for writing meanwhile.
void damageTable(const QString& databaseFile, const QString& table);

} // namespace testenv
