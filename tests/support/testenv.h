#pragma once
// Every test process runs against private folders: its own settings profile, data folder and
// XDG homes inside a temporary folder, never the user's.

#include <QString>

namespace testenv {

// Points the settings, data, state and home folders (and, unless one is given, the runtime
// folder) of this process at folders inside its temporary root; each test main does this first.
void usePrivateFolders();
// The temporary root of this test process.
QString root();
// Makes the settings profile a new, empty file (call at the start of a test that reads it).
void resetProfile();
// Appends INI text to the settings profile and has the profile read it again; false when the
// file cannot be written.
bool appendToProfile(const QString& iniText);
// Makes XDG_RUNTIME_DIR a folder `name` of this test process, for the user alone (so the
// single-instance lock of a program started in the test is ours alone).
void useRuntimeFolder(const QString& name);
// Damages the database file as a bad sector or a torn write does: the cell count of the
// table's (or index's) root page is changed, so SQLite reports the page damaged when a query
// reads it. The file must not be open for writing meanwhile.
void damageTable(const QString& databaseFile, const QString& table);
// Damages the file quietly: the cell count of the table's last leaf page is halved, so the rows
// of the page's second half vanish from every query without an error (what a compaction would
// then lose for good); only the integrity check finds it. The table needs at least two rows on
// that page.
void hideRows(const QString& databaseFile, const QString& table);

} // namespace testenv
